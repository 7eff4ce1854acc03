// Advancing a begun job by one frame: which bodies are simulated on it (released with the velocity of their keys),
// the pins, attachments and forces of its modules, the substeps that drive every simulated body towards its
// interpolated keys through its parent joint and its restore spring, and the blended recording of the frame.
#include "physics/gravity/gravity_job.h"

#include "physics/bullet/bullet_conversion.h"
#include "physics/bullet/d6_joint.h"
#include "physics/bullet/joint_setup.h"
#include "physics/bullet/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Quorvel;
using namespace Quorvel::Gravity;

namespace {

constexpr float kUnlimited = std::numeric_limits<float>::max();

// Clamps the index to the curve, so a frame before the first value reads the first and one past
// the end reads the last: index 12 in a curve of 10 values reads element 9. Null means there is no
// curve, and each caller chooses its own default for that.
template <class T> const T* at(const std::vector<T>& curve, std::int64_t index) {
    if (curve.empty())
        return nullptr;
    return &curve[std::size_t(std::clamp<std::int64_t>(index, 0, std::int64_t(curve.size()) - 1))];
}

// The value of a range curve at a frame, or null for an empty curve.
const float* curveAt(const std::vector<float>& curve, const Range& range, int frame) {
    return at(curve, std::int64_t{frame} - range.start);
}

const float* weightAt(const std::vector<float>& weights, std::int32_t first, int frame) {
    return at(weights, std::int64_t{frame} - first);
}

// Null covers both a joint that was never made and a slot past the world's joints. The cast is
// unchecked, so callers may only pass slots that hold D6 joints.
D6Joint* d6In(PhysicsWorld& world, std::uint32_t slot) {
    if (slot == kNoObject || slot >= world.joints().size())
        return nullptr;
    return static_cast<D6Joint*>(world.joint(slot).constraint);
}

// The angular velocity that turns a into b over dt.
btVector3 angularVelocity(const btQuaternion& a, const btQuaternion& b, float dt) {
    btQuaternion q = b * a.inverse();
    // q and -q are the same rotation; taking the one with w not negative keeps the turn at half a
    // revolution or less.
    if (q.w() < 0)
        q = -q;
    const btVector3 v(q.x(), q.y(), q.z());
    const btScalar length2 = v.length2();
    if (length2 < 1e-16f)
        return btVector3(0, 0, 0);
    const btScalar length = std::sqrt(length2);
    // The vector part's length is the sine of half the angle and w its cosine, hence the doubled
    // arctangent. A quarter turn over 1/24 second gives 1.571 x 24, about 37.7 radians per second
    // around v.
    const btScalar angle = std::abs(q.w()) < 1e-8f ? btScalar(SIMD_PI) : 2 * std::atan2(length, q.w());
    return v / length * angle / dt;
}

} // namespace

namespace Quorvel::Gravity {

btTransform interpolate(const btTransform& a, const btTransform& b, float t) {
    const btVector3 position = a.getOrigin() + (b.getOrigin() - a.getOrigin()) * t;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    const btScalar c = qa.dot(qb);
    const btScalar s2 = 1 - c * c;
    // Equal rotations would divide by a sine of zero below. The test also catches a dot product
    // rounded slightly above 1, which makes s2 negative and would break the square root.
    if (s2 < 1e-16f)
        return btTransform(qa, position);
    const btScalar s = std::sqrt(s2);
    const btScalar theta = std::atan2(s, std::abs(c));
    const btScalar sign = c < 0 ? -1 : 1;
    // Each weight is a sine over the sine of the whole angle, and a negative dot product flips b
    // so that the short way round is taken. For rotations 90 degrees apart theta is 45 degrees,
    // and at t = 0.5 both weights are 0.383 / 0.707, about 0.541.
    const btQuaternion q = qa * (std::sin((1 - t) * theta) / s) + qb * (sign * std::sin(t * theta) / s);
    return btTransform(q, position);
}

} // namespace Quorvel::Gravity

