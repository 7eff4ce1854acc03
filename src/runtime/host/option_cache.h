// The option cache: one field per named option, read and written by name through the host interface.
#pragma once

#include <cstdint>

struct QvOptionCache {
    std::int32_t evaluatorHint{1};
    std::int32_t evaluationMode{1};
    std::int32_t maxFrames2{999999};
};
