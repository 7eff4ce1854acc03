// The mark for deferred destruction: a solver destroys those of its members that carry it set.
#pragma once

struct QvDestroyComponent {
    bool value{false};
};
