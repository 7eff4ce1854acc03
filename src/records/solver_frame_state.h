// The state one frame step of a solver keeps on the solver entity between its stages and from frame to frame: what
// the frame fetches from the registry, pushes into the world, steps and reads back. Each record is plain data,
// filled in one pass by the stage named beside it and read by the later ones; none caches what another record or
// the registry already holds. In the order a frame fills them: the animation fetch, the push (with the plan its
// substeps walk, by body and joint slot) and the read-back.
#pragma once

#include "records/instrument_events.h"
#include "records/mesh_input.h"
#include "records/payload_records.h"

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Quorvel {
struct PhysicsBody;
}

// The animation fetch (archetypes/solver/solver_frame_step.cpp): the animation sample of the frame, filled from the
// solver's members and the animation, then packed into the animation buffer. Kept on the solver so that its tables
// are rewritten in place and a frame with the members of the last one allocates nothing.
struct QvAnimationFetchState {
    QvAnimationSample sample;
    // The members the last fetch met, sorted: a member missing from the next walk loses its entries.
    std::vector<QvEntity> members;
};

// A kinematic body's animation over the frame: its matrix at the previous and the current frame.
struct QvKinematicTarget {
    std::uint32_t slot{0};
    QvEntity entity{QvNull};
    Quorvel::Math::Matrix4<double> previous;
    Quorvel::Math::Matrix4<double> current;
    bool interpolate{false};
    // The animation marks the body kinematic, so it follows; a masked or frozen body only holds still.
    bool follows{false};
};

struct QvFieldPush {
    std::uint32_t slot{0};
    const QvFieldComponent* field{nullptr};
};

// A mixed marker's animation over the frame, its parent's, and the animated joint that holds it to them.
struct QvMixedFollow {
    std::uint32_t joint{0};
    Quorvel::Math::Matrix4<double> previous;
    Quorvel::Math::Matrix4<double> current;
    Quorvel::Math::Matrix4<double> parentPrevious;
    Quorvel::Math::Matrix4<double> parentCurrent;
    bool interpolate{false};
    bool parentInterpolate{false};
    // The joint frame in the parent (physical units), which the child frame is made to meet.
    Quorvel::Math::Matrix4<double> parentFrame;
};

// The value changes one instrument member's object receives at every substep: a range of the frame's copies. The
// object is looked up by the events' instrument name for each of them, so that one removed meanwhile gets nothing.
struct QvInstrumentDelivery {
    std::uint32_t first{0};
    std::uint32_t count{0};
};

// The per-frame push (physics/bullet/frame_push.cpp): what the substeps of one frame read, gathered once per frame
// into storage that keeps its capacity, so that the substeps walk arrays and never look an entity up.
struct QvFramePushState {
    std::vector<QvKinematicTarget> targets;
    std::vector<QvFieldPush> fields;
    // Per slot: the body is masked or frozen, so live mode leaves its damping alone.
    std::vector<std::uint8_t> held;
    std::vector<QvMixedFollow> mixed;
    std::vector<QvInstrumentDelivery> instruments;
    // The frame's value changes, copied so that a dispatch reaching back into the registry moves nothing the
    // substeps read; each substep rewrites their delivery fields, times from the gathered ones.
    std::vector<QvInstrumentEvent> events;
    std::vector<double> eventTimes;
    // The drives of the frame's sample that no substep has put in their joints yet, in the sample's order; the
    // sample stays as it is through the frame's substeps, so its entries stay where they are.
    std::vector<const Quorvel::QvSampleTable<QvDriveComponent>::value_type*> pendingDrives;
    // The solver's enabled clusters, found once for the frame rather than by a membership query per substep.
    std::vector<QvEntity> clusters;
};

// A body the read-back records: its slot in the world, its record in the fetch's sample, and its handle and contact
// list in the registry (null when it has none).
struct QvRecordedBody {
    std::uint32_t slot{0};
    Quorvel::QvTransformComponent* record{nullptr};
    const Quorvel::PhysicsBody* handle{nullptr};
    const QvContactPointList* contacts{nullptr};
};

// The read-back (physics/bullet/read_back.cpp): the simulation sample of the frame, written from the world's bodies
// and stored in the simulation buffer, and the payload it was stored as. Settled as it is stored, the sample is
// that payload unpacked, so the next frame, which starts from the frame it follows, unpacks only the tables stored
// anew since (the centres of mass, which their system writes after the read-back), and the frame's later stages
// read the frame's bodies here rather than unpacking it again.
struct QvSimulationFetchState {
    QvSimulationSample sample;
    std::shared_ptr<const QvSimulationPayload> stored;
    // The bodies recorded, by slot, with their records in the sample (which keeps its entries in place until the
    // bodies are put back) and their handles and contact lists in the registry.
    std::vector<QvRecordedBody> recorded;
};
