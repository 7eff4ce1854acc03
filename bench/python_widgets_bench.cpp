// What a number slider drawn from Python costs against the GUI library's own slider called from Python: one GUI
// frame of 1,000 quorvelc.widgets.SliderScalar widgets (laid out in a column, each drawn with its value) against one
// frame of 1,000 imgui.SliderFloat calls, both all in view in one large window and both driven by the same kind of
// Python loop. Both run inside one started core, alternately in every iteration of the same run; the "ratio"
// counter is widget time over plain-slider time (the target is at most 1.5).
#include <quorvel/core.h>
#include <quorvel/python.h>

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <chrono>

namespace {

constexpr const char* kSetUp = R"(
import imgui, quorvelc
from quorvelc import widgets
_root = quorvelc.layout.Node()
_root.setWidth(400)
_root.setHeight(30000)
_sliders = [widgets.SliderScalar(_root, 'value %d' % i, 0.0, 1.0) for i in range(1000)]
for _s in _sliders:
    _s.setHeight(25)
_root.calculateLayout(400, 30000)
_labels = ['value %d' % i for i in range(1000)]
def _frame(body):
    imgui.NewFrame()
    imgui.SetNextWindowPos(imgui.ImVec2(0, 0))
    imgui.SetNextWindowSize(imgui.ImVec2(400, 30000))
    imgui.Begin('sliders', None, imgui.ImGuiWindowFlags_NoDecoration)
    body()
    imgui.End()
    imgui.Render()
def _widgets():
    for _s in _sliders:
        _s.draw(0.5)
def _plain():
    imgui.PushItemWidth(400)
    for _l in _labels:
        imgui.SliderFloat(_l, 0.5, 0.0, 1.0)
    imgui.PopItemWidth()
)";

bool started() {
    static const bool ok = [] {
        if (QvInit(nullptr, kExecutingScript) != kSuccess)
            return false;
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2{400.0f, 30000.0f};
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        // A thousand sliders need more vertices than 16-bit indices reach in one list.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        return QvExecutePython(kSetUp) == kSuccess;
    }();
    return ok;
}

double seconds(const char* code, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = ok && QvExecutePython(code) == kSuccess;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PythonSliderScalarAgainstSliderFloat(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("the core did not start");
        return;
    }
    double widgets = 0.0;
    double plain = 0.0;
    bool ok = true;
    for (auto _ : state) {
        widgets += seconds("_frame(_widgets)", ok);
        plain += seconds("_frame(_plain)", ok);
    }
    if (!ok) {
        state.SkipWithError("a Python frame failed");
        return;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["widgets_ms"] = benchmark::Counter(1000.0 * widgets / n);
    state.counters["plain_ms"] = benchmark::Counter(1000.0 * plain / n);
    state.counters["ratio"] = benchmark::Counter(plain > 0.0 ? widgets / plain : 0.0);
}
BENCHMARK(BM_PythonSliderScalarAgainstSliderFloat)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
