// The unpacked samples of a solver's frame buffers: what the animation asked for, what the simulation produced and
// what the scene shows after blending the two. A sample is a plain value, a state and a set of tables, each a hash
// map from an entity to one record; tables are independent (an entity may be in some and not in others) and their
// order means nothing. Copies are deep; a moved-from sample has empty tables.
#pragma once

#include <quorvel/body_records.h>
#include <quorvel/com_records.h>
#include <quorvel/joint_records.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The state of one buffered frame.
enum class QvSampleState : std::int16_t {
    // Never recorded; also what an empty buffer reports.
    kInitialised = 0,
    // Recorded.
    kActive = 1,
    // Recorded, but after the frame to which the buffer was moved back.
    kInactive = 2,
    // Holds the payload of another frame, filling a gap.
    kCopied = 3,
};

namespace Quorvel {

// Keyed by the entity handle with the standard hash; the standard maximum load factor of 1.0 is kept.
template <class Record> using QvSampleTable = std::unordered_map<QvEntity, Record>;

// The transform record of one entity; the default has both matrices at identity and zero motion.
struct QvTransformComponent {
    // The world matrix: animated, simulated or blended, by the sample it is in.
    Math::Matrix4<double> matrix;
    // Identity in animation and simulation samples; in output samples the previous frame's simulated matrix.
    Math::Matrix4<double> previousMatrix;
    // As the physics scene reports them; zero in animation samples.
    Math::Vector3<double> linearVelocity;
    Math::Vector3<double> angularVelocity;
    // Carried unchanged through packing and blending.
    std::array<float, 6> motionExtras{};
};

// The simulated state of one body.
struct QvRigidStateComponent {
    bool sleeping{false};
    bool kinematic{false};
};

// The pieces of a breakable cluster in one sample.
struct QvClusterTransformSample {
    // One per piece in the cluster's piece order; only matrix (and in output samples previousMatrix) matters.
    std::vector<QvTransformComponent> pieceTransforms;
    // One bit per constraint of the cluster, the broken mask at the frame; empty in animation samples.
    std::vector<bool> brokenConstraints;
};

} // namespace Quorvel

// One contact point or force record of a body.
struct QvContactPointInfo {
    // The contact point, or where a joint force applies.
    Quorvel::Math::Vector3<double> position;
    Quorvel::Math::Vector3<double> normal;
    // The impulse of a contact, the force of a joint.
    Quorvel::Math::Vector3<double> impulse;
    // 1 a contact point, 2 a joint's force; the physics backend adds the bits 8 and 16 for some contact pairs.
    // Packing keeps the low eight bits.
    std::uint32_t flags{0};
    std::uint16_t reserved{0};
    std::uint8_t padding0[2]{};
};

// A pin constraint's influence as the animation asked for it at the frame.
struct QvJointAnimation {
    float influence{0.0f};
};

struct QvAnimationSample {
    QvSampleState state{QvSampleState::kInitialised};
    // The kinematic targets of members: the animated world matrix in each record's matrix.
    Quorvel::QvSampleTable<Quorvel::QvTransformComponent> transforms;
    Quorvel::QvSampleTable<QvRigidComponent> rigids;
    Quorvel::QvSampleTable<QvDriveComponent> drives;
    Quorvel::QvSampleTable<QvLimitComponent> limits;
    Quorvel::QvSampleTable<QvFixedJointComponent> fixedJoints;
    Quorvel::QvSampleTable<QvDistanceJointComponent> distanceJoints;
    Quorvel::QvSampleTable<QvFieldComponent> fields;
    // Keyed by pin constraint.
    Quorvel::QvSampleTable<QvJointAnimation> jointAnimations;
    // Keyed by cluster; brokenConstraints stays empty.
    Quorvel::QvSampleTable<Quorvel::QvClusterTransformSample> clusterTransforms;
};

struct QvSimulationSample {
    QvSampleState state{QvSampleState::kInitialised};
    Quorvel::QvSampleTable<Quorvel::QvTransformComponent> transforms;
    Quorvel::QvSampleTable<Quorvel::QvRigidStateComponent> rigidStates;
    // The contacts and joint forces recorded during the step, in order; an entity may hold an empty list.
    Quorvel::QvSampleTable<std::vector<QvContactPointInfo>> contacts;
    // What the physics backend carries into the next frame of the contacts touching at the frame's end, keyed by
    // one body of each pair, in its own encoding (not contact records to draw): friction and resting pick up there,
    // and a frame restored picks them up as the first run did.
    Quorvel::QvSampleTable<std::vector<QvContactPointInfo>> restingContacts;
    Quorvel::QvSampleTable<QvComComponent> coms;
    Quorvel::QvSampleTable<Quorvel::QvClusterTransformSample> clusterTransforms;
};

struct QvOutputSample {
    // kInitialised until the frame has been written.
    QvSampleState state{QvSampleState::kInitialised};
    Quorvel::QvSampleTable<Quorvel::QvTransformComponent> transforms;
    Quorvel::QvSampleTable<Quorvel::QvClusterTransformSample> clusterTransforms;
};
