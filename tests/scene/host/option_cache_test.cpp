// Options by name through the default host: start-up values, round trips, the separate name spaces of the four
// types, names that collide with a known option's hash, and the notification that follows every write.
#include "scene/host/host.h"
#include "scene/host/option_cache.h"
#include "scene/context.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

using namespace Quorvel;

namespace {

// Each test starts from a newly built option cache and context record. The listener collects the
// names of announced options in order, which lets the tests check both whether a write was
// announced and how often.
class Options : public ::testing::Test {
protected:
    void SetUp() override {
        auto& ctx = QvGlobals->ctx();
        ctx.insert_or_assign<QvOptionCache>();
        ctx.insert_or_assign<QvContext>();
        ctx.emplace<Ecs::Dispatcher>();
        connection = ctx.get<Ecs::Dispatcher>().sink<QvOptionSetEvent>().connect(
            [this](const QvOptionSetEvent& event) { events.push_back(event.name); });
    }
    // The handler captures this fixture while the dispatcher stays in the global context, so a
    // connection left open would call into a destroyed object.
    void TearDown() override { connection.release(); }

    QvOptionCache& cache() { return QvGlobals->ctx().get<QvOptionCache>(); }
    QvContext& context() { return QvGlobals->ctx().get<QvContext>(); }

