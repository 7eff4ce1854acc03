/*
 * Keeps one steady-clock count of nanoseconds as the start and gives a reading as the present
 * count less that start, so reading leaves the start alone and only restart moves it.
 */
#include "foundation/stopwatch.h"

#include <chrono>

namespace Quorvel {

namespace {

std::int64_t now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

Stopwatch::Stopwatch() : start_(now()) {}

std::int64_t Stopwatch::restart() {
    start_ = now();
    return start_;
}

double Stopwatch::s() const {
    return static_cast<double>(now() - start_) / 1e9;
}
double Stopwatch::ms() const {
    return static_cast<double>(now() - start_) / 1e9 * 1000.0;
}
double Stopwatch::microseconds() const {
    return static_cast<double>(now() - start_) / 1e9 * 1000000.0;
}

} // namespace Quorvel