namespace {

// The drive of pins and attachments: stiffness and damping from the job's linear scales, an acceleration spring
// of unlimited force.
JointDrive constraintDrive(float strength, float dampingRatio, float stiffnessScale, float dampingScale) {
    const float s = std::max(strength, 0.0f), d = std::max(dampingRatio, 0.0f);
    // Damping is scaled by the strength as well, so a weight fading to zero removes both. Strength
    // 0.5 and ratio 1 with scales of 10000 and 1000 give stiffness 5000 and damping 500; negative
    // inputs count as zero.
    return {s * stiffnessScale, d * s * dampingScale, kUnlimited, true};
}

void driveLinear(D6Joint& joint, const JointDrive& drive) {
    for (const D6Drive axis : {D6Drive::kX, D6Drive::kY, D6Drive::kZ})
        joint.setDrive(axis, drive);
}

} // namespace

const btTransform& QvGravityFn::Impl::key(const Body& body, int frame) const {
    // Index 0 is the frame before the first, which gives a body released on the first frame a key
    // to take its velocity from. With a first frame of 10, frame 9 reads index 0 and frame 10
    // index 1. The keys must hold at least one pose, since the clamp has no valid range otherwise.
    const std::int64_t index = std::int64_t{frame} - firstFrame + 1;
    return body.keys[std::size_t(std::clamp<std::int64_t>(index, 0, std::int64_t(body.keys.size()) - 1))];
}

// Steps from frame p to frame b. The dynamic flags are settled first because pins, attachments,
// forces and driveBody all read them; the recording comes last, once all substeps have run.
void QvGravityFn::Impl::simulate(int b) {
    const int p = b - 1;
    for (Body& body : bodies) {
        bool dynamic = false;
        if (body.range >= 0 && !body.kinematic) {
            const Range& range = ranges[std::size_t(body.range)];
            // Both ends of the step must lie in the range, so a range starting at 10 keeps its
            // body on the keys at frame 10 and first simulates the step to 11. A mask is tested
            // against the arriving frame only.
            dynamic = p >= range.start && b <= range.end &&
                      std::none_of(body.masks.begin(), body.masks.end(),
                                   [b](const Mask& mask) { return mask.first <= b && b <= mask.last; });
        }
        // Only a change of state goes further, so a body that stays simulated keeps its own pose
        // and velocity instead of being put back on its keys.
        if (dynamic == body.dynamic)
            continue;
        body.dynamic = dynamic;
        world->setKinematic(body.slot, !dynamic);
        if (!dynamic)
            continue;
        BodySlot& slot = world->slot(body.slot);
        btRigidBody& rigid = *slot.body;
        // The keys are actor poses; comInActor moves them to the centre of mass, so the velocity
        // below includes what a rotation about the actor's origin gives to that centre.
        const btTransform from = key(body, p - 1) * slot.comInActor;
        const btTransform to = key(body, p) * slot.comInActor;
        world->teleport(body.slot, to);
        rigid.setGravity(body.ignoreGravity ? btVector3(0, 0, 0) : toBtVector3(gravity) * btScalar(kMetresPerUnit));
        slot.linearDamping = body.linearDamping;
        slot.angularDamping = body.angularDamping;
        // The velocity of the centre of mass between the two keys before the frame.
        rigid.setLinearVelocity((to.getOrigin() - from.getOrigin()) / frameTime);
        rigid.setAngularVelocity(angularVelocity(from.getRotation(), to.getRotation(), frameTime));
        rigid.setDeactivationTime(0);
        rigid.activate(true);
        // The largest float is the mark for a body that never times out, and it becomes infinity
        // here so that counting time down cannot reach zero.
        slot.wakeTime = body.wakeCounter >= kUnlimited ? std::numeric_limits<float>::infinity() : body.wakeCounter;
    }

    updatePins(p, b);
    updateAttachments(p, b);
    // Applied after the release above, which overwrites the velocities, and once before the
    // substeps, so an impulse acts once per frame however many substeps there are.
    applyForces(p);

    const float h = frameTime / float(substeps);
    for (int i = 1; i <= substeps; ++i) {
        // With 4 substeps alpha runs 0.25, 0.5, 0.75, 1, so the last substep aims at the key of
        // frame b itself. Targets are set before each step for that step to use them.
        const float alpha = float(i) / float(substeps);
        targetPins(p, b, alpha);
        for (Body& body : bodies)
            driveBody(body, p, b, alpha, i == 1);
        world->step(h);
    }
    record(b);
    simulatedFrame = b;
}

