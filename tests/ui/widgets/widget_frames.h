// Headless GUI frames for the widget tests: a GUI context of the test's own, a root layout node of the display's
// size, and the input entry points the window driver calls (cursor moves, button presses and releases, keys and
// typed characters) delivered between frames. Each frame runs the layout pass, then the drawing callback inside one
// full-display window. Needs a started core (the mouse and keyboard devices). filledRects reads back the axis-aligned
// filled rectangles and images a draw list holds.
#pragma once

#include "ui/layout/yoga_node.h"
#include "ui/ui_entry_points.h"

#include <quorvel/input_events.h>

#include <imgui/imgui.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace WidgetTest {

class Frames {
public:
    Frames() {
        previous_ = ImGui::GetCurrentContext();
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2{400.0f, 300.0f};
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        root.setWidth(400.0f);
        root.setHeight(300.0f);
        root.setFlexDirection(Yoga::YGFlexDirectionColumn);
        root.setAlignItems(Yoga::YGAlignFlexStart);
    }
    ~Frames() {
        ImGui::DestroyContext(context_);
        ImGui::SetCurrentContext(previous_);
    }
    Frames(const Frames&) = delete;
    Frames& operator=(const Frames&) = delete;

    // One GUI frame, the widgets drawn by draw.
    void frame(const std::function<void()>& draw) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2{0.0f, 0.0f});
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("widgets", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBackground);
        root.calculateLayout(400.0f, 300.0f, Yoga::YGDirectionLTR);
        draw();
        ImGui::End();
        ImGui::Render();
    }

    void move(int x, int y) {
        at_ = {x, y};
        Quorvel::Entry::mouseMoved({0, at_, {0, 0}, QvNull});
    }
    void press(Quorvel::MouseInput::Button button = Quorvel::MouseInput::LeftButton) {
        Quorvel::Entry::mousePressed({button, 0, at_, QvNull});
    }
    void release(Quorvel::MouseInput::Button button = Quorvel::MouseInput::LeftButton) {
        Quorvel::Entry::mouseReleased({button, 0, at_, QvNull});
    }
    static void keyDown(Quorvel::KeyboardInput::Key key) { Quorvel::Entry::keyboardPressed({key, 0}); }
    static void keyUp(Quorvel::KeyboardInput::Key key) { Quorvel::Entry::keyboardReleased({key, 0}); }
    static void type(char c) { Quorvel::Entry::keyboardChar({static_cast<std::uint32_t>(c)}); }

    Yoga::Node root;

private:
    ImGuiContext* previous_{nullptr};
    ImGuiContext* context_{nullptr};
    Quorvel::Math::Vector2<int> at_{0, 0};
};

// A rectangle filled with one colour, or an image, as the GUI library stores it: four vertices, top-left, top-right,
// bottom-right, bottom-left.
struct FilledRect {
    ImVec2 min;
    ImVec2 max;
    ImU32 color;
    // The texture coordinates at min and max; the font atlas's white pixel for a plain fill.
    ImVec2 uvMin{0.0f, 0.0f};
    ImVec2 uvMax{0.0f, 0.0f};
};

// The filled rectangles among the list's vertices from the given one on, in drawing order. Strokes and text do not
// lay their vertices out that way and are left out.
inline std::vector<FilledRect> filledRects(const ImDrawList& list, int fromVertex = 0) {
    std::vector<FilledRect> rects;
    const ImVector<ImDrawVert>& v = list.VtxBuffer;
    for (int i = fromVertex; i + 3 < v.Size; ++i) {
        const ImDrawVert &a = v[i], &b = v[i + 1], &c = v[i + 2], &d = v[i + 3];
        const bool sameColor = a.col == b.col && b.col == c.col && c.col == d.col;
        const bool rect = a.pos.y == b.pos.y && b.pos.x == c.pos.x && c.pos.y == d.pos.y && d.pos.x == a.pos.x &&
                          a.pos.x < b.pos.x && a.pos.y < d.pos.y;
        if (sameColor && rect) {
            rects.push_back({a.pos, c.pos, a.col, a.uv, c.uv});
            i += 3;
        }
    }
    return rects;
}

// Whether two packed colours are within one step of 255 in every channel, as colours packed by truncation are.
inline bool nearColor(ImU32 seen, ImU32 wanted) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((seen >> shift) & 0xffu), b = static_cast<int>((wanted >> shift) & 0xffu);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

} // namespace WidgetTest
