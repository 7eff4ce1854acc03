// The character kind as a host creates and pulls it: its records in their order, the root found among its enabled
// markers on a small tree (one root, none, or two with the warning and no root), and the controller settings that
// "startState" copies while the character is enabled.
#include "archetypes/character/character_archetype.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/rbdyn_state.h"
#include "records/character.h"
#include "records/drawable.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/text_forms.h"

#include "qvtest/core.h"
#include "qvtest/emplacement_log.h"
#include "qvtest/log_capture.h"
#include "qvtest/near.h"

#include <quorvel/com_records.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Vector3d;
using QvTest::near;

// Kept at namespace scope because the listener is connected as a template argument and has no
// object to hold a count. A test must reset it just before the step it measures.
int rootUpdates = 0;
void countRootUpdate(Ecs::Registry&, QvEntity) {
    ++rootUpdates;
}

// SetUp gives each test one character and TearDown clears the scene, so entities from one test are
// not found by the next. The accessors read the registry on each call and therefore show the state
// after the latest compute.
class CharacterKind : public ::testing::Test {
protected:
    void SetUp() override { character = Scene::create(kCharacter, "character"); }
    void TearDown() override { Scene::clear(); }

    static Host::Interface& host() { return *Host::getInterface(); }
    QvEntity root() const { return QvRegistry.get<QvRootComponent>(character).entity; }
    const QvCharacterDescriptionComponent& description() const {
        return QvRegistry.get<QvCharacterDescriptionComponent>(character);
    }

    QvEntity character{QvNull};
};

TEST_F(CharacterKind, CreationEmplacesEveryRecordInItsOrderAndCallsTheMultibodyPostConstructor) {
    // The log has to exist before the second character is created and after SetUp has made the
    // first, so that it holds the records of one creation only.
    QvTest::EmplacementLog<QvExportComponent, QvExportMessageComponent, QvSceneComponent, QvOrderComponent,
                           QvRootComponent, QvSupportPolygonComponent, QvArticulationComponent,
                           QvCharacterDescriptionComponent, QvRenderDrawableComponent, QvDrawableComponent,
                           QvDrawableChangedComponent, QvSelectableComponent, QvComComponent,
                           QvCharacterPhysicsChangedComponent>
        log;
    const QvEntity other = Scene::create(kCharacter, "other");
    // Comparing whole vectors makes a missing, repeated or reordered record fail, not just an
    // absent one.
    EXPECT_EQ(log.names(), (std::vector<std::string>{
                               "QvExportComponent", "QvExportMessageComponent", "QvSceneComponent", "QvOrderComponent",
                               "QvRootComponent", "QvSupportPolygonComponent", "QvArticulationComponent",
                               "QvCharacterDescriptionComponent", "QvRenderDrawableComponent", "QvDrawableComponent",
                               "QvDrawableChangedComponent", "QvSelectableComponent", "QvComComponent",
                               "Quorvel::QvCharacterPhysicsChangedComponent"}));
    // These records are checked for presence only, not for order. The extra parentheses keep the
    // commas of the template list from being read as separate macro arguments.
    EXPECT_TRUE(
        (QvRegistry.all_of<RbdynComponent, RbdynDynamicsComponent, RbdynComComponent, RbdynConfigurationComponent,
                           RbdynIsInitialised, Multibody::MultiBodyGraph, std::vector<Multibody::MultiBodyConfig>>(
            other)));
    // Both change flags start raised on a new character, while its root stays null until a compute
    // looks for one.
    EXPECT_TRUE(QvRegistry.get<QvDrawableChangedComponent>(other).value);
    EXPECT_TRUE(QvRegistry.get<QvCharacterPhysicsChangedComponent>(other).value);
    EXPECT_EQ(QvRegistry.get<QvArticulationComponent>(other).reserved1, 2);
    EXPECT_EQ(QvRegistry.get<QvRootComponent>(other).entity, QvNull);
}

