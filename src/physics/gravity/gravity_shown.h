// What a solver keeps of the gravity simulation, private to its sources: the job it shows, with the count of jobs put
// in place and what the last fetch of its animation showed, and the revision counter as it stood when the solver
// last computed. Plain registry data on the solver entity, main thread only.
#pragma once

#include "physics/gravity/gravity_fn.h"

#include <cstdint>
#include <memory>

namespace Quorvel::Gravity {

// While it holds a job, the job outlives every QvGravityFn that shared it.
struct ShownJob {
    std::shared_ptr<QvGravityFn::Impl> job;
    // Counts the times a job was put in place, so that showing another job changes what is shown.
    std::uint64_t generation{0};
    // What the solver showed when it last fetched its animation: 0 for the keys, else the generation shown.
    std::uint64_t lastShown{0};
};

struct CleanStamp {
    std::uint64_t stamp{0};
};

} // namespace Quorvel::Gravity