void QvGravityFn::Impl::driveBody(Body& body, int p, int b, float alpha, bool firstSubstep) {
    BodySlot& slot = world->slot(body.slot);
    const btTransform target = interpolate(key(body, p), key(body, b), alpha);
    if (!body.dynamic) {
        // A body that is not simulated is carried along its keys in every substep, so whatever is
        // joined to it or touches it meets a gradual movement and not one jump per frame.
        slot.body->setWorldTransform(target * slot.comInActor);
        return;
    }
    // simulate sets the dynamic flag only on a body with a range, so the index is valid here.
    const Range& range = ranges[std::size_t(body.range)];
    if (D6Joint* joint = d6In(*world, body.parentJoint)) {
        const float* relative = curveAt(range.relativeStiffness, range, b);
        const float* damping = curveAt(range.relativeDamping, range, b);
        const float g = std::max(relative ? *relative : 1.0f, 0.0f);
        // Without a damping curve the stiffness multiplier scales the damping too; without either
        // curve both are 1 and the body's own drive is kept.
        const float hd = std::max(damping ? *damping : g, 0.0f);
        std::array<float, 4> absolute{};
        if (const auto* found = at(body.absoluteDrives, std::int64_t{b} - range.start))
            absolute = *found;
        QvDriveComponent drive = body.drive;
        // The relative curves multiply the body's own drive and the absolute values are added on
        // top, so an absolute drive still works where the multiplier is 0. The copy leaves
        // body.drive unchanged for the next frame.
        drive.linearStiffness = drive.linearStiffness * g + absolute[0];
        drive.linearDamping = drive.linearDamping * hd + absolute[1];
        drive.angularStiffness = drive.angularStiffness * g + absolute[2];
        drive.angularDamping = drive.angularDamping * hd + absolute[3];
        joint::setDrive(*joint, drive, 1.0f);
        btTransform relativeTarget = target;
        if (drive.worldspace) {
            const Body& parent = bodies[std::size_t(body.parent)];
            relativeTarget = interpolate(key(parent, p), key(parent, b), alpha).inverse() * target;
        }
        joint->setDrivePosition(body.frameA * relativeTarget * body.frameB);
    }
    if (D6Joint* restore = d6In(*world, body.restoreJoint)) {
        // The curve has one value per frame, so the spring is set once per frame, while its target
        // moves in every substep.
        if (firstSubstep) {
            const float* value = curveAt(range.restore, range, b);
            float w = value ? *value : -1.0f;
            bool enabled;
            // A negative value, also used when there is no curve, means no restore at all. Zero
            // disables the joint as well, so a spring without stiffness is not left in the solver.
            if (w < 0.0f) {
                w = 0.0f;
                enabled = false;
            } else if (w > 1.0f) {
                w = 1.0f;
                enabled = true;
            } else {
                enabled = w > 0.0f;
            }
            world->setJointEnabled(body.restoreJoint, enabled);
            // The weight is squared, and damping of twice the root of k is critical for an
            // acceleration spring, so the body returns without swinging past. A weight of 0.5
            // gives k = 150 and damping of about 24.5.
            const float k = 600.0f * w * w;
            const JointDrive spring{k, 2.0f * std::sqrt(k), kUnlimited, true};
            driveLinear(*restore, spring);
            restore->setDrive(D6Drive::kSlerp, spring);
        }
        restore->setDrivePosition(target);
        slot.body->activate(true);
    }
    const float* scale = curveAt(range.gravity, range, b);
    if (scale != nullptr && *scale != 1.0f && !body.ignoreGravity) {
        // The body already has full gravity from its release, so only the difference is added: a
        // scale of 0.25 adds -0.75 of gravity, and 0 cancels it. Dividing by the inverse mass
        // turns the acceleration into a force.
        const btVector3 extra = toBtVector3(gravity) * btScalar(kMetresPerUnit) * (*scale - 1.0f);
        slot.body->applyCentralForce(extra / slot.body->getInvMass());
        slot.body->activate(true);
    }
}

