// Keyframe curve evaluation per tangent type over 1000-key curves, and the matrix evaluation of a keyed channel.
// Each evaluation moves to another segment, as playback over many properties does.
#include "scene/curves/clip_channel.h"
#include "scene/curves/curve.h"

#include "foundation/math/conversions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>

namespace {

using Quorvel::Curves::Tangent;
using Quorvel::Curves::TangentType;

constexpr int kKeys = 1000;
// Key i sits at frame 4 * i, so the last of the 1000 keys is at frame 3996.
constexpr double kFramesPerKey = 4.0;

// A sine of amplitude 10 on a slow ramp, so neighbouring keys differ in value and slope and the
// curve has both rises and turns.
double valueAt(int i) {
    return std::sin(0.37 * i) * 10.0 + 0.01 * i;
}

QvCurve curveOf(TangentType type) {
    QvCurve curve;
    const Tangent tangent{type, 1.0f, 0.5f};
    for (int i = 0; i < kKeys; ++i)
        curve.setKeyframe(i * kFramesPerKey, valueAt(i), tangent, tangent);
    return curve;
}

// Strides through the curve by a prime number of frames, so successive times fall in far-apart segments.
template <class Evaluate> void evaluateAcrossSegments(benchmark::State& state, double time, Evaluate&& evaluate) {
    // 4000, one key spacing past the last key, so a few of the times fall behind the final key.
    const double end = kKeys * kFramesPerKey;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(time));
        // From 3711.9 the next time is 4949.2, which wraps to 949.2. The stride is shorter than
        // the curve, so a single subtraction is enough to get back in range.
        time += 1237.3;
        if (time >= end)
            time -= end;
    }
}

void BM_CurveEvaluate(benchmark::State& state, TangentType type) {
    // Built before the timed loop, so setting the keys is not measured.
    const QvCurve curve = curveOf(type);
    evaluateAcrossSegments(state, 0.0, [&](double time) { return curve.evaluate(time); });
}
BENCHMARK_CAPTURE(BM_CurveEvaluate, step, TangentType::kStep);
BENCHMARK_CAPTURE(BM_CurveEvaluate, linear, TangentType::kLinear);
BENCHMARK_CAPTURE(BM_CurveEvaluate, flat, TangentType::kFlat);
BENCHMARK_CAPTURE(BM_CurveEvaluate, fixed, TangentType::kFixed);
BENCHMARK_CAPTURE(BM_CurveEvaluate, smooth, TangentType::kSmooth);
BENCHMARK_CAPTURE(BM_CurveEvaluate, auto, TangentType::kAuto);
BENCHMARK_CAPTURE(BM_CurveEvaluate, clamped, TangentType::kClamped);
BENCHMARK_CAPTURE(BM_CurveEvaluate, plateau, TangentType::kPlateau);

// Keys a moving, turning matrix as 16 curves, one per element, all with keys at the same frames.
QvClipChannel matrixChannel(TangentType type) {
    using namespace Quorvel::Math;
    QvClipChannel channel;
    const Tangent tangent{type, 0.0f, 0.0f};
    for (int i = 0; i < kKeys; ++i) {
        const Matrix4d m = Matrix4d::translation({valueAt(i), valueAt(i + 7), 0.1 * i}) *
                           toMatrix(toQuaternion(QvEulerRotation{0.1 * i, 0.05 * valueAt(i), 0.3}));
        // Curve c holds element c of the matrix's storage order.
        for (std::size_t c = 0; c < 16; ++c)
            channel.curve(c).setKeyframe(i * kFramesPerKey, m.data()[c], tangent, tangent);
    }
    return channel;
}

void BM_ChannelEvaluateMatrix(benchmark::State& state, TangentType type) {
    const QvClipChannel channel = matrixChannel(type);
    // Starts at 0.5, between the keys at frames 0 and 4, so that even the first evaluation has to
    // interpolate.
    evaluateAcrossSegments(state, 0.5, [&](double time) { return channel.evaluateMatrix(time); });
}
BENCHMARK_CAPTURE(BM_ChannelEvaluateMatrix, linear, TangentType::kLinear);
BENCHMARK_CAPTURE(BM_ChannelEvaluateMatrix, flat, TangentType::kFlat);
BENCHMARK_CAPTURE(BM_ChannelEvaluateMatrix, smooth, TangentType::kSmooth);
BENCHMARK_CAPTURE(BM_ChannelEvaluateMatrix, clamped, TangentType::kClamped);

} // namespace
