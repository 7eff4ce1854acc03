// Component operations of the registry and what misuse reports.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

using namespace Quorvel::Ecs;

struct QvNameComponent {
    std::string name;
    std::string path;
};
struct Position {
    double x{0}, y{0};
};
// An empty type serves as a tag: the storage records which entities have it but keeps no value for
// each.
struct Selected {};
// The pointer makes this type move-only, so any copy of a component inside the storage would fail
// to compile.
struct Owned {
    std::unique_ptr<int> value;
};

TEST(Components, AggregatesTakeTheirFieldsInOrder) {
    Registry registry;
    const QvEntity e = registry.create();

    registry.emplace<QvNameComponent>(e, "name", "|name");
    const Position& p = registry.emplace<Position>(e, 1.5, 2.5);

    EXPECT_EQ(registry.get<QvNameComponent>(e).path, "|name");
    EXPECT_EQ(p.y, 2.5);
    // Asking for several types gives references in the order requested. The address check below
    // shows that the binding refers to the stored component and not to a copy.
    const auto [name, position] = registry.get<QvNameComponent, Position>(e);
    EXPECT_EQ(name.name, "name");
    EXPECT_EQ(&position, &p);
}

TEST(Components, AddressesSurviveTheAdditionOfOtherComponents) {
    Registry registry;
    const QvEntity first = registry.create();
    Position& kept = registry.emplace<Position>(first, 7.0, 0.0);
    // Enough additions to make the storage grow many times over. If the components lay in one
    // array that is reallocated as it grows, the reference taken above would dangle.
    for (int i = 0; i < 20000; ++i) {
        registry.emplace<Position>(registry.create());
    }

    EXPECT_EQ(&registry.get<Position>(first), &kept);
    EXPECT_EQ(kept.x, 7.0);
}

TEST(Components, RemovalMovesTheLastComponentIntoTheHole) {
    Registry registry;
    const QvEntity a = registry.create(), b = registry.create(), c = registry.create();
    registry.emplace<Owned>(a, std::make_unique<int>(1));
    registry.emplace<Owned>(b, std::make_unique<int>(2));
    registry.emplace<Owned>(c, std::make_unique<int>(3));

    // The slots go from [a, b, c] to [c, b]: c takes slot 0 and b stays where it was. The entity
    // list and the values have to move together, or c would read the wrong value.
    registry.remove<Owned>(a);

    const Storage<Owned>& storage = registry.storage<Owned>();
    EXPECT_EQ(storage.index(c), 0u);
    EXPECT_EQ(*storage.valueAt(0).value, 3);
    EXPECT_EQ(*registry.get<Owned>(b).value, 2);
    EXPECT_EQ(storage.entityAt(0), c);
}

TEST(Components, QueriesAndTheirAnswers) {
    Registry registry;
    const QvEntity e = registry.create(), other = registry.create();
    registry.emplace<Position>(e);
    registry.emplace<Selected>(e);

    EXPECT_TRUE((registry.all_of<Position, Selected>(e)));
    EXPECT_FALSE((registry.all_of<Position, QvNameComponent>(e)));
    EXPECT_TRUE((registry.any_of<QvNameComponent, Selected>(e)));
    EXPECT_FALSE((registry.any_of<Position, Selected>(other)));
    EXPECT_EQ(registry.try_get<Position>(other), nullptr);
    EXPECT_NE(registry.try_get<Position>(e), nullptr);
    EXPECT_EQ(registry.try_get<QvNameComponent>(e), nullptr);
    // The queries above named this type several times, yet none of them created a storage for it.
    EXPECT_EQ(registry.findStorage<QvNameComponent>(), nullptr);
}

