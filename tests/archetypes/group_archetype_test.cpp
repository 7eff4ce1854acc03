// The group kind's compute and its "scene" property: what it reads into its settings, when it tells every solver
// and group that membership must be worked out again, and what a disabled group keeps.
#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "scene/archetype_registry.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

// The solver and the group stand for the two kinds of owner that carry a members-changed flag.
// Tests lower the flags by hand, act once, and look at which are up again.
class GroupKind : public ::testing::Test {
protected:
    void SetUp() override {
        solver = Scene::create(kSolver, "solver");
        group = Scene::create(kGroup, "group");
    }
    void TearDown() override { Scene::clear(); }

    QvStatus compute(const char* name) const {
        const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kGroup);
        return kind->compute(group, QvRegistry.get<QvPropertyBlock>(group).findProperty(name), Host::getInterface());
    }
    int startState() const {
        return dynamic_cast<QvIntegerProperty*>(QvRegistry.get<QvPropertyBlock>(group).findProperty("startState"))
            ->value;
    }
    // Creation and earlier computes may have raised the flags, so they are lowered just before the
    // step under test; otherwise a flag found raised would prove nothing.
    void lowerFlags() const {
        for (const QvEntity owner : {solver, group})
            QvRegistry.get<QvMembersChangedComponent>(owner).value = false;
    }
    bool raised(QvEntity owner) const { return QvRegistry.get<QvMembersChangedComponent>(owner).value; }
    const QvGroupUIComponent& settings() const { return QvRegistry.get<QvGroupUIComponent>(group); }

    QvEntity solver{QvNull};
    QvEntity group{QvNull};
};

TEST_F(GroupKind, TheStartStateReadsTheSettingsAndResetsItself) {
    Host::Interface& host = *Host::getInterface();
    host.setEnum(group, "inputType", 4, false);
    host.setEnum(group, "linearMotion", 2, false);
    host.setScalar(group, "linearStiffness", 3.5, false);
    host.setScalar(group, "angularDampingRatio", 0.25, false);
    host.setBoolean(group, "selfCollide", true, false);

    // The host calls only store the values; the settings record is checked after this one compute
    // has read them all.
    EXPECT_EQ(compute("startState"), kSuccess);
    EXPECT_EQ(settings().inputType, 4);
    EXPECT_EQ(settings().linearMotion, 2);
    EXPECT_EQ(settings().linearStiffness, 3.5f);
    EXPECT_EQ(settings().angularDampingRatio, 0.25f);
    EXPECT_TRUE(settings().selfCollide);
    EXPECT_TRUE(settings().useLinearAngularStiffness);
    // The compute sets the property back to 0 itself.
    EXPECT_EQ(startState(), 0);
    // Asked for one of the settings by name, the compute declines: they come in through
    // "startState" alone in this test.
    EXPECT_EQ(compute("selfCollide"), kIgnored);
}

TEST_F(GroupKind, OnlyAChangeOfDisablingMarkersRaisesTheMembersFlags) {
    // The template's true against the record's false: the first compute is a change.
    compute("startState");
    ASSERT_TRUE(settings().disabledGroupDisablesMarkers);
    lowerFlags();
    // Nothing has changed since the first compute, so this one must leave the solver's flag down.
    compute("startState");
    EXPECT_FALSE(raised(solver));

    // Going from true to false is a change, and both owners must hear of it, although the solver
    // is not the entity computed.
    Host::getInterface()->setBoolean(group, "disabledGroupDisablesMarkers", false, false);
    compute("startState");
    EXPECT_TRUE(raised(solver));
    EXPECT_TRUE(raised(group));
}

TEST_F(GroupKind, ADisabledGroupForwardsTheChangeButKeepsItsOtherSettings) {
    Host::Interface& host = *Host::getInterface();
    // Run while the group is still enabled, this brings the marker setting to true, so that the
    // false written below counts as a change.
    compute("startState");
    host.setBoolean(group, "enabled", false, false);
    host.setScalar(group, "linearStiffness", 9.0, false);
    host.setBoolean(group, "disabledGroupDisablesMarkers", false, false);
    lowerFlags();
    EXPECT_EQ(compute("startState"), kSuccess);
    EXPECT_TRUE(raised(solver));
    EXPECT_FALSE(settings().disabledGroupDisablesMarkers);
    // The 9.0 written in the same step as the marker setting is not taken: a disabled group reads
    // that one setting and leaves the stiffness at 1.
    EXPECT_EQ(settings().linearStiffness, 1.0f);
}

TEST_F(GroupKind, ASceneAttributeMovesTheGroupAndTellsThatSolver) {
    Host::Interface& host = *Host::getInterface();
    // The test adds the "scene" attribute to the group itself, and it has to be of the entity type
    // to hold the solver.
    ASSERT_EQ(host.addProperty(group, "scene", QvPropertyType::kEntity), kSuccess);
    host.setEntity(group, "scene", solver, false);
    // Lowered after the attribute is written, so the flag can only come from the handler called
    // next.
    lowerFlags();
    const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kGroup);
    kind->onPropertyChanged(QvPropertyChangedEvent{group, "scene"});
    EXPECT_EQ(QvRegistry.get<QvSceneComponent>(group).entity, solver);
    EXPECT_TRUE(raised(solver));

    lowerFlags();
    // The attribute still names the solver while the record is emptied. If an event for another
    // property also followed the attribute, the solver would reappear in the record and its flag
    // would go up.
    QvRegistry.get<QvSceneComponent>(group).entity = QvNull;
    kind->onPropertyChanged(QvPropertyChangedEvent{group, "linearStiffness"});
    EXPECT_EQ(QvRegistry.get<QvSceneComponent>(group).entity, QvNull);
    EXPECT_FALSE(raised(solver));
}

} // namespace
