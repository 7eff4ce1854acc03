// The scene as start-up leaves it: the twelve default entities, their keys, flags, settings and wiring, and the
// listing order right after start-up.
#include "runtime/main.h"

#include "foundation/graph/dependency_graph.h"
#include "foundation/registry/globals.h"
#include "records/membership_components.h"
#include "scene/archetype_kinds.h"
#include "scene/components/name.h"
#include "scene/current_scene.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"
#include "scene/listing.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"

#include <quorvel/math/angle.h>

#include "qvtest/core.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace Quorvel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// Keeps the order of the listing, so the matchers can check order as well as content.
std::vector<std::string> names(const std::vector<QvEntity>& entities) {
    std::vector<std::string> found;
    for (const QvEntity entity : entities)
        found.push_back(QvRegistry.get<QvNameComponent>(entity).value);
    return found;
}

// What the listings gave right after start-up, before any test could change the scene.
struct Snapshot {
    std::vector<std::string> everything;
    std::vector<std::string> everythingWithDefaults;
    std::vector<std::string> cameras;
    std::vector<std::string> camerasWithDefaults;
};
// Lives outside any fixture because gtest builds a new fixture object for each test, while this is
// filled once by the environment, before the first test runs.
Snapshot gAfterStartUp;

// Starts the core through its base class and then takes the listings at once. The base has to run
// first, as there is no scene to list before it.
class Core : public QvTest::StartedCore {
public:
    void SetUp() override {
        QvTest::StartedCore::SetUp();
        // A fatal assertion in the base's SetUp only returns from that function, not from this
        // one. Without this check the listings below would run on a core that had failed to start.
        if (::testing::Test::HasFatalFailure())
            return;
        // The values fill Snapshot by position, so their order must follow its fields: everything
        // without and with the defaults, then the cameras without and with them.
        gAfterStartUp = {names(Scene::ls(kAny, false)), names(Scene::ls(kAny, true)), names(Scene::ls(kCamera, false)),
                         names(Scene::ls(kCamera, true))};
    }
};
QV_TEST_FILE_ENVIRONMENT(new Core);

QvPropertyBlock& block(QvEntity entity) {
    return QvRegistry.get<QvPropertyBlock>(entity);
}

// Whether source.from feeds destination.to in the dependency graph.
bool feeds(QvEntity source, const char* from, QvEntity destination, const char* to) {
    // Both property names must exist on their entities, since the property found is dereferenced
    // at once. The nodes are passed source first, so a connection in the opposite direction does
    // not count.
    const QvNodeId sourceNode = block(source).findProperty(from)->nodeId;
    const QvNodeId destinationNode = block(destination).findProperty(to)->nodeId;
    return QvGlobals->ctx().get<QvDependencyGraph>().has_edge(sourceNode, destinationNode);
}

// Without the flag both listings are empty, because nothing but defaults exists yet. With it the
// newest comes first, so defaultTime, the first entity made, closes the list. The camera listing
// keeps the same relative order as the full one.
TEST(StartUp, ListsOnlyTheTwelveDefaultsNewestFirst) {
    EXPECT_THAT(gAfterStartUp.everything, IsEmpty());
    EXPECT_THAT(gAfterStartUp.everythingWithDefaults,
                ElementsAre("defaultScene", "captureViewport", "front", "top", "left", "persp", "defaultAnimationClip",
                            "defaultAnimationTrack", "defaultInstrument", "defaultSimulationClip",
                            "defaultSimulationTrack", "defaultTime"));
    EXPECT_THAT(gAfterStartUp.cameras, IsEmpty());
    EXPECT_THAT(gAfterStartUp.camerasWithDefaults, ElementsAre("front", "top", "left", "persp"));
}

TEST(StartUp, EveryKeyNamesItsEntityWithItsFlags) {
    // One row per key, with the flags that differ between them: time, solver and capture viewport
    // are internal, the other nine are not. All twelve must be both default and permanent, which
    // is why those two flags have no column.
    const struct {
        QvDefault key;
        const char* name;
        QvArchetype kind;
        bool internal;
    } defaults[] = {
        {QvDefault::kTime, "defaultTime", kGlobalTime, true},
        {QvDefault::kScene, "defaultScene", kSolver, true},
        {QvDefault::kSimulationTrack, "defaultSimulationTrack", kSimulationTrack, false},
        {QvDefault::kSimulationClip, "defaultSimulationClip", kSimulationClip, false},
        {QvDefault::kAnimationTrack, "defaultAnimationTrack", kAnimationTrack, false},
        {QvDefault::kAnimationClip, "defaultAnimationClip", kAnimationClip, false},
        {QvDefault::kInstrument, "defaultInstrument", kInstrument, false},
        {QvDefault::kPerspectiveCamera, "persp", kCamera, false},
        {QvDefault::kTopCamera, "top", kCamera, false},
        {QvDefault::kLeftCamera, "left", kCamera, false},
        {QvDefault::kFrontCamera, "front", kCamera, false},
        {QvDefault::kCaptureViewport, "captureViewport", kViewport, true},
    };
    for (const auto& expected : defaults) {
        SCOPED_TRACE(expected.name);
        const QvEntity entity = Scene::getDefault(expected.key);
        // For a known key both lookups must give the same entity. They differ only for an unknown
        // one, as the end of this test shows.
        EXPECT_EQ(Scene::findDefault(expected.key), entity);
        EXPECT_EQ(QvRegistry.get<QvNameComponent>(entity).value, expected.name);
        EXPECT_EQ(QvRegistry.get<QvArchetypeComponent>(entity).value, expected.kind);
        EXPECT_TRUE(Scene::isDefault(entity));
        EXPECT_TRUE(Scene::isPermanent(entity));
        EXPECT_EQ(Scene::isInternal(entity), expected.internal);
    }
    // The first entity of the process reuses index 0 under version 1, so the value 0 never names a live entity.
    EXPECT_EQ(Ecs::toIntegral(Scene::getDefault(QvDefault::kTime)), 0x100000u);
    // No key has the value 12. getDefault answers with an exception, findDefault with QvNull, so a
    // caller that can't be sure of its key needs the second.
    EXPECT_THROW(Scene::getDefault(static_cast<QvDefault>(12)), std::out_of_range);
    EXPECT_EQ(Scene::findDefault(static_cast<QvDefault>(12)), QvNull);
}

