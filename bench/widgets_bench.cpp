// What the engine's number slider costs against the GUI library's own: one GUI frame of 1,000 UI::SliderScalar
// widgets (laid out in a column, each drawn with its value) against one frame of 1,000 ImGui::SliderFloat calls,
// both all in view in one large window. Both kinds of frame run in every iteration of the same run, alternately;
// the "ratio" counter is slider-widget time over plain-slider time (the target is at most 2; read the median of
// the repetitions).
#include "ui/layout/yoga_node.h"
#include "ui/widgets/number_sliders.h"

#include "gui_bench_context.h"

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSliders = 1000;
constexpr float kWidth = 400.0f;
constexpr float kHeight = 30000.0f;

void BM_SliderScalarAgainstSliderFloat(benchmark::State& state) {
    QvBench::GuiContext gui(kWidth, kHeight, "sliders");
    Yoga::Node root;
    root.setWidth(kWidth);
    root.setHeight(kHeight);
    root.setFlexDirection(Yoga::YGFlexDirectionColumn);
    std::vector<std::unique_ptr<UI::SliderScalar>> sliders;
    for (int i = 0; i < kSliders; ++i)
        sliders.push_back(std::make_unique<UI::SliderScalar>(&root, "slider " + std::to_string(i), 0.0, 10.0));
    std::vector<float> plain(kSliders, 5.0f);
    std::vector<std::string> labels;
    for (int i = 0; i < kSliders; ++i)
        labels.push_back("slider " + std::to_string(i));

    const auto widgets = [&] {
        root.calculateLayout(kWidth, kHeight, Yoga::YGDirectionLTR);
        for (auto& slider : sliders)
            benchmark::DoNotOptimize(slider->draw(5.0));
    };
    const auto library = [&] {
        for (int i = 0; i < kSliders; ++i)
            ImGui::SliderFloat(labels[static_cast<std::size_t>(i)].c_str(), &plain[static_cast<std::size_t>(i)], 0.0f,
                               10.0f);
    };
    // The first frames make the window and the items' state.
    gui.frame(widgets);
    gui.frame(library);

    double widgetTime = 0.0, libraryTime = 0.0;
    for (auto _ : state) {
        widgetTime += gui.frame(widgets);
        libraryTime += gui.frame(library);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["widgets_ms"] = benchmark::Counter(1000.0 * widgetTime / n);
    state.counters["imgui_ms"] = benchmark::Counter(1000.0 * libraryTime / n);
    state.counters["ratio"] = benchmark::Counter(libraryTime > 0.0 ? widgetTime / libraryTime : 0.0);
}
BENCHMARK(BM_SliderScalarAgainstSliderFloat)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
