/*
 * Turns the component records of markers, environments and the solver's floor into bodies of the
 * solver's Bullet world. A marker's geometry becomes shape specs in physical units (scene units
 * times the scene scale), the specs give the mass at density 1, and the same specs become Bullet
 * shapes in metres; all of it goes into one descriptor for addBody. The slot that comes back is
 * kept in the entity's PhysicsBody handle, and a marker's resulting mass values are then copied
 * back into its rigid record. The world must exist before bodies are made, while computeMass runs
 * the first half of the path without one.
 */
#include "physics/bullet/rigid.h"
#include "physics/fluid/fluid_shapes.h"

#include "foundation/context_records.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/physics_handles.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/matrices.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

// The tolerance length of a centimetre world: contact offsets are this many physical units per unit of thickness.
constexpr double kToleranceLength = 100.0;
// Box margins stay inside the box: at most this, and never more than its thinnest half extent.
constexpr btScalar kBoxMargin = 0.001f;
// In metres. Bullet adds a hull's margin outside its points, so a hull collides this much larger
// than its vertices, unlike a box, whose margin lies within its extents.
constexpr btScalar kHullMargin = 0.001f;
// Bodies whose shapes have no volume still need a positive mass to move.
constexpr double kSmallestMass = 0.01;

// Indexed by the raw geometry type, so the names must stay in the order of the type values, and
// the bound 7 must grow with the list. A negative or larger type gives "Unknown" instead of
// reading past the array.
const char* shapeTypeName(std::int16_t type) {
    static constexpr const char* kNames[] = {"Box",        "Sphere", "Capsule",       "Cylinder",
                                             "ConvexHull", "Plane",  "TaperedCapsule"};
    return type >= 0 && type < 7 ? kNames[type] : "Unknown";
}

// A group of 0 or below leaves word2 at its default. Both flags share word3, so a caller that
// wants just one of them has to mask the other off, as staticRigidCreate does.
FilterData shapeFilter(const QvRigidComponent& rigid) {
    FilterData filter;
    if (rigid.collisionGroup > 0)
        filter.word2 = static_cast<std::uint32_t>(rigid.collisionGroup);
    filter.word3 = (rigid.collide ? kCollideActive : 0u) | (rigid.enableCCD ? kCcdRequested : 0u);
    return filter;
}

} // namespace

