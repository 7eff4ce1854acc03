/*
 * Builds the joints of a physics world from the joint, limit, drive and distance records of scene
 * entities. The list functions filter the members and pass each to a builder, which finds the
 * bodies in the solver's world, converts the stored frames to metres about each centre of mass,
 * configures a constraint and hands it to the world in exchange for a slot. The resulting handle
 * is kept as a component on the owning entity, and is empty whenever a builder gives up. D6
 * builders also store the frames and limit they used, and a marker's animated joint is built from
 * those, so it has to come after the marker's own joint.
 */
#include "physics/bullet/joint_setup.h"

#include "foundation/logging.h"
#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "records/constraint_settings.h"
#include "records/joint.h"
#include "records/membership_components.h"
#include "records/oriented_joint.h"
#include "records/solver.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "scene/text_forms.h"

#include <quorvel/joint_records.h>
#include <quorvel/math/angle.h>

#include <fmt/ostream.h>
#include <spdlog/spdlog.h>

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace Quorvel {

namespace {

using Math::Matrix4d;

// Limit springs are given per thousand.
constexpr float kLimitGain = 1000.0f;
// A thousandth of the largest float, rounded down: from here on, multiplying by kLimitGain could
// overflow to infinity, so limitGain passes such values through unscaled.
constexpr float kLargestScalable = 3.4028234e35f;
// Force drives are given per ten thousand.
constexpr float kForceDriveGain = 10000.0f;
constexpr float kUnlimited = std::numeric_limits<float>::max();
// Angular gains and torques: kg cm^2 per m^2.
constexpr double kSquareMetresPerUnit = kMetresPerUnit * kMetresPerUnit;
// A locked range for the axis that auto-orientation takes the twist from: minus one degree.
constexpr float kLockedRange = -0.017453292f;
// Floor for masses used as scale factors, so that a body with zero or tiny mass never yields a
// factor of zero.
constexpr double kSmallestMass = 0.001;

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kPhysicsSystem);
}

// The entity's body in the world: dynamic (kinematic included) ones only, or static ones too.
BodySlot* bodyIn(PhysicsWorld* world, QvEntity entity, bool staticToo = false) {
    if (world == nullptr || !QvRegistry.valid(entity))
        return nullptr;
    // The handle may belong to another solver's world. Its slot number means nothing in this one,
    // so the worlds are compared before the slot is looked up.
    const auto* handle = QvRegistry.try_get<PhysicsBody>(entity);
    if (handle == nullptr || handle->world != world)
        return nullptr;
    BodySlot& slot = world->slot(handle->slot);
    if (slot.body == nullptr || (!slot.dynamic && !staticToo))
        return nullptr;
    return &slot;
}

// An entity without solver settings counts as scale 1, so frames and distances then convert from
// units to metres alone.
double sceneScaleOf(QvEntity solver) {
    const auto* settings = QvRegistry.try_get<QvSolverComponent>(solver);
    return settings ? settings->sceneScale : 1.0;
}

// A missing body becomes Bullet's shared fixed body, which has no mass and sits at the world
// origin. Joints built with a null parent are therefore anchored to the world.
btRigidBody& rigidOf(BodySlot* body) {
    return body ? *body->body : btTypedConstraint::getFixedBody();
}

// Keeps the frames as they were used, after scene scaling and any auto-orientation, with the
// parent frame's inverse beside them. initAnimatedJoint reads them back and must not scale them a
// second time.
void writeOriented(QvEntity owner, const Matrix4d& parentFrame, const Matrix4d& childFrame,
                   const QvLimitComponent& limit) {
    _OrientedJointComponent record{parentFrame, Math::invert(parentFrame), childFrame, limit};
    if (QvRegistry.all_of<_OrientedJointComponent>(owner))
        QvRegistry.replace<_OrientedJointComponent>(owner, record);
    else
        QvRegistry.emplace<_OrientedJointComponent>(owner, record);
}

