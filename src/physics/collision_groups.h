// The numbers collision groups hand their members: each live group holds one number of 10..255 that no other
// live group holds, so unrelated groups never share one. A deleted group's number returns to the pool and is
// handed out again only once every fresh number is taken. The automatic numbers that ungrouped group members get
// (the group's entity plus 256) lie above this range and never meet it. The pool lives in the registry context.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>

struct QvCollisionGroupNumbers {
    std::int32_t next{10};
    std::deque<std::int32_t> released;
};

namespace Quorvel::CollisionGroups {

inline constexpr std::int32_t kFirst = 10;
inline constexpr std::int32_t kLast = 255;

// A number no live group holds; 0 (no group) with the error "Collision groups exhausted: every number from 10 to
// 255 is in use" when there is none.
std::int32_t allocate();
// Numbers outside the range, or not handed out, are ignored.
void release(std::int32_t number);

} // namespace Quorvel::CollisionGroups
