// The orderings the scene relies on: dense storages iterated newest first, swap-and-pop, the lead storage of a
// view, and the storage order of destroy and clear.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using Quorvel::Ecs::Registry;

struct Position {
    float x{0};
};
struct Velocity {
    float dx{0};
};
struct Mass {
    float kg{1};
};

// Four entities named a, b, c, d, and a log that listeners write into.
struct World {
    // Declared first because members are initialised in declaration order and the entities below
    // are created from it.
    Registry registry;
    // A braced list is evaluated from left to right, so a, b, c and d get the indices 0 to 3.
    std::array<QvEntity, 4> entity{registry.create(), registry.create(), registry.create(), registry.create()};
    QvEntity a = entity[0], b = entity[1], c = entity[2], d = entity[3];
    std::vector<std::string> log;

    // Compares whole handles, version included, so a destroyed entity keeps its letter while a
    // later handle on the same index gives "?".
    std::string name(QvEntity e) const {
        for (std::size_t i = 0; i < entity.size(); ++i) {
            if (entity[i] == e) {
                return std::string(1, static_cast<char>('a' + i));
            }
        }
        return "?";
    }

    // Keeps the order in which the range yields its entities, which is what the cases compare.
    template <class Range> std::vector<std::string> names(const Range& range) const {
        std::vector<std::string> out;
        for (const QvEntity e : range) {
            out.push_back(name(e));
        }
        return out;
    }

    // Connecting a listener also creates the storage of T, so the order of these calls in a case
    // fixes the creation order of the storages.
    template <class T> void logDestroy(const std::string& label) {
        registry.on_destroy<T>().connect(
            [this, label](Registry&, QvEntity e) { log.push_back(label + ":" + name(e)); });
    }
};

struct OrderingCase {
    const char* name;
    std::function<std::vector<std::string>(World&)> run;
    std::vector<std::string> expected;
};

// Each case starts from a fresh World and returns the sequence it observed. Storages are written
// below as arrays in slot order, oldest first; iteration runs from the last slot to the first, so
// the expected lists read those arrays backwards.
const OrderingCase kCases[] = {
    {"StorageIteratesNewestFirst",
     [](World& w) {
         for (QvEntity e : w.entity) {
             w.registry.emplace<Position>(e);
         }
         return w.names(w.registry.storage<Position>());
     },
     {"d", "c", "b", "a"}},
    {"RemovalMovesTheLastIntoTheHole",
     [](World& w) {
         for (QvEntity e : w.entity) {
             w.registry.emplace<Position>(e);
         }
         // From [a, b, c, d], d moves into the slot of b and leaves [a, d, c], which reads
         // backwards as c, d, a.
         w.registry.remove<Position>(w.b);
         return w.names(w.registry.storage<Position>());
     },
     {"c", "d", "a"}},
    {"RemovingTheNewestOnlyShortens",
     [](World& w) {
         for (QvEntity e : w.entity) {
             w.registry.emplace<Position>(e);
         }
         // The last slot has nothing to move into it, so the others keep their places.
         w.registry.remove<Position>(w.d);
         return w.names(w.registry.storage<Position>());
     },
     {"c", "b", "a"}},
    {"ReaddingAppends",
     [](World& w) {
         for (QvEntity e : w.entity) {
             w.registry.emplace<Position>(e);
         }
         w.registry.remove<Position>(w.b);
         // Removing b leaves [a, d, c], and adding it again appends it: [a, d, c, b]. It does not
         // get its old slot back.
         w.registry.emplace<Position>(w.b);
         return w.names(w.registry.storage<Position>());
     },
     {"b", "c", "d", "a"}},
    {"DestroyMovesTheLastEntityOfEachStorage",
     [](World& w) {
         for (QvEntity e : w.entity) {
             w.registry.emplace<Position>(e);
         }
         // Destroying an entity closes the hole in the same way as removing the component does.
         w.registry.destroy(w.b);
         return w.names(w.registry.storage<Position>());
     },
     {"c", "d", "a"}},
    {"ViewWalksTheSmallerStorageBackwards",
     [](World& w) {
         for (QvEntity e : w.entity) {
             w.registry.emplace<Position>(e);
         }
         // Velocity holds [c, a] against four positions, so it leads the walk although it is
         // listed second. Read backwards it gives a, c.
         w.registry.emplace<Velocity>(w.c);
         w.registry.emplace<Velocity>(w.a);
         return w.names(w.registry.view<Position, Velocity>());
     },
     {"a", "c"}},
    {"ViewOnATieWalksTheFirstListedStorage",
     [](World& w) {
         // Position becomes [b, c] and Velocity [c, b]. Both have two entries, so the type listed
         // first leads: c, b for the first view and b, c for the second.
         w.registry.emplace<Position>(w.b);
         w.registry.emplace<Position>(w.c);
         w.registry.emplace<Velocity>(w.c);
         w.registry.emplace<Velocity>(w.b);
         std::vector<std::string> out = w.names(w.registry.view<Position, Velocity>());
         for (const std::string& n : w.names(w.registry.view<Velocity, Position>())) {
             out.push_back(n);
         }
         return out;
     },
     {"c", "b", "b", "c"}},
    {"ViewEachFollowsTheSameWalk",
     [](World& w) {
         for (QvEntity e : w.entity) {
             w.registry.emplace<Velocity>(e);
         }
         // Position becomes [b, d, a] and is the smaller storage, so each walks it backwards just
         // as a range loop would.
         w.registry.emplace<Position>(w.b);
         w.registry.emplace<Position>(w.d);
         w.registry.emplace<Position>(w.a);
         std::vector<std::string> out;
         w.registry.view<Velocity, Position>().each([&](QvEntity e) { out.push_back(w.name(e)); });
         return out;
     },
     {"a", "d", "b"}},
    {"DestroyVisitsStoragesInReverseCreationOrder",
     [](World& w) {
         // The storages are created in the order Position, Velocity, Mass; the components are added the other way.
         w.logDestroy<Position>("Position");
         w.logDestroy<Velocity>("Velocity");
         w.logDestroy<Mass>("Mass");
         w.registry.emplace<Mass>(w.a);
         w.registry.emplace<Velocity>(w.a);
         w.registry.emplace<Position>(w.a);
         w.registry.destroy(w.a);
         return w.log;
     },
     {"Mass:a", "Velocity:a", "Position:a"}},
    {"DestroySkipsStoragesWithoutTheEntity",
     [](World& w) {
         w.logDestroy<Position>("Position");
         w.logDestroy<Velocity>("Velocity");
         w.logDestroy<Mass>("Mass");
         w.registry.emplace<Position>(w.a);
         w.registry.emplace<Mass>(w.a);
         // Gives Velocity an entry for another entity, so its storage is not empty and still must
         // not report a.
         w.registry.emplace<Velocity>(w.b);
         w.registry.destroy(w.a);
         return w.log;
     },
     {"Mass:a", "Position:a"}},
    {"ClearVisitsStoragesBackwardsEachNewestFirst",
     [](World& w) {
         w.logDestroy<Position>("Position");
         w.logDestroy<Velocity>("Velocity");
         w.registry.emplace<Position>(w.a);
         w.registry.emplace<Position>(w.c);
         // Velocity becomes [b, a, d] and was created after Position, so it is emptied first as d,
         // a, b. Position, holding [a, c], follows as c, a.
         w.registry.emplace<Velocity>(w.b);
         w.registry.emplace<Velocity>(w.a);
         w.registry.emplace<Velocity>(w.d);
         w.registry.clear();
         return w.log;
     },
     {"Velocity:d", "Velocity:a", "Velocity:b", "Position:c", "Position:a"}},
    {"ClearOfChosenTypesFollowsTheGivenOrder",
     [](World& w) {
         w.logDestroy<Position>("Position");
         w.logDestroy<Velocity>("Velocity");
         w.registry.emplace<Position>(w.a);
         w.registry.emplace<Velocity>(w.b);
         // With the types named, their order in the call counts. A clear without types would visit
         // Velocity first.
         w.registry.clear<Position, Velocity>();
         return w.log;
     },
     {"Position:a", "Velocity:b"}},
    {"EachVisitsLiveEntitiesFromTheHighestIndexDown",
     [](World& w) {
         // Leaves a gap at index 2 that the walk has to skip.
         w.registry.destroy(w.c);
         std::vector<std::string> out;
         w.registry.each([&](QvEntity e) { out.push_back(w.name(e)); });
         return out;
     },
     {"d", "b", "a"}},
};