void QvGravityFn::Impl::updatePins(int p, int b) {
    for (Pin& pin : pins) {
        D6Joint* joint = d6In(*world, pin.joint);
        if (joint == nullptr || pin.body < 0)
            continue;
        const Body& body = bodies[std::size_t(pin.body)];
        // As with ranges, the whole step from p to b must lie inside the pin's frames. A pin also
        // lets go while its body is keyed, and takes a new anchor when the body is simulated
        // again.
        const bool inForce = body.dynamic && pin.first <= p && pin.last >= b;
        if (!inForce) {
            if (pin.active) {
                pin.active = false;
                world->setJointEnabled(pin.joint, false);
            }
            continue;
        }
        const float* weight = weightAt(pin.weights, pin.first, b);
        if (!pin.active) {
            pin.active = true;
            // The anchor of a pin that does not follow the animation is set only on activation and
            // then stays put; targetPins moves the others in every substep.
            if (!pin.followsAnimation) {
                btVector3 anchor;
                if (pin.worldTargetMode) {
                    anchor = toBtVector3(pin.worldTarget * double(sceneScale) * kMetresPerUnit);
                } else {
                    const btRigidBody& rigid = *world->slot(body.slot).body;
                    // Pins the body where it is now: the world position of the joint's child
                    // frame. For a body released in this same step that is its key at frame p,
                    // since simulate has already teleported it.
                    anchor = (rigid.getCenterOfMassTransform() * joint->childFrame()).getOrigin();
                }
                joint->setFrames(btTransform(btQuaternion::getIdentity(), anchor), joint->childFrame());
            }
            world->setJointEnabled(pin.joint, true);
        } else if (weight == nullptr) {
            // With no weights the drive set on activation still holds, so there is nothing to
            // update.
            continue;
        }
        const float w = weight ? *weight : 1.0f;
        driveLinear(*joint, constraintDrive(w * pin.stiffness, pin.dampingRatio, linearConstraintStiffness,
                                            linearConstraintDamping));
    }
}

void QvGravityFn::Impl::targetPins(int p, int b, float alpha) {
    for (Pin& pin : pins) {
        D6Joint* joint = d6In(*world, pin.joint);
        if (joint == nullptr || !pin.active || !pin.followsAnimation || pin.body < 0)
            continue;
        const Body& body = bodies[std::size_t(pin.body)];
        const BodySlot& slot = world->slot(body.slot);
        // The child frame is in the body's centre-of-mass frame; the keys are actor poses.
        const btTransform pose = interpolate(key(body, p), key(body, b), alpha) * slot.comInActor * joint->childFrame();
        joint->setFrames(btTransform(btQuaternion::getIdentity(), pose.getOrigin()), joint->childFrame());
    }
}

void QvGravityFn::Impl::updateAttachments(int p, int b) {
    for (Attachment& attachment : attachments) {
        if (attachment.markerBody < 0 || attachment.targetBody < 0 || attachment.markerBody == attachment.targetBody)
            continue;
        const Body& body = bodies[std::size_t(attachment.markerBody)];
        // Only the marker's body has to be simulated; the target may be on its keys and still pull
        // the marker along.
        const bool inForce = body.dynamic && attachment.first <= p && attachment.last >= b;
        D6Joint* joint = d6In(*world, attachment.joint);
        const float* weight = weightAt(attachment.weights, attachment.first, b);
        if (inForce && joint != nullptr) {
            // An existing joint is touched only when there are weights; otherwise it keeps the
            // drive it was made with.
            if (weight != nullptr)
                driveLinear(*joint, constraintDrive(*weight * attachment.stiffness, attachment.dampingRatio,
                                                    linearConstraintStiffness, linearConstraintDamping));
        } else if (inForce) {
            const Body& target = bodies[std::size_t(attachment.targetBody)];
            BodySlot& targetSlot = world->slot(target.slot);
            BodySlot& markerSlot = world->slot(body.slot);
            const double toPhysical = double(sceneScale);
            auto made = std::make_unique<D6Joint>(
                *targetSlot.body, *markerSlot.body,
                joint::jointFrame(&targetSlot, Math::Matrix4<double>::translation(attachment.targetPivot * toPhysical)),
                joint::jointFrame(&markerSlot, Math::Matrix4<double>::translation(attachment.pivot * toPhysical)));
            const float w = weight ? *weight : 1.0f;
            driveLinear(*made, constraintDrive(w * attachment.stiffness, attachment.dampingRatio,
                                               linearConstraintStiffness, linearConstraintDamping));
            // The world takes ownership of the joint and the attachment keeps only its slot, which
            // must go back to kNoObject on release so that a later step makes a new joint.
            attachment.joint = world->addJoint(std::move(made), QvNull, JointKind::kD6, !attachment.disableCollision);
            world->refilter(body.slot);
        } else if (joint != nullptr) {
            world->releaseJoint(attachment.joint);
            attachment.joint = kNoObject;
            world->refilter(body.slot);
        }
    }
}