TEST(StartUp, TheDefaultSolverIsTheCurrentScene) {
    const QvEntity scene = Scene::getDefault(QvDefault::kScene);
    EXPECT_EQ(Scene::getCurrentScene(), scene);
    // Setting no scene succeeds, yet the current scene afterwards is the default solver and not
    // null: clearing the choice falls back to it.
    ASSERT_EQ(Scene::setCurrentScene(QvNull), kSuccess);
    EXPECT_EQ(Scene::getCurrentScene(), scene);
    // The tests here share one started core, so the default solver is chosen explicitly again
    // before the test ends.
    ASSERT_EQ(Scene::setCurrentScene(scene), kSuccess);
}

// Angles are in radians: the top view pitches down a quarter turn, the left view yaws a quarter
// turn and the front view has neither. persp is the only one of the four that is not orthographic.
TEST(StartUp, ThreeCamerasAreOrthographicViewsAndPerspKeepsItsTemplate) {
    const struct {
        QvDefault key;
        bool orthographic;
        double pitch;
        double yaw;
    } cameras[] = {
        {QvDefault::kFrontCamera, true, 0.0, 0.0},
        {QvDefault::kTopCamera, true, -Math::piHalf<double>(), 0.0},
        {QvDefault::kLeftCamera, true, 0.0, Math::piHalf<double>()},
        {QvDefault::kPerspectiveCamera, false, -0.21, -0.56},
    };
    for (const auto& expected : cameras) {
        QvPropertyBlock& camera = block(Scene::getDefault(expected.key));
        SCOPED_TRACE(static_cast<int>(expected.key));
        EXPECT_EQ(camera.getBoolean("orthographic"), expected.orthographic);
        // The comparison allows only a few units in the last place of a double, so an angle that
        // had passed through a float on its way, such as -0.21, would fail here.
        EXPECT_DOUBLE_EQ(static_cast<double>(camera.getAngular("pitch")), expected.pitch);
        EXPECT_DOUBLE_EQ(static_cast<double>(camera.getAngular("yaw")), expected.yaw);
    }
}

TEST(StartUp, BothDefaultClipsTakeTheTimelineColour) {
    // The channels 40, 53 and 49 out of 255 as fractions, fully opaque.
    const QvColor expected{40.0f / 255.0f, 53.0f / 255.0f, 49.0f / 255.0f, 1.0f};
    EXPECT_EQ(block(Scene::getDefault(QvDefault::kSimulationClip)).getColor("color"), expected);
    EXPECT_EQ(block(Scene::getDefault(QvDefault::kAnimationClip)).getColor("color"), expected);
    // A track must not have this colour, which shows that it was given to the clips and is not
    // simply what every timeline entity starts with.
    EXPECT_NE(block(Scene::getDefault(QvDefault::kAnimationTrack)).getColor("color"), expected);
}

TEST(StartUp, TheDefaultsAreWiredTogether) {
    const QvEntity time = Scene::getDefault(QvDefault::kTime);
    const QvEntity scene = Scene::getDefault(QvDefault::kScene);
    const QvEntity simulationTrack = Scene::getDefault(QvDefault::kSimulationTrack);
    const QvEntity simulationClip = Scene::getDefault(QvDefault::kSimulationClip);
    const QvEntity animationTrack = Scene::getDefault(QvDefault::kAnimationTrack);
    const QvEntity animationClip = Scene::getDefault(QvDefault::kAnimationClip);
    const QvEntity instrument = Scene::getDefault(QvDefault::kInstrument);

    // The time entity drives the solver and both clips directly; the tracks and the instrument get
    // their input through the chain checked further down.
    EXPECT_TRUE(feeds(time, "currentTime", scene, "currentTime"));
    EXPECT_TRUE(feeds(time, "currentTime", simulationClip, "currentTime"));
    EXPECT_TRUE(feeds(time, "currentTime", animationClip, "currentTime"));
    EXPECT_TRUE(feeds(Scene::getDefault(QvDefault::kPerspectiveCamera), "startState",
                      Scene::getDefault(QvDefault::kCaptureViewport), "cameraState"));

    // The simulation side runs clip, track, instrument, each one's startState feeding the
    // inputStart of the next. The animation side stops after its track.
    EXPECT_TRUE(feeds(simulationClip, "startState", simulationTrack, "inputStart"));
    EXPECT_TRUE(feeds(simulationTrack, "startState", instrument, "inputStart"));
    EXPECT_TRUE(feeds(animationClip, "startState", animationTrack, "inputStart"));
    // Five of the twelve defaults belong to the solver; time, the cameras and the viewport do not.
    // The order of the members is left open.
    EXPECT_THAT(Scene::findMembers(scene),
                UnorderedElementsAre(simulationTrack, simulationClip, animationTrack, animationClip, instrument));
    // Membership is recorded from both sides, so the component on each member must point back to
    // the same solver that lists it.
    for (const QvEntity member : {simulationTrack, simulationClip, animationTrack, animationClip, instrument})
        EXPECT_EQ(QvRegistry.get<QvSceneComponent>(member).entity, scene) << Scene::getName(member);
}

} // namespace
