// The fields of a note, in the order the note's start state reads them.
#pragma once

#include "records/field_table.h"
#include "records/note.h"

namespace Quorvel::Fields::NoteRows {

using N = QvNoteComponent;
using P = QvPropertyType;

// Lists a note's members as rows whose own order is the read order: no row carries an `at`
// position, so moving a row moves its place in the start state. The two positions differ in
// property type, kLinear3 against kAngular3, matching their vector and Euler members.
inline constexpr std::tuple kNote{
    field("start", &N::start).integer(),
    field("end", &N::end).integer(),
    field("parent", &N::parent).plain(P::kEntity),
    field("child", &N::child).plain(P::kEntity),
    field("childFrame", &N::childFrame).plain(P::kMatrix4),
    field("parentFrame", &N::parentFrame).plain(P::kMatrix4),
    field("restFrame", &N::restFrame).plain(P::kMatrix4),
    field("pressure", &N::pressure).plain(P::kScalar),
    field("velocity", &N::velocity).plain(P::kScalar),
    field("linearPosition", &N::linearPosition).plain(P::kLinear3),
    field("angularPosition", &N::angularPosition).plain(P::kAngular3),
};

} // namespace Quorvel::Fields::NoteRows