// The tree: world > pelvis > (left > leftFoot, right); the character's members and the marker the host disables
// are named per case.
TEST_F(CharacterKind, TheRootIsTheOneEnabledMemberWithoutAnEnabledParent) {
    // A null disabled means the host disables nothing, and a null root means the character must
    // end with QvNull. The found field is the number of "Found root" lines expected in the log,
    // which may be two although no root is kept.
    struct Case {
        const char* what;
        std::vector<const char*> members;
        const char* disabled;
        const char* root;
        std::size_t found;
        bool warned;
    };
    // With world disabled, only pelvis lacks an enabled parent. In the second case world is
    // enabled, so pelvis does not count even though world is no member. In the third, left and
    // right both count while leftFoot hangs under the enabled left. World is still enabled there,
    // two levels up, so only the direct parent matters.
    const std::vector<Case> cases{
        {"a chain under a disabled world", {"pelvis", "left", "leftFoot", "right"}, "world", "pelvis", 1, false},
        {"members below an enabled parent outside", {"pelvis", "left"}, nullptr, nullptr, 0, false},
        {"two legs under a disabled pelvis", {"left", "leftFoot", "right"}, "pelvis", nullptr, 2, true},
        {"no markers", {}, nullptr, nullptr, 0, false},
    };
    QvRegistry.on_update<QvRootComponent>().connect<&countRootUpdate>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, QvEntity> tree;
        // Parents are listed before their children, because setParent needs the parent's entity to
        // be in the map already.
        for (const auto& [name, parent] : std::vector<std::pair<std::string, std::string>>{
                 {"world", ""}, {"pelvis", "world"}, {"left", "pelvis"}, {"leftFoot", "left"}, {"right", "pelvis"}}) {
            tree[name] = Scene::create(kMarker, name);
            if (!parent.empty()) {
                ASSERT_EQ(Scene::setParent(tree[name], tree[parent]), kSuccess);
            }
        }
        // Every case makes its own character, since the clear at the end of the first one also
        // removes the character from SetUp.
        const QvEntity owner = Scene::create(kCharacter, "owner");
        for (const char* member : c.members)
            ASSERT_EQ(Scene::assign(tree[member], owner), kSuccess);
        if (c.disabled != nullptr)
            host().setBoolean(tree[c.disabled], "enabled", false, false);

        // The capture and the counter reset come after the tree is built, so the checks below see
        // only what the compute logs and updates.
        QvTest::LogCapture log;
        rootUpdates = 0;
        // The status is kIgnored even though this request writes the root, so it says nothing
        // about whether a root was found.
        EXPECT_EQ(Scene::compute(owner, "inputStart"), kIgnored);
        EXPECT_EQ(QvRegistry.get<QvRootComponent>(owner).entity, c.root ? tree[c.root] : QvNull);
        // The root is written once per compute whatever the search finds: with two candidates
        // there is still one update, and it stores null.
        EXPECT_EQ(rootUpdates, 1);
        EXPECT_EQ(log.count("Found root"), c.found);
        std::ostringstream warning;
        warning << "[warning] Character " << owner << " has more than 1 root, this is invalid.";
        EXPECT_EQ(log.count(warning.str()), c.warned ? 1u : 0u);
        Scene::clear();
    }
    QvRegistry.on_update<QvRootComponent>().disconnect<&countRootUpdate>();
}

// All three markers are enabled and parentless, yet only two are reported. The second already
// rules out a single root, so the search stops there with one warning and a null root.
TEST_F(CharacterKind, AThirdParentlessMemberIsNotExamined) {
    for (const char* name : {"a", "b", "c"})
        Scene::assign(Scene::create(kMarker, name), character);
    QvTest::LogCapture log;
    Scene::compute(character, "inputStart");
    EXPECT_EQ(root(), QvNull);
    EXPECT_EQ(log.count("Found root"), 2u);
    EXPECT_EQ(log.count("has more than 1 root, this is invalid."), 1u);
    // Counting the bare prefix as well shows that no other warning was logged.
    EXPECT_EQ(log.count("[warning]"), 1u);
}

TEST_F(CharacterKind, TheStartStateCopiesTheSettingsOfAnEnabledCharacter) {
    const QvEntity hip = Scene::create(kMarker, "hip");
    Scene::assign(hip, character);
    EXPECT_EQ(description().maxTime, 0.01) << "the template's value from creation on";
    EXPECT_EQ(Scene::compute(character, "startState"), kSuccess);
    EXPECT_EQ(root(), hip) << "pulled through the input";
    EXPECT_EQ(description().maxTime, 0.01);
    // The host has set none of these yet, so they are the values the character was created with.
    EXPECT_EQ(description().substeps, 2);
    EXPECT_EQ(description().comTargetType, 1);
    EXPECT_TRUE(near(description().comKp, Vector3d{20, 20, 20}));
    EXPECT_TRUE(near(description().comKd, Vector3d{8, 8, 8}));
    EXPECT_TRUE(description().comIgnoreHeight);

    // While the character is disabled the compute still succeeds, but the new values stay in the
    // properties: substeps is set to 7 and the description keeps 2.
    host().setBoolean(character, "enabled", false, false);
    host().setInteger(character, "substeps", 7, false);
    host().setTime(character, "maxTime", 0.5, false);
    EXPECT_EQ(Scene::compute(character, "startState"), kSuccess);
    EXPECT_EQ(description().substeps, 2);

    // Enabling the character lets the earlier substeps of 7 and maxTime of 0.5 through without
    // setting them again, together with the values set below.
    host().setBoolean(character, "enabled", true, false);
    host().setScalar3(character, "comKp", {1, 2, 3}, false);
    host().setLinear3(character, "comManualTarget", {4, 5, 6}, false);
    host().setEnum(character, "comTargetType", 0, false);
    host().setBoolean(character, "enableExternalForces", true, false);
    host().setScalar(character, "directTrackingTaskWeightFeet", 0.25, false);
    host().setScalar(character, "balanceTrackRatio", 0.75, false);
    EXPECT_EQ(Scene::compute(character, "startState"), kSuccess);
    // The pulled property itself reads 0 after a successful compute. The useful result is the
    // description record.
    EXPECT_EQ(host().getInteger(character, "startState"), 0);
    EXPECT_EQ(description().substeps, 7);
    EXPECT_EQ(description().maxTime, 0.5);
    EXPECT_TRUE(near(description().comKp, Vector3d{1, 2, 3}));
    EXPECT_TRUE(near(description().comManualTarget, Vector3d{4, 5, 6}));
    EXPECT_EQ(description().comTargetType, 0);
    EXPECT_TRUE(description().enableExternalForces);
    EXPECT_EQ(description().directTrackingTaskWeightFeet, 0.25);
    EXPECT_EQ(description().balanceTrackRatio, 0.75);
    // A setting such as substeps is an input, so asking to compute it is ignored.
    EXPECT_EQ(Scene::compute(character, "substeps"), kIgnored);
}

} // namespace
