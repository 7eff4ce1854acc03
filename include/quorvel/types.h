// The small shared types of the core: the entity handle, statuses, kinds and the scene enumerations.
#pragma once

#include <cstdint>

// The registry's 32-bit entity handle: a 20-bit index and a 12-bit version. The all-ones value is null.
enum class QvEntity : std::uint32_t {};
inline constexpr QvEntity QvNull{0xffffffffu};

enum QvStatus : std::uint16_t {
    kSuccess = 0,
    kFailure = 1,
    kInvalid = 2,
    kDisabled = 3,
    kUninitialised = 4,
    kIgnored = 5,
    kSceneError = 6,
    kClean = 8,
};

// An entity's kind: one bit per concrete kind; unions of kinds are masks.
enum QvArchetype : std::uint64_t {
    kNone = 0,
    kSolver = 0x1,
    kGroup = 0x2,
    kMarker = 0x4,
    kEnvironment = 0x8,
    kCharacter = 0x10,
    kCollisionGroup = 0x20,
    kPinConstraint = 0x40,
    kDistanceConstraint = 0x80,
    kFixedConstraint = 0x100,
    kEndEffector = 0x200,
    kPiece = 0x800,
    kNote = 0x1000,
    kAnimationClip = 0x2000,
    kSimulationClip = 0x4000,
    kAnimationTrack = 0x8000,
    kSimulationTrack = 0x10000,
    kInstrument = 0x20000,
    kCluster = 0x40000,
    kCitizen = 0x80000,
    kJoint = 0x100000,
    kExternal = 0x200000,
    kGlobalTime = 0x400000,
    kCamera = 0x800000,
    kViewport = 0x1000000,
    kWindow = 0x2000000,
    kGravityStiffness = 0x4000000,
    kGravityRestore = 0x8000000,
    kGravityBlend = 0x10000000,
    kGravityPin = 0x20000000,
    kGravityMask = 0x40000000,
    kGravityForce = 0x80000000,
    kGravityAttach = 0x100000000,
    kGravityOverride = 0x200000000,

    kAny = 0x7fffffffffffffff,
    kCluster2 = 0x40000,
    kAnyClip = 0x6000,
    kAnyTrack = 0x18000,
    kGravityModule = 0x3fc000000,
    kRigidBody = 0x804,
    kDagEntity = 0x804,
    kBuffered = 0xbd4,
    kSet = 0x1e013,
};

constexpr QvArchetype operator|(QvArchetype a, QvArchetype b) {
    return static_cast<QvArchetype>(static_cast<std::uint64_t>(a) | static_cast<std::uint64_t>(b));
}

// What the core is doing right now; a bit set.
enum QvContextState : std::uint32_t {
    kIdle = 0,
    kInitialising = 1,
    kHandlingEvent = 2,
    kRendering = 4,
    kExecutingScript = 8,
    kEvaluating = 16,
    kSimulating = 32,
    kExiting = 64,
};

enum class QvEvaluatorHint : std::uint16_t {
    kOff = 0,
    kHost = 1,
    kQuorvel = 2,
};

enum QvMode : std::int32_t {
    kNoMode = 0,
    kBuildMode = 1,
    kShapeMode = 1,
    kLimitMode = 1,
    kConstraintMode = 1,
    kSceneScaleMode = 1,
    kAnimateMode = 8,
    kPoseMode = 8,
    kLiveMode = 8,
    kPerformanceMode = 32,
    kPlaybackMode = 64,
    kAnyMode = -1,
};

// Which computed states of an entity are stale; a bit set. Scoped because its names clash with other kinds.
enum class QvDirty : std::int32_t {
    kNone = 0,
    kStartState = 1,
    kCurrentState = 2,
    kAnyState = 3,
    kMembersChanged = 4,
    kBufferResized = 8,
    kAny = 0x7fffffff,
};

constexpr QvDirty operator|(QvDirty a, QvDirty b) {
    return static_cast<QvDirty>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr QvDirty operator&(QvDirty a, QvDirty b) {
    return static_cast<QvDirty>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}

enum class QvPropertyType : std::uint16_t {
    kBoolean = 0,
    kInteger = 1,
    kScalar = 2,
    kScalar3 = 3,
    kEnum = 4,
    kColor = 5,
    kString = 6,
    kLinear = 7,
    kLinear3 = 8,
    kAngular = 9,
    kAngular3 = 10,
    kMatrix4 = 11,
    kMesh = 12,
    kTime = 13,
    kField = 14,
    kMessage = 15,
    kEntity = 16,
    kReference = 17,
    kAuto = 18,
    kInvalid = 19,
};

// Keys of the default entities the scene creates at start-up; scoped, as their names repeat the kinds'.
enum class QvDefault : std::uint16_t {
    kTime = 0,
    kScene = 1,
    kSimulationTrack = 2,
    kSimulationClip = 3,
    kAnimationTrack = 4,
    kAnimationClip = 5,
    kInstrument = 6,
    kPerspectiveCamera = 7,
    kTopCamera = 8,
    kLeftCamera = 9,
    kFrontCamera = 10,
    kCaptureViewport = 11,
};
