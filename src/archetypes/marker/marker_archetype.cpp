// The marker kind's archetype object: what it gives each marker at creation, the handlers that keep its change
// flags current when its scale, parent or removed state changes, its connection handlers and the dispatch of its
// outputs.
#include "archetypes/marker/marker_archetype.h"

#include "archetypes/archetype_common.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/hull.h"
#include "records/joint.h"
#include "records/marker_clamps.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/parent.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/connections.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <cstdint>
#include <stdexcept>

namespace Quorvel {

namespace {

// The registry signals an update per component type, not per entity kind, so the three handlers
// below ask this first and leave an entity of another kind alone.
bool isMarker(QvEntity entity) {
    return Archetypes::isarchetype(entity, kMarker);
}

// The scale's derived fields follow its value; the solver redraws, and the marker's drawable, scale and both mesh
// flags are raised so that its shape is rebuilt at the new size.
void onScaleChanged(Ecs::Registry&, QvEntity entity) {
    if (!isMarker(entity))
        return;
    // Written through the reference that get returns, which sends no update signal. A patch of the
    // scale here would call this handler again from within itself.
    QvRegistry.get<QvScaleComponent>(entity).derive();
    // A marker starts with a null solver, and all_of may not be asked about an entity that does
    // not exist, so the validity test has to come first.
    const QvEntity solver = QvRegistry.get<QvSceneComponent>(entity).entity;
    if (QvRegistry.valid(solver) && QvRegistry.all_of<QvDrawableChangedComponent>(solver))
        Common::raise<QvDrawableChangedComponent>(solver);
    // No test for the component is needed from here on: create gives a marker all the flags raised
    // below.
    Common::raise<QvDrawableChangedComponent>(entity);
    Common::raise<QvScaleChangedComponent>(entity);
    // One patch sets both fields, so a listener to this component is told once and sees them
    // together. At creation only the first is set.
    QvRegistry.patch<QvMeshChangedComponent>(entity, [](QvMeshChangedComponent& flags) {
        flags.value = true;
        flags.reserved0 = true;
    });
}

// A new parent changes the marker's joint and, since roots and membership follow the hierarchy, every solver's
// roots and members, whichever solver the marker belongs to.
void onParentChanged(Ecs::Registry&, QvEntity entity) {
    if (!isMarker(entity))
        return;
    // The flag is raised without looking at the new parent, so detaching to a null parent takes
    // the same path as moving to another marker.
    Common::raise<QvJointChangedComponent>(entity);
    Common::raise<QvDrawableChangedComponent>(entity);
    Common::raiseAll<QvRootChangedComponent>();
    Common::raiseAll<QvMembersChangedComponent>();
}

// The removed value itself is not read: removing a marker and bringing it back both raise the
// joint flag.
void onRemovedChanged(Ecs::Registry&, QvEntity entity) {
    if (!isMarker(entity))
        return;
    Common::raise<QvJointChangedComponent>(entity);
}

// Where a record's own default differs from what the template's default computes to, a new marker starts with the
// computed value, so that the renderer, the solver and the scene writer read a marker the same before and after
// its first compute.
QvRigidComponent rigidAtCreation() {
    // Fields not named here keep the record's own default. When a template default changes, the
    // matching value here must follow, or a marker would read differently until its first compute.
    // The same holds for the three functions that follow it.
    QvRigidComponent rigid;
    rigid.restitution = 0.01f;
    rigid.contactCombineMode = static_cast<std::int32_t>(QvCombineMode::kAverage);
    rigid.maxDepenetrationVelocity = 20.0f;
    rigid.densityType = static_cast<std::int16_t>(QvDensityType::kCustom);
    return rigid;
}

QvMarkerUIComponent settingsAtCreation() {
    QvMarkerUIComponent settings;
    // Taken from the clamp constant rather than written as a number, so a change of the lower
    // bound moves the starting value of all three axes with it.
    settings.angularMass = {MarkerClamps::kMinimumAngularMass, MarkerClamps::kMinimumAngularMass,
                            MarkerClamps::kMinimumAngularMass};
    settings.airDensity = 1.0f;
    settings.linearMotion = static_cast<std::int16_t>(QvMotion::kInherit);
    settings.linearStiffness = 0.0f;
    settings.angularStiffness = 0.0f;
    settings.linearDamping = 0.5;
    settings.useLinearAngularStiffness = true;
    return settings;
}

QvFieldComponent fieldAtCreation() {
    QvFieldComponent field;
    field.fieldSeed = 0;
    field.fieldCentroids = static_cast<std::int16_t>(QvFieldCentroids::kCenterOfMass);
    return field;
}

QvGeometryDescriptionComponent shapeAtCreation() {
    QvGeometryDescriptionComponent shape;
    shape.convexDecomposition = static_cast<std::int16_t>(QvConvexDecomposition::kMeshIslands);
    shape.inputGeometryQuantisedCount = 65535;
    shape.inputGeometryCheckZeroAreaTriangles = true;
    return shape;
}

QvDrawableComponent drawableAtCreation() {
    QvDrawableComponent drawable;
    drawable.displayType = 0;
    return drawable;
}

// Both connection handlers ask this, so a name added here switches cooking on when connected and
// off when disconnected, with no other edit.
bool isGeometryInput(const std::string& name) {
    return name == "inputGeometry" || name == "hardGeometry";
}

// The connection handlers are given no host, unlike compute, so the installed one is fetched here.
// With none installed this throws, and the property stays as it was.
void setCookInputGeometry(QvEntity marker, bool cook) {
    QvMarker::requireHost(Host::getInterface()).setBoolean(marker, "cookInputGeometry", cook, false);
}

// The state outputs keep the status of their last computation as their value.
QvStatus stored(QvProperty* property, QvStatus status) {
    // A property that is not an integer one gives null from the cast; the status is then only
    // returned. For the limit state, whose computation gives kIgnored, the stored value is that of
    // kIgnored too.
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(static_cast<std::int32_t>(status));
    return status;
}

} // namespace

QvMarker::QvMarker() {
    // Only updates are listened to, not construction, so the emplace calls in create do not run
    // these handlers on a half-built marker. It also means that a later change has to go through
    // patch or replace: a write through a reference from get passes unnoticed.
    QvRegistry.on_update<QvScaleComponent>().connect<&onScaleChanged>();
    QvRegistry.on_update<QvParentComponent>().connect<&onParentChanged>();
    QvRegistry.on_update<QvRemovedComponent>().connect<&onRemovedChanged>();
    Logging::get(QvLoggingName::kMarker);
}

Host::Interface& QvMarker::requireHost(Host::Interface* host) {
    if (host == nullptr)
        throw std::runtime_error("No host interface to read marker properties from");
    return *host;
}

QvEntity QvMarker::create(const std::string& name) const {
    // The qualified call runs the base version, which makes the entity; an unqualified one would
    // come back to this override without end.
    const QvEntity marker = QvKindArchetype<kMarker>::create(name);

    // Links to other entities start as QvNull, so code that follows one must test it before use.
    QvRegistry.emplace<QvParentComponent>(marker, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(marker);
    QvRegistry.emplace<QvExportComponent>(marker, true);
    QvRegistry.emplace<QvExportMessageComponent>(marker);
    QvRegistry.emplace<QvSceneComponent>(marker, QvNull);
    QvRegistry.emplace<QvGroupComponent>(marker, QvNull);
    QvRegistry.emplace<QvCharacterComponent>(marker, QvNull);
    QvRegistry.emplace<QvOrderComponent>(marker, 0u);
    QvRegistry.emplace<QvClipMembershipComponent>(marker, QvNull);
    QvRegistry.emplace<QvMarkerUIComponent>(marker, settingsAtCreation());
    QvRegistry.emplace<QvLodComponent>(marker, QvLodComponent{0, 0, 0u});
    QvRegistry.emplace<QvFieldComponent>(marker, fieldAtCreation());
    QvRegistry.emplace<QvContactPointList>(marker);
    QvRegistry.emplace<QvJointComponent>(marker);
    QvRegistry.emplace<QvJointAnimation>(marker, 0.5f);
    // Raised from the start, so the joint of a new marker counts as changed although no handler
    // has run for it.
    QvRegistry.emplace<QvJointChangedComponent>(marker, true);
    QvRegistry.emplace<QvConstraintsChangedComponent>(marker, false);
    QvRegistry.emplace<QvDriveComponent>(marker);
    QvRegistry.emplace<QvLimitComponent>(marker);
    QvRegistry.emplace<QvLimitUIComponent>(marker);

    // These two differ from what the emplace calls above left, and are set in place, which sends
    // no update signal.
    QvRegistry.get<QvLimitComponent>(marker).enabled = true;
    QvRegistry.get<QvDriveComponent>(marker).worldspace = true;

    QvRegistry.emplace<QvRootComponent>(marker, QvNull);
    QvRegistry.emplace<QvRestComponent>(marker);
    QvRegistry.emplace<QvTransformComponent>(marker);
    QvRegistry.emplace<QvOriginComponent>(marker);
    QvRegistry.emplace<QvPivotComponent>(marker);
    QvRegistry.emplace<QvKinematicComponent>(marker);
    QvRegistry.emplace<QvDofIndicesComponent>(marker);
    QvRegistry.emplace<QvRigidComponent>(marker, rigidAtCreation());
    QvRegistry.emplace<QvRigidStateComponent>(marker, false, false);
    QvRegistry.emplace<QvColorComponent>(marker);
    QvRegistry.emplace<QvScaleComponent>(marker);
    QvRegistry.emplace<QvGeometryDescriptionComponent>(marker, shapeAtCreation());
    QvRegistry.emplace<QvInputMeshComponent>(marker);
    QvRegistry.emplace<QvHardMeshComponent>(marker);
    QvRegistry.emplace<QvMeshList>(marker);
    QvRegistry.emplace<QvHullList>(marker);
    QvRegistry.emplace<QvConvexMeshList>(marker);
    QvRegistry.emplace<QvCookConvexMeshComponents>(marker, false);
    QvRegistry.emplace<QvConvexDecompositionComponent>(marker);
    QvRegistry.emplace<QvTaperedCapsuleComponent>(marker);
    // Drawable, mesh and scale all start as changed, so their first readers build from the
    // creation values instead of waiting for an edit.
    QvRegistry.emplace<QvDrawableChangedComponent>(marker, true);
    QvRegistry.emplace<QvMeshChangedComponent>(marker, true, false);
    QvRegistry.emplace<QvScaleChangedComponent>(marker, true);
    QvRegistry.emplace<QvCurrentFrame>(marker, 0);
    QvRegistry.emplace<QvDrawableComponent>(marker, drawableAtCreation());
    QvRegistry.emplace<QvRenderDrawableComponent>(marker);
    QvRegistry.emplace<QvConstraintDrawableComponent>(marker, false);
    QvRegistry.emplace<QvDriveDrawableComponent>(marker);
    QvRegistry.emplace<QvLimitDrawableComponent>(marker);
    QvRegistry.emplace<QvSelectableComponent>(marker, true);

    // Comes last because it works on the marker's components, which must all be in place by then.
    BulletSystem::rigidPostConstructor(marker);
    return marker;
}

void QvMarker::onPropertyConnected(QvPropertyConnectedEvent event) const {
    if (isGeometryInput(event.name)) {
        setCookInputGeometry(event.entity, true);
    } else if (event.name == "parentMarker") {
        // The source is looked up from the connection itself, as the event is used only for the
        // entity and the property name.
        const QvEntity source = Common::getInputConnection(event.entity, "parentMarker");
        Scene::setParent(event.entity, isMarker(source) ? source : QvNull);
    }
}

void QvMarker::onPropertyDisconnected(QvPropertyDisconnectedEvent event) const {
    if (isGeometryInput(event.name))
        setCookInputGeometry(event.entity, false);
    else if (event.name == "parentMarker")
        Scene::setParent(event.entity, QvNull);
}

QvStatus QvMarker::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr)
        return kIgnored;
    const std::string& name = property->name;
    if (name == "startState") {
        // Tested before the host is required: a disabled marker gives kIgnored even with a null
        // host, and none of its states are pulled.
        if (!Common::isEnabledInUi(entity))
            return kIgnored;
        Host::Interface& reads = requireHost(host);
        // The values read are dropped; the reads are there to make dirty states compute and fill
        // the components. The transform goes first because it may change the scale, which the mesh
        // state, pulled through "initialState", depends on.
        reads.getInteger(entity, "transformState");
        reads.getInteger(entity, "initialState");
        reads.getInteger(entity, "runtimeState");
        // The entity passes through its unsigned value so that all 32 bits survive in a signed
        // property: 4294967295 is stored as -1, and converting that back to unsigned gives
        // 4294967295 again.
        if (auto* state = Properties::cast<QvIntegerProperty>(property))
            state->setValue(static_cast<std::int32_t>(static_cast<std::uint32_t>(entity)));
        return kSuccess;
    }
    // This state and the next two pull no other state first, so the host argument is not looked at
    // for them.
    if (name == "limitState")
        return stored(property, computeLimitState(entity));
    if (name == "meshState")
        return stored(property, computeMeshState(entity));
    if (name == "transformState")
        return stored(property, computeTransformState(entity));
    if (name == "initialState") {
        // The mesh and limit states are brought up to date before the initial state computes. A
        // null host throws here, before anything is written.
        Host::Interface& reads = requireHost(host);
        reads.getInteger(entity, "meshState");
        reads.getInteger(entity, "limitState");
        return stored(property, computeInitialState(entity));
    }
    if (name == "runtimeState") {
        // Pulled here as well as in "startState", so that reading "runtimeState" alone also finds
        // a current transform.
        requireHost(host).getInteger(entity, "transformState");
        return stored(property, computeRuntimeState(entity));
    }
    // This property holds geometry, not an integer state, so the status is returned without being
    // stored in it.
    if (name == "outputGeometry")
        return computeOutputGeometry(entity, property);
    return kIgnored;
}

} // namespace Quorvel