class Ordering : public ::testing::TestWithParam<OrderingCase> {};

TEST_P(Ordering, MatchesTheExpectedSequence) {
    World world;
    EXPECT_EQ(GetParam().run(world), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Registry, Ordering, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OrderingCase>& info) { return info.param.name; });

TEST(Ordering, DestroyListenerStillReadsTheComponent) {
    Registry registry;
    const QvEntity e = registry.create();
    registry.emplace<Position>(e, 4.5f);
    // No component holds this value, so it would show that the listener did not run.
    float seen = -1;
    bool present = false;
    // The listener runs before the component is taken out, so it can still query and read it.
    // Removing first would make get throw here.
    registry.on_destroy<Position>().connect([&](Registry& r, QvEntity x) {
        present = r.all_of<Position>(x);
        seen = r.get<Position>(x).x;
    });

    registry.destroy(e);

    EXPECT_TRUE(present);
    EXPECT_EQ(seen, 4.5f);
    EXPECT_TRUE(registry.storage<Position>().empty());
}

TEST(Ordering, ClearReleasesEveryEntityWithANewVersion) {
    Registry registry;
    std::vector<QvEntity> before;
    for (int i = 0; i < 5; ++i) {
        before.push_back(registry.create());
        registry.emplace<Position>(before.back());
    }
    // Puts index 1 one version ahead of the others, so the checks below can tell that each slot
    // advances its own version.
    registry.destroy(before[1]);
    const QvEntity reused = registry.create();
    ASSERT_EQ(reused, Quorvel::Ecs::makeEntity(1, 1));

    registry.clear();

    EXPECT_EQ(registry.alive(), 0u);
    EXPECT_TRUE(registry.storage<Position>().empty());
    // Clearing also ends the entities, so handles taken before it no longer validate.
    EXPECT_FALSE(registry.valid(reused));
    // Released from the highest index down, so the lowest comes back first.
    EXPECT_EQ(registry.create(), Quorvel::Ecs::makeEntity(0, 1));
    // Index 1 was live at version 1 and therefore comes back at version 2, while its neighbours go
    // from 0 to 1.
    EXPECT_EQ(registry.create(), Quorvel::Ecs::makeEntity(1, 2));
    EXPECT_EQ(registry.create(), Quorvel::Ecs::makeEntity(2, 1));
}

} // namespace
