// A gravity job's state: what add reads of the tracks and their modules, the bodies it copies when it begins, and
// its own world. Private to the gravity simulation's sources.
#pragma once

#include "physics/gravity/gravity_fn.h"

#include <quorvel/math/matrix.h>
#include <quorvel/types.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace Quorvel::Gravity {

// One added track: its character and the per-frame curves the simulation reads, one value per frame of
// [start, end], index frame - start.
struct Range {
    std::vector<QvEntity> members;
    std::int32_t start{0};
    std::int32_t end{0};
    std::vector<float> relativeStiffness;
    std::vector<float> restore;
    // Empty when no frame has an absolute stiffness; emptied together with the damping ratio.
    std::vector<float> absoluteStiffness;
    std::vector<float> blend;
    std::vector<float> relativeDamping;
    std::vector<float> absoluteDampingRatio;
    std::vector<float> gravity;
};

// The recorded part of one copied marker; the world's side of it lives with the job's world.
struct Body {
    QvEntity marker{QvNull};
    // Index of the range whose members include the marker, -1 for none.
    std::int32_t range{-1};
    // Recorded world matrices in application scale, from the first frame; index frame - first frame.
    std::vector<Quorvel::Math::Matrix4<double>> poses;
};

} // namespace Quorvel::Gravity

struct QvGravityFn::Impl {
    explicit Impl(QvEntity solverEntity) : solver(solverEntity) {}
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Frees everything of the world; ranges, module records, the begun flag and the frames stay.
    void release();
    // Whether the job still has a world to step.
    bool hasWorld() const;
    // Simulates and records the frame after the simulated one, then makes it the simulated frame.
    void simulate(int frame);
    QvStatus snapshot();

    QvEntity solver;
    std::vector<Quorvel::Gravity::Range> ranges;
    bool begun{false};
    std::int32_t firstFrame{0};
    std::int32_t lastFrame{-1};
    std::int32_t simulatedFrame{-1};
    float sceneScale{1.0f};
    float frameTime{1.0f / 24.0f};
    std::int32_t substeps{4};
    float linearConstraintStiffness{10000.0f};
    float linearConstraintDamping{1000.0f};
    float angularConstraintStiffness{100000.0f};
    float angularConstraintDamping{10000.0f};
    std::vector<Quorvel::Gravity::Body> bodies;
};
