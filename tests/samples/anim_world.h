// A started core's scene for the animation tests: a solver with markers in a hierarchy, an animation buffer of one
// frame holding their world matrices, tracks and clips keyed in the test, and a small timeline registered in place
// of the clip and track function sets (a clip's members are its keyed targets; a track lists the clips the test
// gave it, each active from its "start" on).
#pragma once

#include "foundation/math/conversions.h"
#include "foundation/registry/globals.h"
#include "samples/packed_buffer.h"
#include "samples/packing.h"
#include "samples/timeline_query_records.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/curves/clip_animation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"

#include <quorvel/host_interface.h>
#include <quorvel/math/matrix.h>

#include <gtest/gtest.h>

#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace AnimTest {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

struct Timeline {
    std::map<QvEntity, std::vector<QvEntity>> clipsOf;
    std::map<QvEntity, std::uint64_t> revisions;

    static Timeline& get() { return QvGlobals->ctx().emplace<Timeline>(); }
    static bool hasMember(QvEntity clip, QvEntity entity) {
        const auto* animation = QvRegistry.try_get<QvClipAnimation>(clip);
        return animation != nullptr && animation->targets.contains(entity);
    }
    static void ls(QvEntity track, double time, std::vector<QvEntity>& clips) {
        for (const QvEntity clip : get().clipsOf[track])
            if (Quorvel::Host::getInterface()->getInteger(clip, "start") <= time)
                clips.push_back(clip);
    }
    static std::uint64_t revision(QvEntity track) { return get().revisions[track]; }
};

inline Matrix4d turnedZ(double degrees, const Vector3d& at = {}) {
    return Matrix4d::translation(at) *
           Matrix4d::rotationZ(Quorvel::Math::Rad<double>{degrees * std::numbers::pi / 180.0});
}

// Linear keys on all sixteen elements.
inline void key(QvEntity clip, QvEntity target, double time, const Matrix4d& m) {
    auto& animation = QvRegistry.get_or_emplace<QvClipAnimation>(clip);
    QvClipChannel& channel = animation.targets[target].channel("inputMatrix");
    const Quorvel::Curves::Tangent linear{Quorvel::Curves::TangentType::kLinear, 0.0f, 0.0f};
    for (std::uint64_t c = 0; c < 16; ++c)
        channel.curve(c).setKeyframe(time, m.data()[c], linear, linear);
    animation.touch();
}

class World : public ::testing::Test {
protected:
    void SetUp() override {
        auto& queries = QvGlobals->ctx().emplace<QvTimelineQueries>();
        queries = {&Timeline::hasMember, &Timeline::ls, &Timeline::revision};
        Timeline::get() = {};
        host().setPlaybackRange(0, 100, 0, 100);
        solver = Quorvel::Scene::create(kSolver, "solver", QvNull);
    }
    void TearDown() override {
        Quorvel::Scene::clear();
        QvGlobals->ctx().erase<QvTimelineQueries>();
    }

    static Quorvel::Host::Interface& host() { return *Quorvel::Host::getInterface(); }

    QvEntity marker(const char* name, const Matrix4d& world, QvEntity parent = QvNull) {
        const QvEntity made = Quorvel::Scene::create(kMarker, name, QvNull);
        if (parent != QvNull)
            Quorvel::Scene::setParent(made, parent);
        Quorvel::Scene::assign(made, solver);
        rest[made] = world;
        return made;
    }
    // Stores the markers' matrices as frame 0 of the animation buffer.
    void record() {
        QvAnimationSample sample;
        for (const auto& [entity, m] : rest) {
            sample.transforms[entity].matrix = m;
            sample.drives[entity] = QvDriveComponent{};
        }
        auto& buffer = QvRegistry.get<QvAnimationBufferComponent>(solver);
        buffer.assign(0, Quorvel::Packing::pack(sample, nullptr), QvSampleState::kActive);
        buffer.currentIndex = 0;
    }
    QvEntity track(int index, double weight = 1.0, int blend = 0) {
        const QvEntity made = Quorvel::Scene::create(kAnimationTrack, "track", QvNull);
        Quorvel::Scene::assign(made, solver);
        host().setInteger(made, "index", index, false);
        host().setScalar(made, "weight", weight, false);
        host().setEnum(made, "blend", static_cast<std::int16_t>(blend), false);
        return made;
    }
    QvEntity clip(QvEntity onTrack, int start = 0) {
        const QvEntity made = Quorvel::Scene::create(kAnimationClip, "clip", QvNull);
        host().setInteger(made, "start", start, false);
        Timeline::get().clipsOf[onTrack].push_back(made);
        return made;
    }

    QvEntity solver{QvNull};
    std::map<QvEntity, Matrix4d> rest;
};

} // namespace AnimTest
