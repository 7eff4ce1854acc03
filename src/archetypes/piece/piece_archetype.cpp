/*
 * Builds the registry entity of a plain rigid body and answers its start-state pull. Creation
 * takes the entity from the base kind and attaches the records to it, with parent, scene and group
 * null until something links them. The pull reads no record and no host value; it only settles the
 * property at 0.
 */
#include "archetypes/piece/piece_archetype.h"

#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/hull.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/parent.h"
#include "records/transform_records.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>
#include <quorvel/convex_mesh.h>
#include <quorvel/sample_records.h>

namespace Quorvel {

QvEntity QvPiece::create(const std::string& name) const {
    const QvEntity piece = QvKindArchetype<kPiece>::create(name);
    QvRegistry.emplace<QvParentComponent>(piece, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(piece);
    QvRegistry.emplace<QvKinematicComponent>(piece);
    QvRegistry.emplace<QvTransformComponent>(piece);
    QvRegistry.emplace<QvRestComponent>(piece);
    QvRegistry.emplace<QvGeometryDescriptionComponent>(piece);
    QvRegistry.emplace<QvScaleComponent>(piece);
    QvRegistry.emplace<QvSceneComponent>(piece, QvNull);
    QvRegistry.emplace<QvGroupComponent>(piece, QvNull);
    QvRegistry.emplace<QvRigidComponent>(piece);
    QvRegistry.emplace<std::vector<QvMeshComponent>>(piece);
    QvRegistry.emplace<QvRigidStateComponent>(piece, false, false);
    QvRegistry.emplace<QvColorComponent>(piece);
    QvRegistry.emplace<QvConvexMeshList>(piece);
    QvRegistry.emplace<QvHullList>(piece);
    QvFieldComponent field;
    QvRegistry.emplace<QvFieldComponent>(piece, field);
    QvRegistry.emplace<QvContactPointList>(piece);
    QvRegistry.emplace<QvDrawableComponent>(piece);
    QvRegistry.emplace<QvRenderDrawableComponent>(piece);
    // Starts raised, so a new piece counts as changed for drawing before anything has edited it;
    // the cook flag below starts lowered.
    QvRegistry.emplace<QvDrawableChangedComponent>(piece, true);
    QvRegistry.emplace<QvCookConvexMeshComponents>(piece, false);
    return piece;
}

QvStatus QvPiece::compute(QvEntity, QvProperty* property, Host::Interface*) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // A "startState" property of another type fails the cast and is left unwritten, and the pull
    // still reports kSuccess.
    if (auto* state = dynamic_cast<QvIntegerProperty*>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
