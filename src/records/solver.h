// The records only solver entities carry: the simulation settings the physics step reads, the solver-wide
// multipliers, the time record, the recorded step lengths, the force-field table, the characters the solver made,
// the membership-refresh mask and the request for a new physics scene. The solver's creation emplaces them with
// these defaults; its host-state reads overwrite the settings, its frame step keeps the time record and the steps.
// Fields named reservedN keep a place whose meaning no operation settles, with their widths and defaults.
#pragma once

#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

// Stored in 16 bits: kNoSimulation is 0xffff. Only kPGS and kTGS have a physics backend.
enum class QvSolverType : std::int16_t {
    kNoSimulation = -1,
    kPGS = 0,
    kTGS = 1,
    kODEQuickstep = 2,
    kODEDantzig = 3,
    kIzabu = 4,
    kJolt = 5,
    kWBC = 6,
};

// What a membership refresh must rebuild; also the solver component of that type, emplaced as kAll.
enum class QvMembersDirty : std::uint32_t {
    kNone = 0,
    kBuffer = 1,
    kUiOutliner = 2,
    kUiProperties = 4,
    kAll = 0x7fffffff,
};

enum class QvForceMode : std::int16_t {
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kAcceleration = 3,
};

struct QvSolverComponent {
    // The property "cache": 0 off, 1 static, 2 dynamic. With a non-zero value simulated frames play back.
    std::int16_t cacheMethod{0};
    // 0 pause, anything else ignore.
    std::int16_t frameskipMethod{1};
    // 0 consistent, 1 realistic.
    std::int16_t timeMethod{0};
    // As the physics scene uses it, derived from the user gravity.
    Quorvel::Math::Vector3<double> gravity{0.0, -9.82, 0.0};
    float airDensity{1.0f};
    float fluidDensity{0.0f};
    float fluidViscosity{0.0f};
    Quorvel::Math::Vector3<double> wind;
    bool fluidSurfaceEnabled{false};
    float fluidSurfaceHeight{0.0f};
    float fluidSurfaceDamping{0.25f};
    // Step every n-th frame; at least 1.
    std::int32_t simulateEvery{1};
    // At least 1.
    std::uint32_t substeps{4};
    // Compared with each marker's level of detail.
    std::uint32_t lod{0};
    bool reserved0{false};
    bool forcePerSubstep{true};
    // Output blending projects the joints.
    bool projectOnBlend{true};
    bool populationParallel{true};
    std::int32_t populationCount{0};
    std::int32_t populationElites{4};
    std::int32_t populationHorizon{1};
    std::int32_t populationIterations{10};
    float populationOffset{100.0f};
    bool reserved1{true};
    float reserved2{10000.0f};
    float reserved3{1000000.0f};
    // Negative means unlimited.
    float maxLinearDriveForce{-1.0f};
    float maxAngularDriveForce{-1.0f};
    // At least 0.001.
    float bounceThresholdVelocity{1.0f};
    std::uint32_t numThreads{0};
    bool enableGPU{false};
    bool enableCCD{false};
    bool enableStabilisation{false};
    bool enableEnhancedFriction{false};
    // QvForceMode.
    std::int16_t forceMode{0};
    float reserved4{1.0f};
    // Two degrees.
    float reserved5{0.0349066f};
    // Of simulation into output, 0..1.
    float blend{1.0f};
    // As the physics scene uses it, derived from the user scene scale and the linear unit.
    float sceneScale{1.0f};
    // At least 0.01 each.
    float timeMultiplier{1.0f};
    float spaceMultiplier{1.0f};
    // At least 1 each.
    std::uint32_t positionIterations{1};
    std::uint32_t velocityIterations{1};
    bool enabled{true};
    bool solverRun{false};
    // QvSolverType.
    std::int16_t solverType{1};
    // 0 SAT, anything else PCM.
    std::int16_t collisionDetectionType{1};
    Quorvel::Math::Vector3<double> origin;
    bool floorEnabled{false};
    float floorHeight{0.0f};
    float floorStiffness{1.0f};
    float floorDamping{1.0f};
    bool reserved6{false};
    // Set when a step jumps over frames.
    bool skipped{false};
    bool reserved7{false};
    bool unhinged{false};
    bool useUnhinged{true};
};

// The solver-wide multipliers of limits, constraints, drives and contacts, and the user's scale and gravity.
struct QvSolverUIComponent {
    std::int16_t maxMassRatio{0};
    // A single-precision value.
    double sceneScale{1.0};
    // In scene units.
    Quorvel::Math::Vector3<double> gravity{0.0, -982.0, 0.0};
    float linearLimitStiffness{1000000000.0f};
    float linearLimitDamping{10000000.0f};
    float angularLimitStiffness{1000000000.0f};
    float angularLimitDamping{10000000.0f};
    float linearConstraintStiffness{10000.0f};
    float linearConstraintDamping{1000.0f};
    float angularConstraintStiffness{100000.0f};
    float angularConstraintDamping{10000.0f};
    float linearDriveStiffness{10000.0f};
    float linearDriveDamping{1000.0f};
    float angularDriveStiffness{100000.0f};
    float angularDriveDamping{10000.0f};
    float contactStiffness{10000.0f};
    float contactDamping{1000.0f};
};

struct QvTimeComponent {
    // Seconds.
    double currentTime{0.0};
    // Taken over from currentTime each time the solver computes a frame.
    double previousTime{1e37f};
    double startTime{0.0};
    std::int32_t currentFrame{0};
    // The frame of the previous step; the largest value, so that the first frame is never taken for a repeat.
    std::int32_t previousFrame{2147483647};
    // How far the simulation has been computed.
    std::int32_t simulationFrame{0};
    // How far the simulation is to be computed.
    std::int32_t simulationFrameTarget{0};
    // The buffer frame shown.
    std::int32_t currentIndex{0};
    std::int32_t startFrame{1};
    std::int32_t frameCount{10};
    // Seconds per frame.
    float deltaTime{1.0f / 24.0f};
};

namespace Quorvel {

// Per frame: the accumulated simulated time and the step length in nominal frames. Never empty.
struct QvStepsComponent {
    std::vector<double> times{0.0};
    std::vector<float> scales{1.0f};
};

// When set, the physics backend rebuilds the solver's physics scene before stepping and clears it.
struct QvNewSceneComponent {
    bool value{false};
};

} // namespace Quorvel

// The forces the physics backend applies, reset by the active start-state read.
struct QvFieldsComponent {
    bool reserved0{false};
    std::unordered_map<QvEntity, Quorvel::Math::Vector3<double>> forces;
    // QvForceMode of the forces.
    std::int16_t forceMode{0};
};

// The characters the solver made for itself.
struct QvDefaultCharactersComponent {
    std::vector<QvEntity> entities;
};

struct QvRootsComponent {
    std::vector<QvEntity> entities;
};

// A character's support polygon; post-processing only ever empties it.
struct QvSupportPolygonComponent {
    std::vector<Quorvel::Math::Vector3<double>> points;
};
