// A GUI context of its own for the benchmarks that time GUI frames: the display size given, 60 frames a second, no
// settings file, the font atlas built, and vertex offsets allowed, since a thousand widgets need more vertices than
// 16-bit indices reach in one list. `frame` times one frame of a window covering the display.
#pragma once

#include <imgui/imgui.h>

#include <chrono>

namespace QvBench {

class GuiContext {
public:
    GuiContext(float width, float height, const char* window) : width_(width), height_(height), window_(window) {
        context_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2{width, height};
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        unsigned char* pixels = nullptr;
        int atlasWidth = 0, atlasHeight = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
    }
    ~GuiContext() { ImGui::DestroyContext(context_); }
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    // Seconds of wall time for one frame with `draw` inside the window.
    template <class Draw> double frame(Draw&& draw) {
        const auto start = std::chrono::steady_clock::now();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2{0.0f, 0.0f});
        ImGui::SetNextWindowSize(ImVec2{width_, height_});
        ImGui::Begin(window_, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        draw();
        ImGui::End();
        ImGui::Render();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    ImGuiContext* context_{nullptr};
    float width_;
    float height_;
    const char* window_;
};

} // namespace QvBench
