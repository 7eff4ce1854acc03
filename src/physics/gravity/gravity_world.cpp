// Building a job's own world from the solver's live one when the job begins, and freeing it. The live world is only
// read: every body, static, joint and material here is the job's, and its shapes are copies (an environment's
// triangle mesh is shared by reference count, as the live world shares it), so nothing in the job points into the
// live world once begin returns.
#include "physics/gravity/gravity_job.h"

#include "physics/gravity/gravity_settings.h"
#include "records/gravity_records.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/physics_world.h"
#include "physics/bullet/rigid.h"
#include "records/joint.h"
#include "records/oriented_joint.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "samples/anim_system.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/membership.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

using namespace Quorvel;
using namespace Quorvel::Gravity;

namespace {

// A copy of one of the shapes the backend makes, with its margin and scaling; null for any other kind, whose body
// is then not copied. A scaled triangle mesh keeps reading the cooked mesh it scales, which the copy's body holds.
std::unique_ptr<btCollisionShape> copyShape(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        // The full half extents, margin included, go to the constructor, which takes the margin
        // off again. Setting the margin afterwards keeps the outer size, so the copy is neither
        // larger nor smaller than the original.
        auto made = std::make_unique<btBoxShape>(box.getHalfExtentsWithMargin());
        made->setMargin(box.getMargin());
        return made;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return std::make_unique<btSphereShape>(static_cast<const btSphereShape&>(shape).getRadius());
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        // Bullet's capsule height is the distance between the centres of the two caps, not the
        // full length. A radius of 1 and a half height of 2 give height 4 and a capsule 6 long.
        const btScalar radius = capsule.getRadius(), height = 2 * capsule.getHalfHeight();
        switch (capsule.getUpAxis()) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(radius, height);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(radius, height);
        default:
            return std::make_unique<btCapsuleShape>(radius, height);
        }
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
        const auto& hull = static_cast<const btConvexHullShape&>(shape);
        auto made = std::make_unique<btConvexHullShape>();
        // The points are added unscaled and the scaling is set afterwards; adding scaled points
        // would apply it twice. Passing false puts off the bounding box, which is then recomputed
        // once rather than for each point.
        for (int i = 0; i < hull.getNumPoints(); ++i)
            made->addPoint(hull.getUnscaledPoints()[i], false);
        made->setLocalScaling(hull.getLocalScaling());
        made->recalcLocalAabb();
        made->setMargin(hull.getMargin());
        return made;
    }
    case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE: {
        const auto& scaled = static_cast<const btScaledBvhTriangleMeshShape&>(shape);
        // The constructor wants a mutable child shape, hence the cast. The child is shared, not
        // copied, so the mesh that copyBodySettings hands to the new body has to stay with it.
        return std::make_unique<btScaledBvhTriangleMeshShape>(
            const_cast<btScaledBvhTriangleMeshShape&>(scaled).getChildShape(), scaled.getLocalScaling());
    }
    case STATIC_PLANE_PROXYTYPE: {
        const auto& plane = static_cast<const btStaticPlaneShape&>(shape);
        return std::make_unique<btStaticPlaneShape>(plane.getPlaneNormal(), plane.getPlaneConstant());
    }
    default:
        return nullptr;
    }
}

// The parts of a live body as a new body takes them: copied shapes in the actor frame with their records. False when
// a shape cannot be copied.
bool copyParts(const BodySlot& live, std::vector<BodyPart>& parts) {
    // Stops at the first shape that cannot be copied, so a body is copied whole or not at all. The
    // parts gathered until then remain in the vector, and the callers discard them with their
    // BodyDesc. A body without shapes also gives false.
    for (std::size_t i = 0; i < live.shapes.size(); ++i) {
        BodyPart part;
        part.shape = copyShape(*live.shapes[i]);
        if (!part.shape)
            return false;
        // The compound holds each child in the centre-of-mass frame; a bare shape sits on that frame.
        part.localPose = live.compound ? live.comInActor * live.compound->getChildTransform(int(i)) : live.comInActor;
        part.info = *live.infos[i];
        parts.push_back(std::move(part));
    }
    return !parts.empty();
}