// The parent may be null, which anchors the joint to the world, but the child must be a slot with
// a body because it is dereferenced unchecked.
std::unique_ptr<D6Joint> makeD6(BodySlot* parent, BodySlot* child, const Matrix4d& parentFrame,
                                const Matrix4d& childFrame) {
    auto made = std::make_unique<D6Joint>(rigidOf(parent), *child->body, joint::jointFrame(parent, parentFrame),
                                          joint::jointFrame(child, childFrame));
    // Bullet only stores the impulse a constraint applied when feedback is enabled, and nothing
    // could be read back without it.
    made->enableFeedback(true);
    return made;
}

// A gain of 5 becomes 5000. Values of kLargestScalable and above are returned as they are and stay
// finite if they were.
float limitGain(float value) {
    return value >= kLargestScalable ? value : value * kLimitGain;
}

// A negative limit means no limit, while zero stays zero and so allows no force at all. The factor
// turns centimetre-based forces or torques into metre-based ones: a force of 200 at 0.01 becomes
// 2.
float forceLimit(float value, double unitsToBullet) {
    return value < 0.0f ? kUnlimited : float(double(value) * unitsToBullet);
}

double massOf(const BodySlot* body) {
    const double mass = body->mass;
    return mass > kSmallestMass ? mass : kSmallestMass;
}

// One factor for each side of a joint. A side without a dynamic body keeps 1.
struct MassScales {
    float parent{1.0f};
    float child{1.0f};
};

// The factor is the body's own mass: for 5 kg it is 5, which times the inverse mass 1/5 gives 1.
// Mind the order of the arguments: a's mass goes to the child side and b's to the parent side, so
// callers pass the child first.
MassScales unitMassScales(const BodySlot* a, const BodySlot* b) {
    MassScales scales;
    if (b != nullptr && b->dynamic)
        scales.parent = float(massOf(b));
    if (a != nullptr && a->dynamic)
        scales.child = float(massOf(a));
    return scales;
}

// Ownership of the constraint passes to the world here. Whatever is set through the builder's own
// pointer has to be set before this call; afterwards the joint is reached through its slot.
std::uint32_t addTo(PhysicsWorld& world, std::unique_ptr<btTypedConstraint> joint, QvEntity owner, JointKind kind,
                    bool collide) {
    return world.addJoint(std::move(joint), owner, kind, collide);
}

// An entity without a scene component matches nothing, not even another entity without one.
bool isSameScene(QvEntity a, QvEntity b) {
    const auto* sa = QvRegistry.try_get<QvSceneComponent>(a);
    const auto* sb = QvRegistry.try_get<QvSceneComponent>(b);
    return sa != nullptr && sb != nullptr && sa->entity == sb->entity;
}

} // namespace

// Sets the motion of all six axes first, then hands over ranges with their springs. The linear and
// the angular group are each skipped when neither their stiffness nor their damping is positive.
void setupLimits(D6Joint& joint, const QvLimitComponent& limit) {
    joint::setMotion(joint, limit, false);
    const bool linear = limit.linearStiffness > 0.0f || limit.linearDamping > 0.0f;
    const bool angular = limit.angularStiffness > 0.0f || limit.angularDamping > 0.0f;
    // Linear springs mean the same in centimetres and in metres; angular ones carry a squared length.
    const JointSpring linearSpring{limitGain(limit.linearStiffness), limitGain(limit.linearDamping)};
    // With units of a centimetre the squared length is 0.0001, so an angular stiffness of 10
    // becomes 10 * 1000 * 0.0001 = 1.
    const JointSpring angularSpring{float(limitGain(limit.angularStiffness) * kSquareMetresPerUnit),
                                    float(limitGain(limit.angularDamping) * kSquareMetresPerUnit)};
    if (linear) {
        const float ranges[3] = {limit.x, limit.y, limit.z};
        // Only positive ranges are passed on: a negative one was locked and a zero one left free
        // by setMotion. A range of 10 units becomes -0.1 to 0.1 m.
        for (int axis = 0; axis < 3; ++axis)
            if (ranges[axis] > 0.0f) {
                const auto range = float(ranges[axis] * kMetresPerUnit);
                joint.setLinearLimit(axis, -range, range, linearSpring);
            }
    }
    if (angular) {
        if (limit.twist > 0.0f)
            joint.setTwistLimit(-limit.twist, limit.twist, angularSpring);
        // A swing limit takes both angles together, so it is set only when both are positive. Mode
        // 0 gives a cone, any other mode a pyramid with separate bounds for each swing.
        if (limit.swing1 > 0.0f && limit.swing2 > 0.0f) {
            if (limit.limitMode == 0)
                joint.setSwingLimit(limit.swing1, limit.swing2, angularSpring);
            else
                joint.setPyramidSwingLimit(-limit.swing1, limit.swing1, -limit.swing2, limit.swing2, angularSpring);
        }
    }
}

