// Small process-wide records kept in the registry context that belong to the core runtime itself.
#pragma once

#include <cstdint>
#include <thread>

// What playback does at the end of the range.
enum QvPlaybackMode : std::uint16_t {
    kStop = 0,
    kReturn = 1,
    kLoop = 2,
    kPingPong = 3,
    kIgnore = 4,
};

// Playback and application state, read and written by the host defaults, the solver and the renderer.
struct QvApplicationStateComponent {
    double playbackRate{24.0};
    double refreshRate{60.0};
    double simulationRate{60.0};
    int currentFrame{0};
    int startFrame{0};
    int endFrame{100};
    int minFrame{0};
    int maxFrame{200};
    std::uint64_t tick{0};
    double currentTime{0.0};
    double previousTime{0.0};
    double deltaTime{0.0};
    // The render driver's clock: the current time when a frame last finished rendering, and the time summed between
    // rendered frames, both in seconds from 0.
    double lastRenderTime{0.0};
    double renderAccumulatedTime{0.0};
    QvPlaybackMode playbackMode{kLoop};
    double globalScale{1.0};
    double dpiScale{1.0};
    bool isBusy{false};
    bool isAhead{false};
    bool isPlaying{false};
    bool isScrubbing{false};
    bool isRecording{false};
    bool isExiting{false};
    bool isNavigating{false};
    bool timeHasPassed{false};
};

// Which of the three world axes is up, forward and right, as indices 0..2.
struct QvUpAxisIndex {
    std::uint16_t x{0};
    std::uint16_t y{1};
    std::uint16_t z{2};
};

struct QvNotifications {
    bool enabled{true};
};

struct QvFeatureFlags {
    bool flag0{true};
    bool flag1{true};
    bool flag2{true};
};

// The thread that started the core; everything but frame requests and logging runs on it.
struct QvMainThread {
    std::thread::id id{std::this_thread::get_id()};
};
