// The mirror search: the radius scaled by the scene, strict matching, the nearest of several matches, the origin
// axes, and what the settings record afterwards.
#include "scene/symmetry_search.h"

#include "buffer_world.h"
#include "scene/connections.h"
#include "scene/current_scene.h"

#include <gtest/gtest.h>

using namespace Quorvel;
using namespace SceneTest;

namespace {

// The radius of 2 and the solver's scale of 2 give a search radius of 1 in scene units, which the
// positions in the tests below rely on. The base has to be set up first, since the scene and group
// are made with its helpers.
class Symmetry : public BufferWorld {
protected:
    void SetUp() override {
        BufferWorld::SetUp();
        scene = solver("scene", 2.0f);
        Scene::setCurrentScene(scene);
        top = make(kGroup, "top");
        // The settings live in the global context and outlast a test, so they are reset before the
        // radius is set; a stored axis or match count would otherwise carry over.
        settings() = QvSymmetry{};
        settings().radius = 2.0f;
    }

    static QvSymmetry& settings() { return QvGlobals->ctx().get<QvSymmetry>(); }

    // A marker under the top group whose rest position (the first animation frame) is the point.
    QvEntity markerAt(const std::string& name, const Vector3d& position) {
        const QvEntity marker = shaped(name, scene);
        Scene::setParent(marker, top);
        // The sample keeps the rest transforms of the markers made so far and is written again as
        // a whole, so a new marker does not drop the positions of earlier ones.
        rests.transforms[marker] = Matrix4d::translation(position);
        fill<QvAnimationBufferComponent>(scene, {rests});
        return marker;
    }

    QvEntity scene{}, top{};
    Sample rests;
};

// The source at (3, 0, 0) mirrors to (-3, 0, 0). One candidate is 0.99 away and matches; the other
// is exactly 1 away and does not, as the comparison is strict. The box still reaches down to y =
// -1, so it covers rejected candidates and the source too.
TEST_F(Symmetry, OnlyCandidatesStrictlyInsideTheScaledRadiusMatch) {
    const QvEntity left = markerAt("left", {3, 0, 0});
    const QvEntity inside = markerAt("inside", {-3, 0.99, 0});
    markerAt("onTheEdge", {-3, -1, 0});

    EXPECT_EQ(Scene::findSymmetrical(left, kWorldX), inside);

    EXPECT_EQ(settings().matches, 1);
    EXPECT_TRUE(near(settings().source, {3, 0, 0}));
    EXPECT_TRUE(near(settings().center, {-3, 0, 0}));
    EXPECT_TRUE(near(settings().bbox.min, {-3, -1, 0}));
    EXPECT_TRUE(near(settings().bbox.max, {3, 0.99, 0}));
}

// The mirrored point is (0, -2, 0), with the candidates 0.5 and 0.25 away. Both count as matches,
// but only the nearer one is returned.
TEST_F(Symmetry, TheNearestOfSeveralMatchesWins) {
    const QvEntity source = markerAt("source", {0, 2, 0});
    markerAt("far", {0.5, -2, 0});
    const QvEntity closest = markerAt("closest", {0, -2, 0.25});

    EXPECT_EQ(Scene::findSymmetrical(source, kWorldY), closest);
    EXPECT_EQ(settings().matches, 2);
}

// With no axis passed, the stored one applies. The source's origin (1, 1, 4) mirrors to (1, 1,
// -4), and the partner's -3.5 plus its offset of -0.5 lands exactly there. Its rest position (9,
// 9, 9) is far away, so using that by mistake would find nothing.
TEST_F(Symmetry, TheStoredAxisStandsInAndOriginAxesUseTheOriginMatrix) {
    settings().axis = kOriginZ;
    const QvEntity source = markerAt("source", {0, 0, 0});
    const QvEntity partner = markerAt("partner", {9, 9, 9});
    QvRegistry.get<QvOriginComponent>(source).matrix = Matrix4d::translation({1, 1, 4});
    QvRegistry.get<QvOriginComponent>(partner).matrix = Matrix4d::translation({1, 1, -3.5});
    QvRegistry.get<QvGeometryDescriptionComponent>(partner).offset = {0, 0, -0.5};

    EXPECT_EQ(Scene::findSymmetrical(source), partner);
    EXPECT_TRUE(near(settings().center, {1, 1, -4}));
}

TEST_F(Symmetry, AloneInItsHierarchyAMarkerFindsNothing) {
    const QvEntity alone = markerAt("alone", {1, 2, 3});

    EXPECT_EQ(Scene::findSymmetrical(alone, kWorldX), QvNull);

    // The settings are written even when nothing is found: no matches, and a box shrunk to the
    // source's own position.
    EXPECT_EQ(settings().matches, 0);
    EXPECT_TRUE(near(settings().bbox.min, {1, 2, 3}));
    EXPECT_TRUE(near(settings().bbox.max, {1, 2, 3}));
}

TEST_F(Symmetry, AnInvalidAxisWarnsAndChangesNothing) {
    const QvEntity source = markerAt("source", {1, 0, 0});
    markerAt("partner", {-1, 0, 0});
    // A marker value: if it is still 7 afterwards, the refused search returned before touching the
    // settings.
    settings().matches = 7;

    EXPECT_EQ(Scene::findSymmetrical(source, static_cast<QvSymmetryAxis>(9)), QvNull);

    EXPECT_EQ(warnings.str(), "Invalid symmetry axis: '9'\n");
    EXPECT_EQ(settings().matches, 7);
}

TEST_F(Symmetry, OnlyMarkersInASolverSceneAreSearched) {
    const QvEntity source = markerAt("source", {1, 0, 0});
    markerAt("partner", {-1, 0, 0});
    EXPECT_EQ(Scene::findSymmetrical(top, kWorldX), QvNull);

    // The source and its partner would match in the solver scene. With a plain group as the
    // current scene the same search gives nothing.
    Scene::setCurrentScene(top);
    EXPECT_EQ(Scene::findSymmetrical(source, kWorldX), QvNull);
}

} // namespace
