// Process-wide physics records kept in the registry context.
#pragma once

#include <quorvel/types.h>

#include <cstdint>
#include <vector>

// The first minimum of a timing: the single-precision 1e37 widened to double, so any measurement replaces it.
inline constexpr double kQvTimingStartMinimum = static_cast<double>(1e37f);

// One timing statistic in milliseconds: an update with t keeps the extremes and moves the average by f.
struct QvTimingEntry {
    double minimum{kQvTimingStartMinimum};
    double maximum{0.0};
    double average{0.0};
    double factor{0.05};

    void update(double t) {
        minimum = t < minimum ? t : minimum;
        maximum = t > maximum ? t : maximum;
        average = (1.0 - factor) * average + factor * t;
    }
};

struct QvTelemetryCounter {
    std::int32_t minimum{2147483647};
    std::int32_t maximum{0};
    std::int32_t current{0};

    void update(std::int32_t value) {
        current = value;
        minimum = value < minimum ? value : minimum;
        maximum = value > maximum ? value : maximum;
    }
};

// Timing and size statistics of the physics scenes: the set-up time of the scene builds, the compute time (which
// nothing measures yet), the step time of the simulated frames, and the bodies, constraints and scenes counted at
// each build. Scene builds are rare, so their average follows each new one faster than the per-frame times do.
struct QvTelemetry {
    QvTimingEntry sceneSetup{kQvTimingStartMinimum, 0.0, 0.0, 0.25};
    QvTimingEntry compute;
    QvTimingEntry step;
    QvTelemetryCounter rigidCount;
    QvTelemetryCounter constraintCount;
    QvTelemetryCounter sceneCount;
    std::int32_t reserved0{1};
};

// Live manipulation of bodies by the user; the scene's clear replaces it with a fresh value. The settings below
// replace the solver's own while the user poses in animate mode without a running simulation.
struct QvLiveManipulator {
    std::vector<QvEntity> entities;
    bool includePins{false};
    // Of the uniform live drive that replaces the angular drives.
    float stiffness{0.0f};
    float damping{0.0f};
    // Body damping is airDensity times each of these (the angular one halved).
    float airDensity{5.0f};
    float linearDamping{5.0f};
    float angularDamping{10.0f};
    bool ignoreContacts{false};
    bool ignoreLimits{false};
    // On release the user's pose goes into the animation, as a transfer or as keys; meanwhile the viewports draw
    // the bodies as outlines only.
    bool transferOnRelease{false};
    bool keyframeOnRelease{false};
    // Replace the contact springs of compliant materials.
    float contactStiffness{10000.0f};
    float contactDamping{100.0f};
    // Field forces act in animate mode too.
    bool includeFields{false};
    // Simulated time per animate-mode frame against one frame of the simulation rate.
    float timeScale{1.0f};
    // While the user scrubs, animate mode redraws without stepping.
    bool isScrubbing{false};
};

// On a marker that live manipulation holds out of the simulation; the renderer draws it grey in the current scene.
struct QvLiveMaskComponent {};
