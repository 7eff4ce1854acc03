// The collision-group kind as a host creates and pulls it: the numbers of a fresh process, a number held by no two
// live groups over a thousand creations and destructions, the output that publishes the number or 0, its records in
// their order, and two bodies that stop and start colliding as their shared group is enabled and disabled.
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "records/collision_group.h"
#include "records/drawable.h"
#include "records/mesh_input.h"
#include "records/selectable.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"

#include "qvtest/core.h"
#include "qvtest/emplacement_log.h"
#include "qvtest/physics_scene.h"

#include <quorvel/body_records.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;

// Groups are made through Scene::create, driven through the host's properties and read back from
// the registry or the host. An environment object takes the process's first three numbers before
// the tests run, so the order of the tests cannot change them, and one test only compares what was
// saved. The other tests share one registry, which the fixture clears after each of them. The last
// test carries a group's output over a connection to a marker, writes it into two bodies' records
// and steps the solver to see whether they touch.
std::int32_t numberOf(QvEntity group) {
    return QvRegistry.get<QvCollisionGroupComponent>(group).value;
}

// The numbers of the process's first groups, taken before any test can make one.
class StartedCoreWithFirstGroups final : public QvTest::StartedCore {
public:
    // The base set-up comes first because the creations that follow go through the core it starts.
    void SetUp() override {
        StartedCore::SetUp();
        const QvEntity first = Scene::create(kCollisionGroup, "first");
        const QvEntity second = Scene::create(kCollisionGroup, "second");
        numbers = {numberOf(first), numberOf(second)};
        // The first group goes before the third is made, so its number is free again by then. The
        // third still gets 12 and not 10: a number given back is not the next one handed out.
        Scene::destroyNow(first);
        const QvEntity third = Scene::create(kCollisionGroup, "third");
        numbers.push_back(numberOf(third));
        Scene::destroyNow(second);
        Scene::destroyNow(third);
    }
    // Static, so that a test can read the numbers without a pointer to the environment object.
    static inline std::vector<std::int32_t> numbers;
};
QV_TEST_FILE_ENVIRONMENT(new StartedCoreWithFirstGroups);

Host::Interface& host() {
    return *Host::getInterface();
}

class CollisionGroupKind : public ::testing::Test {
protected:
    void TearDown() override { Scene::clear(); }
};

TEST_F(CollisionGroupKind, AFreshProcessNumbersItsGroupsFromTen) {
    EXPECT_EQ(StartedCoreWithFirstGroups::numbers, (std::vector<std::int32_t>{10, 11, 12}));
}

TEST_F(CollisionGroupKind, CreationEmplacesEveryRecordInItsOrder) {
    // The log has to exist before the creation, so that it is listening when the records are
    // emplaced.
    QvTest::EmplacementLog<QvColorComponent, QvCollisionGroupComponent, QvCollisionGroupUIComponent,
                           QvDrawableComponent, QvDrawableChangedComponent, QvExportComponent, QvExportMessageComponent,
                           QvSelectableComponent>
        log;
    const QvEntity group = Scene::create(kCollisionGroup, "group");
    EXPECT_EQ(log.names(),
              (std::vector<std::string>{"QvColorComponent", "QvCollisionGroupComponent", "QvCollisionGroupUIComponent",
                                        "QvDrawableComponent", "QvDrawableChangedComponent", "QvExportComponent",
                                        "QvExportMessageComponent", "QvSelectableComponent"}));
    EXPECT_TRUE(QvRegistry.get<QvCollisionGroupUIComponent>(group).enabled);
    EXPECT_EQ(QvRegistry.get<QvDrawableComponent>(group).displayType, 3);
}

