/*
 * Runs scene naming end to end on the global registry and the scene's shared name cache: choosing
 * unique names, renaming, building paths, finding by name and converting ids. Entities go through
 * makeNamed, which keeps the name component and the cache entry equal. No fixture cleans up, so
 * entities and counters outlive their test, and each test uses base names of its own.
 */
#include "scene/names.h"

#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

using namespace Quorvel;

namespace {
// Creation as the scene does it: a unique name, the name component, the cache entry.
QvEntity makeNamed(const std::string& name, QvArchetype kind = kMarker) {
    const QvEntity e = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(e, kind);
    // Added without a value, which leaves the entity not removed. The component must exist because
    // the lookup test flips its flag through get.
    QvRegistry.emplace<QvRemovedComponent>(e);
    // Asked for before the component and the cache entry exist, so the entity cannot collide with
    // its own name.
    const std::string unique = Scene::makeUniqueName(name);
    QvRegistry.emplace<QvNameComponent>(e, unique);
    Scene::nameCache().emplace(e, unique);
    return e;
}

void destroyNamed(QvEntity e) {
    Scene::nameCache().erase(e);
    // Reads the name from the component, so it has to run before destroy.
    Scene::nameCache().erase(QvRegistry.get<QvNameComponent>(e).value);
    QvRegistry.destroy(e);
}
} // namespace

TEST(SceneNames, UniqueNamesFollowTheCounterRule) {
    // Rows depend on the ones before, as their entities stay alive. "marker0" is taken by the
    // second row, so asking for it gives "marker00" from its own counter, and "marker" then
    // carries on at 2.
    const struct {
        const char* request;
        const char* expected;
    } sequence[] = {
        {"marker", "marker"},    {"marker", "marker0"}, {"marker", "marker1"},
        {"marker0", "marker00"}, {"pelvis", "pelvis"},  {"marker", "marker2"},
    };
    for (const auto& step : sequence)
        EXPECT_EQ(Scene::getName(makeNamed(step.request)), step.expected) << step.request;
}

TEST(SceneNames, NumbersHandedOutAtCounterZeroCanComeBack) {
    const QvEntity first = makeNamed("hand");
    const QvEntity second = makeNamed("hand");
    ASSERT_EQ(Scene::getName(second), "hand0");
    destroyNamed(second);
    // The counter did not move past 0, so the freed number is handed out again.
    EXPECT_EQ(Scene::getName(makeNamed("hand")), "hand0");
    // "hand0" is in use again, so the search moves on to 1.
    EXPECT_EQ(Scene::getName(makeNamed("hand")), "hand1");
    destroyNamed(first);
}

TEST(SceneNames, RenameKeepsItsOwnNameAndAvoidsOthers) {
    const QvEntity a = makeNamed("arm");
    const QvEntity b = makeNamed("leg");
    // An entity's own name is no conflict; otherwise "arm" would turn into "arm0".
    EXPECT_EQ(Scene::setName(a, "arm"), kSuccess);
    EXPECT_EQ(Scene::getName(a), "arm");
    // A taken name is not an error: the call succeeds with a numbered variant, so callers must
    // read the name back.
    EXPECT_EQ(Scene::setName(b, "arm"), kSuccess);
    EXPECT_EQ(Scene::getName(b), "arm0");
    EXPECT_EQ(Scene::findByName("arm0"), b);
    EXPECT_EQ(Scene::findByName("leg"), QvNull);
}

TEST(SceneNames, NamesOfOddHandlesAndPaths) {
    // A null handle is reported as invalid, while a live entity lacking a name component is
    // reported as noname, each with its handle number.
    EXPECT_EQ(Scene::getName(QvNull), "<invalid 4294967295>");
    const QvEntity bare = QvRegistry.create();
    EXPECT_EQ(Scene::getName(bare), "<noname " + std::to_string(Ecs::toIntegral(bare)) + ">");
    const QvEntity pelvis = makeNamed("pelvisPath");
    EXPECT_EQ(Scene::getPath(pelvis), "/pelvisPath");
    EXPECT_EQ(Scene::getShortestPath(pelvis), "");
    // Without a name component there is no path to give, and asking must not throw.
    for (const QvEntity nameless : {bare, QvNull}) {
        EXPECT_EQ(Scene::getPath(nameless), "");
        EXPECT_EQ(Scene::getShortestPath(nameless), "");
    }
}

TEST(SceneNames, FindByNameChecksKindLivenessAndRemoval) {
    const QvEntity spine = makeNamed("spine", kMarker);
    EXPECT_EQ(Scene::findByName("spine", kAny), spine);
    // The entity was made as kMarker, yet a kRigidBody query accepts it, so the kind check is not
    // plain equality.
    EXPECT_EQ(Scene::findByName("spine", kRigidBody), spine);
    EXPECT_EQ(Scene::findByName("spine", kSolver), QvNull);
    EXPECT_EQ(Scene::findByName("nobody", kAny), QvNull);

    QvRegistry.get<QvRemovedComponent>(spine).value = true;
    EXPECT_EQ(Scene::findByName("spine", kAny), QvNull) << "a soft-removed entity is not found by name";
    // Cleared again so that the last check can fail to find the entity only because it was
    // destroyed.
    QvRegistry.get<QvRemovedComponent>(spine).value = false;

    // Destroyed without destroyNamed, so the cache still holds the name and the lookup has to test
    // the handle itself.
    QvRegistry.destroy(spine);
    EXPECT_EQ(Scene::findByName("spine", kAny), QvNull) << "a stale cache entry finds nothing";
}

TEST(SceneNames, PersistentIdsRoundTrip) {
    // Leading blanks and a plus sign are accepted, and reading stops at the first non-digit, so
    // "12abc" gives 12. Text without a number gives 0, not QvNull. Values wrap to 32 bits: "-1"
    // becomes 0xffffffff and 4294967296, which is 2^32, becomes 0.
    const struct {
        const char* text;
        std::uint32_t handle;
    } cases[] = {
        {"1048577", 1048577u}, {"  42", 42u}, {"+7", 7u},          {"12abc", 12u},
        {"abc", 0u},           {"", 0u},      {"-1", 0xffffffffu}, {"4294967296", 0u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ecs::toIntegral(Scene::persistentIdToEntity(c.text)), c.handle) << c.text;
    EXPECT_EQ(Scene::getPersistentId(static_cast<QvEntity>(1048577u)), "1048577");
}
