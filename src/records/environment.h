// The records only environments carry.
#pragma once

// Marks the entity as an environment for the scripting layer.
struct QvEnvironmentUIComponent {
    bool value{true};
};

// Set when the environment's mesh is to be cooked again; the environment's compute cooks at once, so it stays false.
struct QvCookTriangleMeshComponent {
    bool value{false};
};
