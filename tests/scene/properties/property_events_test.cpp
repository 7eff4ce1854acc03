/*
 * Follows a property event from its source, a write through a block or an event triggered by hand,
 * to the kind object of the entity and then to the gravity counter. The listening kind objects
 * append to one shared log, and each entry carries the counter as it stood at the call, so a
 * single string shows both the delivery and its order. The fixture builds on the base world, adds
 * the kind objects, starts the event and gravity listeners and then makes one entity per kind from
 * the same template. The last test skips the events and asks gravity directly.
 */
#include "property_world.h"

#include "physics/gravity/gravity_fn.h"
#include "scene/archetype_base.h"
#include "scene/property_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the kind objects heard, each line with the gravity counter as it stood at the call.
std::vector<std::string> gHeard;

// Reads the counter at the moment of the call: with the counter at 7, a write to the group's mass
// gives "changed group.mass at 7". The entity needs a name component.
std::string line(const char* slot, QvEntity entity, const std::string& name) {
    return std::string(slot) + " " + QvRegistry.get<QvNameComponent>(entity).value + "." + name + " at " +
           std::to_string(QvGravityFn::dirtyCounter());
}

// As the kinds of the system do: the group reacts to writes, the marker to connections.
class ListeningGroup final : public Quorvel::QvKindArchetype<kGroup> {
public:
    void onPropertyChanged(QvPropertyChangedEvent event) const override {
        // Throws before the log line is written, so a refused write leaves no entry in gHeard.
        if (event.name == "explodes")
            throw std::runtime_error("refused");
        gHeard.push_back(line("changed", event.entity, event.name));
    }
};

class ListeningMarker final : public Quorvel::QvKindArchetype<kMarker> {
public:
    void onPropertyConnected(QvPropertyConnectedEvent event) const override {
        gHeard.push_back(line("connected", event.entity, event.name));
    }
    void onPropertyDisconnected(QvPropertyDisconnectedEvent event) const override {
        gHeard.push_back(line("disconnected", event.entity, event.name));
    }
};

// The "affects" lists steer what gravity counts: "mass" names two states that matter,
// "inputMatrix" one that does not, "twoWays" one of each. "color", "displayType" and "drawShapes"
// affect startState as "mass" does and are still expected to count 0, so the list alone does not
// decide.
constexpr std::string_view kTemplate = R"({"properties": {
    "mass": {"type": "Scalar", "affects": ["startState", "currentState"]},
    "inputMatrix": {"type": "Matrix4", "affects": ["transformState"]},
    "twoWays": {"type": "Scalar", "affects": ["transformState", "startState"]},
    "quiet": {"type": "Scalar"},
    "color": {"type": "Color", "default": [1, 1, 1], "affects": ["startState"]},
    "displayType": {"type": "Enum", "affects": ["startState"]},
    "drawShapes": {"type": "Boolean", "affects": ["startState"]},
    "explodes": {"type": "Scalar", "affects": ["startState"]},
    "startState": {"type": "Integer", "writable": false}
}})";

class PropertyEventsTest : public PropertyTest::World {
protected:
    void SetUp() override {
        World::SetUp();
        // The log is a global and outlives each test, so entries of the test before have to go.
        gHeard.clear();
        auto& archetypes = QvGlobals->ctx().emplace<Quorvel::QvArchetypeRegistry>();
        archetypes.add(kGroup, new ListeningGroup);
        archetypes.add(kMarker, new ListeningMarker);
        // Solver and note get the plain kind object, whose slots are the defaults; their writes
        // leave nothing in the log.
        archetypes.add(kSolver, new Quorvel::QvKindArchetype<kSolver>);
        archetypes.add(kNote, new Quorvel::QvKindArchetype<kNote>);
        ASSERT_EQ(Quorvel::Event::init(), kSuccess);
        ASSERT_EQ(QvGravityFn::init(), kSuccess);
        group = make(kTemplate, "group", kGroup);
        marker = make(kTemplate, "marker", kMarker);
        solver = make(kTemplate, "solver", kSolver);
        note = make(kTemplate, "note", kNote);
    }

    QvEntity group{QvNull};
    QvEntity marker{QvNull};
    QvEntity solver{QvNull};
    QvEntity note{QvNull};
};

TEST_F(PropertyEventsTest, AGroupWriteReachesTheGroupObjectOnceThenGravity) {
    const auto before = QvGravityFn::dirtyCounter();
    block(group).setScalar("mass", 2.0);
    // The entry holds the old counter value, so the kind object ran before gravity raised it; a
    // second delivery would add a second element.
    EXPECT_THAT(gHeard, ElementsAre("changed group.mass at " + std::to_string(before)));
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before + 1);
}

