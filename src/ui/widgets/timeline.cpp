/*
 * Converts between frames and pixels with one formula: frame f lies at x = left + pan + f * zoom,
 * and draw inverts it to find the frame under the mouse. The setters fill state, and draw reads it
 * on the next pass. From the number of frames in view draw picks a major and a minor step, walks
 * the frames that can carry a tick, and hands the same major step, unit and rate to timelineLabel
 * so that the text is as precise as the spacing. The one part of state that draw writes is
 * hoveredFrame, which therefore keeps its last value while the widget is neither hovered nor
 * active.
 */
#include "ui/widgets/timeline.h"

#include "ui/util2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace UI {

using Quorvel::Util2D::px;

std::pair<int, int> timelineTickSteps(float visible, TimelineUnit unit, int playbackRate) {
    if (unit != kSeconds) {
        const struct {
            float below;
            int major, minor;
        } rows[] = {{100, 5, 1},     {200, 10, 2},    {300, 25, 5},     {500, 50, 10},
                    {2000, 100, 20}, {5000, 250, 50}, {10000, 500, 100}};
        // The rows rise, so the first match is the tightest: 250 frames in view pass 100 and 200
        // and take 25 and 5.
        for (const auto& row : rows)
            if (visible < row.below)
                return {row.major, row.minor};
        return {1000, 200};
    }
    const int r = std::max(playbackRate, 1);
    const float s = visible / static_cast<float>(r);
    int major = 0, minor = 0;
    bool small = true;
    if (s < 1.0f) {
        major = r <= 19 ? 1 : r / 10;
        minor = r <= 19 ? 1 : r / 50;
    } else if (s < 2.5f) {
        major = r <= 7 ? 1 : r / 4;
        minor = r <= 7 ? 1 : major / 5;
    } else if (s < 5.0f) {
        major = r <= 3 ? 1 : r / 2;
        minor = r <= 3 ? 1 : major / 5;
    } else if (s < 20.0f) {
        major = r;
        minor = major / 5;
    } else if (s < 60.0f) {
        major = 5 * r;
        minor = r;
    } else {
        small = false;
        major = (s < 180.0f ? 10 : s < 600.0f ? 30 : 60) * r;
        minor = major / 5;
    }
    // Integer division can leave no minor step: at rate 24 with under a second in view, major is
    // 24 / 10 = 2 and minor 24 / 50 = 0, which becomes 1 here.
    if (small && major <= 9)
        minor = 1;
    return {std::max(major, 1), std::max(minor, 1)};
}

std::string timelineLabel(int frame, int major, TimelineUnit unit, int playbackRate) {
    char text[32];
    if (unit != kSeconds) {
        std::snprintf(text, sizeof text, "%d", frame);
        return text;
    }
    const int r = std::max(playbackRate, 1);
    const float seconds = static_cast<float>(frame) / static_cast<float>(r);
    // Labels sit on multiples of major, which sets the decimals. At rate 24, major 24 gives whole
    // seconds, major 12 puts frame 36 at "1.5s", and major 6 puts frame 6 at "0.25s".
    if (major >= r)
        std::snprintf(text, sizeof text, "%ds", static_cast<int>(std::roundf(seconds)));
    else
        std::snprintf(text, sizeof text, 2 * major >= r ? "%.1fs" : "%.2fs", static_cast<double>(seconds));
    return text;
}

Timeline::Timeline(Yoga::Node* parent) : QvWidget(parent) {
    // Every TimelineColor needs an entry here, because setColor, getColor and draw look slots up
    // with at(), which throws for a missing key.
    state.colors = {{TimelineColor::kText, 0xffffffff},         {TimelineColor::kFill, 0x00000000},
                    {TimelineColor::kCurrentFrame, 0xffffffff}, {TimelineColor::kHoveredFrame, 0xffaaaaaa},
                    {TimelineColor::kBackground, 0xff423922},   {TimelineColor::kVerticalLine, 0x22ffffff}};
    setMinWidth(px(50));
    setHeight(px(25));
    setFlexGrow(1.0f);
}

void Timeline::setPan(ImVec2 value) {
    // The comparison is with the stored pan, not the last one passed, so slow drift is not lost:
    // from 0, a pan of 0.006 is ignored and a following 0.012 is stored.
    const float dx = std::fabs(value.x - state.pan.x), dy = std::fabs(value.y - state.pan.y);
    // A difference that is not a number counts as a change.
    if (!(dx < 0.01f) || !(dy < 0.01f))
        state.pan = value;
}

