// The per-frame refresh of a solver's members' render drawables from their own drawing state and their solver's.
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/selectable.h"
#include "records/solver_drawable.h"
#include "render/renderer_fn.h"
#include "scene/entity_state.h"

#include "qvtest/core.h"
#include "qvtest/render_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

// The listener is connected as a plain function with no object behind it, so its count has to live
// at namespace scope.
int loweredFlags = 0;
// Runs when the registry reports an update of the flag and reads the value as it then stands, so
// an update that leaves the flag raised is not counted. Writing through the reference that get
// returns raises no update and passes unseen.
void countLowered(Ecs::Registry& registry, QvEntity entity) {
    if (!registry.get<QvDrawableChangedComponent>(entity).value)
        ++loweredFlags;
}

// Table driven: a row changes a little of a common baseline, and one refresh is then compared with
// what the row expects of the marker and of the cluster.
TEST(RenderDrawables, EachMemberTakesItsOwnStateOrItsSolvers) {
    // The cluster's drawLimits is filled in only to complete the initialiser; the checks below
    // compare the marker's alone.
    struct Expected {
        bool changed, visible, selected, drawLimits;
        std::int16_t displayType;
    };
    struct Case {
        const char* label;
        std::function<void(QvTest::RenderScene&, QvEntity)> setup;
        Expected marker, cluster;
    };
    // Hands back a reference into the registry, so a row writes the solver's drawable in place.
    const auto solverDrawable = [](QvTest::RenderScene& s) -> QvDrawableComponent& {
        return QvGlobals->get<QvDrawableComponent>(s.solver);
    };
    // The baseline has display type 3 on the solver, so 3 is what a member that defers to it
    // expects. In the first row the solver holds 4 and both members become 4; a marker with its
    // own 1 keeps 1 while the cluster still follows to 3.
    const std::vector<Case> cases = {
        {"Default takes the solver's display type",
         [&](QvTest::RenderScene& s, QvEntity) { solverDrawable(s).displayType = 4; },
         {false, true, false, false, 4},
         {false, true, false, false, 4}},
        {"an own display type stays",
         [](QvTest::RenderScene&, QvEntity m) { QvGlobals->get<QvDrawableComponent>(m).displayType = 1; },
         {false, true, false, false, 1},
         {false, true, false, false, 3}},
        {"Off is invisible",
         [](QvTest::RenderScene&, QvEntity m) { QvGlobals->get<QvDrawableComponent>(m).displayType = -1; },
         {false, false, false, false, -1},
         {false, true, false, false, 3}},
        {"a hidden drawable is invisible",
         [](QvTest::RenderScene&, QvEntity m) { QvGlobals->get<QvDrawableComponent>(m).visible = false; },
         {false, false, false, false, 3},
         {false, true, false, false, 3}},
        {"a culled marker is invisible",
         [](QvTest::RenderScene&, QvEntity m) { QvGlobals->emplace<QvCulledComponent>(m); },
         {false, false, false, false, 3},
         {false, true, false, false, 3}},
        {"a selected solver selects every member",
         [&](QvTest::RenderScene& s, QvEntity) { solverDrawable(s).selected = true; },
         {false, true, true, false, 3},
         {false, true, true, false, 3}},
        {"an own selection",
         [](QvTest::RenderScene&, QvEntity m) { QvGlobals->get<QvDrawableComponent>(m).selected = true; },
         {false, true, true, false, 3},
         {false, true, false, false, 3}},
        {"the solver's change changes every member",
         [](QvTest::RenderScene& s, QvEntity) { QvGlobals->get<QvDrawableChangedComponent>(s.solver).value = true; },
         {true, true, false, false, 3},
         {true, true, false, false, 3}},
        {"an own change, or a changed shape",
         [](QvTest::RenderScene& s, QvEntity m) {
             // The marker is changed by its own flag and the cluster by its mesh flag, with the
             // solver untouched, so one row covers both sources.
             QvGlobals->get<QvDrawableChangedComponent>(m).value = true;
             QvGlobals->get<QvMeshChangedComponent>(s.clusters[0]).value = true;
         },
         {true, true, false, false, 3},
         {true, true, false, false, 3}},
        {"limits of selected markers",
         [](QvTest::RenderScene& s, QvEntity) { QvGlobals->get<QvSolverDrawableComponent>(s.solver).drawLimits = 1; },
         {false, true, false, true, 3},
         {false, true, false, false, 3}},
    };
    // Connected once for the whole table and taken off after it, because the registry outlives
    // this test and would go on calling the listener.
    QvRegistry.on_update<QvDrawableChangedComponent>().connect<&countLowered>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Made anew for each row, so what one setup changes cannot reach the next.
        QvTest::RenderScene scene;
        const QvEntity marker = scene.marker("consolidated");
        const QvEntity cluster = scene.cluster("consolidatedCluster", {{}});
        solverDrawable(scene).displayType = 3;
        QvGlobals->get<QvDrawableComponent>(cluster).displayType = 0;
        // With 2 the marker's drawLimits comes out false, even in the rows that select it; the
        // last row writes 1 and expects true.
        QvGlobals->get<QvSolverDrawableComponent>(scene.solver).drawLimits = 2;
        for (const QvEntity e : {scene.solver, marker, cluster})
            QvGlobals->get<QvDrawableChangedComponent>(e).value = false;
        // What the refresh writes, set otherwise beforehand.
        for (const QvEntity e : {marker, cluster})
            QvGlobals->replace<QvRenderDrawableComponent>(
                e, QvRenderDrawableComponent{true, false, true, true, false, false, 77});
        // Runs after the baseline is written, otherwise the baseline would overwrite what the row
        // sets.
        c.setup(scene, marker);
        // Zeroed after the setup, so that only updates made by the refresh are counted.
        loweredFlags = 0;
        scene.fn().consolidateRenderDrawables(scene.solver);
        for (const auto& [entity, want] : {std::pair{marker, c.marker}, std::pair{cluster, c.cluster}}) {
            const auto& got = QvGlobals->get<QvRenderDrawableComponent>(entity);
            EXPECT_EQ(got.changed, want.changed);
            EXPECT_EQ(got.visible, want.visible);
            EXPECT_EQ(got.selected, want.selected);
            EXPECT_EQ(got.displayType, want.displayType);
            EXPECT_FALSE(QvGlobals->get<QvDrawableChangedComponent>(entity).value);
        }
        EXPECT_EQ(QvGlobals->get<QvRenderDrawableComponent>(marker).drawLimits, c.marker.drawLimits);
        // Clusters carry no limit drawing: the field is as it was.
        EXPECT_TRUE(QvGlobals->get<QvRenderDrawableComponent>(cluster).drawLimits);
        // Two in every row: a member's flag is written through an update even when it was already
        // down, and the solver's flag adds no third.
        EXPECT_EQ(loweredFlags, 2) << "each member's flag is lowered by an update";
    }
    QvRegistry.on_update<QvDrawableChangedComponent>().disconnect<&countLowered>();
}

// The marker is set up so that a refresh would show: display type -1 would make it invisible and
// its raised flag would be lowered. Both staying as they were proves that the disabled marker was
// passed over.
TEST(RenderDrawables, DisabledMembersAreLeftAsTheyAre) {
    QvTest::RenderScene scene;
    const QvEntity marker = scene.marker("consolidatedDisabled");
    QvGlobals->get<QvDrawableComponent>(marker).displayType = -1;
    QvGlobals->get<QvDrawableChangedComponent>(marker).value = true;
    // Disabled only after its drawable and flag are written, and asserted, since the checks below
    // mean nothing on an enabled marker.
    ASSERT_EQ(Scene::setEnabled(marker, false), kSuccess);
    scene.fn().consolidateRenderDrawables(scene.solver);
    EXPECT_TRUE(QvGlobals->get<QvRenderDrawableComponent>(marker).visible);
    EXPECT_TRUE(QvGlobals->get<QvDrawableChangedComponent>(marker).value);
}

} // namespace