// What a body of the world was made with beyond its shapes: its mass frame, contact offset and sleep threshold.
void copyBodySettings(const BodySlot& live, BodyDesc& desc) {
    desc.mass = live.mass;
    desc.centerOfMass = live.centerOfMass;
    desc.inertiaRotation = live.inertiaRotation;
    desc.angularMass = live.angularMass;
    const btScalar threshold = live.body->getContactProcessingThreshold();
    // BT_LARGE_FLOAT is Bullet's default and means that no threshold was set; the description then
    // keeps its own default instead of taking the huge number as an offset.
    if (threshold < BT_LARGE_FLOAT)
        desc.contactOffset = threshold;
    // The world made the angular threshold sqrt(2 x sleep threshold).
    const btScalar angular = live.body->getAngularSleepingThreshold();
    // The inverse of that formula: a sleep threshold of 0.005 was stored as sqrt(0.01) = 0.1, and
    // 0.5 x 0.1 x 0.1 gives 0.005 back.
    desc.sleepThreshold = 0.5f * angular * angular;
    desc.mesh = live.mesh;
}

// The result points into the live world's slots and is null when the marker has no body there. It
// is meant for use during begin, not for keeping.
const BodySlot* liveSlotOf(PhysicsWorld& live, QvEntity marker) {
    const std::uint32_t index = slotIn(live, marker);
    return index == PhysicsWorld::kNoSlot ? nullptr : &live.slot(index);
}

} // namespace

QvGravityFn::Impl::~Impl() {
    release();
}

bool QvGravityFn::Impl::hasWorld() const {
    return world != nullptr;
}

bool QvGravityFn::Impl::solverAlive() const {
    // Validity is tested first because asking the registry for a component of an entity that no
    // longer exists is not allowed.
    return QvRegistry.valid(solver) && QvRegistry.all_of<QvSolverComponent>(solver);
}

QvStatus QvGravityFn::begin() {
    return impl_->snapshot();
}

// Frees the job's world and clears the indices and handles that referred to it, while the ranges,
// pins, masks, forces and attachments read by add stay. That lets snapshot call it after a failure
// and leave the job able to begin again. Calling it twice does no harm, since the world is null
// the second time.
void QvGravityFn::Impl::release() {
    if (world) {
        // Joints go before bodies, because a Bullet constraint holds references to the two bodies
        // it joins and must not outlive them.
        for (Pin& pin : pins) {
            world->releaseJoint(pin.joint);
            pin.joint = kNoObject;
            pin.body = -1;
        }
        for (Attachment& attachment : attachments) {
            world->releaseJoint(attachment.joint);
            attachment.joint = kNoObject;
            attachment.markerBody = attachment.targetBody = -1;
        }
        for (Body& body : bodies) {
            world->releaseJoint(body.restoreJoint);
            world->releaseJoint(body.parentJoint);
        }
        for (const Body& body : bodies)
            world->releaseBody(body.slot);
        for (const std::uint32_t slot : statics)
            world->releaseBody(slot);
    }
    // Forces own nothing in the world, so just their body index is reset.
    for (Force& force : forces)
        force.body = -1;
    bodies.clear();
    statics.clear();
    world.reset();
}

