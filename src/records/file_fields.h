// The fields of the scene's linear unit, as the scene document's context writes them and the Python view shows them.
#pragma once

#include "records/field_table.h"
#include "records/file_records.h"

namespace Quorvel::Fields::FileRows {

inline constexpr std::tuple kLinearUnit{
    field("label", &QvLinearUnit::label).document().python(),
    field("centimetersPerUnit", &QvLinearUnit::centimetres).document().python(),
};

} // namespace Quorvel::Fields::FileRows
