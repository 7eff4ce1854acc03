// Registry context values: one per type, stable addresses, destruction in reverse creation order.
#include "foundation/registry/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Quorvel::Ecs;

// It has no constructor, so the arguments of emplace have to initialise the fields in declaration
// order.
struct Settings {
    std::string name;
    int level{0};
};

struct Mode {
    int value{1};
};

// Each N makes a distinct type, which gives the context as many separate entries as a test needs.
template <int N> struct Slot { int value{N}; };

// Records its own destruction in a shared log.
struct Noisy {
    // Shared ownership keeps the log alive for the destructor and lets the test read it after the
    // context is gone.
    std::shared_ptr<std::vector<std::string>> log;
    std::string name;
    Noisy(std::shared_ptr<std::vector<std::string>> l, std::string n) : log(std::move(l)), name(std::move(n)) {}
    // Deleting the copy also suppresses the implicit move, so the context has to build the value
    // in place. A moved-from temporary would otherwise reach the destructor with a null log.
    Noisy(const Noisy&) = delete;
    ~Noisy() { log->push_back(name); }
};
// The three derived types differ only in identity, because a context holds one value per type.
struct First : Noisy {
    using Noisy::Noisy;
};
struct Second : Noisy {
    using Noisy::Noisy;
};
struct Third : Noisy {
    using Noisy::Noisy;
};

TEST(Context, EmplaceBuildsAggregatesAndReturnsAnExistingValueUntouched) {
    Context context;
    Settings& created = context.emplace<Settings>("scene", 3);

    // The new arguments are dropped because a value already exists.
    Settings& again = context.emplace<Settings>("other", 9);

    EXPECT_EQ(&again, &created);
    EXPECT_EQ(again.name, "scene");
    EXPECT_EQ(again.level, 3);
}

TEST(Context, GetOfAMissingTypeThrowsNamingIt) {
    Context context;
    try {
        context.get<Settings>();
        // Without this line the test would pass when get returns normally.
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_NE(std::string(error.what()).find("Settings"), std::string::npos) << error.what();
    }
    const Context& readOnly = context;
    EXPECT_THROW(readOnly.get<Mode>(), std::out_of_range);
    // A lookup through a const context answers null for an absent type, where get throws.
    EXPECT_EQ(readOnly.find<Mode>(), nullptr);
    EXPECT_FALSE(readOnly.contains<Mode>());
}

TEST(Context, ValuesKeepTheirAddressesWhileOthersAreAdded) {
    Context context;
    Mode& mode = context.emplace<Mode>(5);
    context.emplace<Slot<1>>();
    context.emplace<Slot<2>>();
    context.emplace<Slot<3>>();
    context.emplace<Slot<4>>();
    context.emplace<Settings>();
    // Erasing an entry that lies between others must not shift the ones that remain.
    context.erase<Slot<2>>();

    EXPECT_EQ(&context.get<Mode>(), &mode);
    // The const-qualified type finds the same entry as the plain type.
    EXPECT_EQ(context.find<const Mode>(), &mode);
    EXPECT_EQ(mode.value, 5);
    EXPECT_EQ(context.get<Slot<4>>().value, 4);
}

TEST(Context, InsertOrAssignReplacesTheValueInPlace) {
    Context context;
    Settings& created = context.insert_or_assign<Settings>("a", 1);

    Settings& assigned = context.insert_or_assign<Settings>("b", 2);

    // The same address means that references taken before the assignment stay valid and see the
    // new value.
    EXPECT_EQ(&assigned, &created);
    EXPECT_EQ(assigned.name, "b");
    EXPECT_EQ(assigned.level, 2);
}

TEST(Context, EraseDestroysTheValueOnce) {
    Context context;
    auto log = std::make_shared<std::vector<std::string>>();
    context.emplace<First>(log, "first");

    EXPECT_TRUE(context.erase<First>());
    // The second call finds nothing and reports false, and the log below shows that no second
    // destructor ran.
    EXPECT_FALSE(context.erase<First>());
    EXPECT_FALSE(context.contains<First>());
    EXPECT_EQ(*log, (std::vector<std::string>{"first"}));
}

TEST(Context, DestroysValuesInReverseCreationOrder) {
    auto log = std::make_shared<std::vector<std::string>>();
    {
        // The inner scope ends the registry's life before the log is checked.
        Registry registry;
        // Created in an order unrelated to the types' identifiers.
        registry.ctx().emplace<Third>(log, "third");
        registry.ctx().emplace<First>(log, "first");
        registry.ctx().emplace<Second>(log, "second");
    }
    EXPECT_EQ(*log, (std::vector<std::string>{"second", "first", "third"}));
}

} // namespace
