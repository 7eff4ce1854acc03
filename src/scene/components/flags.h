// Flag components: what counts is whether an entity has one.
#pragma once

struct QvIsDefaultComponent {
    bool value{true};
};

// Destruction and clearing leave a permanent entity in place.
struct QvIsPermanentComponent {
    bool value{true};
};

struct QvIsInternalComponent {
    bool value{true};
};

struct QvIsTransientComponent {
    bool value{true};
};

// A solver carries it once its start state has been computed.
struct ScenegraphIsInitialised {};
