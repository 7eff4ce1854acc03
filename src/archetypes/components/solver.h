// A solver's time record and simulation settings, the registry components through which the scene moves a
// solver's frame counters.
//
// Minimal stand-ins until the solver arrives: only the fields the scene's frame operations read and write, with
// the solver's defaults. The solver's creation emplaces them on every solver; its host-state reads, which will fill
// the settings from the solver's properties, arrive with the solver kind.
#pragma once

#include <cstdint>

struct QvTimeComponent {
    // Seconds.
    double currentTime{0.0};
    // Taken over from currentTime each time the solver computes a frame.
    double previousTime{1e37f};
    double startTime{0.0};
    std::int32_t currentFrame{0};
    // The frame of the previous step.
    std::int32_t previousFrame{2147483647};
    // How far the simulation has been computed.
    std::int32_t simulationFrame{0};
    // How far the simulation is to be computed.
    std::int32_t simulationFrameTarget{0};
    // The buffer frame shown.
    std::int32_t currentIndex{0};
    std::int32_t startFrame{1};
    std::int32_t frameCount{10};
    // Seconds per frame.
    float deltaTime{1.0f / 24.0f};
};

struct QvSolverComponent {
    // The property "cache": 0 off, 1 static.
    std::int16_t cacheMethod{0};
    // 0 consistent, 1 realistic.
    std::int16_t timeMethod{0};
    // At least 1.
    std::uint32_t substeps{4};
    // At least 0.01.
    float timeMultiplier{1.0f};
    float sceneScale{1.0f};
};