// A thousand creations draw on 246 numbers, 10 to 255, so numbers have to be used again. At most
// 201 groups are live at a time, right after a creation, so a free number exists throughout.
TEST_F(CollisionGroupKind, AThousandGroupsComeAndGoWithoutTwoLiveOnesSharingANumber) {
    std::map<std::int32_t, QvEntity> holders;
    std::vector<QvEntity> live;
    // A fixed seed makes each run destroy the same groups in the same order. The generator's
    // unsigned arithmetic wraps at 32 bits, which is well defined.
    std::uint32_t pick = 12345;
    for (int i = 0; i < 1000; ++i) {
        const QvEntity group = Scene::create(kCollisionGroup, "group");
        const std::int32_t number = numberOf(group);
        ASSERT_GE(number, 10) << i;
        ASSERT_LE(number, 255) << i;
        // A map's emplace leaves an existing key alone and returns false, so a number that a live
        // group still holds fails here.
        ASSERT_TRUE(holders.emplace(number, group).second) << "number " << number << " held twice at " << i;
        live.push_back(group);
        // Up to 200 live at once, leaving in an order of their own.
        while (live.size() > 200 || (live.size() > 50 && pick % 3 == 0)) {
            pick = pick * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short periods, so the index is drawn
            // from the bits above the lowest eight.
            const std::size_t index = (pick >> 8) % live.size();
            // The number is read and released before the destruction, because the record holding
            // it goes with the entity.
            holders.erase(numberOf(live[index]));
            Scene::destroyNow(live[index]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        }
        // Advances pick in rounds that destroy nothing too. Otherwise a pick that does not divide
        // by three would stay, and no group would leave until more than 200 were live.
        pick = pick * 1103515245u + 12345u;
    }
    const QvEntity last = live.back();
    EXPECT_EQ(host().getInteger(last, "collisionGroup"), numberOf(last));
}

TEST_F(CollisionGroupKind, TheOutputIsTheNumberWhileEnabledAndZeroWhileDisabled) {
    const QvEntity group = Scene::create(kCollisionGroup, "group");
    const std::int32_t number = numberOf(group);
    EXPECT_EQ(host().getInteger(group, "collisionGroup"), number);
    host().setBoolean(group, "enabled", false, false);
    // Disabling hides the number without giving it up: the output reads 0 here and the same number
    // again once the group is enabled.
    EXPECT_EQ(host().getInteger(group, "collisionGroup"), 0);
    EXPECT_FALSE(Scene::isEnabled(group));
    host().setBoolean(group, "enabled", true, false);
    EXPECT_EQ(host().getInteger(group, "collisionGroup"), number);
    EXPECT_TRUE(Scene::isEnabled(group));
}

TEST_F(CollisionGroupKind, ItsColourFollowsTheHostAndOtherPropertiesAreIgnored) {
    const QvEntity group = Scene::create(kCollisionGroup, "group");
    const QvColor red{1.0f, 0.0f, 0.0f, 1.0f};
    host().setColor(group, "color", red, false);
    for (const char* name : {"startState", "color", "enabled"})
        EXPECT_EQ(Scene::compute(group, name), kIgnored) << name;
    // Still the colour from before the host's red, since the three ignored computes copied
    // nothing. Computing the output is what brings the colour into the record.
    EXPECT_EQ(QvRegistry.get<QvColorComponent>(group).value.r, 0.5f);
    EXPECT_EQ(Scene::compute(group, "collisionGroup"), kSuccess);
    EXPECT_EQ(QvRegistry.get<QvColorComponent>(group).value.r, 1.0f);
    EXPECT_EQ(QvRegistry.get<QvColorComponent>(group).value.g, 0.0f);
}

// The solver's post-processing, which copies a marker's non-zero "collisionGroup" into its rigid settings, is
// played here by hand: the bodies take the number their member marker reads through its connection.
TEST_F(CollisionGroupKind, TwoBodiesOfAnEnabledGroupPassThroughEachOtherAndCollideOnceItIsDisabled) {
    const QvEntity group = Scene::create(kCollisionGroup, "group");
    const QvEntity member = Scene::create(kMarker, "member");
    ASSERT_EQ(Scene::connect(group, "collisionGroup", member, "collisionGroup"), kSuccess);

    QvTest::BareSolver scene;
    // The centres lie 8 apart and the radii add up to 10, so the spheres overlap by 2 from the
    // start. One short step is then enough to give contacts unless the group keeps the bodies
    // apart.
    const QvEntity a = scene.marker(Math::Matrix4d::translation({-4, 0, 0}), QvTest::sphereShape(5));
    const QvEntity b = scene.marker(Math::Matrix4d::translation({4, 0, 0}), QvTest::sphereShape(5));
    struct Step {
        bool enabled;
        bool collide;
    };
    // The third step enables the group again, which shows that the contacts of the second do not
    // linger in the lists.
    for (const Step step : {Step{true, false}, Step{false, true}, Step{true, false}}) {
        SCOPED_TRACE(step.enabled ? "enabled" : "disabled");
        host().setBoolean(group, "enabled", step.enabled, false);
        // Read from the marker and not from the group, so that the connection is tested too.
        const std::int32_t taken = host().getInteger(member, "collisionGroup");
        EXPECT_EQ(taken, step.enabled ? numberOf(group) : 0);
        for (const QvEntity body : {a, b})
            QvRegistry.get<QvRigidComponent>(body).collisionGroup = taken;
        // The number is written before the rebuild, so the scene that is stepped is built with it.
        scene.rebuild();
        BulletSystem::stepScene(scene.solver, 1.0 / 240.0);
        EXPECT_EQ(!QvRegistry.get<QvContactPointList>(a).empty(), step.collide);
        EXPECT_EQ(!QvRegistry.get<QvContactPointList>(b).empty(), step.collide);
    }
}

} // namespace
