// A started core's scene for the animation tests: a solver with markers in a hierarchy, an animation buffer of one
// frame holding their world matrices, and tracks and clips keyed in the test. A keyed target becomes a member of
// its clip, and a clip plays on its track from its "start" on.
#pragma once

#include "foundation/math/conversions.h"
#include "foundation/registry/globals.h"
#include "records/packed_buffer.h"
#include "samples/packing.h"
#include "scene/clip_fn.h"
#include "scene/connections.h"
#include "scene/creation.h"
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

inline Matrix4d turnedZ(double degrees, const Vector3d& at = {}) {
    return Matrix4d::translation(at) *
           Matrix4d::rotationZ(Quorvel::Math::Rad<double>{degrees * std::numbers::pi / 180.0});
}

// Linear keys on all sixteen elements, through the clip's function set; the target becomes a member first.
inline void key(QvEntity clip, QvEntity target, double time, const Matrix4d& m) {
    Quorvel::Scene::assign(target, clip);
    const Quorvel::Curves::Tangent linear{Quorvel::Curves::TangentType::kLinear, 0.0f, 0.0f};
    EXPECT_EQ(QvClipFn(clip).setKeyframe(target, "inputMatrix", time, m, linear, linear), kSuccess);
}

// Far past every frame a test asks for, so that a clip plays from its start on.
inline constexpr int kOpenEnd = 100000;

class World : public ::testing::Test {
protected:
    void SetUp() override {
        host().setPlaybackRange(0, 100, 0, 100);
        solver = Quorvel::Scene::create(kSolver, "solver", QvNull);
    }
    void TearDown() override { Quorvel::Scene::clear(); }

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
        host().setInteger(made, "end", kOpenEnd, false);
        Quorvel::Scene::assign(made, onTrack);
        return made;
    }

    QvEntity solver{QvNull};
    std::map<QvEntity, Matrix4d> rest;
};

} // namespace AnimTest
