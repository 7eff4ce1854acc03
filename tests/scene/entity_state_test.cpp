/*
 * Checks the per-entity state that the Scene functions keep in registry components: dirty bits,
 * evaluation status, flags, the enabled switch and soft removal. Each test builds its own
 * entities, drives them through Scene calls or by writing a component directly, and reads the
 * result back through Scene. There is no fixture to clear the registry, so entities outlive their
 * test and assertions should stay with the handles a test made itself. Refusals show up as return
 * values, kFailure or false.
 */
#include "scene/entity_state.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/flags.h"
#include "scene/components/name.h"
#include "scene/text_forms.h"

#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using namespace Quorvel;

namespace {
// Adds the components that the state functions look up, each with its default value apart from
// kind and name. The tests rely on those defaults: enabled, not removed, all dirty bits set. Group
// components are left to the test that needs them.
QvEntity makeEntity(QvArchetype kind) {
    const QvEntity e = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(e, kind);
    QvRegistry.emplace<QvNameComponent>(e, "e");
    QvRegistry.emplace<QvEnabledComponent>(e);
    QvRegistry.emplace<QvUIEnabledComponent>(e);
    QvRegistry.emplace<QvRemovedComponent>(e);
    QvRegistry.emplace<QvEvaluationComponent>(e);
    return e;
}
} // namespace

TEST(EntityState, NewEntityIsDirtyEverywhereAndIgnored) {
    const QvEntity e = makeEntity(kMarker);
    for (QvDirty bit : {QvDirty::kStartState, QvDirty::kCurrentState, QvDirty::kMembersChanged, QvDirty::kBufferResized,
                        QvDirty::kAny})
        EXPECT_TRUE(Scene::isDirty(e, bit));
    EXPECT_EQ(Scene::getEvaluationStatus(e), kIgnored);
}

TEST(EntityState, DirtyAndCleanRules) {
    const QvEntity e = makeEntity(kSolver);
    ASSERT_EQ(Scene::setClean(e, QvDirty::kAny), kSuccess);
    EXPECT_EQ(Scene::getDirty(e), QvDirty::kNone);

    EXPECT_EQ(Scene::setDirty(e, QvDirty::kMembersChanged), kSuccess);
    EXPECT_EQ(Scene::getDirty(e), QvDirty::kMembersChanged);
    // One of the two bits is already set, so neither is set.
    EXPECT_EQ(Scene::setDirty(e, QvDirty::kMembersChanged | QvDirty::kStartState), kSuccess);
    EXPECT_FALSE(Scene::isDirty(e, QvDirty::kStartState));
    // Cleaning a bit that is not set still succeeds and leaves the other bits alone.
    EXPECT_EQ(Scene::setClean(e, QvDirty::kBufferResized), kSuccess);
    EXPECT_EQ(Scene::getDirty(e), QvDirty::kMembersChanged);
    EXPECT_EQ(Scene::setClean(e, QvDirty::kMembersChanged), kSuccess);
    EXPECT_FALSE(Scene::isDirty(e, QvDirty::kAny));
}

TEST(EntityState, EntitiesWithoutKindAreRefused) {
    // Has dirty bits to read but no archetype component, so the missing kind alone causes the
    // refusal.
    const QvEntity plain = QvRegistry.create();
    QvRegistry.emplace<QvEvaluationComponent>(plain);
    for (QvEntity e : {plain, QvNull}) {
        EXPECT_FALSE(Scene::isDirty(e, QvDirty::kAny));
        EXPECT_EQ(Scene::setDirty(e, QvDirty::kStartState), kFailure);
        EXPECT_EQ(Scene::setClean(e, QvDirty::kStartState), kFailure);
        EXPECT_EQ(Scene::getEvaluationStatus(e), kFailure);
    }
}

TEST(EntityState, FlagsAndUpdateSignals) {
    const QvEntity e = makeEntity(kCamera);
    EXPECT_FALSE(Scene::isDefault(e));
    EXPECT_EQ(Scene::setDefault(e), kSuccess);
    EXPECT_TRUE(Scene::isDefault(e));
    // Only setDefault was called, so being default also makes an entity permanent.
    EXPECT_TRUE(Scene::isPermanent(e));

    int updates = 0;
    auto connection =
        QvRegistry.on_update<QvIsInternalComponent>().connect([&updates](Ecs::Registry&, QvEntity) { ++updates; });
    // The first call adds the component, which is a construction and not an update, so the counter
    // stays at 0; the second call finds it there and counts 1.
    Scene::setInternal(e);
    EXPECT_EQ(updates, 0);
    Scene::setInternal(e);
    EXPECT_EQ(updates, 1) << "setting a flag that is there fires the update signal";
    // The listener holds a reference to the local counter, so it must be disconnected before the
    // test returns.
    connection.release();
    EXPECT_TRUE(Scene::isInternal(e));
    EXPECT_FALSE(Scene::isTransient(e));
    EXPECT_FALSE(Scene::isInitialised(e));
    Scene::setInitialised(e);
    EXPECT_TRUE(Scene::isInitialised(e));
    EXPECT_FALSE(Scene::isPermanent(QvNull));
}

