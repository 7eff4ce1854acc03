// A steady-clock stopwatch for timing measurements. Instances are plain values, usable on any thread; readings
// never go backwards.
#pragma once

#include <quorvel/export.h>

#include <cstdint>

namespace Quorvel {

class QV_EXPORT Stopwatch {
public:
    Stopwatch();

    // Returns the new start, in nanoseconds of the steady clock.
    std::int64_t restart();

    double s() const;
    double ms() const;
    double microseconds() const;

    // The length of one clock tick, in seconds.
    static constexpr double period() { return 1e-9; }

private:
    std::int64_t start_;
};

} // namespace Quorvel
