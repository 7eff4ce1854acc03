// Whether an entity can be selected in the viewport, is written to scene files, and is culled by level of detail.
#pragma once

#include <cstdint>

struct QvSelectableComponent {
    bool value{true};
};

// The marker's compute copies the property "export" into it.
struct QvExportComponent {
    bool value{true};
};

// A tag that scene-file and FBX export look for on markers, groups and solvers.
struct QvExportMessageComponent {};

// On solvers.
struct QvSceneRenderComponent {
    bool value{true};
};

// A marker's level of detail, tested against its solver's lod.
struct QvLodComponent {
    // 0 "Level0", 1 "Level1", 2 "Level2", anything else "Custom".
    std::int16_t preset{0};
    // 0 "LessThan", 1 "GreaterThan", 2 "Equal", anything else "NotEqual".
    std::int16_t op{0};
    std::uint32_t level{0};
};

// Present exactly while level-of-detail culling excludes the marker.
struct QvCulledComponent {
    bool value{true};
};
