// Animation evaluation of the demo character (a hip, a knee and a foot marker) with two clips on two tracks, one
// of them at half weight, at a frame between keys; and single tween solves of one of its clips, plain and with
// the planted foot held, on the real clip and track function sets (a clip's members are its keyed targets, a
// track holds its one clip). Compare ratios within one run.
#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "samples/anim_system.h"
#include "samples/packing.h"
#include "samples/tween.h"
#include "scene/clip_fn.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/curves/clip_animation.h"
#include "scene/host/host.h"
#include "scene/membership.h"
#include "scene/track_fn.h"

#include <quorvel/core.h>
#include <quorvel/host_interface.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

namespace {

Matrix4d turned(double degrees, const Vector3d& at) {
    return Matrix4d::translation(at) * Matrix4d::rotationZ(Math::Rad<double>{degrees * std::numbers::pi / 180.0});
}

void key(QvEntity clip, QvEntity target, double time, const Matrix4d& m) {
    auto& channel = QvRegistry.get_or_emplace<QvClipAnimation>(clip).targets[target].channel("inputMatrix");
    const Curves::Tangent linear{Curves::TangentType::kLinear, 0.0f, 0.0f};
    for (std::uint64_t c = 0; c < 16; ++c)
        channel.curve(c).setKeyframe(time, m.data()[c], linear, linear);
}

// The leg with its hip at the position and the foot on the ground at the origin, the knee bent forward.
void keyLeg(QvEntity clip, const QvEntity (&leg)[3], double time, const Vector3d& hip, double swing) {
    const Vector3d toFoot = Vector3d{} - hip;
    const double thigh = std::atan2(toFoot.x(), -toFoot.y()) + std::acos(toFoot.length() / 2.0);
    const Vector3d knee = hip + Vector3d{std::sin(thigh), -std::cos(thigh), 0};
    const Vector3d toAnkle = Vector3d{} - knee;
    const double shin = std::atan2(toAnkle.x(), -toAnkle.y());
    key(clip, leg[0], time, turned(thigh * 180.0 / std::numbers::pi, hip));
    key(clip, leg[1], time, turned(shin * 180.0 / std::numbers::pi, knee));
    key(clip, leg[2], time, turned(swing, {}));
}

// The core, started on first use and shut down at exit, with the character and its two clips.
struct Character {
    QvEntity solver{QvNull};
    QvEntity leg[3]{};
    QvEntity clips[2]{};

    Character() {
        QvInit(nullptr, kIdle);
        auto* host = Host::getInterface();
        host->setPlaybackRange(0, 100, 0, 100);
        solver = Scene::create(kSolver, "solver", QvNull);
        const char* names[3] = {"hip", "knee", "foot"};
        QvAnimationSample sample;
        for (int i = 0; i < 3; ++i) {
            leg[i] = Scene::create(kMarker, names[i], QvNull);
            if (i > 0)
                Scene::setParent(leg[i], leg[i - 1]);
            Scene::assign(leg[i], solver);
            sample.transforms[leg[i]].matrix = Matrix4d{};
        }
        QvRegistry.get<QvAnimationBufferComponent>(solver).assign(0, Packing::pack(sample, nullptr),
                                                                  QvSampleState::kActive);
        for (int t = 0; t < 2; ++t) {
            const QvEntity track = Scene::create(kAnimationTrack, "track", QvNull);
            Scene::assign(track, solver);
            host->setInteger(track, "index", t, false);
            host->setScalar(track, "weight", t == 0 ? 0.5 : 1.0, false);
            clips[t] = Scene::create(kAnimationClip, "clip", QvNull);
            Scene::assign(clips[t], track);
            host->setInteger(clips[t], "end", 20, false);
            for (const QvEntity marker : leg)
                Scene::assign(marker, clips[t]);
            keyLeg(clips[t], leg, 0, {-0.3, 1.8, 0}, 0);
            keyLeg(clips[t], leg, 10, {0.4 + 0.1 * t, 1.8, 0}, 0);
            keyLeg(clips[t], leg, 20, {0.8, 1.7, 0}, 10);
        }
        host->setBoolean(solver, "planted", true, false);
    }
    ~Character() { QvDestroy(); }

    static Character& get() {
        static Character character;
        return character;
    }
};

void BM_AnimSystemEvaluate(benchmark::State& state) {
    Character& character = Character::get();
    AnimSystem::PoseMap out;
    for (auto _ : state) {
        AnimSystem::evaluate(character.solver, 5, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_AnimSystemEvaluate);

// What one evaluation asks the timeline's function sets: each track's clips at the frame and its revision, and each
// keyed target's membership. BM_AnimSystemEvaluate less this is the evaluation with the plainest answers; the two in
// one run give the share the real sets cost.
void BM_AnimSystemTimelineAnswers(benchmark::State& state) {
    Character& character = Character::get();
    const std::vector<QvEntity> tracks = Scene::findMembers(character.solver, kAnimationTrack, false);
    std::vector<QvEntity> active;
    for (auto _ : state) {
        std::uint64_t revision = 0;
        for (const QvEntity track : tracks) {
            active.clear();
            QvTrackFn(track).ls(5.0, active);
            revision ^= QvTrackFn(track).revision();
        }
        bool members = true;
        for (const QvEntity clip : character.clips)
            for (const QvEntity marker : character.leg)
                members = QvClipFn(clip).hasMember(marker) && members;
        benchmark::DoNotOptimize(revision);
        benchmark::DoNotOptimize(members);
        benchmark::DoNotOptimize(active);
    }
}
BENCHMARK(BM_AnimSystemTimelineAnswers);

void BM_TweenSolve(benchmark::State& state) {
    Character& character = Character::get();
    const auto sample = QvRegistry.get<QvAnimationBufferComponent>(character.solver).at(0);
    const Tween::Options options{state.range(0) != 0, false, true};
    Tween::PoseMap out;
    for (auto _ : state) {
        Tween::solve(character.solver, character.clips[1], 5.0, options, sample->transforms, nullptr, Tween::Lookup{},
                     out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_TweenSolve)->ArgName("planted")->Arg(0)->Arg(1);

} // namespace
