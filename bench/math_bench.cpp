// The maths functions on the per-marker, per-frame paths. Compare ratios within one run: rotationFast against
// rotation and rotationOf, the rigid inverse against the general one, and interpolation at the end points
// (no decomposition) against the middle.
#include "foundation/math/math.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Quorvel::Math;

Matrix4d sampleTransform() {
    return Matrix4d::translation({1.0, -2.0, 3.0}) *
           Matrix4d::rotation(Rad<double>{0.8}, Vector3d{1.0, 2.0, 2.0} / 3.0) * Matrix4d::scaling({2.0, 3.0, 0.5});
}

// Rotation and translation only, about the unit axis (0, 0.6, 0.8), as 0.36 + 0.64 = 1. Adding a
// scale here would break the rigid input that BM_InverseRigid needs.
Matrix4d otherTransform() {
    return Matrix4d::translation({-4.0, 0.5, 2.0}) * Matrix4d::rotation(Rad<double>{-1.9}, Vector3d{0.0, 0.6, 0.8});
}

void BM_InterpolateMatrixMiddle(benchmark::State& state) {
    const Matrix4d a = sampleTransform();
    const Matrix4d b = otherTransform();
    double t = 0.37;
    for (auto _ : state) {
        // Passing the mutable t through DoNotOptimize makes the compiler treat its value as
        // unknown on each pass, so the call can't be folded into a constant or moved out of the
        // loop.
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(interpolateMatrix(a, b, t));
    }
}
BENCHMARK(BM_InterpolateMatrixMiddle);

void BM_InterpolateMatrixEndPoint(benchmark::State& state) {
    const Matrix4d a = sampleTransform();
    const Matrix4d b = otherTransform();
    double t = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t);
        benchmark::DoNotOptimize(interpolateMatrix(a, b, t));
    }
}
BENCHMARK(BM_InterpolateMatrixEndPoint);

// The function is a template argument rather than a run-time pointer, so the compiler knows the
// call's target, and every variant runs the same loop on the same scaled matrix.
template <Quaterniond (*Decompose)(const Matrix4d&)> void BM_Rotation(benchmark::State& state) {
    Matrix4d m = sampleTransform();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(Decompose(m));
    }
}
BENCHMARK(BM_Rotation<rotation>)->Name("BM_Rotation");
BENCHMARK(BM_Rotation<rotationOf>)->Name("BM_RotationOf");
BENCHMARK(BM_Rotation<rotationFast>)->Name("BM_RotationFast");

void BM_DescaleAndScale(benchmark::State& state) {
    Matrix4d m = sampleTransform();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        // Both calls run in each iteration, so the reported time is their sum.
        benchmark::DoNotOptimize(descaleMatrix(m));
        benchmark::DoNotOptimize(scaleFromMatrix(m));
    }
}
BENCHMARK(BM_DescaleAndScale);

void BM_QuaternionFromMatrix(benchmark::State& state) {
    Matrix3d m = otherTransform().rotationScaling();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(Quaterniond::fromMatrix(m));
    }
}
BENCHMARK(BM_QuaternionFromMatrix);

void BM_QuaternionToMatrix(benchmark::State& state) {
    // Extracted before the loop, so only the conversion back to a matrix is timed.
    Quaterniond q = rotationOf(otherTransform());
    for (auto _ : state) {
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(toMatrix(q));
    }
}
BENCHMARK(BM_QuaternionToMatrix);

void BM_EulerRoundTrip(benchmark::State& state) {
    QvEulerRotation e{0.3, -0.7, 1.9};
    for (auto _ : state) {
        benchmark::DoNotOptimize(e);
        // The result isn't written back to e, so each pass converts the same angles and no
        // rounding error builds up.
        benchmark::DoNotOptimize(toEulerRotation(toQuaternion(e)));
    }
}
BENCHMARK(BM_EulerRoundTrip);

void BM_InverseGeneral(benchmark::State& state) {
    Matrix4d m = sampleTransform();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(invert(m));
    }
}
BENCHMARK(BM_InverseGeneral);

void BM_InverseRigid(benchmark::State& state) {
    Matrix4d m = otherTransform();
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(m.invertedRigid());
    }
}
BENCHMARK(BM_InverseRigid);

void BM_BoundingBoxTransform(benchmark::State& state) {
    const Matrix4d m = sampleTransform();
    const QvBoundingBox box{{-1.0, -2.0, -0.5}, {1.0, 2.0, 0.5}};
    for (auto _ : state) {
        // A fresh copy on each pass keeps the input the same even if transform changes its
        // argument; the copy is part of the time.
        QvBoundingBox moved = box;
        benchmark::DoNotOptimize(transform(moved, m));
    }
}
BENCHMARK(BM_BoundingBoxTransform);

} // namespace