// Builds the job's world in steps that depend on each other: bodies first, then the range of each
// body, which the joints and modules read, then the keys, which give the bodies their starting
// poses. The refusals come before anything is built, and begun is set only after all of it has
// succeeded.
QvStatus QvGravityFn::Impl::snapshot() {
    if (begun)
        return refuse(kIgnored, "the job has begun already");
    if (ranges.empty())
        return refuse(kIgnored, "no track was added, so there is nothing to begin");
    if (!solverAlive())
        return refuse(kSceneError, "the solver " + describe(solver) + " is not alive");
    PhysicsWorld* live = worldOf(solver);
    const auto* animation = QvRegistry.try_get<QvAnimationBufferComponent>(solver);
    if (live == nullptr || animation == nullptr || animation->size() == 0)
        return refuse(kUninitialised, "the solver " + describe(solver) +
                                          " has no computed frame to start from: compute its \"startState\" first");
    const auto* steps = QvGlobals->ctx().find<QvGravitySolverSteps>();
    // Both function pointers are tested here, so createModules can call driveOf without testing
    // again.
    if (steps == nullptr || steps->groups == nullptr || steps->driveOf == nullptr)
        return refuse(kUninitialised, "the solver's post-processing steps are not registered");
    try {
        // Starting from the opposite extremes makes the first range set both ends. The result
        // spans all the ranges and the gaps between them: 10 to 20 and 50 to 60 give 10 to 60.
        firstFrame = std::numeric_limits<std::int32_t>::max();
        lastFrame = std::numeric_limits<std::int32_t>::min();
        for (const Range& range : ranges) {
            firstFrame = std::min(firstFrame, range.start);
            lastFrame = std::max(lastFrame, range.end);
        }
        const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
        sceneScale = settings.sceneScale;
        // At least one substep, so that a setting of zero cannot leave a frame without a step.
        substeps = std::max<std::int32_t>(std::int32_t(settings.substeps), 1);
        frameTime = frameTimeOf(solver);
        const std::array<float, 4> scales = readConstraintScale(solver);
        linearConstraintStiffness = scales[0];
        linearConstraintDamping = scales[1];
        angularConstraintStiffness = scales[2];
        angularConstraintDamping = scales[3];
        gravity = settings.gravity;

        WorldSettings made = live->settings();
        made.recordContacts = false;
        world.reset(new PhysicsWorld(made));
        // Takes over the live solver's iteration count, which has a direct effect on how stiff
        // joints and contacts turn out.
        world->setSolverIterations(live->dynamics().getSolverInfo().m_numIterations);

        // Runs before the bodies are made, so whatever it writes to the markers' components is in
        // place when createBody reads them.
        steps->groups(solver);
        for (const QvEntity marker : Scene::findMembers(solver, kMarker, false))
            if (!Scene::isRemoved(marker) && Scene::isEnabled(marker))
                createBody(marker, *live);

        // A marker that belongs to several tracks gets the range added last, since later entries
        // overwrite earlier ones. A body in no range gets -1: it is still copied, but receives no
        // restore joint, pin, mask or force.
        std::unordered_map<QvEntity, std::int32_t> rangeOf;
        for (std::size_t r = 0; r < ranges.size(); ++r)
            for (const QvEntity member : ranges[r].members)
                rangeOf[member] = std::int32_t(r);
        for (Body& body : bodies) {
            const auto found = rangeOf.find(body.marker);
            body.range = found == rangeOf.end() ? -1 : found->second;
        }

        createStatics(*live);
        // Bodies that ignore gravity carry the flag before the world's gravity is handed to its bodies.
        world->setGravity(toBtVector3(gravity));
        createJoints(*live);
        createModules();
        sampleKeys();

        // Each body in a range gets room for one pose per frame of the whole job, not just of its
        // own range, so recording need not reallocate.
        const auto frames = std::size_t(std::int64_t{lastFrame} - firstFrame + 1);
        for (Body& body : bodies) {
            // Key 0 is the pose of the frame before the first, so key 1 is the first frame's own.
            const btTransform& start = body.keys.size() >= 2 ? body.keys[1] : body.keys.back();
            // Keys are actor poses while Bullet moves the centre of mass, hence the product with
            // comInActor. The forced activation keeps a body from starting out asleep.
            world->teleport(body.slot, start * world->slot(body.slot).comInActor);
            world->slot(body.slot).body->activate(true);
            if (body.range >= 0)
                body.poses.reserve(frames);
        }
    } catch (const std::exception& error) {
        // Either handler frees the half-built world, and begun stays false, so the caller gets a
        // status instead of an exception.
        release();
        return refuse(kFailure, std::string("its world could not be made: ") + error.what());
    } catch (...) {
        release();
        return refuse(kFailure, "its world could not be made");
    }
    begun = true;
    // The first frame is recorded as the bodies stand on their keys, without a step, and
    // simulatedFrame marks it as done.
    record(firstFrame);
    simulatedFrame = firstFrame;
    return kSuccess;
}

