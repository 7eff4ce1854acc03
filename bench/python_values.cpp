// What a Python call into the value classes costs: the same loop of 100,000 vector and matrix operations run once
// through quorvelc.types and once on plain Python tuples, both inside one started core, so that the ratio of the two
// is the binding's overhead. The core starts once per process, which is why this program has its own main around
// Google Benchmark.
#include <quorvel/core.h>
#include <quorvel/python.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Each iteration: a vector sum, a scalar product, a dot product, a matrix times a point and a matrix product.
constexpr const char* kThroughModule = R"(
from quorvelc import types as _T
_a = _T.Vector(1.0, 2.0, 3.0)
_b = _T.Vector(0.5, -1.0, 2.0)
_m = _T.Matrix.fromTranslation(_T.Vector(1.0, 0.0, 0.0))
for _i in range(20000):
    _c = _a + _b
    _c = _c * 0.5
    _d = _c.dot(_b)
    _p = _m * _c
    _n = _m @ _m
)";

constexpr const char* kOnTuples = R"(
def _add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def _scale(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def _dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def _point(m, p):
    return tuple(m[0][r] * p[0] + m[1][r] * p[1] + m[2][r] * p[2] + m[3][r] for r in range(3))
def _product(a, b):
    return tuple(tuple(sum(a[k][r] * b[c][k] for k in range(4)) for r in range(4)) for c in range(4))
_a = (1.0, 2.0, 3.0)
_b = (0.5, -1.0, 2.0)
_m = ((1.0, 0.0, 0.0, 0.0), (0.0, 1.0, 0.0, 0.0), (0.0, 0.0, 1.0, 0.0), (1.0, 0.0, 0.0, 1.0))
for _i in range(20000):
    _c = _add(_a, _b)
    _c = _scale(_c, 0.5)
    _d = _dot(_c, _b)
    _p = _point(_m, _c)
    _n = _product(_m, _m)
)";

void run(benchmark::State& state, const char* code) {
    for (auto _ : state) {
        if (QvExecutePython(code) != kSuccess) {
            state.SkipWithError("the Python loop failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}

void BM_ValueOpsThroughModule(benchmark::State& state) {
    run(state, kThroughModule);
}
BENCHMARK(BM_ValueOpsThroughModule)->Unit(benchmark::kMillisecond);

void BM_ValueOpsOnTuples(benchmark::State& state) {
    run(state, kOnTuples);
}
BENCHMARK(BM_ValueOpsOnTuples)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (QvInit(nullptr, kExecutingScript) != kSuccess)
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QvDestroy();
    return 0;
}
