// What a call into the imgui module costs against a bare pybind11 function: the same Python loop of 100,000 calls
// (ImVec2 arithmetic and Text inside a frame) run once through the module and once through plain pybind11
// functions that take the same arguments and do the same native work, without the module's checks and overloads.
// Both run inside one started core, in the same benchmark run; the "ratio" counter is module time over bare time
// (the target is at most 1.5).
#include <quorvel/core.h>
#include <quorvel/python.h>

#include <Python.h>
#include <benchmark/benchmark.h>
#include <imgui/imgui.h>
#include <pybind11/pybind11.h>

#include <chrono>
#include <string>

namespace {

namespace py = pybind11;

constexpr const char* kThroughModule = R"(
import imgui
imgui.NewFrame()
imgui.Begin("bench")
_a = imgui.ImVec2(1.0, 2.0)
_b = imgui.ImVec2(0.5, 0.25)
for _i in range(25000):
    _c = _a + _b
    _c = _c * 0.5
    _d = imgui.ImVec2(3.0, 4.0)
    imgui.Text("hello")
imgui.End()
imgui.Render()
)";

constexpr const char* kThroughBare = R"(
import imgui, imgui_bench_bare as _bare
imgui.NewFrame()
imgui.Begin("bench")
_a = imgui.ImVec2(1.0, 2.0)
_b = imgui.ImVec2(0.5, 0.25)
for _i in range(25000):
    _c = _bare.add(_a, _b)
    _c = _bare.mul(_c, 0.5)
    _d = _bare.vec2(3.0, 4.0)
    _bare.text("hello")
imgui.End()
imgui.Render()
)";

// The bare functions live in a module made here, after start-up, in the interpreter the core runs.
bool started() {
    static const bool ok = [] {
        if (QvInit(nullptr, kExecutingScript) != kSuccess)
            return false;
        if (QvExecutePython("import imgui") != kSuccess)
            return false;
        PyGILState_STATE gil = PyGILState_Ensure();
        {
            static PyModuleDef definition{};
            py::module_ bare = py::module_::create_extension_module("imgui_bench_bare", nullptr, &definition);
            bare.def("add", [](const ImVec2& a, const ImVec2& b) { return ImVec2(a.x + b.x, a.y + b.y); });
            bare.def("mul", [](const ImVec2& a, float f) { return ImVec2(a.x * f, a.y * f); });
            bare.def("vec2", [](float x, float y) { return ImVec2(x, y); });
            bare.def("text", [](const std::string& text) { ImGui::Text("%s", text.c_str()); });
            py::module_::import("sys").attr("modules")["imgui_bench_bare"] = bare;
        }
        PyGILState_Release(gil);
        return true;
    }();
    return ok;
}

double seconds(const char* code, bool& ok) {
    const auto start = std::chrono::steady_clock::now();
    ok = ok && QvExecutePython(code) == kSuccess;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImguiCallsAgainstBare(benchmark::State& state) {
    if (!started()) {
        state.SkipWithError("the core did not start");
        return;
    }
    double module = 0.0;
    double bare = 0.0;
    bool ok = true;
    for (auto _ : state) {
        module += seconds(kThroughModule, ok);
        bare += seconds(kThroughBare, ok);
    }
    if (!ok) {
        state.SkipWithError("a Python loop failed");
        return;
    }
    state.counters["module_ms"] = benchmark::Counter(1000.0 * module / static_cast<double>(state.iterations()));
    state.counters["bare_ms"] = benchmark::Counter(1000.0 * bare / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(bare > 0.0 ? module / bare : 0.0);
    state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_ImguiCallsAgainstBare)->Unit(benchmark::kMillisecond);

} // namespace
