// Costs of the sample data path for a character of 20 markers: packing and unpacking one frame, a cached and an
// uncached read, a recording of 1,000 frames (animation inserted, simulation packed against the frame before,
// output derived) of a still and of a moving character, and the reads a viewport makes per drawn frame for ghosts
// and a trail. The recordings report the time per frame and the bytes that stay allocated per frame; a still
// recording should cost about one shared reference per frame. Compare ratios within one run.
#include "records/packed_buffer.h"
#include "samples/packing.h"
#include "samples/sampler.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Bytes held by live allocations of the whole program.
std::atomic<std::int64_t> liveBytes{0};

void* allocate(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(memory)), std::memory_order_relaxed);
    return memory;
}

void release(void* memory) noexcept {
    if (memory == nullptr)
        return;
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(memory)), std::memory_order_relaxed);
    std::free(memory);
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* memory) noexcept {
    release(memory);
}
void operator delete[](void* memory) noexcept {
    release(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    release(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    release(memory);
}

namespace {

namespace Packing = Quorvel::Packing;
namespace Sampler = Quorvel::Sampler;
using Quorvel::QvTransformComponent;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Rad;

constexpr std::uint32_t kMarkers = 20;
constexpr std::uint64_t kFrames = 1000;

QvEntity entity(std::uint32_t value) {
    return static_cast<QvEntity>(value);
}

// The character at frame f: each marker turned and moved a little further when moving, as it was when still.
Matrix4d poseOf(std::uint32_t marker, std::uint64_t frame, bool moving) {
    const double t = moving ? static_cast<double>(frame) * 0.04 : 0.0;
    return Matrix4d::translation({0.1 * marker + t, 1.0 + 0.05 * std::sin(t + marker), 0.0}) *
           Matrix4d::rotationY(Rad<double>{0.3 * marker + t});
}

QvAnimationSample animationAt(std::uint64_t frame, bool moving) {
    QvAnimationSample sample;
    for (std::uint32_t i = 1; i <= kMarkers; ++i) {
        sample.transforms[entity(i)].matrix = poseOf(i, frame, moving);
        sample.rigids[entity(i)] = QvRigidComponent{};
        sample.drives[entity(i)] = QvDriveComponent{};
        sample.limits[entity(i)] = QvLimitComponent{};
    }
    return sample;
}

QvSimulationSample simulationAt(std::uint64_t frame, bool moving) {
    QvSimulationSample sample;
    for (std::uint32_t i = 1; i <= kMarkers; ++i) {
        QvTransformComponent& record = sample.transforms[entity(i)];
        record.matrix = poseOf(i, frame, moving);
        if (moving)
            record.linearVelocity = {0.96, 0.0, 0.1};
        sample.rigidStates[entity(i)] = {!moving, false};
    }
    sample.contacts[entity(1)] = {QvContactPointInfo{}};
    return sample;
}

void BM_PackSimulation20(benchmark::State& state) {
    const QvSimulationSample frames[2] = {simulationAt(0, true), simulationAt(1, true)};
    auto previous = Packing::pack(frames[0], nullptr);
    std::uint64_t i = 0;
    for (auto _ : state) {
        auto packed = Packing::pack(frames[++i % 2], previous);
        benchmark::DoNotOptimize(packed.get());
        previous = std::move(packed);
    }
}
BENCHMARK(BM_PackSimulation20);

void BM_PackAnimation20(benchmark::State& state) {
    const QvAnimationSample frames[2] = {animationAt(0, true), animationAt(1, true)};
    auto previous = Packing::pack(frames[0], nullptr);
    std::uint64_t i = 0;
    for (auto _ : state) {
        auto packed = Packing::pack(frames[++i % 2], previous);
        benchmark::DoNotOptimize(packed.get());
        previous = std::move(packed);
    }
}
BENCHMARK(BM_PackAnimation20);

void BM_UnpackSimulation20(benchmark::State& state) {
    const auto payload = Packing::pack(simulationAt(3, true), nullptr);
    QvSimulationSample sample;
    for (auto _ : state) {
        Packing::unpack(*payload, sample);
        benchmark::DoNotOptimize(sample.transforms.size());
    }
}
BENCHMARK(BM_UnpackSimulation20);

void BM_UnpackAnimation20(benchmark::State& state) {
    const auto payload = Packing::pack(animationAt(3, true), nullptr);
    QvAnimationSample sample;
    for (auto _ : state) {
        Packing::unpack(*payload, sample);
        benchmark::DoNotOptimize(sample.transforms.size());
    }
}
BENCHMARK(BM_UnpackAnimation20);

QvSimulationBufferComponent recordedSimulation(std::uint64_t frames) {
    QvSimulationBufferComponent buffer;
    for (std::uint64_t f = 0; f < frames; ++f)
        buffer.assign(f, Packing::pack(simulationAt(f, true), Sampler::hint(buffer, f)), QvSampleState::kActive);
    return buffer;
}

void BM_CachedRead(benchmark::State& state) {
    const QvSimulationBufferComponent buffer = recordedSimulation(4);
    for (std::uint64_t f = 0; f < 4; ++f)
        buffer.at(f);
    std::uint64_t i = 0;
    for (auto _ : state) {
        auto sample = buffer.at(++i % 4);
        benchmark::DoNotOptimize(sample.get());
    }
}
BENCHMARK(BM_CachedRead);

// Every read evicts: more distinct frames in turn than the cache has slots.
void BM_UncachedRead(benchmark::State& state) {
    constexpr std::uint64_t kDistinct = 2 * QvSimulationBufferComponent::kCacheSlots;
    const QvSimulationBufferComponent buffer = recordedSimulation(kDistinct);
    std::uint64_t i = 0;
    for (auto _ : state) {
        auto sample = buffer.at(++i % kDistinct);
        benchmark::DoNotOptimize(sample.get());
    }
}
BENCHMARK(BM_UncachedRead);

// One recorded frame as the solver makes it: the animation inserted and touched, the simulation packed against
// the frame before, the output derived from both at a blend of 1.
void record(QvAnimationBufferComponent& animation, QvSimulationBufferComponent& simulation,
            QvOutputBufferComponent& output, const QvAnimationSample& animated, const QvSimulationSample& simulated,
            std::uint64_t f) {
    Sampler::insert(animation, animated, f);
    Sampler::touch(animation, f);
    simulation.assign(f, Packing::pack(simulated, Sampler::hint(simulation, f)), QvSampleState::kActive);
    output.assign(f,
                  Packing::derive(simulation.payload(f), f > 0 ? simulation.payload(f - 1) : nullptr,
                                  animation.payload(f), 1.0f, f > 0 ? output.payload(f - 1) : nullptr),
                  QvSampleState::kActive);
}

void BM_Recording(benchmark::State& state, bool moving) {
    // One sample of each kind is rewritten in place per frame from poses made beforehand, as the physics read-back
    // and the animation fetch write theirs, so that what is timed is the recording.
    std::vector<Matrix4d> poses;
    for (std::uint64_t f = 0; f < kFrames; ++f)
        for (std::uint32_t i = 1; i <= kMarkers; ++i)
            poses.push_back(poseOf(i, f, moving));
    QvAnimationSample animated = animationAt(0, moving);
    QvSimulationSample simulated = simulationAt(0, moving);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        QvAnimationBufferComponent animation;
        QvSimulationBufferComponent simulation;
        QvOutputBufferComponent output;
        const std::int64_t before = liveBytes.load();
        for (std::uint64_t f = 0; f < kFrames; ++f) {
            const Matrix4d* frame = &poses[f * kMarkers];
            for (auto& [entity, record] : animated.transforms)
                record.matrix = frame[static_cast<std::uint32_t>(entity) - 1];
            for (auto& [entity, record] : simulated.transforms)
                record.matrix = frame[static_cast<std::uint32_t>(entity) - 1];
            record(animation, simulation, output, animated, simulated, f);
        }
        bytes = liveBytes.load() - before;
        benchmark::DoNotOptimize(output.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kFrames));
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / static_cast<double>(kFrames);
    // Frames per nanosecond, inverted.
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kFrames) / 1e9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_Recording, still, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Recording, moving, true)->Unit(benchmark::kMillisecond);

// The frames a viewport reads per drawn frame at the default settings: the current and previous output and
// simulation frames, three past and three future ghosts five frames apart, and a trail of the 20 frames before.
void BM_GhostsAndTrailPerDrawnFrame(benchmark::State& state) {
    QvAnimationBufferComponent animation;
    QvSimulationBufferComponent simulation;
    QvOutputBufferComponent output;
    for (std::uint64_t f = 0; f < 200; ++f)
        record(animation, simulation, output, animationAt(f, true), simulationAt(f, true), f);
    std::uint64_t current = 100;
    for (auto _ : state) {
        current = current == 150 ? 100 : current + 1;
        benchmark::DoNotOptimize(output.at(current).get());
        benchmark::DoNotOptimize(output.at(current - 1).get());
        benchmark::DoNotOptimize(simulation.at(current).get());
        for (std::uint64_t ghost = 1; ghost <= 3; ++ghost) {
            benchmark::DoNotOptimize(output.at(current - 5 * ghost).get());
            benchmark::DoNotOptimize(output.at(current + 5 * ghost).get());
        }
        for (std::uint64_t back = 1; back <= 20; ++back)
            benchmark::DoNotOptimize(output.at(current - back).get());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GhostsAndTrailPerDrawnFrame);

} // namespace
