// The two flags that only scripts set and clear (quorvelc.registry.emplace / erase): a masked entity is left out
// of the simulation's pose matching, a frozen one keeps its pose. The physics, gravity and interface code reads them;
// present means set.
#pragma once

struct QvMaskedComponent {
    bool value{true};
};

struct QvFrozenComponent {
    bool value{true};
};
