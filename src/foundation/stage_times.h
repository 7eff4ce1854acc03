// Wall-clock time per stage of a pass that runs its stages one after another, as MuJoCo's timer[] and Bullet's
// profile blocks keep it, at one steady-clock read per stage boundary. A boundary charges the time since the one
// before to the stage that just ended, so nothing between two boundaries goes uncounted and the stages add up to the
// pass from its first boundary to its last; a stage that runs several times in a pass (once per substep) adds up
// over its runs. Boundaries outside a pass (between finish and the next begin) charge nothing. Plain value, one
// thread.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace Quorvel {

template <std::size_t Stages> struct StageTimes {
    // Since the record was made or cleared: nanoseconds and runs of each stage, and the passes begun.
    std::array<std::int64_t, Stages> nanoseconds{};
    std::array<std::uint64_t, Stages> runs{};
    std::uint64_t passes{0};
    // The steady clock at the last boundary of the pass under way.
    std::int64_t last{0};
    bool open{false};

    static constexpr std::size_t kStages = Stages;

    void begin() {
        last = now();
        open = true;
        ++passes;
    }
    // Ends the stage under way; it began at the pass's beginning or at the last boundary.
    void end(std::size_t stage) {
        if (!open)
            return;
        const std::int64_t at = now();
        nanoseconds[stage] += at - last;
        ++runs[stage];
        last = at;
    }
    // Ends the pass's last stage and the pass.
    void finish(std::size_t stage) {
        end(stage);
        open = false;
    }
    double seconds(std::size_t stage) const { return double(nanoseconds[stage]) * 1e-9; }
    double totalSeconds() const {
        std::int64_t total = 0;
        for (const std::int64_t stage : nanoseconds)
            total += stage;
        return double(total) * 1e-9;
    }

    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

} // namespace Quorvel