TEST_F(PropertyEventsTest, KindsThatKeepTheDefaultsHearNothingButGravityIsStillTold) {
    const auto before = QvGravityFn::dirtyCounter();
    block(solver).setScalar("mass", 2.0);
    block(note).setScalar("mass", 2.0);
    // Gravity is told of every write but counts only markers and groups.
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before);

    // The marker listens to connections, not to writes, so the log stays empty while the counter
    // rises by one.
    block(marker).setScalar("mass", 1.0);
    EXPECT_THAT(gHeard, IsEmpty());
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before + 1);
}

TEST_F(PropertyEventsTest, InitTwiceStillDeliversEachEventOnce) {
    // SetUp has already called init once. Were the listeners added again, this one write would log
    // two entries.
    ASSERT_EQ(Quorvel::Event::init(), kSuccess);
    const auto before = QvGravityFn::dirtyCounter();
    block(group).setScalar("mass", 2.0);
    EXPECT_EQ(gHeard.size(), 1u);
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before + 1);
}

TEST_F(PropertyEventsTest, ConnectionsReachTheirOwnSlotsWithTheDestination) {
    const auto before = QvGravityFn::dirtyCounter();
    events().trigger(QvPropertyConnectedEvent{marker, "inputMatrix"});
    events().trigger(QvPropertyDisconnectedEvent{marker, "inputMatrix"});
    EXPECT_THAT(gHeard, ElementsAre("connected marker.inputMatrix at " + std::to_string(before),
                                    "disconnected marker.inputMatrix at " + std::to_string(before)));
    // The matrix affects only the transform state, which no gravity result depends on.
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before);
    // A connection counts for gravity as a write does, by the property it arrives at: "mass"
    // raises the counter by one.
    events().trigger(QvPropertyConnectedEvent{group, "mass"});
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before + 1);
}

TEST_F(PropertyEventsTest, EntitiesThatAreNotValidReachOnlyGravity) {
    // Three ways of not being valid: flagged as removed but still in the registry, destroyed with
    // its handle kept, and null. None may reach a kind object or raise the counter.
    QvRegistry.get<QvRemovedComponent>(group).value = true;
    const QvEntity gone = make(kTemplate, "gone", kGroup);
    QvRegistry.destroy(gone);
    const auto before = QvGravityFn::dirtyCounter();
    events().trigger(QvPropertyChangedEvent{group, "mass"});
    events().trigger(QvPropertyChangedEvent{gone, "mass"});
    events().trigger(QvPropertyChangedEvent{QvNull, "mass"});
    EXPECT_THAT(gHeard, IsEmpty());
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before);
}

TEST_F(PropertyEventsTest, AnObjectsExceptionReachesTheWriterBeforeTheNodeIsDirtied) {
    // Cleaned first, so that the last check tells whether this write dirtied the node.
    graph().setClean(node(group, "explodes"));
    EXPECT_THROW(block(group).setScalar("explodes", 1.0), std::runtime_error);
    // The value is stored before the event goes out and is not rolled back when the kind object
    // throws.
    EXPECT_EQ(block(group).getScalar("explodes"), 1.0);
    EXPECT_FALSE(graph().isDirty(node(group, "explodes")));
}

TEST_F(PropertyEventsTest, GravityCountsOnlyEditsThatCanChangeItsResults) {
    // A marker with no property block: gravity has to cope with the absent block and count
    // nothing.
    const QvEntity withoutBlock = bare("plain", kMarker);
    const struct {
        QvEntity entity;
        const char* property;
        std::uint64_t raised;
    } cases[] = {
        {marker, "mass", 1},    {group, "mass", 1},   {marker, "twoWays", 1},     {marker, "inputMatrix", 0},
        {marker, "quiet", 0},   {marker, "color", 0}, {marker, "displayType", 0}, {marker, "drawShapes", 0},
        {marker, "missing", 0}, {solver, "mass", 0},  {note, "mass", 0},          {withoutBlock, "mass", 0},
        {QvNull, "mass", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        // Read anew for each row, so a row that raises the counter does not disturb the next.
        const auto before = QvGravityFn::dirtyCounter();
        QvGravityFn::markDirty(c.entity, c.property);
        EXPECT_EQ(QvGravityFn::dirtyCounter(), before + c.raised);
    }
    // The same marker and property counted 1 in the table; the removed flag alone turns that into
    // 0.
    QvRegistry.get<QvRemovedComponent>(marker).value = true;
    const auto before = QvGravityFn::dirtyCounter();
    QvGravityFn::markDirty(marker, "mass");
    EXPECT_EQ(QvGravityFn::dirtyCounter(), before);
}

} // namespace