TEST(Components, EmplaceOrReplaceAndGetOrEmplace) {
    Registry registry;
    const QvEntity e = registry.create();

    registry.emplace_or_replace<Position>(e, 1.0, 1.0);
    // The component exists by now, so this call overwrites it where plain emplace would throw.
    registry.emplace_or_replace<Position>(e, 2.0, 2.0);
    // The component exists, so the arguments are ignored and x stays 2.
    Position& existing = registry.get_or_emplace<Position>(e, 9.0, 9.0);
    QvNameComponent& added = registry.get_or_emplace<QvNameComponent>(e, "n", "|n");

    EXPECT_EQ(existing.x, 2.0);
    EXPECT_EQ(added.name, "n");
}

TEST(Components, TagTypesHoldNoValue) {
    Registry registry;
    const QvEntity a = registry.create(), b = registry.create();
    registry.emplace<Selected>(a);
    registry.emplace<Selected>(b);

    // Both entities get a reference to the same object, so a tag's address says nothing about its
    // entity.
    EXPECT_EQ(&registry.get<Selected>(a), &registry.get<Selected>(b));
    // The result is the number of components removed.
    EXPECT_EQ(registry.remove<Selected>(a), 1u);
    EXPECT_FALSE(registry.all_of<Selected>(a));
    EXPECT_EQ(registry.storage<Selected>().size(), 1u);
}

TEST(Components, StorageClearEmptiesItAndAllowsReuse) {
    Registry registry;
    const QvEntity e = registry.create();
    registry.emplace<Owned>(e, std::make_unique<int>(4));

    // Only the components go. The entity itself stays alive and can take a new one at once.
    registry.clear<Owned>();
    registry.emplace<Owned>(e, std::make_unique<int>(5));

    EXPECT_EQ(*registry.get<Owned>(e).value, 5);
    EXPECT_TRUE(registry.valid(e));
}

// Both handles have index 0 and differ only in their version. A lookup by index alone would give
// the old handle the new entity's component.
TEST(Components, StaleHandleOfAReusedIndexSeesNoComponent) {
    Registry registry;
    const QvEntity old = registry.create();
    registry.emplace<Position>(old);
    registry.destroy(old);
    const QvEntity reused = registry.create();
    registry.emplace<Position>(reused, 3.0, 0.0);

    EXPECT_FALSE(registry.all_of<Position>(old));
    EXPECT_EQ(registry.try_get<Position>(old), nullptr);
    // Removing through a stale handle reports 0 and leaves the component of the new entity alone.
    EXPECT_EQ(registry.remove<Position>(old), 0u);
    EXPECT_EQ(registry.get<Position>(reused).x, 3.0);
}

struct MisuseCase {
    const char* name;
    // Receives one live entity without components and one handle that has been destroyed.
    std::function<void(Registry&, QvEntity live, QvEntity dead)> run;
    // A pointer can be kept because type_info objects last until the program ends.
    const std::type_info* expected;
    // Text the message must contain to tell the caller what went wrong.
    const char* mentions;
};

