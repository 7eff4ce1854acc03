// Listing entities by kind: the kind storage's newest-first order, removed and default entities, and the one mask
// that sorts.
#include "scene/listing.h"

#include "foundation/registry/globals.h"
#include "records/track.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/flags.h"
#include "scene/components/name.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quorvel;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests share the global registry, so TearDown empties it: a listing covers whatever entities
// have a kind, and leftovers from one test would appear in the next one's expected order.
class Listing : public ::testing::Test {
protected:
    void TearDown() override { QvRegistry.clear(); }

    // The order of these calls decides the listing: the entity whose kind is emplaced last is
    // listed first. The removed record is put on every entity made here without being set to true,
    // because removal is read from its value and not from its presence.
    static QvEntity make(const std::string& name, QvArchetype kind, int row = 0) {
        const QvEntity entity = QvRegistry.create();
        QvRegistry.emplace<QvArchetypeComponent>(entity, kind);
        QvRegistry.emplace<QvNameComponent>(entity, name);
        QvRegistry.emplace<QvRemovedComponent>(entity);
        // Only tracks get a row; for other kinds the argument is dropped.
        if (kind == kAnimationTrack || kind == kSimulationTrack)
            QvRegistry.emplace<QvTrackComponent>(entity).index = row;
        return entity;
    }

    static std::vector<std::string> names(const std::vector<QvEntity>& entities) {
        std::vector<std::string> found;
        for (const QvEntity entity : entities)
            found.push_back(QvRegistry.get<QvNameComponent>(entity).value);
        return found;
    }
};

TEST_F(Listing, NewestFirstAndADestroyedPlaceTakenByTheLast) {
    make("marker", kMarker);
    const QvEntity group = make("group", kGroup);
    make("solver", kSolver);
    make("camera", kCamera);
    EXPECT_THAT(names(Scene::ls()), ElementsAre("camera", "solver", "group", "marker"));
    EXPECT_THAT(names(Scene::ls(kSolver | kMarker)), ElementsAre("solver", "marker"));
    EXPECT_THAT(Scene::ls(kNote), IsEmpty());

    QvRegistry.destroy(group);
    // The kinds were stored as marker, group, solver, camera. Destroying group moves the last one,
    // camera, into its place, leaving marker, camera, solver, and reading that backwards gives
    // solver, camera, marker.
    EXPECT_THAT(names(Scene::ls()), ElementsAre("solver", "camera", "marker"));
}

TEST_F(Listing, RemovedEntitiesNeverAndDefaultsOnlyOnRequest) {
    const QvEntity removed = make("removed", kMarker);
    const QvEntity preset = make("preset", kMarker);
    make("plain", kMarker);
    QvRegistry.get<QvRemovedComponent>(removed).value = true;
    QvRegistry.emplace<QvIsDefaultComponent>(preset);

    EXPECT_THAT(names(Scene::ls(kMarker)), ElementsAre("plain"));
    EXPECT_THAT(names(Scene::ls(kMarker, true)), ElementsAre("plain", "preset"));
    QvRegistry.get<QvRemovedComponent>(removed).value = false;
    EXPECT_THAT(names(Scene::ls(kAny, true)), ElementsAre("plain", "preset", "removed"));
}

TEST_F(Listing, OnlyExactlyTheAnimationTrackMaskSortsByRow) {
    make("third", kAnimationTrack, 3);
    make("first", kAnimationTrack, -1);
    make("simulated", kSimulationTrack, 0);
    make("second", kAnimationTrack, 2);

    EXPECT_THAT(names(Scene::ls(kAnimationTrack)), ElementsAre("first", "second", "third"));
    // Newest first, so the rows 2, 0, -1, 3 stay unsorted; so does the next mask, although its
    // marker bit matches no entity here.
    EXPECT_THAT(names(Scene::ls(kAnyTrack)), ElementsAre("second", "simulated", "first", "third"));
    EXPECT_THAT(names(Scene::ls(kAnimationTrack | kMarker)), ElementsAre("second", "first", "third"));
}

TEST_F(Listing, ATrackWithoutItsRecordListsAsRowZero) {
    make("late", kAnimationTrack, 5);
    const QvEntity bare = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(bare, kAnimationTrack);
    QvRegistry.emplace<QvNameComponent>(bare, "bare");
    make("early", kAnimationTrack, -5);
    // bare has no track record and counts as row 0, which puts it between -5 and 5. It has no
    // removed record either and is still listed.
    EXPECT_THAT(names(Scene::ls(kAnimationTrack)), ElementsAre("early", "bare", "late"));
}

TEST_F(Listing, NothingBeforeAnyEntityHasAKind) {
    EXPECT_THAT(Scene::ls(), IsEmpty());
    EXPECT_THAT(Scene::ls(kAny, true), IsEmpty());
}

} // namespace
