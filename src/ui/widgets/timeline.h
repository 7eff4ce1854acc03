// UI::Timeline: the horizontal frame ruler over a clip arrangement. Its owner passes the pan and zoom (pixels per
// frame) of the grid it sits over, the playback range and the current frame every frame; the ruler draws ticks and
// frame or second labels for the frames in view, shades what lies outside the playback range, marks the current
// and the hovered frame, and reports the hovered frame. A zoom below kMinimumZoom (or not a number) is drawn as
// kMinimumZoom, so the frames in view, and the tick loop, stay bounded by the pixel width. Main thread only.
#pragma once

#include "ui/widgets/qv_widget.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace UI {

enum TimelineUnit : std::int16_t { kFrames = 0, kSeconds = 1 };

enum class TimelineColor {
    kText = 0,
    kFill = 1,
    kCurrentFrame = 2,
    kHoveredFrame = 3,
    kBackground = 4,
    kVerticalLine = 5
};

// Major and minor tick steps, in frames, for the frames in view.
std::pair<int, int> timelineTickSteps(float visible, TimelineUnit unit, int playbackRate);
// The label of frame f under the major step.
std::string timelineLabel(int frame, int major, TimelineUnit unit, int playbackRate);

class Timeline : public QvWidget {
public:
    static constexpr float kMinimumZoom = 1e-3f;

    explicit Timeline(Yoga::Node* parent);

    void draw() override;

    // Changes below 0.01 in both x and y are ignored.
    void setPan(ImVec2 value);
    ImVec2 getPan() const { return state.pan; }
    void setZoom(ImVec2 value) { state.zoom = value; }
    ImVec2 getZoom() const { return state.zoom; }
    void setCurrentFrame(int frame) { state.currentFrame = frame; }
    int getHoveredFrame() const { return state.hoveredFrame; }
    void setPlaybackRange(int start, int end) { state.playbackRange = {start, end}; }
    void setSelectionRange(int start, int end) { state.selectionRange = {start, end}; }
    // Throws std::out_of_range for a value outside TimelineColor.
    void setColor(TimelineColor slot, std::uint32_t color) { state.colors.at(slot) = color; }
    std::uint32_t getColor(TimelineColor slot) const { return state.colors.at(slot); }
    void setUnit(TimelineUnit unit) { state.unit = unit; }
    TimelineUnit getUnit() const { return state.unit; }
    void setPlaybackRate(int rate) { state.playbackRate = rate; }
    int getPlaybackRate() const { return state.playbackRate; }

private:
    struct State {
        ImVec2 pan{0.0f, 0.0f};
        ImVec2 zoom{1.0f, 1.0f};
        std::pair<int, int> playbackRange{0, 1};
        std::pair<int, int> selectionRange{0, 1};
        int hoveredFrame{0};
        int currentFrame{0};
        TimelineUnit unit{kFrames};
        int playbackRate{24};
        std::map<TimelineColor, std::uint32_t> colors;
    };
    State state;
};

} // namespace UI