namespace geometry {

// The primary shapes come first, then the hard hulls. Sizes and positions are in physical units,
// not yet metres; toBodyPart does that conversion. The entity must have all four records read
// here, which computeMass checks before it calls. The result is empty when the type gives no
// primary shape and there is no hard hull, for example a plane alone, and dynamicRigidCreate then
// refuses the body.
std::vector<ShapeSpec> createShapes(QvEntity entity, float s) {
    const QvGeometryDescriptionComponent description = QvRegistry.get<QvGeometryDescriptionComponent>(entity);
    const auto& scale = QvRegistry.get<QvScaleComponent>(entity);
    const auto& rigid = QvRegistry.get<QvRigidComponent>(entity);
    const auto& meshes = QvRegistry.get<ConvexMeshes>(entity);
    float length = description.length, radius = description.radius;
    Math::Vector3<float> extents = description.extents;
    if (s != 1.0f) {
        length *= s, radius *= s;
        extents = extents * s;
    }
    const auto type = static_cast<QvGeometryType>(description.type);
    const Math::Vector3<double>& absolute = scale.absolute;
    std::vector<ShapeSpec> shapes;
    // The vertices stay unscaled in the mesh and s travels beside them as hullScale. Both hullMass
    // and toBodyPart have to apply it, or mass and collision shape would disagree in size.
    auto hullShape = [&](const ConvexMesh& mesh) {
        ShapeSpec spec;
        spec.kind = ShapeKind::kHull;
        spec.hull = mesh.mesh;
        spec.hullScale = s;
        spec.hard = mesh.hard;
        return spec;
    };
    switch (type) {
    case QvGeometryType::kBox: {
        // The kind is not set here: this case relies on a new ShapeSpec being a box.
        ShapeSpec spec;
        // The description holds full edge lengths, a box shape wants halves: an edge of 10 with a
        // scale of 2 and s = 1 gives 10. A flat axis is raised to 0.001 so that the box keeps some
        // volume and its mass does not vanish.
        for (int axis = 0; axis < 3; ++axis)
            spec.halfExtents[axis] = std::max(float(extents[axis] * absolute[axis]) * 0.5f, 0.001f);
        shapes.push_back(spec);
        break;
    }
    case QvGeometryType::kSphere: {
        ShapeSpec spec;
        spec.kind = ShapeKind::kSphere;
        // A sphere has one radius, so the first axis of the scale decides and the other two have
        // no effect.
        spec.radius = float(radius * absolute[0]);
        shapes.push_back(spec);
        break;
    }
    case QvGeometryType::kCapsule:
    case QvGeometryType::kCylinder: {
        // Cylinders are simulated as capsules. The flag picks which scale axis stretches the
        // length and which the radius. With radius 2, length 10 and a scale of (1, 3, 1), a length
        // along Y gives radius 2 and half height 15; otherwise radius 6 and half height 5. The
        // shape lies along X in both cases, so its direction comes from the rotation set below.
        const bool alongY = description.capsuleLengthAlongY;
        const double a = alongY ? absolute[0] : absolute[1];
        const double b = alongY ? absolute[1] : absolute[0];
        ShapeSpec spec;
        spec.kind = ShapeKind::kCapsule;
        spec.radius = float(radius * a);
        // Half the distance between the centres of the two round ends; the ends add one radius
        // each to the overall length.
        spec.halfHeight = float(length * 0.5f * b);
        shapes.push_back(spec);
        break;
    }
    case QvGeometryType::kConvexHull:
    case QvGeometryType::kTaperedCapsule:
        // Soft hulls count as primary shapes for these two types alone; for a box or a sphere they
        // are passed over. Entries without a mesh are skipped here and below, which lets massOf
        // and toBodyPart follow the pointer unchecked.
        for (const ConvexMesh& mesh : meshes)
            if (!mesh.hard && mesh.mesh)
                shapes.push_back(hullShape(mesh));
        break;
    default:
        // A plane cannot be the shape of a moving body; other types have no primary shape.
        break;
    }
    // Runs for every type, so a plane with a hard hull still gets a body.
    for (const ConvexMesh& mesh : meshes)
        if (mesh.hard && mesh.mesh)
            shapes.push_back(hullShape(mesh));

    // Decided once for the entity, not per shape: hard hulls beside a box take the box's offset
    // and rotation too, while all shapes of a hull type keep the default pose.
    const bool placed = type != QvGeometryType::kConvexHull && type != QvGeometryType::kTaperedCapsule;
    // Sizes use the absolute scale, the offset uses scale.value. The scene scale s is multiplied
    // in later, so an offset of 3 with a value of 2 and s = 0.5 ends at 3 physical units.
    const Math::Vector3<double> offset{description.offset[0] * scale.value[0], description.offset[1] * scale.value[1],
                                       description.offset[2] * scale.value[2]};
    QvEulerRotation rotation{description.rotation};
    rotation.order = static_cast<std::uint16_t>(description.rotationOrder);
    // A thickness of 0.02 gives 2 physical units. With the scene scale in use and s = 2, it gives
    // 1.
    const double contactOffset =
        kToleranceLength * rigid.thickness / (rigid.useSceneScaleForThickness ? double(s) : 1.0);
    const std::uint32_t queryWord0 = Archetypes::isarchetype(entity, kNote) ? 0u : 0x1000u;
    for (ShapeSpec& spec : shapes) {
        if (placed) {
            spec.position = toQvVector(toBtVector3(offset * double(s)));
            spec.rotation = toQvQuaternion(toBtQuaternion(rotation));
        }
        spec.contactOffset = contactOffset;
        spec.filter = shapeFilter(rigid);
        spec.queryWord0 = queryWord0;
    }
    return shapes;
}

} // namespace geometry

// At density 1 the mass equals the volume, so a caller gets a real mass by multiplying with a
// density or by rescaling to a wanted mass. Each part is moved into the entity's frame before
// combining, because inertias can be added only when they refer to the same frame.
MassProperties massOf(const std::vector<ShapeSpec>& shapes) {
    std::vector<MassProperties> parts;
    parts.reserve(shapes.size());
    for (const ShapeSpec& spec : shapes) {
        MassProperties part;
        switch (spec.kind) {
        case ShapeKind::kBox:
            part = boxMass(spec.halfExtents, 1.0);
            break;
        case ShapeKind::kSphere:
            part = sphereMass(spec.radius, 1.0);
            break;
        case ShapeKind::kCapsule:
            part = capsuleMass(spec.radius, spec.halfHeight, 1.0);
            break;
        case ShapeKind::kHull:
            part = hullMass(*spec.hull, spec.hullScale, 1.0);
            break;
        }
        parts.push_back(transformed(part, spec.rotation, spec.position));
    }
    return combined(parts);
}