void QvGravityFn::Impl::applyForces(int p) {
    for (const Force& force : forces) {
        // A force acts on the step that leaves its frame: one at frame 20 is applied going from 20
        // to 21 and first shows in the pose of 21. It is dropped if its body is keyed on that
        // step.
        if (force.body < 0 || force.frame != p || !bodies[std::size_t(force.body)].dynamic)
            continue;
        BodySlot& slot = world->slot(bodies[std::size_t(force.body)].slot);
        btRigidBody& rigid = *slot.body;
        // Physical units to Bullet's: kg cm/s to kg m/s, and the point from the actor frame into the world.
        const btVector3 impulse = toBtVector3(force.impulse * (100.0 * slot.mass * kMetresPerUnit));
        const btVector3 point =
            world->actorPose(slot) * toBtVector3(force.position * double(sceneScale) * kMetresPerUnit);
        // Bullet takes the point relative to the centre of mass, in world axes; an offset there
        // also makes the body spin.
        rigid.applyImpulse(impulse, point - rigid.getCenterOfMassPosition());
        rigid.activate(true);
    }
}

void QvGravityFn::Impl::record(int f) {
    const std::size_t n = bodies.size();
    std::vector<btTransform> simulated(n), blended(n);
    std::vector<float> weight(n, 0.0f);
    std::vector<char> done(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        const Body& body = bodies[i];
        simulated[i] = body.dynamic ? world->actorPose(world->slot(body.slot)) : key(body, f);
        blended[i] = simulated[i];
        if (body.dynamic && body.range >= 0) {
            const Range& range = ranges[std::size_t(body.range)];
            // A weight of 0 records the simulation and 1 the keys. Bodies that are not simulated
            // keep weight 0, as they already hold their key.
            if (const float* value = curveAt(range.blend, range, f))
                weight[i] = std::clamp(*value, 0.0f, 1.0f);
        }
    }
    // Blending in the parent's frame keeps the children attached to a parent that is being blended.
    const auto blend = [&](auto& self, std::size_t i) -> void {
        if (done[i])
            return;
        // Set before the recursion, so each body is blended once even when several children ask
        // for it.
        done[i] = 1;
        const Body& body = bodies[i];
        if (!(weight[i] > 0.0f))
            return;
        // A parent in another range, or no parent, gives no shared blend to follow, so the body is
        // then blended in world space.
        const bool ownRange = body.parent >= 0 && bodies[std::size_t(body.parent)].range == body.range;
        if (!ownRange) {
            blended[i] = interpolate(simulated[i], key(body, f), weight[i]);
            return;
        }
        const auto parent = std::size_t(body.parent);
        // The parent has to be finished first because its blended pose is read below, whatever the
        // order of the bodies.
        self(self, parent);
        // Both poses are taken relative to the parent of their own kind, simulated with simulated
        // and key with key. At weight 1 the child gets its keyed offset, placed on the parent's
        // blended pose.
        const btTransform local = interpolate(simulated[parent].inverse() * simulated[i],
                                              key(bodies[parent], f).inverse() * key(body, f), weight[i]);
        btTransform out = blended[parent] * local;
        btQuaternion rotation = out.getRotation();
        // interpolate does not renormalise, so the rotation is brought back to unit length here
        // unless it is zero, which cannot be normalised.
        if (rotation.length2() > 0)
            out.setRotation(rotation.normalized());
        blended[i] = out;
    };
    for (std::size_t i = 0; i < n; ++i)
        blend(blend, i);
    // Undoes the scene scale applied on the way in, so a scale of 2 halves the recorded positions.
    // A scale of zero puts them at the origin instead of dividing by zero.
    const double toApplication = sceneScale != 0.0f ? kUnitsPerMetre / double(sceneScale) : 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        Body& body = bodies[i];
        if (body.range < 0)
            continue;
        Math::Matrix4<double> matrix = toQvMatrix(blended[i]);
        matrix[3] = {matrix.translation() * toApplication, 1.0};
        // Poses are found by frame minus first frame, so frames must be recorded in order, once
        // each. Bodies outside every range record nothing.
        body.poses.push_back(matrix);
    }
}
