// Views: which entities they yield, what each passes, and changes to the storages during the walk.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using namespace Quorvel::Ecs;

struct Position {
    int x{0};
};
struct Velocity {
    int dx{0};
};
// Frozen and Hidden have no members, which makes them tags: they select entities but have no value
// to hand to a function.
struct Frozen {};
struct Hidden {};

class Views : public ::testing::Test {
protected:
    // Entities 0..5; Position on all, Velocity on the odd ones, Frozen on 3.
    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            const QvEntity e = registry.create();
            entities.push_back(e);
            // The value equals the entity's index, and Velocity below is ten times that, so each
            // expected number can be traced back to its entity.
            registry.emplace<Position>(e, i);
            if (i % 2 == 1) {
                registry.emplace<Velocity>(e, 10 * i);
            }
        }
        registry.emplace<Frozen>(entities[3]);
    }

    Registry registry;
    std::vector<QvEntity> entities;
};

TEST_F(Views, EachPassesWhatTheFunctionTakes) {
    auto view = registry.view<Position, Velocity>();
    std::vector<int> both, componentsOnly;
    std::vector<QvEntity> entityOnly;

    view.each([&](QvEntity e, Position& p, Velocity& v) { both.push_back(static_cast<int>(indexOf(e)) + p.x + v.dx); });
    view.each([&](const Position& p, const Velocity& v) { componentsOnly.push_back(p.x * 100 + v.dx); });
    view.each([&](QvEntity e) { entityOnly.push_back(e); });

    // Storages are walked from the last element to the first, hence entities 5, 3, 1. For entity 5
    // the sum is 5 + 5 + 50 = 60, and the next list has 5 * 100 + 50 = 550.
    EXPECT_EQ(both, (std::vector<int>{60, 36, 12}));
    EXPECT_EQ(componentsOnly, (std::vector<int>{550, 330, 110}));
    EXPECT_EQ(entityOnly, (std::vector<QvEntity>{entities[5], entities[3], entities[1]}));
}

TEST_F(Views, TagsAreNotPassedToEach) {
    std::vector<int> seen;
    // The function takes no Frozen argument although the view names it first; Position follows
    // directly after the entity.
    registry.view<Frozen, Position>().each([&](QvEntity, Position& p) { seen.push_back(p.x); });
    registry.view<Frozen>().each([&](QvEntity e) { seen.push_back(100 + static_cast<int>(indexOf(e))); });

    EXPECT_EQ(seen, (std::vector<int>{3, 103}));
}

TEST_F(Views, ExcludedTypesRemoveEntities) {
    std::vector<QvEntity> seen;
    for (const QvEntity e : registry.view<Velocity>(exclude<Frozen>)) {
        seen.push_back(e);
    }
    std::vector<int> positions;
    // No entity has Hidden, so excluding it removes nothing, but naming it in a view of a mutable
    // registry does create its storage, as the last check shows.
    registry.view<Position>(exclude<Velocity, Hidden>).each([&](Position& p) { positions.push_back(p.x); });

    EXPECT_EQ(seen, (std::vector<QvEntity>{entities[5], entities[1]}));
    EXPECT_EQ(positions, (std::vector<int>{4, 2, 0}));
    EXPECT_NE(registry.findStorage<Hidden>(), nullptr);
}

TEST_F(Views, QueriesOnAView) {
    auto view = registry.view<Position, Velocity>(exclude<Frozen>);

    // The hint is an upper bound: it counts the three Velocity entries and does not subtract
    // entity 3, which the exclusion filters out. The walk itself yields two entities.
    EXPECT_EQ(view.size_hint(), 3u);
    EXPECT_EQ(view.front(), entities[5]);
    EXPECT_TRUE(view.contains(entities[1]));
    EXPECT_FALSE(view.contains(entities[3]));
    EXPECT_FALSE(view.contains(entities[2]));
    EXPECT_EQ(view.get<Velocity>(entities[1]).dx, 10);
    auto [p, v] = view.get<Position, Velocity>(entities[5]);
    EXPECT_EQ(p.x + v.dx, 55);
    EXPECT_THROW(view.get<Velocity>(entities[2]), std::out_of_range);
    EXPECT_EQ(registry.view<Hidden>().front(), QvNull);
}

TEST_F(Views, ConstRegistryViewsDoNotCreateStorages) {
    const Registry& readOnly = registry;
    int sum = 0;
    readOnly.view<Position>().each([&](const Position& p) { sum += p.x; });
    // A const registry cannot create the Hidden storage, so the view has to cope without it and
    // acts as an empty range.
    auto missing = readOnly.view<Position, Hidden>();

    EXPECT_EQ(sum, 15);
    EXPECT_EQ(missing.begin(), missing.end());
    EXPECT_EQ(missing.size_hint(), 0u);
    EXPECT_EQ(registry.findStorage<Hidden>(), nullptr);
}

TEST_F(Views, RemovingTheCurrentEntitysComponentsVisitsEveryEntityOnce) {
    std::vector<int> visited;
    registry.view<Position>().each([&](QvEntity e, Position& p) {
        visited.push_back(p.x);
        // Removal moves the last element into the gap. Walking backwards, that element is either
        // the current one or one already visited, so nothing is skipped. The results are sorted
        // because only coverage matters here.
        registry.remove<Position>(e);
    });

    std::sort(visited.begin(), visited.end());
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(registry.storage<Position>().empty());
}

TEST_F(Views, DestroyingTheCurrentEntityDuringARangeLoopIsSafe) {
    // A multiset keeps repeats, so an entity visited twice would show up; a plain set would hide
    // it.
    std::multiset<QvEntity> visited;
    for (const QvEntity e : registry.view<Position, Velocity>()) {
        visited.insert(e);
        registry.destroy(e);
    }

    EXPECT_EQ(visited, (std::multiset<QvEntity>{entities[1], entities[3], entities[5]}));
    EXPECT_EQ(registry.alive(), 3u);
    EXPECT_EQ(registry.storage<Velocity>().size(), 0u);
}

TEST_F(Views, ComponentsAddedDuringTheWalkAreNotVisited) {
    int calls = 0;
    registry.view<Velocity>().each([&](QvEntity) {
        ++calls;
        const QvEntity added = registry.create();
        // New elements are appended behind the backward walk. If they were visited, each would add
        // another and the loop would not end.
        registry.emplace<Velocity>(added);
    });

    EXPECT_EQ(calls, 3);
    EXPECT_EQ(registry.storage<Velocity>().size(), 6u);
}

TEST(StorageIteration, SurvivesRemovalOfUnvisitedElements) {
    Registry registry;
    std::vector<QvEntity> entities;
    for (int i = 0; i < 5; ++i) {
        entities.push_back(registry.create());
        registry.emplace<Position>(entities.back(), i);
    }
    std::vector<QvEntity> seen;
    for (const QvEntity e : registry.storage<Position>()) {
        seen.push_back(e);
        // The second condition lets the removals run once only. Entity 3 is met again after them,
        // and by then entity 0 has lost its Position.
        if (e == entities[3] && registry.all_of<Position>(entities[0])) {
            // Dense order 0 1 2 3 4 becomes 4 3: the walk is now past the end and resumes at the last element,
            // meeting the two moved, already visited entities again.
            registry.remove<Position>(entities[0]);
            registry.remove<Position>(entities[1]);
            registry.remove<Position>(entities[2]);
        }
    }

    EXPECT_EQ(seen, (std::vector<QvEntity>{entities[4], entities[3], entities[3], entities[4]}));
}

} // namespace
