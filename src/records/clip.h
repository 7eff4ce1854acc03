// A clip's timing record, written by the simulation clip's compute from its "start", "end" and "mute" (absolute
// frames); the animation side reads those as properties and leaves the record as created. The last three fields
// are kept for the record's layout and stay zero.
#pragma once

#include <cstdint>

struct QvClipComponent {
    std::int32_t start{0};
    std::int32_t end{0};
    bool mute{false};
    std::int64_t reserved0{0};
    std::int64_t reserved1{0};
    std::int32_t reserved2{0};
};