void Timeline::draw() {
    QvWidget::draw();
    const float zoom = state.zoom.x >= kMinimumZoom ? state.zoom.x : kMinimumZoom;
    const float panX = std::isfinite(state.pan.x) ? state.pan.x : 0.0f;
    const QvRect2D rect = getRect();
    const float left = rect.topLeft.x, top = rect.topLeft.y, right = rect.bottomRight.x, bottom = rect.bottomRight.y;
    if (isActive() || isHovered()) {
        const double frame = std::round((ImGui::GetIO().MousePos.x - left - panX) / zoom);
        // Clamped while still a double, since converting an out-of-range value to int is
        // undefined; ImGui reports a mouse position of -FLT_MAX when there is no mouse.
        state.hoveredFrame = static_cast<int>(
            std::clamp(frame, double{std::numeric_limits<int>::min()}, double{std::numeric_limits<int>::max()}));
    }
    ImDrawList* list = getDrawList();
    if (list == nullptr)
        return;
    const auto color = [&](TimelineColor slot) { return state.colors.at(slot); };
    const auto xOf = [&](double frame) { return static_cast<float>(frame * zoom + left + panX); };
    list->PushClipRect(ImVec2{left, top}, ImVec2{right, bottom}, false);
    list->AddRectFilled(ImVec2{left, top}, ImVec2{right, bottom}, color(TimelineColor::kBackground));

    const float width = right - left, height = bottom - top;
    const float visible = width / zoom;
    const auto [major, minor] = timelineTickSteps(visible, state.unit, state.playbackRate);
    // Only multiples of the two steps draw, so the loop visits those alone: at most the pixel width over the
    // minimum zoom, divided by the step.
    const std::int64_t stride = std::gcd(major, minor);
    // Frames stay inside a 32-bit frame counter whatever the pan.
    const auto m = static_cast<std::int64_t>(std::clamp(std::round(static_cast<double>(panX) / zoom), -1e9, 1e9));
    const std::int64_t first = -m;
    // Rounds down to a multiple of stride, also below zero, where % gives a negative remainder:
    // first -5 with stride 2 has remainder 1 after the correction and starts at -6.
    std::int64_t f = first - (((first % stride) + stride) % stride);
    const double end = static_cast<double>(visible) - static_cast<double>(m);
    const float mid = top + height * 0.5f;
    for (; static_cast<double>(f) < end; f += stride) {
        if (f < first)
            continue;
        const float x = xOf(static_cast<double>(f));
        // m is rounded, so the outermost frames can miss the ruler by up to half a frame: pan 56
        // at zoom 10 makes first -6, which lies 4 pixels left of the edge.
        if (x < left || x > right)
            continue;
        // Major is tested first because a major tick is often a multiple of minor too and must be
        // drawn once, with its label.
        if (f % major == 0) {
            list->AddLine(ImVec2{x, mid}, ImVec2{x, bottom}, color(TimelineColor::kVerticalLine), px(2));
            const std::string label = timelineLabel(static_cast<int>(f), major, state.unit, state.playbackRate);
            list->AddText(ImVec2{x + px(3), top}, color(TimelineColor::kText), label.c_str());
        } else if (f % minor == 0) {
            list->AddLine(ImVec2{x, mid + height * 0.25f}, ImVec2{x, bottom}, color(TimelineColor::kVerticalLine),
                          px(1));
        }
    }

    const ImU32 shade = 0x66000000;
    const float xs = xOf(state.playbackRange.first);
    if (xs >= left)
        list->AddRectFilled(ImVec2{left, top}, ImVec2{std::min(xs, right), bottom}, shade);
    const float xe = xOf(state.playbackRange.second);
    // An end left of the ruler is pulled to left, which shades the full width.
    if (xe <= right)
        list->AddRectFilled(ImVec2{std::min(std::max(xe, left), right), top}, ImVec2{right, bottom}, shade);
    const float c = xOf(state.currentFrame);
    list->AddRectFilled(ImVec2{left, top}, ImVec2{c, bottom}, color(TimelineColor::kFill));
    if (isHovered()) {
        const float h = xOf(state.hoveredFrame);
        if (h >= left && h + px(2) <= right)
            list->AddLine(ImVec2{h, top}, ImVec2{h, bottom}, color(TimelineColor::kHoveredFrame), px(2));
    }
    // Drawn last, on top of the shade and the hover line. A frame just past the right edge is
    // pulled back onto it, so the marker stays visible there.
    if (c + px(2) >= left && c - px(2) <= right)
        list->AddLine(ImVec2{std::min(right, c), top}, ImVec2{std::min(right, c), bottom},
                      color(TimelineColor::kCurrentFrame), px(2));
    list->PopClipRect();
}

} // namespace UI