// Copies one marker's dynamic body. A marker without a live dynamic body, without the needed
// components or with a shape that cannot be copied is skipped silently, so an index into bodies
// need not match the order of the solver's markers. Live bodies that are not dynamic are left to
// createStatics.
void QvGravityFn::Impl::createBody(QvEntity marker, PhysicsWorld& live) {
    const BodySlot* slot = liveSlotOf(live, marker);
    const auto* rigid = QvRegistry.try_get<QvRigidComponent>(marker);
    const auto* drive = QvRegistry.try_get<QvDriveComponent>(marker);
    if (slot == nullptr || !slot->dynamic || rigid == nullptr || drive == nullptr)
        return;
    BodyDesc desc;
    if (!copyParts(*slot, desc.parts))
        return;
    copyBodySettings(*slot, desc);
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    Body body;
    body.marker = marker;
    body.drive = *drive;
    // The marker's own setting, kept apart from the description's kinematic flag below, which is
    // true for each copy at the start. createJoints and createModules go by this one.
    body.kinematic = rigid->kinematic;
    body.ignoreGravity = rigid->ignoreGravity;
    // Air density scales both dampings: damping 0.5 at density 2 gives 1. A negative product
    // becomes 0, as negative damping would add speed.
    body.linearDamping = std::max(rigid->linearDamping * settings.airDensity, 0.0f);
    body.angularDamping = std::max(rigid->angularDamping * settings.airDensity, 0.0f);
    body.wakeCounter = wakeCounterOf(rigid->wakeCounter, frameTime);

    desc.pose = live.actorPose(*slot);
    desc.dynamic = true;
    // Every copy starts following its keys; the first simulated frame of its range releases it.
    desc.kinematic = true;
    desc.material = rigid::createMaterial(*rigid);
    if (rigid->contactStiffness > 0.0f)
        if (const auto* ui = QvRegistry.try_get<QvSolverUIComponent>(solver))
            rigid::setContactSpring(desc.material, *rigid, *ui);
    // The largest float stands for a body that never goes to sleep, and the world is given
    // infinity for it, which counting down cannot lower.
    desc.wakeTime = body.wakeCounter >= std::numeric_limits<float>::max() ? std::numeric_limits<float>::infinity()
                                                                          : body.wakeCounter;
    body.slot = world->addBody(std::move(desc));
    BodySlot& made = world->slot(body.slot);
    made.linearDamping = body.linearDamping;
    made.angularDamping = body.angularDamping;
    // The flag is added to those already set, and makes Bullet leave the body out when the world's
    // gravity is handed out.
    if (body.ignoreGravity)
        made.body->setFlags(made.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Added to the list only after the world has given it a slot, so each entry in bodies has a
    // body that release can free.
    bodies.push_back(std::move(body));
}

// Copies the live bodies that are not dynamic, each in its current pose. It walks the slots rather
// than the markers, so bodies that belong to no marker, such as the floor, are found too.
void QvGravityFn::Impl::createStatics(PhysicsWorld& live) {
    const auto& settings = QvRegistry.get<QvSolverComponent>(solver);
    const auto* ui = QvRegistry.try_get<QvSolverUIComponent>(solver);
    for (std::uint32_t i = 0; i < live.slots().size(); ++i) {
        const BodySlot& slot = live.slots()[i];
        // A slot without a body is a free one, and dynamic bodies have been handled by createBody.
        if (slot.body == nullptr || slot.dynamic)
            continue;
        BodyDesc desc;
        if (!copyParts(slot, desc.parts))
            continue;
        copyBodySettings(slot, desc);
        desc.dynamic = false;
        desc.pose = live.actorPose(slot);
        const bool floor = i == live.floorSlot();
        // The floor's material is worked out anew from the solver's settings when those are
        // present; other statics, and the floor without them, take the material of the live slot.
        if (floor && ui != nullptr)
            desc.material = rigid::floorMaterial(settings, *ui);
        else if (const Material* material = slot.material())
            desc.material = *material;
        const std::uint32_t made = world->addBody(std::move(desc));
        if (floor)
            world->setFloorSlot(made);
        // Statics have no Body entry, so this list is what release uses to free them.
        statics.push_back(made);
    }
}

// Rebuilds the joint between each body and its parent from the live one, then gives each body that
// may be simulated a disabled restore joint. It needs all the bodies, because a parent may come
// later in the list than its child.
void QvGravityFn::Impl::createJoints(PhysicsWorld& live) {
    std::unordered_map<QvEntity, std::int32_t> indexOf;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        indexOf[bodies[i].marker] = std::int32_t(i);
    for (Body& body : bodies) {
        body.parent = -1;
        const auto* record = QvRegistry.try_get<QvJointComponent>(body.marker);
        const auto* handle = QvRegistry.try_get<PhysicsD6Joint>(body.marker);
        const auto* oriented = QvRegistry.try_get<_OrientedJointComponent>(body.marker);
        const auto parent = record != nullptr ? indexOf.find(record->parent) : indexOf.end();
        // The body stays without a parent, at -1, unless the parent was copied too and the joint
        // belongs to this live world. The order matters: the handle is tested for null before it
        // is read.
        if (parent == indexOf.end() || handle == nullptr || handle->world != &live || oriented == nullptr)
            continue;
        const D6Joint* liveJoint = joint::d6Of(*handle);
        const BodySlot* liveParent = liveJoint ? joint::bodyOf(live, liveJoint->getRigidBodyA()) : nullptr;
        const BodySlot* liveChild = liveJoint ? joint::bodyOf(live, liveJoint->getRigidBodyB()) : nullptr;
        if (liveParent == nullptr || liveChild == nullptr)
            continue;
        BodySlot& parentSlot = world->slot(bodies[std::size_t(parent->second)].slot);
        BodySlot& childSlot = world->slot(body.slot);
        // The live frames are in the live bodies' centre-of-mass frames: through the actor frames into the copies'.
        const btTransform frame0 = parentSlot.actorInCom * liveParent->comInActor * liveJoint->parentFrame();
        const btTransform frame1 = childSlot.actorInCom * liveChild->comInActor * liveJoint->childFrame();
        auto made = std::make_unique<D6Joint>(*parentSlot.body, *childSlot.body, frame0, frame1);
        if (oriented->limit.enabled)
            setupLimits(*made, oriented->limit);
        // The mass scales change how the solver shares a correction between parent and child, so
        // without them the copied joint would react differently from the live one.
        made->setMassScales(liveJoint->invMassScale0(), liveJoint->invInertiaScale0(), liveJoint->invMassScale1(),
                            liveJoint->invInertiaScale1());
        const bool collide = live.joints()[handle->slot].collide;
        body.parentJoint = world->addJoint(std::move(made), QvNull, JointKind::kD6, collide);
        body.parent = parent->second;
        // Scene scale applied, as the pin and attachment pivots are.
        body.frameA = toBtPose(oriented->parentFrameInverse, kMetresPerUnit);
        body.frameB = toBtPose(oriented->childFrame, kMetresPerUnit);
    }
    for (Body& body : bodies) {
        if (body.range < 0 || body.kinematic)
            continue;
        BodySlot& slot = world->slot(body.slot);
        // The restore joint ties the body to Bullet's fixed body, with the identity on the world
        // side and the actor origin on the body side. Its target can therefore be given directly
        // as an actor pose in the world.
        auto made = std::make_unique<D6Joint>(btTypedConstraint::getFixedBody(), *slot.body, btTransform::getIdentity(),
                                              slot.actorInCom);
        // Disabled, it has no effect on the body until something switches it on. Pins below are
        // made the same way.
        made->setEnabled(false);
        body.restoreJoint = world->addJoint(std::move(made), QvNull, JointKind::kD6, true);
    }
}

// Connects the records read by add to the bodies made here: it finds body indices, creates the pin
// joints and works out the absolute drives per frame. A record whose marker has no suitable body
// keeps the index -1.
void QvGravityFn::Impl::createModules() {
    std::unordered_map<QvEntity, std::int32_t> indexOf;
    for (std::size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i].range >= 0 && !bodies[i].kinematic)
            indexOf[bodies[i].marker] = std::int32_t(i);
    const auto find = [&](QvEntity marker) {
        const auto found = indexOf.find(marker);
        return found == indexOf.end() ? -1 : found->second;
    };
    for (const Mask& mask : masks)
        if (const std::int32_t b = find(mask.marker); b >= 0)
            bodies[std::size_t(b)].masks.push_back(mask);
    for (Force& force : forces)
        force.body = find(force.marker);
    for (Attachment& attachment : attachments) {
        attachment.markerBody = find(attachment.marker);
        attachment.targetBody = -1;
        // The target is looked up among all the bodies, not through find, because a marker can
        // also be attached to a kinematic body or to one outside the ranges.
        for (std::size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].marker == attachment.target)
                attachment.targetBody = std::int32_t(i);
    }
    const double s = sceneScale;
    for (Pin& pin : pins) {
        pin.body = find(pin.marker);
        if (pin.body < 0)
            continue;
        BodySlot& slot = world->slot(bodies[std::size_t(pin.body)].slot);
        // The pivot is in the marker's space and is multiplied by the scene scale before it
        // becomes a joint frame. At scale 2 a pivot at (0, 1, 0) is placed at (0, 2, 0).
        const btTransform pivot = joint::jointFrame(&slot, Math::Matrix4<double>::translation(pin.pivot * s));
        auto made =
            std::make_unique<D6Joint>(btTypedConstraint::getFixedBody(), *slot.body, btTransform::getIdentity(), pivot);
        made->setEnabled(false);
        pin.joint = world->addJoint(std::move(made), QvNull, JointKind::kD6, true);
    }

    const auto* steps = QvGlobals->ctx().find<QvGravitySolverSteps>();
    for (Body& body : bodies) {
        if (body.range < 0 || body.kinematic || !indexOf.contains(body.marker))
            continue;
        const Range& range = ranges[std::size_t(body.range)];
        if (range.absoluteStiffness.empty())
            continue;
        // driveOf is called only when the stiffness differs from the previous frame, so a curve of
        // 0, 0, 5, 5 calls it once. Starting from -1 makes a first frame of 0 count as a change,
        // and a stiffness of 0 or less leaves the drive at zero.
        float previous = -1.0f;
        std::array<float, 4> drive{};
        body.absoluteDrives.reserve(range.absoluteStiffness.size());
        for (std::size_t i = 0; i < range.absoluteStiffness.size(); ++i) {
            const float stiffness = range.absoluteStiffness[i];
            if (stiffness != previous) {
                previous = stiffness;
                drive = {};
                if (stiffness > 0.0f) {
                    QvDriveComponent made;
                    steps->driveOf(solver, body.marker, stiffness, stiffness, made);
                    drive = {made.linearStiffness, made.linearDamping, made.angularStiffness, made.angularDamping};
                }
            }
            // The ratio is applied per frame outside the cached drive, as it may change while the
            // stiffness does not. It scales the two dampings alone: a damping of 10 at ratio 0.5
            // becomes 5, and a negative ratio counts as 0.
            const float d = std::max(range.absoluteDampingRatio[i], 0.0f);
            // Entry i belongs to frame range.start + i of the body's own range, whereas keys are
            // counted from the job's first frame.
            body.absoluteDrives.push_back({drive[0], drive[1] * d, drive[2], drive[3] * d});
        }
    }
}

