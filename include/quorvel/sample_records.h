// The unpacked samples of a solver's frame buffers: what the animation asked for, what the simulation produced and
// what the scene shows after blending the two. A sample is a plain value, a state and a set of tables, each a hash
// map from an entity to one record; tables are independent and their order means nothing. Copies are deep.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The state of one buffered frame.
enum class QvSampleState : std::int16_t {
    kInitialised = 0,
    kActive = 1,
    kInactive = 2,
    kCopied = 3,
};

namespace Quorvel {

// The transform record of one entity; the default has both matrices at identity and zero motion.
struct QvTransformComponent {
    Math::Matrix4<double> matrix;
    // Identity in animation and simulation samples; the previous frame's simulated matrix in output samples.
    Math::Matrix4<double> previousMatrix;
    Math::Vector3<double> linearVelocity;
    Math::Vector3<double> angularVelocity;
    std::array<float, 6> motionExtras{};
};

struct QvRigidStateComponent {
    bool sleeping{false};
    bool kinematic{false};
};

// A list per entity in order, for example the pieces of a cluster.
struct QvClusterTransformSample {
    std::vector<QvTransformComponent> pieceTransforms;
    // One bit per constraint of the cluster; empty in animation samples.
    std::vector<bool> brokenConstraints;
};

} // namespace Quorvel

// One contact point (flags 1) or joint force (flags 2) of a body.
struct QvContactPointInfo {
    Quorvel::Math::Vector3<double> position;
    Quorvel::Math::Vector3<double> normal;
    // The impulse of a contact, the force of a joint.
    Quorvel::Math::Vector3<double> impulse;
    std::uint32_t flags{0};
    std::uint16_t reserved{0};
};

// A pin constraint's influence as the animation asked for it at the frame.
struct QvJointAnimation {
    float influence{0.0f};
};

struct QvAnimationSample {
    QvSampleState state{QvSampleState::kInitialised};
    std::unordered_map<QvEntity, Quorvel::QvTransformComponent> transforms;
    std::unordered_map<QvEntity, QvJointAnimation> jointAnimations;
    std::unordered_map<QvEntity, Quorvel::QvClusterTransformSample> clusterTransforms;
};

struct QvSimulationSample {
    QvSampleState state{QvSampleState::kInitialised};
    std::unordered_map<QvEntity, Quorvel::QvTransformComponent> transforms;
    std::unordered_map<QvEntity, Quorvel::QvRigidStateComponent> rigidStates;
    std::unordered_map<QvEntity, std::vector<QvContactPointInfo>> contacts;
    std::unordered_map<QvEntity, Quorvel::QvClusterTransformSample> clusterTransforms;
};

struct QvOutputSample {
    QvSampleState state{QvSampleState::kInitialised};
    std::unordered_map<QvEntity, Quorvel::QvTransformComponent> transforms;
    std::unordered_map<QvEntity, Quorvel::QvClusterTransformSample> clusterTransforms;
};
