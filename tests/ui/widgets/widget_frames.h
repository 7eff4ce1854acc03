// Headless GUI frames for the widget tests: a GUI context of the test's own, a root layout node of the display's
// size, and the input entry points the window driver calls (cursor moves, button presses and releases, keys and
// typed characters) delivered between frames. Each frame runs the layout pass, then the drawing callback inside one
// full-display window. Needs a started core (the mouse and keyboard devices).
#pragma once

#include "ui/layout/yoga_node.h"
#include "ui/ui_entry_points.h"

#include <quorvel/input_events.h>

#include <imgui/imgui.h>

#include <cstdint>
#include <functional>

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

} // namespace WidgetTest