// Fills each body's keys with its animated actor pose for the job's frames and the one before
// them. The bodies must exist already, since their poses serve as the fallback.
void QvGravityFn::Impl::sampleKeys() {
    const auto& animation = QvRegistry.get<QvAnimationBufferComponent>(solver);
    const QvAnimationBufferComponent::SampleRef current = animation.at(animation.currentIndex);
    const double toMetres = double(sceneScale) * kMetresPerUnit;
    // One key more than there are frames: a job from 10 to 12 has 4 keys, for frames 9, 10, 11 and
    // 12.
    const auto count = std::size_t(std::int64_t{lastFrame} - firstFrame + 2);
    for (Body& body : bodies) {
        btTransform start = world->actorPose(world->slot(body.slot));
        if (current != nullptr)
            if (const auto found = current->transforms.find(body.marker); found != current->transforms.end())
                start = toBtPose(found->second.matrix, toMetres);
        // Each key starts as a usable pose, the one in the solver's current sample or else the
        // copied body's. A frame that cannot be evaluated, or that lacks this marker, keeps it.
        body.keys.assign(count, start);
    }
    AnimSystem::PoseMap posed;
    // The 64-bit counter lets the loop end even when lastFrame is the largest 32-bit integer.
    for (std::int64_t f = std::int64_t{firstFrame} - 1; f <= lastFrame; ++f) {
        // Cleared for each frame, so that a marker missing from this one does not pick up the pose
        // of the frame before.
        posed.clear();
        if (AnimSystem::evaluate(solver, int(f), posed) != kSuccess)
            continue;
        for (Body& body : bodies)
            if (const auto found = posed.find(body.marker); found != posed.end())
                body.keys[std::size_t(f - firstFrame + 1)] = toBtPose(found->second, toMetres);
    }
}
