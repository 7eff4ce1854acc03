// The per-frame push of a solver's frame: what the frame's animation sets in the world once, before its substeps
// (gravity and floor, each body's kinematic switch, gravity, damping and contact model, field forces unless they
// are pushed every substep, cluster and joint settings), and the plan of the frame that the substeps read, so that
// they walk arrays and never look an entity up. The substeps themselves are in substep_loop.cpp. Main thread only.
#pragma once

#include "physics/bullet/physics_world.h"

#include "archetypes/components/instrument_events.h"
#include "archetypes/components/transform_records.h"
#include "physics/instrument_receiver.h"

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

struct QvSolverComponent;

namespace Quorvel {

// One drive of a sample: its entity and its settings.
using DriveEntry = QvSampleTable<QvDriveComponent>::value_type;

// A kinematic body's animation over the frame: its matrix at the previous and the current frame.
struct KinematicTarget {
    std::uint32_t slot{0};
    QvEntity entity{QvNull};
    Math::Matrix4<double> previous;
    Math::Matrix4<double> current;
    bool interpolate{false};
    // The animation marks the body kinematic, so it follows; a masked or frozen body only holds still.
    bool follows{false};
};

struct FieldPush {
    std::uint32_t slot{0};
    const QvFieldComponent* field{nullptr};
};

// A mixed marker's animation over the frame, its parent's, and the animated joint that holds it to them.
struct MixedFollow {
    std::uint32_t joint{0};
    Math::Matrix4<double> previous;
    Math::Matrix4<double> current;
    Math::Matrix4<double> parentPrevious;
    Math::Matrix4<double> parentCurrent;
    bool interpolate{false};
    bool parentInterpolate{false};
    // The joint frame in the parent (physical units), which the child frame is made to meet.
    Math::Matrix4<double> parentFrame;
};

// The value changes one instrument member's object receives at every substep: a range of the frame's copies. The
// object is looked up by the events' instrument name for each of them, so that one removed meanwhile gets nothing.
struct InstrumentDelivery {
    std::uint32_t first{0};
    std::uint32_t count{0};
};

// What the substeps of one frame read, gathered once per frame into storage that keeps its capacity, so that the
// substeps walk arrays and never look an entity up. Lives on the solver.
struct FrameStepScratch {
    std::vector<KinematicTarget> targets;
    std::vector<FieldPush> fields;
    // Per slot: the body is masked or frozen, so live mode leaves its damping alone.
    std::vector<std::uint8_t> held;
    std::vector<MixedFollow> mixed;
    std::vector<InstrumentDelivery> instruments;
    // The frame's value changes, copied so that a dispatch reaching back into the registry moves nothing the
    // substeps read; each substep rewrites their delivery fields, times from the gathered ones.
    std::vector<QvInstrumentEvent> events;
    std::vector<double> eventTimes;
    // The drives of the frame's sample that no substep has put in their joints yet, in the sample's order; the
    // sample stays as it is through the frame's substeps, so its entries stay where they are.
    std::vector<const DriveEntry*> pendingDrives;
    // The solver's enabled clusters, found once for the frame rather than by a membership query per substep.
    std::vector<QvEntity> clusters;
};

// Everything the frame pushes once, in this order: the frame starts from what its sample recorded (no contact warm
// start survives from the frame before), then the scene, the rigid settings, the plan of kinematic targets and
// fields, the fields unless they go every substep, the clusters, the joints, the mixed markers and instruments.
void pushFrame(QvEntity solver, PhysicsWorld& world, const QvSolverComponent& settings, ForceMode forceMode,
               const QvAnimationSample& current, const QvAnimationSample* previous, FrameStepScratch& plan);

// The planned field forces, once a frame or before every substep as the solver says.
void applyFields(PhysicsWorld& world, const QvSolverComponent& settings, ForceMode mode, const FrameStepScratch& plan);

} // namespace Quorvel