// In these cases a missing component or a position past the end gives out_of_range, a call that
// the state of the entity forbids gives logic_error, and an empty closure gives invalid_argument.
// Messages about components name the type, so the fragments also tie that name to the report.
const MisuseCase kMisuse[] = {
    {"GetOfAMissingComponent", [](Registry& r, QvEntity e, QvEntity) { r.get<Position>(e); },
     &typeid(std::out_of_range), "Position"},
    {"GetThroughAConstRegistry", [](Registry& r, QvEntity e, QvEntity) { std::as_const(r).get<Position>(e); },
     &typeid(std::out_of_range), "Position"},
    {"GetOfATag", [](Registry& r, QvEntity e, QvEntity) { r.get<Selected>(e); }, &typeid(std::out_of_range),
     "Selected"},
    {"EmplaceTwice",
     [](Registry& r, QvEntity e, QvEntity) {
         // The first call succeeds and only the second one throws, since emplace does not
         // overwrite.
         r.emplace<Position>(e);
         r.emplace<Position>(e);
     },
     &typeid(std::logic_error), "already has"},
    {"EmplaceOnADeadEntity", [](Registry& r, QvEntity, QvEntity dead) { r.emplace<Position>(dead); },
     &typeid(std::logic_error), "not a live entity"},
    {"EmplaceOnNull", [](Registry& r, QvEntity, QvEntity) { r.emplace<Position>(QvNull); }, &typeid(std::logic_error),
     "null"},
    {"DestroyADeadHandle", [](Registry& r, QvEntity, QvEntity dead) { r.destroy(dead); }, &typeid(std::logic_error),
     "not a live entity"},
    {"DestroyNull", [](Registry& r, QvEntity, QvEntity) { r.destroy(QvNull); }, &typeid(std::logic_error), "null"},
    {"ReleaseWithAComponent",
     [](Registry& r, QvEntity e, QvEntity) {
         r.emplace<Position>(e);
         r.release(e);
     },
     &typeid(std::logic_error), "Position"},
    {"ReplaceAMissingComponent", [](Registry& r, QvEntity e, QvEntity) { r.replace<Position>(e, 1.0, 2.0); },
     &typeid(std::out_of_range), "Position"},
    {"PatchAMissingComponent", [](Registry& r, QvEntity e, QvEntity) { r.patch<Position>(e, [](Position&) {}); },
     &typeid(std::out_of_range), "Position"},
    {"EraseAMissingComponent", [](Registry& r, QvEntity e, QvEntity) { r.erase<Position>(e); },
     &typeid(std::out_of_range), "Position"},
    {"IndexOfAnAbsentEntity", [](Registry& r, QvEntity e, QvEntity) { r.storage<Position>().index(e); },
     &typeid(std::out_of_range), "Position"},
    {"EntityAtPastTheEnd", [](Registry& r, QvEntity, QvEntity) { r.storage<Position>().entityAt(5); },
     &typeid(std::out_of_range), "past"},
    {"EmptyClosure", [](Registry& r, QvEntity, QvEntity) { r.on_update<Position>().connect(nullptr); },
     &typeid(std::invalid_argument), "empty"},
};

class Misuse : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(Misuse, ThrowsAStandardExceptionThatSaysWhy) {
    Registry registry;
    // Destroyed before the next create, so live takes over index 0 at version 1 and dead keeps
    // version 0. The cases with a dead handle therefore also show that a live entity on the same
    // index is not mistaken for it.
    const QvEntity dead = registry.create();
    registry.destroy(dead);
    const QvEntity live = registry.create(), spare = registry.create();
    // Makes the storage of Position exist, so the cases about a missing component fail because of
    // the entity and not because the type has not been seen yet.
    registry.emplace<Position>(spare);
    try {
        GetParam().run(registry, live, dead);
        // Records the failure and returns, so the checks after the catch block are skipped.
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        // Applied to a reference, typeid gives the dynamic type of the exception. The match has to
        // be exact: out_of_range derives from logic_error but would not pass for it.
        EXPECT_EQ(typeid(error), *GetParam().expected) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().mentions), std::string::npos) << error.what();
    }
    // The registry is still usable.
    EXPECT_TRUE(registry.valid(spare));
    EXPECT_TRUE(registry.all_of<Position>(spare));
    // Also has to work after the misuse; an exception here would fail the test.
    registry.destroy(spare);
}

INSTANTIATE_TEST_SUITE_P(Registry, Misuse, ::testing::ValuesIn(kMisuse),
                         [](const ::testing::TestParamInfo<MisuseCase>& info) { return info.param.name; });

TEST(Misuse, EraseOfSeveralTypesRemovesNothingWhenOneIsMissing) {
    Registry registry;
    const QvEntity e = registry.create();
    registry.emplace<Position>(e);

    // The types are all checked before anything is removed, so Position survives although it is
    // listed first. The extra parentheses keep the macro from splitting its argument at the comma
    // between the types.
    EXPECT_THROW((registry.erase<Position, QvNameComponent>(e)), std::out_of_range);
    EXPECT_TRUE(registry.all_of<Position>(e));
}

} // namespace