// Three things must hold together before a group disables its member: its switch is off,
// disabledGroupDisablesMarkers is true, and it is not removed. The steps change one of them at a
// time.
TEST(EntityState, GroupDisablesMembersOnlyWhenItSaysSo) {
    const QvEntity group = makeEntity(kGroup);
    auto& groupUi = QvRegistry.emplace<QvGroupUIComponent>(group);
    const QvEntity marker = makeEntity(kMarker);
    QvRegistry.emplace<QvGroupComponent>(marker, group);
    QvRegistry.get<QvUIEnabledComponent>(group).value = false;

    EXPECT_TRUE(Scene::isEnabled(marker));
    groupUi.disabledGroupDisablesMarkers = true;
    EXPECT_FALSE(Scene::isEnabled(marker));
    QvRegistry.get<QvRemovedComponent>(group).value = true;
    EXPECT_TRUE(Scene::isEnabled(marker)) << "a removed group is not valid and disables nothing";
    QvRegistry.get<QvRemovedComponent>(group).value = false;

    QvRegistry.get<QvUIEnabledComponent>(group).value = true;
    EXPECT_TRUE(Scene::isEnabled(marker));
    // The group is enabled again here, so the member's own switch is enough to disable it.
    Scene::setEnabled(marker, false);
    EXPECT_FALSE(Scene::isEnabled(marker));
}

TEST(EntityState, SoftRemovedEntityIsLiveButNotValid) {
    const QvEntity e = makeEntity(kMarker);
    EXPECT_TRUE(Scene::valid(e));
    QvRegistry.get<QvRemovedComponent>(e).value = true;
    EXPECT_TRUE(Scene::isRemoved(e));
    EXPECT_FALSE(Scene::valid(e));
    EXPECT_TRUE(QvRegistry.valid(e));
}

TEST(EntityState, OnlyAChangeOfDirtyBitsIsLogged) {
    auto capture = std::make_unique<QvTest::LogCapture>();
    const QvEntity e = makeEntity(kMarker);
    std::ostringstream entity;
    entity << e;

    Scene::setClean(e, QvDirty::kAny);
    Scene::setClean(e, QvDirty::kStartState);
    Scene::setDirty(e, QvDirty::kStartState);
    Scene::setDirty(e, QvDirty::kStartState);
    // Copied out first, because the stream belongs to the capture that the next line destroys.
    const std::string log = capture->lines.str();
    capture.reset();

    const std::string cleaned = "'" + entity.str() + "' was cleaned: kAny";
    const std::string dirtied = "'" + entity.str() + "' was dirtied: kStartState";
    EXPECT_NE(log.find(cleaned), std::string::npos) << log;
    EXPECT_NE(log.find(dirtied), std::string::npos) << log;
    EXPECT_EQ(log.find("was cleaned: kStartState"), std::string::npos) << "nothing was set, so nothing is cleaned";
    // Equal first and last positions mean a single occurrence, but they also match when the text
    // is absent, so this relies on the earlier check that it was found.
    EXPECT_EQ(log.find(dirtied), log.rfind(dirtied)) << "a bit that is set already is not set again";
}

// Handles from outside may be stale and entities may be made without the scene's components: the answer is the
// failure value, never a throw.
TEST(EntityState, DeadHandlesAndEntitiesWithoutSwitchesAreRefused) {
    const QvEntity dead = makeEntity(kMarker);
    QvRegistry.destroy(dead);
    // Live and with a kind, but without an enabled component: setEnabled fails on it and does not
    // add one.
    const QvEntity bare = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(bare, kMarker);

    EXPECT_EQ(Scene::setDefault(dead), kFailure);
    EXPECT_EQ(Scene::setPermanent(dead), kFailure);
    EXPECT_EQ(Scene::setInternal(dead), kFailure);
    EXPECT_EQ(Scene::setTransient(dead), kFailure);
    EXPECT_EQ(Scene::setInitialised(dead), kFailure);
    EXPECT_FALSE(Scene::isPermanent(dead));
    for (const QvEntity e : {dead, bare, QvNull}) {
        EXPECT_FALSE(Scene::isEnabled(e));
        EXPECT_EQ(Scene::setEnabled(e, true), kFailure);
    }
    // Flags need no component beforehand, so the same bare entity that has no switch accepts this
    // one.
    EXPECT_EQ(Scene::setPermanent(bare), kSuccess);
    EXPECT_TRUE(Scene::isPermanent(bare));
}
