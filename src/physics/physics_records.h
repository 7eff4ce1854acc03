// Process-wide physics records kept in the registry context.
#pragma once

#include <quorvel/types.h>

#include <vector>

// Timing statistics of the last simulated frames.
struct QvTelemetry {
    double simulationTime{0.0};
    double fetchTime{0.0};
    double totalTime{0.0};
};

// Live manipulation of bodies by the user; the scene's clear replaces it with a fresh value.
struct QvLiveManipulator {
    std::vector<QvEntity> entities;
    bool includePins{false};
};
