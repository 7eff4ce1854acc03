/*
 * Builds the entity behind a note and refreshes its settings when its start state is computed.
 * Creation gives it the records of a rigid body, kinematic and without collisions, shaped as a
 * sphere of radius 1, and then passes it to the Bullet system. Computing answers only to the
 * startState property and swaps the note record for one read afresh from the host.
 */
#include "archetypes/note/note_archetype.h"

#include "archetypes/field_reads.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/drawable.h"
#include "records/end_effector.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/membership_components.h"
#include "records/note.h"
#include "records/note_fields.h"
#include "records/parent.h"
#include "records/transform_records.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <cstdint>

namespace Quorvel {

QvEntity QvNote::create(const std::string& name) const {
    const QvEntity note = QvKindArchetype<kNote>::create(name);
    // Parent, scene and clip membership start as QvNull: a new note belongs to nothing yet.
    QvRegistry.emplace<QvParentComponent>(note, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(note);
    QvRegistry.emplace<QvNoteComponent>(note);
    QvRegistry.emplace<QvColorComponent>(note);
    QvRegistry.emplace<QvSceneComponent>(note, QvNull);
    QvRegistry.emplace<QvRestComponent>(note);
    QvRegistry.emplace<QvRigidComponent>(note);
    QvRegistry.emplace<QvRigidStateComponent>(note);
    QvRegistry.emplace<QvKinematicComponent>(note);
    QvRegistry.emplace<QvGeometryDescriptionComponent>(note);
    QvRegistry.emplace<QvScaleComponent>(note);
    QvRegistry.emplace<QvPhysicsNotInitialised>(note, true);
    QvRegistry.emplace<QvPhysicsNotDestroyed>(note, true);
    QvRegistry.emplace<QvClipMembershipComponent>(note, QvNull);

    auto& rigid = QvRegistry.get<QvRigidComponent>(note);
    rigid.collide = false;
    rigid.kinematic = true;
    auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(note);
    shape.type = static_cast<std::int16_t>(QvGeometryType::kSphere);
    shape.radius = 1.0f;

    QvRegistry.emplace<QvEndEffectorComponent>(note);
    // Comes last, when the components above exist and the body flags and shape are set.
    BulletSystem::postConstructor(note);
    return note;
}

QvStatus QvNote::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Every value is read before the record is written: a read may pull other entities, which can add components.
    QvNoteComponent note;
    // Filled from a default record, not the stored one, so nothing of the earlier settings carries
    // over.
    FieldReads::readRows<Fields::NoteRows::kNote>(*host, entity, note);
    QvRegistry.get<QvNoteComponent>(entity) = note;

    // The settings live in the component; the property itself just receives 0, and one of another
    // type is left untouched with the same kSuccess.
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