namespace joint {

// The sign of a range selects the motion: negative locks the axis, zero frees it, and positive
// limits it, or frees it too when freeWhenPositive is set. A disabled limit frees all six axes
// whatever its ranges say.
void setMotion(D6Joint& joint, const QvLimitComponent& limit, bool freeWhenPositive) {
    // The index is cast straight to D6Axis, so this order must match the enum: three linear axes,
    // twist, then the two swings.
    const float ranges[6] = {limit.x, limit.y, limit.z, limit.twist, limit.swing1, limit.swing2};
    for (int axis = 0; axis < 6; ++axis) {
        D6Motion motion = D6Motion::kFree;
        if (limit.enabled && ranges[axis] < 0.0f)
            motion = D6Motion::kLocked;
        else if (limit.enabled && ranges[axis] > 0.0f && !freeWhenPositive)
            motion = D6Motion::kLimited;
        joint.setMotion(D6Axis(axis), motion);
    }
}

// The gains are the record's values times the caller's scale and the amount for the axis. A linear
// stiffness of 2 at scale 0.5 and amount 1 gives 1 as an acceleration drive and 10000 as a force
// drive. The force limits are not affected by the scale.
void setDrive(D6Joint& joint, const QvDriveComponent& drive, float scale) {
    const float gain = drive.acceleration ? 1.0f : kForceDriveGain;
    const float linearLimit = forceLimit(drive.linearForceLimit, kMetresPerUnit);
    const float angularLimit = forceLimit(drive.angularForceLimit, kSquareMetresPerUnit);
    for (int axis = 0; axis < 3; ++axis) {
        const float amount = drive.linearAmount[axis];
        joint.setDrive(D6Drive(axis), {drive.linearStiffness * scale * amount * gain,
                                       drive.linearDamping * scale * amount * gain, linearLimit, drive.acceleration});
    }
    // Angular drives are acceleration drives whatever the record's flag says, so their gains take
    // neither the force gain nor the squared length. Only the torque limit is converted.
    const JointDrive twist{drive.angularStiffness * scale * drive.angularAmountTwist,
                           drive.angularDamping * scale * drive.angularAmountTwist, angularLimit, true};
    const JointDrive swing{drive.angularStiffness * scale * drive.angularAmountSwing,
                           drive.angularDamping * scale * drive.angularAmountSwing, angularLimit, true};
    // In slerp mode one drive turns all the angular axes; it is scaled by the twist amount, and
    // the swing amount is not used.
    if (drive.slerp) {
        joint.setDrive(D6Drive::kSlerp, twist);
    } else {
        joint.setDrive(D6Drive::kTwist, twist);
        joint.setDrive(D6Drive::kSwing, swing);
        joint.setDrive(D6Drive::kSlerp, swing);
    }
}

// Pass the child first and the parent second, the reverse of the order the constraint was built
// in; see unitMassScales.
void ignoreMass(const BodySlot* a, const BodySlot* b, D6Joint& joint) {
    const MassScales scales = unitMassScales(a, b);
    joint.setMassScales(scales.parent, scales.parent, scales.child, scales.child);
}

void ignoreMass(const BodySlot* a, const BodySlot* b, DistanceJoint& joint) {
    const MassScales scales = unitMassScales(a, b);
    joint.setMassScales(scales.parent, scales.parent, scales.child, scales.child);
}

// Moves the open angular ranges to the axes that can carry them, and changes the limit and both
// frames in place. A lone swing range becomes the twist, because setupLimits passes on swing
// ranges only in pairs. When twist and swing 2 are open, the twist range moves to swing 1 and the
// two form such a pair. Returns false, with nothing changed, when no case fits.
bool autoOrient(QvLimitComponent& limit, Matrix4d& parentFrame, Matrix4d& childFrame) {
    const float t = limit.twist, s1 = limit.swing1, s2 = limit.swing2;
    // Zero counts as open here, but the cases below also need a positive range to move. With twist
    // and swing 2 locked, a swing 1 of 0.5 becomes a twist of 0.5 and swing 1 is locked; a swing 1
    // of 0 leaves everything as it was.
    const int free = int(t >= 0.0f) + int(s1 >= 0.0f) + int(s2 >= 0.0f);
    const Math::Rad<double> quarter(Math::piHalf<double>());
    Matrix4d turn;
    if (free == 1 && s1 > 0.0f) {
        limit.twist = s1;
        limit.swing1 = kLockedRange;
        turn = Matrix4d::rotationZ(-quarter);
    } else if (free == 1 && s2 > 0.0f) {
        limit.twist = s2;
        limit.swing2 = kLockedRange;
        // Swing 2 needs two turns to bring the twist axis onto its own. The product is applied on
        // the right, so it turns the frame about its own axes and not the body's.
        turn = Matrix4d::rotationZ(-quarter) * Matrix4d::rotationY(quarter);
    } else if (free == 2 && t > 0.0f && !(s1 >= 0.0f)) {
        limit.swing1 = t;
        limit.twist = kLockedRange;
        turn = Matrix4d::rotationZ(quarter);
    } else {
        // With swing 2 locked, twist and swing 1 already form a twist and one swing: nothing to turn.
        return false;
    }
    // Both frames take the same turn, so their pose relative to each other, and with it the
    // joint's rest pose, stays as it was. Turning only one would twist the bodies by a quarter
    // turn.
    parentFrame = parentFrame * turn;
    childFrame = childFrame * turn;
    return true;
}

// The way back from a Bullet body to its slot, which is stored as the user index. A negative index
// means the body has no slot, and has to be caught before the cast to unsigned makes it a huge
// one.
const BodySlot* bodyOf(PhysicsWorld& world, const btRigidBody& body) {
    if (&body == worldBody() || body.getUserIndex() < 0)
        return nullptr;
    return &world.slot(std::uint32_t(body.getUserIndex()));
}

// Frames are stored relative to the actor's origin, whereas Bullet measures them from the centre
// of mass, so actorInCom is applied in front. Without a body the frame is already a world pose and
// is only converted to metres.
btTransform jointFrame(const BodySlot* body, const Matrix4d& frame) {
    const btTransform pose = toBtPose(frame, kMetresPerUnit);
    return body ? body->actorInCom * pose : pose;
}

// Checks every value it is going to use before writing any, so a refused record leaves the joint
// untouched and returns false. With distances false, the minimum and maximum are neither checked
// nor written.
bool setDistanceSettings(DistanceJoint& joint, const QvDistanceJointComponent& settings, double sceneScale,
                         bool distances) {
    const float stiffness = settings.stiffness;
    // The tolerance is in tolerance lengths of a centimetre world (100 units each).
    const auto tolerance = btScalar(double(settings.tolerance) * 100.0 * kMetresPerUnit);
    // Distances follow the scene scale, unlike the tolerance: a minimum of 5 at scale 2 is 5 * 2 *
    // 0.01 = 0.1 m.
    const auto minimum = btScalar(double(settings.minimum) * sceneScale * kMetresPerUnit);
    const auto maximum = btScalar(double(settings.maximum) * sceneScale * kMetresPerUnit);
    if (!std::isfinite(stiffness) || !std::isfinite(settings.damping) || !std::isfinite(tolerance) ||
        (distances && !(std::isfinite(minimum) && std::isfinite(maximum))))
        return false;
    // A stiffness of zero switches both limits off. A negative one keeps them but turns the spring
    // off, which makes them hard. Method 1 uses the minimum alone, method 2 the maximum alone, and
    // other methods both.
    const bool active = stiffness != 0.0f;
    joint.setMinEnabled(active && settings.method != 2);
    joint.setMaxEnabled(active && settings.method != 1);
    joint.setTolerance(tolerance);
    if (distances) {
        joint.setMinDistance(minimum);
        joint.setMaxDistance(maximum);
    }
    joint.setSpringEnabled(stiffness >= 0.0f);
    joint.setStiffness(stiffness);
    joint.setDamping(settings.damping);
    return true;
}

btTypedConstraint* constraintOf(const JointHandle& handle) {
    return handle.world ? handle.world->joint(handle.slot).constraint : nullptr;
}

// The cast is unchecked: the handle must refer to a slot that holds a D6Joint, as the marker, pin
// and animated builders make. An empty handle gives null.
D6Joint* d6Of(const JointHandle& handle) {
    return static_cast<D6Joint*>(constraintOf(handle));
}

DistanceJoint* distanceOf(const JointHandle& handle) {
    return static_cast<DistanceJoint*>(constraintOf(handle));
}

JointHandle initMarker(QvEntity solver, QvEntity marker) {
    PhysicsWorld* world = worldOf(solver);
    const QvJointComponent record = QvRegistry.get<QvJointComponent>(marker);
    const QvEntity parent = record.parent, child = record.child;
    if (world == nullptr || !Scene::valid(child))
        return {};
    const bool hasParent = Scene::valid(parent);
    if (hasParent && !Scene::isEnabled(parent))
        return {};
    if (hasParent && !isSameScene(parent, child)) {
        log().debug("{} and {} are in different scenes", fmt::streamed(parent), fmt::streamed(child));
        return {};
    }
    const double s = sceneScaleOf(solver);
    Matrix4d parentFrame = Math::toPhysicalScale(record.parentFrame, s);
    Matrix4d childFrame = Math::toPhysicalScale(record.childFrame, s);
    // Only dynamic or kinematic bodies are found here. A parent that is static, or has no body in
    // this world, leaves parentBody null, and the child is then jointed to the world.
    BodySlot* parentBody = hasParent ? bodyIn(world, parent) : nullptr;
    BodySlot* childBody = bodyIn(world, child);
    if (childBody == nullptr) {
        log().warn("[initMarker]: {} was valid, but the rigid body hasn't yet been created..", fmt::streamed(child));
        return {};
    }
    QvLimitComponent limit = QvRegistry.get<QvLimitComponent>(marker);
    // Has to run before makeD6 and setupLimits, since it changes the frames the constraint is
    // built with and the ranges it is given.
    if (limit.autoOrient && parentBody != nullptr)
        autoOrient(limit, parentFrame, childFrame);
    std::unique_ptr<D6Joint> made = makeD6(parentBody, childBody, parentFrame, childFrame);
    bool collide = false;
    if (parentBody != nullptr) {
        if (limit.enabled)
            setupLimits(*made, limit);
        if (record.ignoreMass)
            ignoreMass(childBody, parentBody, *made);
        collide = !record.disableCollision;
    } else {
        // Records that no limit was applied, so readers of the oriented record do not take the
        // marker's own ranges as active.
        limit.enabled = false;
    }
    const std::uint32_t slot = addTo(*world, std::move(made), marker, JointKind::kD6, collide);
    world->setForcesForRecordsOnly(slot);
    writeOriented(marker, parentFrame, childFrame, limit);
    return {world, slot};
}

JointHandle initAnimatedJoint(QvEntity solver, QvEntity marker) {
    PhysicsWorld* world = worldOf(solver);
    const QvJointComponent& record = QvRegistry.get<QvJointComponent>(marker);
    const QvEntity parent = record.parent, child = record.child;
    if (world == nullptr || !Scene::valid(parent) || !Scene::valid(child))
        return {};
    if (parent == child) {
        log().warn("Parent and child are the same!");
        return {};
    }
    const auto* d6 = QvRegistry.try_get<PhysicsD6Joint>(marker);
    const auto* oriented = QvRegistry.try_get<_OrientedJointComponent>(marker);
    // Having the D6 component is not enough: initMarkers assigns an empty handle when initMarker
    // fails, and an oriented record from an earlier setup may still be there. The handle's world
    // tells whether the joint exists.
    if (d6 == nullptr || d6->world == nullptr || oriented == nullptr)
        return {};
    BodySlot* parentBody = bodyIn(world, parent);
    BodySlot* childBody = bodyIn(world, child);
    if (parentBody == nullptr || childBody == nullptr)
        return {};
    std::unique_ptr<D6Joint> made = makeD6(parentBody, childBody, oriented->parentFrame, oriented->childFrame);
    // Locks the child fully to the parent's frame, but starts disabled, so the joint has no effect
    // until something enables it.
    for (int axis = 0; axis < 6; ++axis)
        made->setMotion(D6Axis(axis), D6Motion::kLocked);
    made->setEnabled(false);
    const std::uint32_t slot = addTo(*world, std::move(made), marker, JointKind::kAnimated, !record.disableCollision);
    world->setForcesForRecordsOnly(slot);
    return {world, slot};
}

void initMarkers(QvEntity solver, const std::vector<QvEntity>& members) {
    for (const QvEntity member : members) {
        if (!Scene::valid(member) || !Archetypes::isarchetype(member, kMarker) || Scene::isRemoved(member) ||
            !Scene::isEnabled(member) || !QvRegistry.all_of<QvJointComponent, QvLimitComponent>(member))
            continue;
        // The result is assigned even when it is empty, so a failed setup clears an older handle.
        // The animated joint on the next line depends on this one being stored first.
        static_cast<JointHandle&>(QvRegistry.get_or_emplace<PhysicsD6Joint>(member)) = initMarker(solver, member);
        static_cast<JointHandle&>(QvRegistry.get_or_emplace<PhysicsAnimatedJoint>(member)) =
            initAnimatedJoint(solver, member);
    }
}

JointHandle initD6JointComponent(QvEntity solver, QvEntity owner, QvEntity limitOwner) {
    PhysicsWorld* world = worldOf(solver);
    const QvJointComponent record = QvRegistry.get<QvJointComponent>(owner);
    _QvWarning() << "Initialising D6 for " << owner << "\n";
    const QvEntity parent = record.parent, child = record.child;
    if (world == nullptr || (parent == QvNull && child == QvNull) || !QvRegistry.valid(child) ||
        !QvRegistry.all_of<QvRigidComponent>(child))
        return {};
    if (parent == child) {
        log().warn("Parent and child are the same!");
        return {};
    }
    const double s = sceneScaleOf(solver);
    Matrix4d parentFrame = Math::toPhysicalScale(record.parentFrame, s);
    Matrix4d childFrame = Math::toPhysicalScale(record.childFrame, s);
    // Unlike a marker's joint, this one accepts static bodies on either side. An invalid parent
    // still means the world.
    BodySlot* parentBody = Scene::valid(parent) ? bodyIn(world, parent, true) : nullptr;
    BodySlot* childBody = bodyIn(world, child, true);
    if (childBody == nullptr) {
        log().warn("[initD6]: {} was valid, but the rigid body hasn't yet been created..", fmt::streamed(child));
        return {};
    }
    const auto* limitRecord = QvRegistry.try_get<QvLimitComponent>(limitOwner);
    // Without a limit record the default limit is stored with the frames and no limits are set up
    // on the joint.
    QvLimitComponent limit;
    if (limitRecord != nullptr) {
        limit = *limitRecord;
        if (limit.enabled && limit.autoOrient)
            autoOrient(limit, parentFrame, childFrame);
    }
    writeOriented(owner, parentFrame, childFrame, limit);
    std::unique_ptr<D6Joint> made = makeD6(parentBody, childBody, parentFrame, childFrame);
    if (record.ignoreMass && parentBody != nullptr)
        ignoreMass(childBody, parentBody, *made);
    if (limitRecord != nullptr && limit.enabled)
        setupLimits(*made, limit);
    return {world, addTo(*world, std::move(made), owner, JointKind::kD6, !record.disableCollision)};
}

// Markers are left out because initMarkers builds theirs. A member without a valid parent is kept,
// but one whose parent is disabled or in another scene is skipped.
void initJointComponents(QvEntity solver, const std::vector<QvEntity>& members) {
    for (const QvEntity member : members) {
        if (!Scene::valid(member) || Archetypes::isarchetype(member, kMarker))
            continue;
        const auto* record = QvRegistry.try_get<QvJointComponent>(member);
        if (record == nullptr || !Scene::isEnabled(member) || !Scene::valid(record->child))
            continue;
        if (Scene::valid(record->parent)) {
            if (!Scene::isEnabled(record->parent))
                continue;
            if (!isSameScene(record->parent, record->child)) {
                log().debug("{} and {} are in different scenes", fmt::streamed(record->parent),
                            fmt::streamed(record->child));
                continue;
            }
        }
        initJointComponent(member, solver, member);
    }
}

// The kind and its settings come from kindSource, while the joint record and the resulting handle
// belong to the owner.
void initJointComponent(QvEntity owner, QvEntity solver, QvEntity kindSource) {
    if (kindSource == QvNull)
        kindSource = owner;
    auto assign = [](auto& handle, const JointHandle& made) { static_cast<JointHandle&>(handle) = made; };
    // The order of the tests matters: the special kinds read a QvJointComponent from the owner
    // too, so testing for that one first would turn them all into plain D6 joints.
    if (Archetypes::isarchetype(kindSource, kDistanceConstraint))
        assign(QvRegistry.get_or_emplace<PhysicsDistanceJoint>(owner),
               initDistanceJointComponent(solver, owner, kindSource));
    else if (QvRegistry.all_of<QvFixedJointComponent>(kindSource))
        assign(QvRegistry.get_or_emplace<PhysicsFixedJoint>(owner), initFixedJointComponent(owner, kindSource));
    else if (QvRegistry.all_of<QvPinJointComponent>(kindSource))
        assign(QvRegistry.get_or_emplace<PhysicsD6Joint>(owner), initPinJointComponent(owner, solver));
    else if (QvRegistry.all_of<QvJointComponent>(owner))
        assign(QvRegistry.get_or_emplace<PhysicsD6Joint>(owner), initD6JointComponent(solver, owner, kindSource));
    else
        log().warn("Unsupported joint for: {}", fmt::streamed(owner));
}

JointHandle initPinJointComponent(QvEntity owner, QvEntity solver) {
    PhysicsWorld* world = worldOf(solver);
    const QvJointComponent& record = QvRegistry.get<QvJointComponent>(owner);
    BodySlot* childBody = bodyIn(world, record.child);
    if (childBody == nullptr)
        return {};
    // Without a valid parent the owner's own body takes its place, and if the owner has none
    // either, the child is pinned to the world.
    BodySlot* parentBody = Scene::valid(record.parent) ? bodyIn(world, record.parent) : bodyIn(world, owner);
    const double s = sceneScaleOf(solver);
    const Matrix4d parentFrame = Math::toPhysicalScale(record.parentFrame, s);
    const Matrix4d childFrame = Math::toPhysicalScale(record.childFrame, s);
    std::unique_ptr<D6Joint> made = makeD6(parentBody, childBody, parentFrame, childFrame);
    bool collide = true;
    if (parentBody != nullptr) {
        collide = !record.disableCollision;
        if (record.ignoreMass)
            ignoreMass(childBody, parentBody, *made);
    }
    const std::uint32_t slot = addTo(*world, std::move(made), owner, JointKind::kD6, collide);
    writeOriented(owner, parentFrame, childFrame, QvLimitComponent{});
    return {world, slot};
}

JointHandle initFixedJointComponent(QvEntity owner, QvEntity) {
    const auto* scene = QvRegistry.try_get<QvSceneComponent>(owner);
    const QvEntity solver = scene ? scene->entity : QvNull;
    PhysicsWorld* world = worldOf(solver);
    const QvJointComponent& record = QvRegistry.get<QvJointComponent>(owner);
    BodySlot* parentBody = bodyIn(world, record.parent);
    BodySlot* childBody = bodyIn(world, record.child);
    if (parentBody == nullptr || childBody == nullptr)
        return {};
    // The joint holds the bodies where they are now: the child's actor origin, seen from the parent.
    const btTransform childFrame = childBody->actorInCom;
    // The child's frame origin carried into the world and then into the parent's centre-of-mass
    // space. Both frames thus meet at the current pose, and the joint starts without any error to
    // correct; the frames in the record are not used.
    const btTransform parentFrame = parentBody->body->getCenterOfMassTransform().inverse() *
                                    childBody->body->getCenterOfMassTransform() * childFrame;
    auto made = std::make_unique<btFixedConstraint>(*parentBody->body, *childBody->body, parentFrame, childFrame);
    made->enableFeedback(true);
    const std::uint32_t slot = addTo(*world, std::move(made), owner, JointKind::kFixed, false);
    // Break factors are per unit of the bodies' mass over the scene scale, in kg cm/s^2 and kg cm^2/s^2.
    const double m = (parentBody->mass + childBody->mass) / sceneScaleOf(solver);
    // A factor of zero or less means unbreakable. Otherwise a break force of 10 on bodies of 2 and
    // 3 kg at scene scale 1 gives 10 * 5 * 0.01 = 0.5 N, and doubling the scene scale halves it.
    const float infinity = std::numeric_limits<float>::infinity();
    const float force = record.breakForce > 0.0f ? float(record.breakForce * m * kMetresPerUnit) : infinity;
    const float torque = record.breakTorque > 0.0f ? float(record.breakTorque * m * kSquareMetresPerUnit) : infinity;
    world->setBreakLimits(slot, force, torque, childFrame.getOrigin());
    return {world, slot};
}

JointHandle initDistanceJointComponent(QvEntity solver, QvEntity owner, QvEntity settingsSource) {
    PhysicsWorld* world = worldOf(solver);
    const QvJointComponent& record = QvRegistry.get<QvJointComponent>(owner);
    if (!Scene::valid(record.parent) || !Scene::valid(record.child))
        return {};
    BodySlot* parentBody = bodyIn(world, record.parent);
    BodySlot* childBody = bodyIn(world, record.child);
    const auto* settings = QvRegistry.try_get<QvDistanceJointComponent>(settingsSource);
    if (parentBody == nullptr || childBody == nullptr || settings == nullptr)
        return {};
    const double s = sceneScaleOf(solver);
    const btTransform parentFrame = joint::jointFrame(parentBody, Math::toPhysicalScale(record.parentFrame, s));
    const btTransform childFrame = joint::jointFrame(childBody, Math::toPhysicalScale(record.childFrame, s));
    // Only the origins of the frames are used, as the joint measures the distance between two
    // points and ignores their orientation.
    auto made = std::make_unique<DistanceJoint>(*parentBody->body, *childBody->body, parentFrame.getOrigin(),
                                                childFrame.getOrigin());
    made->enableFeedback(true);
    if (record.ignoreMass)
        ignoreMass(childBody, parentBody, *made);
    // Refused settings do not stop the joint: it is still added, with the values it was
    // constructed with.
    if (!setDistanceSettings(*made, *settings, s, true))
        log().warn("Ignored the distance settings of {}, which are not finite numbers", fmt::streamed(owner));
    return {world, addTo(*world, std::move(made), owner, JointKind::kDistance, true)};
}

} // namespace joint

} // namespace Quorvel
