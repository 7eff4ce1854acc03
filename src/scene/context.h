// What the core is doing, how it evaluates, and whether a host application drives it.
#pragma once

#include <quorvel/types.h>

#include <cstdint>

struct QvContext {
    std::uint32_t state{kInitialising};
    QvEvaluatorHint evaluatorHint{QvEvaluatorHint::kQuorvel};
    // 0 serial, 1 parallel.
    std::uint16_t evaluationMode{1};
    bool isPlugin{false};
};

namespace Quorvel::Scene {

std::uint32_t getContextState();
QvStatus setContextState(std::uint32_t bits);
QvStatus unsetContextState(std::uint32_t bits);

} // namespace Quorvel::Scene