// The step from physical units to metres: each length is multiplied by kMetresPerUnit here, so
// specs must not arrive already converted. The part's pose is relative to the entity, not to its
// centre of mass.
BodyPart toBodyPart(const ShapeSpec& spec) {
    BodyPart part;
    const auto metres = btScalar(kMetresPerUnit);
    switch (spec.kind) {
    case ShapeKind::kBox: {
        const btVector3 half = toBtVector3(spec.halfExtents) * metres;
        auto box = std::make_unique<btBoxShape>(half);
        // A margin thicker than the box would turn its inner core inside out. A half extent of
        // 0.0004 m therefore gets a margin of 0.0004 and not 0.001.
        box->setMargin(std::min(kBoxMargin, half[half.minAxis()]));
        part.shape = std::move(box);
        break;
    }
    case ShapeKind::kSphere:
        part.shape = std::make_unique<btSphereShape>(btScalar(spec.radius) * metres);
        break;
    case ShapeKind::kCapsule:
        // Bullet takes the full distance between the end centres, hence twice the half height.
        part.shape =
            std::make_unique<btCapsuleShapeX>(btScalar(spec.radius) * metres, btScalar(2.0 * spec.halfHeight) * metres);
        break;
    case ShapeKind::kHull: {
        auto hull = std::make_unique<btConvexHullShape>();
        const btScalar factor = btScalar(spec.hullScale) * metres;
        // With false, addPoint leaves the bounds alone, which spares a recomputation per vertex
        // but makes the single recalcLocalAabb afterwards necessary; without it the broad phase
        // would work with stale bounds. The points are copied, so the shape does not depend on the
        // mesh.
        for (const btVector3& v : spec.hull->vertices)
            hull->addPoint(v * factor, false);
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        part.shape = std::move(hull);
        break;
    }
    }
    part.localPose = btTransform(toBtQuaternion(spec.rotation), toBtVector3(spec.position * kMetresPerUnit));
    part.info.filter = spec.filter;
    part.info.queryWord0 = spec.queryWord0;
    part.info.hard = spec.hard;
    return part;
}