    Host::DefaultHostInterface host;
    std::vector<std::string> events;
    Ecs::Connection connection;
};

// The case structs pair an option's name with the value it must have before anything is written.
struct BooleanCase {
    const char* name;
    bool startValue;
};
struct IntegerCase {
    const char* name;
    int startValue;
};
struct ScalarCase {
    const char* name;
    double startValue;
};
struct StringCase {
    const char* name;
    const char* startValue;
};

// The four tables are a sample of the known options. Pairs such as modePinned and modePinned2
// differ only in their last character but start with different values, so a lookup that matched on
// a prefix would be caught.
const BooleanCase kBooleans[] = {
    {"altFreeNavigation", true}, {"autoKey", false},     {"drawMarkers", true},    {"drawBackground", false},
    {"modePinned", true},        {"modePinned2", false}, {"timelineFollow", true}, {"webTutorialSeen", false},
};
const IntegerCase kIntegers[] = {
    {"activeSceneSlot", 0},   {"evaluationMode", 1},     {"evaluatorHint", 1}, {"gizmoRotateAxis", 7},
    {"maxFrames", 9999},      {"maxFrames2", 999999},    {"showHints", -1},    {"outputResolutionWidth", 1280},
    {"startMenuHeight", 541}, {"timelineTweenStyle", 0},
};
const ScalarCase kScalars[] = {
    {"backgroundBlurFactor", 0.5},
    {"drawForceScale", 0.2},
    {"gizmoDropFlickStiffness", 0.0},
    {"hardEdgeDegrees", 50.0},
    {"lightSpecularStrength", 0.05},
    {"timelineFrameWidth", 16.0},
    {"uiScale", 1.0},
};
const StringCase kStrings[] = {
    {"currentWorkspace", "Keyframing"},
    {"sceneSlot1", "manikin.qvl"},
    {"lastSavedFile", ""},
    {"scenesFolder", ""},
    {"userHotkeys", ""},
};

TEST_F(Options, KnownOptionsStartWithTheirDefaultsWhateverDefaultTheCallerGives) {
    for (const auto& c : kBooleans)
        EXPECT_EQ(host.getBooleanOption(c.name, !c.startValue), c.startValue) << c.name;
    for (const auto& c : kIntegers)
        EXPECT_EQ(host.getIntegerOption(c.name, 5), c.startValue) << c.name;
    for (const auto& c : kScalars)
        EXPECT_EQ(host.getScalarOption(c.name, -3.5), c.startValue) << c.name;
    for (const auto& c : kStrings)
        EXPECT_EQ(host.getStringOption(c.name, "fallback"), c.startValue) << c.name;
}

TEST_F(Options, KnownOptionsReadBackWhatWasWrittenAndReachTheirFields) {
    for (const auto& c : kBooleans) {
        // The flipped value is written and the old one is passed as the default, so a lost write
        // and a missed lookup both give the wrong answer.
        host.setBooleanOption(c.name, !c.startValue);
        EXPECT_EQ(host.getBooleanOption(c.name, c.startValue), !c.startValue) << c.name;
    }
    for (const auto& c : kIntegers) {
        host.setIntegerOption(c.name, c.startValue + 17);
        EXPECT_EQ(host.getIntegerOption(c.name, 0), c.startValue + 17) << c.name;
    }
    for (const auto& c : kScalars) {
        // Doubling alone would leave an option that starts at 0.0 unchanged; the added 0.25 moves
        // it too. For uiScale the result is 1.0 * 2.0 + 0.25 = 2.25, which is checked again below
        // on the field.
        host.setScalarOption(c.name, c.startValue * 2.0 + 0.25);
        EXPECT_EQ(host.getScalarOption(c.name, 0.0), c.startValue * 2.0 + 0.25) << c.name;
    }
    for (const auto& c : kStrings) {
        host.setStringOption(c.name, std::string(c.name) + " written");
        EXPECT_EQ(host.getStringOption(c.name, ""), std::string(c.name) + " written") << c.name;
    }
    // Hot readers read the fields directly, so a write by name must land there and not in a map.
    EXPECT_EQ(cache().maxFrames2, 999999 + 17);
    EXPECT_FALSE(cache().drawMarkers);
    EXPECT_EQ(cache().uiScale, 2.25);
    EXPECT_EQ(cache().currentWorkspace, "currentWorkspace written");
    // Had a known name slipped through to the maps used for unknown names, reading it back by name
    // could still succeed; the empty maps rule that out.
    EXPECT_TRUE(cache().booleanOptions.empty());
    EXPECT_TRUE(cache().integerOptions.empty());
    EXPECT_TRUE(cache().scalarOptions.empty());
    EXPECT_TRUE(cache().stringOptions.empty());
}

// Which of the four typed lookups reach a field for the name: the field's address, or null.
struct Reached {
    const void* boolean;
    const void* integer;
    const void* scalar;
    const void* string;
};

// Asks for the same name once per type. A known option should answer in one slot and give null in
// the other three.
Reached reached(QvOptionCache& cache, std::string_view name) {
    using Quorvel::Options::findKnown;
    return {findKnown<bool>(cache, name), findKnown<std::int32_t>(cache, name), findKnown<double>(cache, name),
            findKnown<std::string>(cache, name)};
}

// Builds the expected answer: the field's address in the slot of its own type and null elsewhere.
// For an int32 option that is {null, field, null, null}.
template <class Type> Reached only(const void* field) {
    return {std::is_same_v<Type, bool> ? field : nullptr, std::is_same_v<Type, std::int32_t> ? field : nullptr,
            std::is_same_v<Type, double> ? field : nullptr, std::is_same_v<Type, std::string> ? field : nullptr};
}

// Compares addresses, not values, so a name that reached a different field holding an equal value
// is still a mismatch.
bool operator==(const Reached& a, const Reached& b) {
    return a.boolean == b.boolean && a.integer == b.integer && a.scalar == b.scalar && a.string == b.string;
}

TEST_F(Options, EveryKnownOptionReachesItsOwnFieldAndOnlyThroughItsType) {
    // Counts the expansions of the macro below. The fixed total makes adding or removing a known
    // option a deliberate change, since this number must then change as well.
    std::size_t count = 0;
// Expanded once for each entry of the option list: #option supplies the name to look up and
// &cache().option the field it must reach. Further arguments of an entry are accepted and ignored.
#define QV_CHECK_OPTION(Type, option, ...)                                                                             \
    EXPECT_TRUE(reached(cache(), #option) == only<Type>(&cache().option)) << #option;                                  \
    ++count;
    QV_KNOWN_OPTIONS(QV_CHECK_OPTION)
#undef QV_CHECK_OPTION
    EXPECT_EQ(count, 147u);
}

TEST_F(Options, UnknownNamesUseTheCallersDefaultUntilWrittenAndEachTypeIsItsOwnNameSpace) {
    EXPECT_EQ(host.getScalarOption("myScriptValue", 2.5), 2.5);
    host.setScalarOption("myScriptValue", 7.0);
    EXPECT_EQ(host.getScalarOption("myScriptValue", 2.5), 7.0);
    // Repeated with another default to show that, once written, the stored value wins over
    // whatever the caller passes.
    EXPECT_EQ(host.getScalarOption("myScriptValue", -1.0), 7.0);
    // The name now exists as a scalar only, so asking for an integer still yields the caller's
    // default.
    EXPECT_EQ(host.getIntegerOption("myScriptValue", 3), 3);
    EXPECT_EQ(cache().scalarOptions.at("myScriptValue"), 7.0);

    host.setStringOption("", "empty names are names too");
    EXPECT_EQ(host.getStringOption("", "none"), "empty names are names too");
    EXPECT_EQ(host.getBooleanOption("", true), true);
}

TEST_F(Options, AKnownNameWrittenThroughAnotherTypeLandsInThatTypesMap) {
    // Set to something other than what the integer field stands for, so that the copy made by the
    // notification becomes visible.
    context().evaluatorHint = QvEvaluatorHint::kQuorvel;
    host.setBooleanOption("evaluatorHint", false);

    // Known names are known per type: as a boolean this one has no field, so the value goes to the
    // boolean map and the integer field keeps its 1.
    EXPECT_EQ(cache().booleanOptions.at("evaluatorHint"), false);
    EXPECT_EQ(host.getIntegerOption("evaluatorHint", 9), 1);
    // The notification still copies the integer field, which differs from the record's start-up value.
    EXPECT_EQ(context().evaluatorHint, QvEvaluatorHint::kHost);
    EXPECT_EQ(events, std::vector<std::string>{"evaluatorHint"});
}

// Each name was searched for so that its FNV-1a hash equals the known option's: the hash alone would alias them.
struct CollisionCase {
    // An unknown name that a script might use, and the known option whose hash it shares. The two
    // pairs cover an integer and a boolean option.
    const char* collidingName;
    const char* knownName;
};
const CollisionCase kCollisions[] = {
    {"scriptOptionabfKVLD", "evaluatorHint"},
    {"scriptOptionaeeQlxe", "drawMarkers"},
};

TEST(OptionHash, IsThe32BitFnv1a) {
    // Pins the exact hash function, because the colliding names further down collide only under
    // this one.
    EXPECT_EQ(Quorvel::Options::hash(""), 0x811c9dc5u);
    EXPECT_EQ(Quorvel::Options::hash("a"), 0xe40c292cu);
    EXPECT_EQ(Quorvel::Options::hash("foobar"), 0xbf9cf968u);
}

TEST_F(Options, ANameWhoseHashEqualsAKnownOptionsIsStillAnUnknownName) {
    for (const auto& c : kCollisions)
        ASSERT_EQ(Quorvel::Options::hash(c.collidingName), Quorvel::Options::hash(c.knownName)) << c.collidingName;

    // The known option starts at 1, so a lookup that trusted the hash alone would overwrite it
    // with 0. The value must go to the map under its full name instead.
    host.setIntegerOption("scriptOptionabfKVLD", 0);
    EXPECT_EQ(cache().evaluatorHint, 1);
    EXPECT_EQ(cache().integerOptions.at("scriptOptionabfKVLD"), 0);
    EXPECT_EQ(host.getIntegerOption("scriptOptionabfKVLD", 5), 0);
    EXPECT_EQ(host.getIntegerOption("evaluatorHint", 5), 1);

    // drawMarkers starts as true, so getting the caller's false back shows that its field was not
    // reached.
    EXPECT_EQ(host.getBooleanOption("scriptOptionaeeQlxe", false), false);
    host.setBooleanOption("scriptOptionaeeQlxe", false);
    EXPECT_TRUE(cache().drawMarkers);
}

TEST_F(Options, EveryWriteIsAnnouncedOnceEvenWithAnUnchangedValue) {
    // The option already starts as true, so even this first write changes nothing and must still
    // be announced.
    host.setBooleanOption("drawMarkers", true);
    host.setBooleanOption("drawMarkers", true);
    host.setIntegerOption("gizmoAxis", 3);
    host.setScalarOption("scale", 2.0);
    host.setStringOption("lastVersion", "1");
    host.setStringOption("notAnOption", "x");
    EXPECT_EQ(events, (std::vector<std::string>{"drawMarkers", "drawMarkers", "gizmoAxis", "scale", "lastVersion",
                                                "notAnOption"}));
    // Reads announce nothing.
    host.getBooleanOption("drawMarkers", false);
    EXPECT_EQ(events.size(), 6u);
}

TEST_F(Options, TheTwoEvaluationOptionsReachTheContextRecordBeforeListenersRun) {
    // Starts at a value that the write below does not produce, so kOff can only come from the
    // listener having run and read the updated record.
    QvEvaluatorHint seenByListener = QvEvaluatorHint::kQuorvel;
    auto listener = QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvOptionSetEvent>().connect(
        [&](const QvOptionSetEvent&) { seenByListener = context().evaluatorHint; });

    host.setIntegerOption("evaluatorHint", 0);
    EXPECT_EQ(cache().evaluatorHint, 0);
    EXPECT_EQ(context().evaluatorHint, QvEvaluatorHint::kOff);
    // If the record were updated after the listeners, the listener would have seen the earlier
    // hint instead of kOff.
    EXPECT_EQ(seenByListener, QvEvaluatorHint::kOff);

    host.setIntegerOption("evaluationMode", 0);
    EXPECT_EQ(context().evaluationMode, 0);
    EXPECT_EQ(events, (std::vector<std::string>{"evaluatorHint", "evaluationMode"}));

    // Other options leave the record alone.
    context().evaluationMode = 1;
    // The evaluationMode option itself still holds 0 from above while the record was just set to
    // 1. Copying the options into the record on every write would turn it back to 0.
    host.setIntegerOption("maxFrames", 12);
    EXPECT_EQ(context().evaluationMode, 1);
    // The lambda refers to a local variable, so it must be disconnected before the test returns.
    listener.release();
}

} // namespace