namespace rigid {

namespace {

void setSpringKind(Material& material, const QvRigidComponent& rigid) {
    material.restitutionCombine = toCombineMode(rigid.contactCombineMode);
    material.accelerationSpring = rigid.contactAccelerationSpring;
}

} // namespace

// Does not make the contact compliant: stiffness and damping come from setContactSpring. With a
// contact stiffness of 0 or below, the restitution combine mode and spring kind stay at the
// material's defaults.
Material createMaterial(const QvRigidComponent& rigid) {
    Material material;
    material.friction = rigid.friction;
    material.restitution = rigid.restitution;
    if (rigid.contactStiffness > 0.0f)
        setSpringKind(material, rigid);
    material.frictionCombine = toCombineMode(rigid.frictionCombineMode);
    return material;
}

// Damping is multiplied by k as well, so a stiffer marker is also damped more. A stiffness of 2
// and a ratio of 0.1 with solver factors of 100 and 10 give a stiffness of 200 and a damping of 2.
void setContactSpring(Material& material, const QvRigidComponent& rigid, const QvSolverUIComponent& solverUi) {
    const float k = rigid.contactStiffness;
    // The kind of spring too: a body made while its stiffness was 0 or below has a plain material, and keeping that
    // would turn the acceleration spring asked for into a force spring, which no longer carries a heavy body.
    setSpringKind(material, rigid);
    material.compliant = true;
    material.stiffness = k * solverUi.contactStiffness;
    material.damping = k * rigid.contactDampingRatio * solverUi.contactDamping;
}

// The normal in x, y, z and the height along it in w, in physical units; initFloor converts to
// metres. Without an axis record up is Y. The clamp to 0..2 keeps a bad index from overwriting the
// height. A height of 5 at scene scale 2 gives (0, 1, 0, 10).
btVector4 floorPlane(QvEntity solver) {
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const QvUpAxisIndex* axes = QvGlobals->ctx().find<QvUpAxisIndex>();
    const int up = std::clamp(int(static_cast<std::int16_t>(axes ? axes->y : 1)), 0, 2);
    btVector4 plane(0, 0, 0, settings.floorHeight * settings.sceneScale);
    plane[up] = 1;
    return plane;
}

// Switches an existing material between spring and hard floor, so the hard branch also clears what
// the spring branch set. Friction is untouched, and restitution is written in the hard branch
// alone. A negative stiffness takes the hard branch and still collides, since initFloor turns
// collision off for exactly 0.
void setFloorMaterial(Material& material, const QvSolverComponent& settings, const QvSolverUIComponent& ui) {
    const float s = settings.floorStiffness;
    if (s > 0.0f) {
        material.compliant = true;
        material.stiffness = s * ui.contactStiffness;
        material.damping = settings.floorDamping * s * ui.contactDamping;
        material.restitutionCombine = CombineMode::kAverage;
        material.accelerationSpring = true;
    } else {
        material.compliant = false;
        material.restitution = 0.0f;
        material.stiffness = 0.0f;
        material.damping = 0.0f;
        material.restitutionCombine = CombineMode::kMax;
        material.accelerationSpring = false;
    }
}

Material floorMaterial(const QvSolverComponent& settings, const QvSolverUIComponent& ui) {
    Material material;
    material.friction = 1.0f;
    material.restitution = 0.0f;
    // Under multiplication the floor's friction of 1 leaves the other body's friction as it is.
    material.frictionCombine = CombineMode::kMultiply;
    setFloorMaterial(material, settings, ui);
    return material;
}

void initFloor(QvEntity solver) {
    PhysicsWorld* world = worldOf(solver);
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    if (!settings.floorEnabled || world == nullptr)
        return;
    BodyDesc desc;
    desc.entity = solver;
    desc.dynamic = false;
    desc.material = floorMaterial(settings, QvRegistry.get<QvSolverUIComponent>(solver));
    const btVector4 plane = floorPlane(solver);
    // The height lives in the plane's constant and the descriptor's pose is left at its default,
    // so moving the floor means changing the shape, not the pose.
    BodyPart part;
    part.shape = std::make_unique<btStaticPlaneShape>(btVector3(plane.x(), plane.y(), plane.z()),
                                                      plane.w() * btScalar(kMetresPerUnit));
    // Not ray-pickable, group 0, colliding unless its stiffness is exactly 0.
    part.info.filter.word3 = settings.floorStiffness != 0.0f ? kCollideActive : 0u;
    desc.parts.push_back(std::move(part));
    world->setFloorSlot(world->addBody(std::move(desc)));
    log().trace("initFloor(): Created floor for {}", fmt::streamed(solver));
}

// The mesh and pose come from the environment; friction, restitution, collision flags and
// thickness come from the source. A scene scale that is not finite, or whose size is outside 1e-6
// to 1e6, is refused before it can flatten the tree or enter the division by s below.
std::uint32_t staticRigidCreate(QvEntity solver, QvEntity environment, QvEntity source) {
    PhysicsWorld* world = worldOf(solver);
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const auto& rigid = QvRegistry.get<QvRigidComponent>(source);
    const auto* cooked = QvRegistry.try_get<TriangleMesh>(environment);
    const double s = settings.sceneScale;
    if (world == nullptr || cooked == nullptr || !cooked->mesh || !std::isfinite(s) || std::abs(s) < 1e-6 ||
        std::abs(s) > 1e6) {
        log().warn("staticRigidCreate(): Static mesh failed: {}", fmt::streamed(environment));
        return PhysicsWorld::kNoSlot;
    }
    BodyDesc desc;
    desc.entity = environment;
    desc.dynamic = false;
    desc.pose = toBtPose(Scene::restMatrix(environment, solver), s * kMetresPerUnit);
    desc.material.friction = rigid.friction;
    desc.material.restitution = rigid.restitution;
    // The scaled shape holds a plain pointer to the mesh's tree, so the mesh must outlive it; the
    // descriptor carries the mesh along with the shape.
    desc.mesh = cooked->mesh;
    const auto scale = btScalar(s * kMetresPerUnit);
    BodyPart part;
    // The scaled view only reads the shared tree.
    part.shape = std::make_unique<btScaledBvhTriangleMeshShape>(
        const_cast<btBvhTriangleMeshShape*>(cooked->mesh->shape.get()), btVector3(scale, scale, scale));
    part.info.filter = shapeFilter(rigid);
    // Drops the CCD request that shapeFilter may have set; the mesh does not move.
    part.info.filter.word3 &= kCollideActive;
    part.info.queryWord0 = 0x1000;
    desc.parts.push_back(std::move(part));
    desc.contactOffset =
        float(kToleranceLength * rigid.thickness / (rigid.useSceneScaleForThickness ? s : 1.0) * kMetresPerUnit);
    return world->addBody(std::move(desc));
}

// A member that fails is logged and skipped, and the rest are still built.
void initStaticComponents(QvEntity solver, const std::vector<QvEntity>& members) {
    for (const QvEntity member : members) {
        if (!Scene::valid(member) || !Scene::isEnabled(member) || !Archetypes::isarchetype(member, kEnvironment))
            continue;
        const std::uint32_t slot = staticRigidCreate(solver, member, member);
        if (slot == PhysicsWorld::kNoSlot) {
            log().warn("initStaticComponents(): Static rigid for {} failed", fmt::streamed(member));
            continue;
        }
        QvRegistry.get_or_emplace<PhysicsBody>(member) = PhysicsBody{worldOf(solver), slot};
        log().trace("initStaticComponents(): Created static rigid for {}", fmt::streamed(member));
    }
}

// The owner gives the pose and is the entity the body reports; the source gives geometry, material
// and mass. Returns kNoSlot without a world, without a valid rest matrix or without shapes, and no
// body is added then.
std::uint32_t dynamicRigidCreate(QvEntity solver, QvEntity owner, QvEntity source) {
    PhysicsWorld* world = worldOf(solver);
    const auto& description = QvRegistry.get<QvGeometryDescriptionComponent>(source);
    const auto& rigid = QvRegistry.get<QvRigidComponent>(source);
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    QvStatus status = kSuccess;
    const Math::Matrix4<double> rest = Scene::restMatrix(owner, solver, &status);
    if (world == nullptr || status != kSuccess)
        return PhysicsWorld::kNoSlot;
    const std::vector<ShapeSpec> shapes = geometry::createShapes(source, settings.sceneScale);
    if (shapes.empty()) {
        log().warn("dynamicRigidCreate(): {}.type:{} could not be created!", fmt::streamed(source),
                   shapeTypeName(description.type));
        return PhysicsWorld::kNoSlot;
    }
    fluid::storeFluidShapes(source, shapes);
    MassProperties mass = massOf(shapes);
    const auto* ui = QvRegistry.try_get<QvMarkerUIComponent>(source);
    // A custom density wins over the marker's own mass. Since the mass so far equals the volume, a
    // volume of 8 at density 0.5 weighs 4.
    if (rigid.densityCustom > 0.0f) {
        // No lighter than a marker's mass may be set: a density in the smallest floats made a body whose inverse
        // mass overflows single precision.
        mass = scaledToMass(mass, std::max(mass.mass * rigid.densityCustom, kSmallestMass));
    } else if (ui != nullptr) {
        mass = scaledToMass(mass, ui->mass);
    } else {
        log().warn("dynamicRigidCreate(): {} has neither a density nor a mass; it gets {}", fmt::streamed(source),
                   kSmallestMass);
        mass = scaledToMass(mass, kSmallestMass);
    }
    // Written as a negation so that a NaN mass is caught along with zero and negative ones. The
    // centre of mass is kept, the inertia replaced.
    if (!(mass.mass > 0.0)) {
        log().warn("dynamicRigidCreate(): the shapes of {} enclose no volume; it gets a mass of {}",
                   fmt::streamed(source), kSmallestMass);
        mass = {kSmallestMass, mass.centerOfMass, Math::Matrix3<double>{} * kSmallestMass};
    }
    // Bullet takes inertia as three moments about the body's own axes, so a full tensor has to be
    // split into those moments and the rotation to the axes they belong to.
    const PrincipalAxes axes = principalAxes(mass.inertia);

    BodyDesc desc;
    desc.entity = owner;
    desc.pose = toBtPose(rest, settings.sceneScale * kMetresPerUnit);
    desc.material = createMaterial(rigid);
    for (const ShapeSpec& spec : shapes) {
        desc.parts.push_back(toBodyPart(spec));
        desc.contactOffset = std::max(desc.contactOffset, float(spec.contactOffset * kMetresPerUnit));
    }
    desc.mass = mass.mass;
    desc.centerOfMass = mass.centerOfMass;
    desc.inertiaRotation = axes.rotation;
    desc.angularMass = axes.moments;
    desc.kinematic = rigid.kinematic;
    desc.asleep = ui != nullptr && ui->asleep;
    desc.sleepThreshold = rigid.sleepThreshold;
    // The count becomes a time: 5 with a step of 0.04 and a multiplier of 0.5 gives 4 * 0.02 =
    // 0.08. Counts of 0 and 1 leave the default wake time.
    if (rigid.wakeCounter > 1) {
        const auto& time = QvRegistry.get<QvTimeComponent>(solver);
        desc.wakeTime = time.deltaTime * settings.timeMultiplier * float(rigid.wakeCounter - 1);
    }
    return world->addBody(std::move(desc));
}

// Needs an existing world and a slot in it. The centre of mass goes back to scene units, so 6 at
// scale 2 is stored as 3, or the origin at scale 0; mass and moments are stored as the body has
// them. The patch notifies listeners of the rigid record.
void writeBackMass(QvEntity solver, QvEntity marker, std::uint32_t slot) {
    const BodySlot& body = worldOf(solver)->slot(slot);
    const double sceneScale = QvRegistry.get<QvSolverComponent>(solver).sceneScale;
    const Math::Vector3<double> centerOfMass =
        sceneScale != 0.0 ? body.centerOfMass / sceneScale : Math::Vector3<double>{};
    QvRegistry.patch<QvRigidComponent>(marker, [&](QvRigidComponent& rigid) {
        rigid.mass = float(body.mass);
        rigid.angularMass = body.angularMass;
        rigid.centerOfMass = centerOfMass;
        rigid.inertiaRotation = body.inertiaRotation;
    });
    // Keeps the field's first centroid on the centre of mass while fieldCentroids is 0; this write
    // goes past patch, so no update is signalled.
    if (auto* field = QvRegistry.try_get<QvFieldComponent>(marker);
        field != nullptr && field->fieldCentroids == 0 && !field->centroids.empty())
        field->centroids.front().position = centerOfMass;
}

void initDynamicComponents(QvEntity solver, const std::vector<QvEntity>& members) {
    PhysicsWorld* world = worldOf(solver);
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    // Bullet iterates all bodies alike: the world takes the largest count any body asks for.
    std::uint32_t iterations = 1;
    for (const QvEntity member : members) {
        if (!Scene::valid(member) || !Scene::isEnabled(member) || !Archetypes::isarchetype(member, kMarker))
            continue;
        auto& handle = QvRegistry.get_or_emplace<PhysicsBody>(member);
        // A member that already has a body in this world keeps it, so the call can be repeated to
        // add new markers. After a failure the handle still does not name this world, and the next
        // call tries again.
        if (handle.world != world) {
            const std::uint32_t slot = dynamicRigidCreate(solver, member, member);
            if (slot == PhysicsWorld::kNoSlot) {
                log().warn("initDynamicComponents(): Rigid for {} failed", fmt::streamed(member));
                continue;
            }
            // Fetched anew because dynamicRigidCreate works on the registry in between, and a
            // component reference may not survive an insertion.
            QvRegistry.get<PhysicsBody>(member) = PhysicsBody{world, slot};
            writeBackMass(solver, member, slot);
        }
        const auto& rigid = QvRegistry.get<QvRigidComponent>(member);
        // Multiplied in 64 bits so that large counts cannot wrap before the cap: 4 * 16 gives 64,
        // 4 * 100 is held at 255. Kept bodies count too.
        const std::uint64_t product = std::uint64_t(settings.positionIterations) * rigid.positionIterations;
        iterations = std::max(iterations, std::uint32_t(std::min<std::uint64_t>(product, 255)));
        log().trace("initDynamicComponents(): Created dynamic rigid for {}", fmt::streamed(member));
    }
    if (world != nullptr)
        world->setSolverIterations(int(iterations));
}

} // namespace rigid

namespace BulletSystem {

// Reports the mass at density 1, which is the volume, and not the mass the marker is simulated
// with. The centre of mass is in physical units, unlike the one writeBackMass stores. Missing
// records give an empty report; without a solver the scale is 1.
MassReport computeMass(QvEntity marker) {
    if (!QvRegistry.valid(marker) ||
        !QvRegistry.all_of<QvGeometryDescriptionComponent, QvScaleComponent, QvRigidComponent, ConvexMeshes>(marker))
        return {};
    float scale = 1.0f;
    if (const auto* scene = QvRegistry.try_get<QvSceneComponent>(marker);
        scene != nullptr && QvRegistry.valid(scene->entity))
        if (const auto* settings = QvRegistry.try_get<QvSolverComponent>(scene->entity))
            scale = settings->sceneScale;
    const MassProperties mass = massOf(geometry::createShapes(marker, scale));
    const PrincipalAxes axes = principalAxes(mass.inertia);
    return {float(mass.mass), axes.moments, mass.centerOfMass, axes.rotation};
}

} // namespace BulletSystem

} // namespace Quorvel
