/*
 * Exercises a property block through its public accessors, on a probe entity whose template holds
 * a property of each valued type. A listener set up by the fixture records every change event
 * along with the dirty state of the property's graph node at that moment, so the tests can tell
 * whether notification came before dirtying. Tests that check events or dirtiness first clean the
 * probe's nodes, because a freshly built probe starts out dirty. The rest covers dynamic
 * properties and their edge to `startState`, log output captured as text, reads with evaluation
 * off, moves of whole blocks and name lookup.
 */
#include "property_world.h"

#include "scene/property_events.h"
#include "scene/text_forms.h"

#include "qvtest/errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using PropertyTest::LogCapture;
using Quorvel::Math::Matrix4;
using Quorvel::Math::Rad;
using Quorvel::Math::Vector3;
using QvTest::errorOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using T = QvPropertyType;

// One property of every valued type, named after it, plus the entity's start state.
constexpr std::string_view kEveryType = R"({"properties": {
    "b": {"type": "Boolean", "default": true, "affects": ["s", "startState"]},
    "i": {"type": "Integer", "default": 3},
    "s": {"type": "Scalar", "default": 1.5},
    "s3": {"type": "Scalar3", "default": [1, 2, 3]},
    "e": {"type": "Enum", "default": 1, "items": [[0, "Off"], [1, "On"]]},
    "c": {"type": "Color", "default": [1, 0.5, 0]},
    "str": {"type": "String"},
    "l": {"type": "Linear", "default": 2},
    "l3": {"type": "Linear3", "default": [4, 5, 6]},
    "a": {"type": "Angular", "default": 0.5},
    "a3": {"type": "Angular3", "default": [0.1, 0.2, 0.3]},
    "m": {"type": "Matrix4"},
    "mesh": {"type": "Mesh"},
    "t": {"type": "Time", "default": 0.25},
    "ent": {"type": "Entity"},
    "ref": {"type": "Reference"},
    "msg": {"type": "Message"},
    "anim": {"type": "Scalar", "animatable": true},
    "prom": {"type": "Scalar", "promoted": true},
    "startState": {"type": "Integer", "default": -1, "writable": false}
}})";

// Pairs names of the template with their types for the refusal test. `anim`, `prom` and
// `startState` are left out, as they would only repeat Scalar and Integer. `msg` has no accessor
// of its own type, so every row of `everyAccessor` must refuse it.
const std::map<std::string, T> kTypedNames = {
    {"b", T::kBoolean},     {"i", T::kInteger},   {"s", T::kScalar},  {"s3", T::kScalar3}, {"e", T::kEnum},
    {"c", T::kColor},       {"str", T::kString},  {"l", T::kLinear},  {"l3", T::kLinear3}, {"a", T::kAngular},
    {"a3", T::kAngular3},   {"m", T::kMatrix4},   {"mesh", T::kMesh}, {"t", T::kTime},     {"ent", T::kEntity},
    {"ref", T::kReference}, {"msg", T::kMessage},
};

// Goes through the type's stream operator, so the expected error and log texts follow whatever
// that operator prints and need no second table of type names.
std::string enumerator(T type) {
    std::ostringstream text;
    text << type;
    return text.str();
}

// One way to read or write a property by name. The same call is aimed at names of every other type
// and at a name the block does not hold.
struct Accessor {
    // Shown in the failure trace; "or" marks the overload that takes a fallback.
    std::string label;
    // The type the accessor insists on, which also appears in the expected error text. The field
    // accessors carry kEnum because a field is just a named value of an Enum.
    T type;
    // A missing name gives the fallback instead of an error.
    bool fallback;
    // Discards whatever a getter returns, since only throwing or not throwing matters here.
    std::function<void(QvPropertyBlock&, std::string_view)> call;
};

// Builds the table by value. The lambdas are generic but end up in a `std::function` with one
// fixed signature, so getters and setters can share a list. A new accessor on the block needs a
// row here, or its refusals go untested.
std::vector<Accessor> everyAccessor() {
    // Captured by copy in the rows that use it, because the table outlives this local.
    QvMesh mesh;
    return {
        {"getProperty", T::kScalar, false, [](auto& b, auto n) { b.getProperty(n, T::kScalar); }},
        {"getBoolean", T::kBoolean, false, [](auto& b, auto n) { b.getBoolean(n); }},
        {"getBoolean or", T::kBoolean, true, [](auto& b, auto n) { b.getBoolean(n, false); }},
        {"getInteger", T::kInteger, false, [](auto& b, auto n) { b.getInteger(n); }},
        {"getInteger or", T::kInteger, true, [](auto& b, auto n) { b.getInteger(n, 0); }},
        {"getScalar", T::kScalar, false, [](auto& b, auto n) { b.getScalar(n); }},
        {"getScalar or", T::kScalar, true, [](auto& b, auto n) { b.getScalar(n, 1.5); }},
        {"getScalar3", T::kScalar3, false, [](auto& b, auto n) { b.getScalar3(n); }},
        {"getScalar3 or", T::kScalar3, true, [](auto& b, auto n) { b.getScalar3(n, {}); }},
        {"getEnum", T::kEnum, false, [](auto& b, auto n) { b.getEnum(n); }},
        {"getEnum or", T::kEnum, true, [](auto& b, auto n) { b.getEnum(n, 0); }},
        {"getField", T::kEnum, false, [](auto& b, auto n) { b.getField(n); }},
        {"getField or", T::kEnum, true, [](auto& b, auto n) { b.getField(n, "none"); }},
        {"getColor", T::kColor, false, [](auto& b, auto n) { b.getColor(n); }},
        {"getColor or", T::kColor, true, [](auto& b, auto n) { b.getColor(n, {}); }},
        {"getString", T::kString, false, [](auto& b, auto n) { b.getString(n); }},
        {"getString or", T::kString, true, [](auto& b, auto n) { b.getString(n, "x"); }},
        {"getLinear", T::kLinear, false, [](auto& b, auto n) { b.getLinear(n); }},
        {"getLinear or", T::kLinear, true, [](auto& b, auto n) { b.getLinear(n, 0.0); }},
        {"getLinear3", T::kLinear3, false, [](auto& b, auto n) { b.getLinear3(n); }},
        {"getLinear3 or", T::kLinear3, true, [](auto& b, auto n) { b.getLinear3(n, {}); }},
        {"getAngular", T::kAngular, false, [](auto& b, auto n) { b.getAngular(n); }},
        {"getAngular or", T::kAngular, true, [](auto& b, auto n) { b.getAngular(n, Rad<double>{}); }},
        {"getAngular3", T::kAngular3, false, [](auto& b, auto n) { b.getAngular3(n); }},
        {"getAngular3 or", T::kAngular3, true, [](auto& b, auto n) { b.getAngular3(n, {}); }},
        {"getMatrix", T::kMatrix4, false, [](auto& b, auto n) { b.getMatrix(n); }},
        {"getMatrix or", T::kMatrix4, true, [](auto& b, auto n) { b.getMatrix(n, Matrix4<double>{}); }},
        {"getMesh", T::kMesh, false, [](auto& b, auto n) { b.getMesh(n); }},
        {"getMesh or", T::kMesh, true, [mesh](auto& b, auto n) { b.getMesh(n, mesh); }},
        {"getTime", T::kTime, false, [](auto& b, auto n) { b.getTime(n); }},
        {"getTime or", T::kTime, true, [](auto& b, auto n) { b.getTime(n, 0.0); }},
        {"getEntity", T::kEntity, false, [](auto& b, auto n) { b.getEntity(n); }},
        {"getEntity or", T::kEntity, true, [](auto& b, auto n) { b.getEntity(n, QvNull); }},
        {"getReference", T::kReference, false, [](auto& b, auto n) { b.getReference(n); }},
        {"getReference or", T::kReference, true, [](auto& b, auto n) { b.getReference(n, nullptr); }},
        {"setBoolean", T::kBoolean, false, [](auto& b, auto n) { b.setBoolean(n, true); }},
        {"setInteger", T::kInteger, false, [](auto& b, auto n) { b.setInteger(n, 1); }},
        {"setScalar", T::kScalar, false, [](auto& b, auto n) { b.setScalar(n, 1.0); }},
        {"setScalar3", T::kScalar3, false, [](auto& b, auto n) { b.setScalar3(n, {}); }},
        {"setEnum", T::kEnum, false, [](auto& b, auto n) { b.setEnum(n, 0); }},
        {"setField", T::kEnum, false, [](auto& b, auto n) { b.setField(n, "On"); }},
        {"setColor", T::kColor, false, [](auto& b, auto n) { b.setColor(n, {}); }},
        {"setString", T::kString, false, [](auto& b, auto n) { b.setString(n, "x"); }},
        {"setLinear", T::kLinear, false, [](auto& b, auto n) { b.setLinear(n, 1.0); }},
        {"setLinear3", T::kLinear3, false, [](auto& b, auto n) { b.setLinear3(n, {}); }},
        {"setAngular", T::kAngular, false, [](auto& b, auto n) { b.setAngular(n, Rad<double>{1.0}); }},
        {"setAngular3", T::kAngular3, false, [](auto& b, auto n) { b.setAngular3(n, {}); }},
        {"setMatrix", T::kMatrix4, false, [](auto& b, auto n) { b.setMatrix(n, Matrix4<double>{}); }},
        {"setMesh", T::kMesh, false, [mesh](auto& b, auto n) { b.setMesh(n, mesh); }},
        {"setTime", T::kTime, false, [](auto& b, auto n) { b.setTime(n, 1.0); }},
        {"setEntity", T::kEntity, false, [](auto& b, auto n) { b.setEntity(n, QvNull); }},
        {"setReference", T::kReference, false, [](auto& b, auto n) { b.setReference(n, nullptr); }},
    };
}

// Gives each test a fresh probe entity and a running record of the change events. The record is
// not limited to the probe: the listener takes every `QvPropertyChangedEvent` and notes the
// property name without the entity.
class PropertyBlockTest : public PropertyTest::World {
protected:
    // The base set-up runs first, as the probe, the event dispatcher and the graph come from it.
    // The listener is connected after the probe is made, so nothing sent while the probe is being
    // built can end up in `seen`.
    void SetUp() override {
        World::SetUp();
        probe = make(kEveryType);
        changes = events().sink<QvPropertyChangedEvent>().connect([this](QvPropertyChangedEvent& event) {
            // Looks at the node while the event is being delivered, not afterwards. A setter that
            // dirtied first and notified second would be recorded as "s dirty" instead of "s
            // clean".
            const bool dirty = graph().isDirty(node(event.entity, event.name));
            seen.push_back(event.name + (dirty ? " dirty" : " clean"));
        });
    }

    // Takes away the dirtiness that nodes have after construction, so that later dirtiness can be
    // put down to the write under test. It covers only properties the probe holds at the time of
    // the call, so a dynamic property has to be added before it.
    void cleanEveryNode() {
        for (const auto& property : block(probe).properties())
            graph().setClean(property->nodeId);
    }

    // The entity whose block the tests read and write; null until `SetUp` has run.
    QvEntity probe{QvNull};
    Quorvel::Ecs::Connection changes;
    // One entry for each event in order of arrival, such as "s clean". Tests that write several
    // times either clear it between writes or expect the whole sequence.
    std::vector<std::string> seen;
};

// Tries every accessor against all names of a different type, then against a name that does not
// exist. A type mismatch throws even when a fallback is passed; the fallback only covers the
// missing name.
TEST_F(PropertyBlockTest, EveryAccessorRefusesAnotherTypeAndAMissingName) {
    cleanEveryNode();
    for (const Accessor& accessor : everyAccessor()) {
        SCOPED_TRACE(accessor.label);
        for (const auto& [name, type] : kTypedNames) {
            // A matching type would succeed, and for a setter that would store a value and send an
            // event, breaking the checks after the loop.
            if (type == accessor.type)
                continue;
            EXPECT_EQ(errorOf<std::domain_error>([&] { accessor.call(block(probe), name); }),
                      name + " is of '" + enumerator(type) + "' type, it was expected to be '" +
                          enumerator(accessor.type) + "'");
        }
        if (accessor.fallback)
            EXPECT_NO_THROW(accessor.call(block(probe), "nope"));
        else
            EXPECT_EQ(errorOf<std::domain_error>([&] { accessor.call(block(probe), "nope"); }),
                      "Property 'probe.nope' does not exist");
    }
    // Refused writes changed and notified nothing.
    EXPECT_TRUE(seen.empty());
    // Holds only because the nodes were cleaned before the loop; otherwise the dirtiness left from
    // construction would show up here.
    EXPECT_TRUE(graph().getDirty().empty());
    // Setters of every other type were aimed at "s" as well, so the template's 1.5 shows that a
    // refused write leaves the value alone.
    EXPECT_EQ(block(probe).getScalar("s"), 1.5);
}

// Reads template values through a const block, then tells a missing name, which yields the
// fallback, from a held one, which ignores it.
TEST_F(PropertyBlockTest, GettersReturnTheStoredValueAndFallbacksOnlyForMissingNames) {
    const QvPropertyBlock& b = block(probe);
    EXPECT_TRUE(b.getBoolean("b"));
    EXPECT_EQ(b.getInteger("i"), 3);
    // The parentheses keep the preprocessor from splitting the braced list at its commas into
    // extra macro arguments.
    EXPECT_EQ(b.getScalar3("s3"), (Vector3<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(b.getField("e"), "On");
    // The template gives three numbers for the color; the fourth, alpha, is filled in as 1.
    EXPECT_EQ(b.getColor("c"), (QvColor{1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(b.getAngular("a"), Rad<double>{0.5});
    EXPECT_EQ(b.getMatrix("m"), Matrix4<double>{});
    EXPECT_EQ(b.getEntity("ent"), QvNull);

    // "missing" is not in the block, so the fallback comes back. "s" is, so 9.0 is ignored below
    // and the stored 1.5 is returned.
    EXPECT_EQ(b.getScalar("missing", 1.5), 1.5);
    EXPECT_EQ(b.getField("missing", "none"), "none");
    EXPECT_EQ(b.getScalar("s", 9.0), 1.5);
    EXPECT_EQ(b.getField("e", "none"), "On");

    // The matrix reference is the stored value and sees later writes.
    const Matrix4<double>& held = b.getMatrix("m");
    // The write goes through a separate `block(probe)` call, yet `held` sees it. The setter
    // therefore has to assign into the existing storage; replacing the property object would leave
    // such references dangling.
    Matrix4<double> moved;
    moved[3][0] = 4.0;
    block(probe).setMatrix("m", moved);
    EXPECT_EQ(held[3][0], 4.0);

    EXPECT_EQ(b.getType("s"), T::kScalar);
    // Unlike the getters without a fallback, `getType` and `affects` do not throw for an unknown
    // name; they answer kInvalid and false.
    EXPECT_EQ(b.getType("missing"), T::kInvalid);
    EXPECT_TRUE(b.affects("b", "startState"));
    EXPECT_FALSE(b.affects("b", "i"));
    EXPECT_FALSE(b.affects("missing", "s"));
}

// One setter call and the check that its value arrived. The name serves both as the trace label
// and as the name expected in the event.
struct Write {
    std::string name;
    std::function<void(QvPropertyBlock&)> write;
    std::function<bool(const QvPropertyBlock&)> stored;
};

// Runs each setter on a cleaned graph and checks its event, its dirty marks and the value read
// back. Rows write something other than what is held at that point, so a setter that stored
// nothing would fail its `stored` check.
TEST_F(PropertyBlockTest, EverySetterStoresThenNotifiesThenDirties) {
    QvMesh mesh;
    mesh.indices = {0, 1, 2};
    Matrix4<double> matrix;
    matrix[3][2] = -1.0;
    // Only its address matters. The reference property keeps a plain pointer, so the variable has
    // to live as long as the property is read.
    int target = 0;
    const std::vector<Write> writes = {
        {"b", [](auto& b) { b.setBoolean("b", false); }, [](auto& b) { return !b.getBoolean("b"); }},
        {"i", [](auto& b) { b.setInteger("i", -4); }, [](auto& b) { return b.getInteger("i") == -4; }},
        {"s", [](auto& b) { b.setScalar("s", 2.5); }, [](auto& b) { return b.getScalar("s") == 2.5; }},
        {"s3",
         [](auto& b) {
             // The braces are passed straight to the setter, whose parameter type turns them into
             // the vector.
             b.setScalar3("s3", {0, 0, 1});
         },
         [](auto& b) {
             return b.getScalar3("s3") == Vector3<double>{0, 0, 1};
         }},
        {"e", [](auto& b) { b.setEnum("e", 0); }, [](auto& b) { return b.getField("e") == "Off"; }},
        {"e", [](auto& b) { b.setField("e", "On"); }, [](auto& b) { return b.getEnum("e") == 1; }},
        {"c",
         [](auto& b) {
             b.setColor("c", {0, 0, 1, 0.5f});
         },
         [](auto& b) {
             return b.getColor("c") == QvColor{0, 0, 1, 0.5f};
         }},
        {"str", [](auto& b) { b.setString("str", "text"); }, [](auto& b) { return b.getString("str") == "text"; }},
        {"l", [](auto& b) { b.setLinear("l", 7.0); }, [](auto& b) { return b.getLinear("l") == 7.0; }},
        {"l3",
         [](auto& b) {
             b.setLinear3("l3", {1, 1, 1});
         },
         [](auto& b) {
             return b.getLinear3("l3") == Vector3<double>{1, 1, 1};
         }},
        {"a", [](auto& b) { b.setAngular("a", Rad<double>{-1.0}); },
         [](auto& b) { return b.getAngular("a") == Rad<double>{-1.0}; }},
        {"a3",
         [](auto& b) {
             // The rotation order is changed along with an angle, because a setter that copied
             // only the three angles would lose it.
             QvEulerRotation r{0.5, 0.0, 0.0};
             r.order = 2;
             b.setAngular3("a3", r);
         },
         [](auto& b) { return b.getAngular3("a3").x() == 0.5 && b.getAngular3("a3").order == 2; }},
        {"m", [&](auto& b) { b.setMatrix("m", matrix); }, [&](auto& b) { return b.getMatrix("m") == matrix; }},
        {"mesh", [&](auto& b) { b.setMesh("mesh", mesh); },
         [](auto& b) { return b.getMesh("mesh").indices.size() == 3; }},
        {"t", [](auto& b) { b.setTime("t", 4.0); }, [](auto& b) { return b.getTime("t") == 4.0; }},
        {"ent", [&](auto& b) { b.setEntity("ent", probe); }, [&](auto& b) { return b.getEntity("ent") == probe; }},
        {"ref", [&](auto& b) { b.setReference("ref", &target); },
         [&](auto& b) { return b.getReference("ref") == &target; }},
    };
    // The rows run in order on the same probe. The second "e" row writes "On", which is the
    // template's default, and is a real change only because the row before it stored 0.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        cleanEveryNode();
        seen.clear();
        w.write(block(probe));
        // Demands exactly one event. Writing "b", which affects "s" and "startState", must give
        // just "b clean": the affected properties send no events of their own.
        EXPECT_THAT(seen, ElementsAre(w.name + " clean"));
        EXPECT_TRUE(graph().isDirty(node(probe, w.name)));
        // The node must also be in the graph's pending set, which is checked apart from its dirty
        // flag.
        EXPECT_TRUE(graph().getPendingDirty().contains(node(probe, w.name)));
        // Read last, since a getter runs a hook before it returns the value and should have no
        // chance to influence the dirty checks above.
        EXPECT_TRUE(w.stored(block(probe)));
    }
}

// Setters do not compare the new value with the old one. Callers that write in a loop or from a
// change listener cannot count on an unchanged value being quiet.
TEST_F(PropertyBlockTest, WritingTheHeldValueStillNotifiesAndDirties) {
    cleanEveryNode();
    block(probe).setScalar("s", 1.5);
    EXPECT_TRUE(graph().isDirty(node(probe, "s")));
    // Cleaned between the two writes so that the second event also finds a clean node; without
    // this it would be recorded as "s dirty".
    graph().setClean(node(probe, "s"));
    block(probe).setScalar("s", 1.5);
    EXPECT_THAT(seen, ElementsAre("s clean", "s clean"));
    EXPECT_TRUE(graph().isDirty(node(probe, "s")));
}

// Writing on the property object itself skips the block's notification and dirtying. Code that
// uses this route has to do both itself if others should see the change.
TEST_F(PropertyBlockTest, SetValueStoresSilently) {
    cleanEveryNode();
    // The cast yields null when the class does not match, so the pointer is checked before use.
    auto* scalar = Quorvel::Properties::cast<QvScalarProperty>(block(probe).findProperty("s"));
    ASSERT_NE(scalar, nullptr);
    scalar->setValue(8.0);
    EXPECT_EQ(block(probe).getScalar("s"), 8.0);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(graph().getDirty().empty());
}

// The two directions are not equally strict: an unknown field name is refused before anything is
// stored, while an unknown number is accepted and only causes trouble when its name is asked for.
TEST_F(PropertyBlockTest, FieldNamesAreLookedUpBothWays) {
    cleanEveryNode();
    EXPECT_THROW(block(probe).setField("e", "Sideways"), std::out_of_range);
    EXPECT_EQ(block(probe).getEnum("e"), 1);
    EXPECT_TRUE(seen.empty());

    // The template names only 0 and 1. The number 5 is stored and read back as it is, but has no
    // name to give.
    block(probe).setEnum("e", 5);
    EXPECT_EQ(block(probe).getEnum("e"), 5);
    EXPECT_THROW(block(probe).getField("e"), std::out_of_range);
    // The fallback stands in for a missing property, not for a missing field, so this throws just
    // like the call without one.
    EXPECT_THROW(block(probe).getField("e", "none"), std::out_of_range);
}

// Walks the raw numbers 0 to 20 instead of a list of enumerators. Each one either becomes a
// working dynamic property wired to `startState`, or is refused without leaving anything behind.
TEST_F(PropertyBlockTest, DynamicPropertiesOfEveryValueTypeFeedTheStartState) {
    LogCapture log;
    const QvNodeId startState = node(probe, "startState");
    const std::size_t before = block(probe).size();
    // Counts the accepted types, so the size check at the end needs no fixed number and also
    // catches a refused type that slipped into the block.
    std::size_t added = 0;
    for (std::uint16_t value = 0; value <= 20; ++value) {
        const auto type = static_cast<T>(value);
        const std::string name = "dynamic" + std::to_string(value);
        SCOPED_TRACE(name);
        // These are the types for which `Properties::make` returns null; the block reports them
        // with an exception instead.
        if (type == T::kField || type == T::kAuto || type == T::kInvalid || value == 20) {
            EXPECT_EQ(errorOf<std::runtime_error>([&] { block(probe).addProperty(name, type); }), "Unsupported type");
            EXPECT_EQ(block(probe).findProperty(name), nullptr);
            continue;
        }
        QvProperty* property = block(probe).addProperty(name, type);
        ++added;
        ASSERT_NE(property, nullptr);
        EXPECT_EQ(block(probe).findProperty(name), property);
        EXPECT_EQ(property->getType(), type);
        // Compares the whole flag set, so a new dynamic property must carry no other flag, such as
        // animatable or promoted.
        EXPECT_EQ(property->flags, kPropertyReadable | kPropertyWritable | kPropertyDynamic);
        EXPECT_EQ(property->getEntity(), probe);
        // The link runs both ways: the property knows its node id, and the graph's vertex points
        // back at the property.
        EXPECT_EQ(graph().get_vertex(property->nodeId).property, property);
        // The edge leads from the new property to `startState`, the direction in which dirtiness
        // spreads.
        EXPECT_TRUE(graph().has_edge(property->nodeId, startState));
        // The captured log is never cleared in this loop, so the name, different each round, is
        // what ties a line to the current type.
        EXPECT_THAT(log.lines.str(), HasSubstr("Added dynamic property '" + name + "' (" + enumerator(type) + ")"));
        EXPECT_THAT(log.lines.str(), HasSubstr("Associated dynamic attribute `" + name + "` -> `startState`"));
    }
    EXPECT_EQ(block(probe).size(), before + added);
    // Properties read from the template never carry the dynamic flag.
    EXPECT_FALSE(block(probe).findProperty("s")->hasFlag(kPropertyDynamic));
}

// Shows the effect of the edge made by `addProperty`. The property is added before the cleaning,
// so its own node starts clean too and the dirtiness of `startState` comes from the write.
TEST_F(PropertyBlockTest, WritingADynamicPropertyDirtiesTheStartState) {
    block(probe).addProperty("extra", T::kScalar);
    cleanEveryNode();
    block(probe).setScalar("extra", 3.0);
    EXPECT_TRUE(graph().isDirty(node(probe, "startState")));
}

// The two overloads word the refusal by what was being added, not by what holds the name: asking
// for a dynamic "s" says "Dynamic", although "s" came from the template.
TEST_F(PropertyBlockTest, NamesAlreadyHeldAreRefused) {
    EXPECT_EQ(errorOf<std::runtime_error>([&] { block(probe).addProperty("s", T::kBoolean); }),
              "Dynamic property already exists");
    block(probe).addProperty("extra", T::kScalar);
    EXPECT_EQ(errorOf<std::runtime_error>([&] { block(probe).addProperty("extra", T::kScalar); }),
              "Dynamic property already exists");

    auto duplicate = std::make_unique<QvScalarProperty>("s");
    EXPECT_EQ(errorOf<std::runtime_error>([&] { block(probe).addProperty(std::move(duplicate)); }),
              "Static property already exists");
    // `std::move` only casts, so the pointer is still set if the block took nothing from it. On
    // refusal the caller keeps ownership of the property.
    EXPECT_NE(duplicate, nullptr);
    // The refused call above asked for a Boolean under this name; the Scalar must still be in
    // place.
    EXPECT_EQ(block(probe).getType("s"), T::kScalar);
}

// A missing `startState` does not stop the addition. The property is usable, but with no outgoing
// edge a write to it dirties nothing further.
TEST_F(PropertyBlockTest, ADynamicPropertyWithoutStartStateIsAddedWithAWarning) {
    LogCapture log;
    const QvEntity plain = make(R"({"properties": {"x": {"type": "Scalar"}}})", "plain");
    QvProperty* property = block(plain).addProperty("extra", T::kInteger);
    ASSERT_NE(property, nullptr);
    EXPECT_THAT(log.lines.str(), HasSubstr("Failed to find `startState` for `" + textOf(plain) + "`"));
    EXPECT_TRUE(graph().getOutgoing(property->nodeId).empty());
}

// Every failure gives 0, which is also the value of "Off", so the result alone does not tell a
// caller whether the lookup worked. An unknown field and an unknown property also warn, while a
// property that is not an Enum gives 0 silently.
TEST_F(PropertyBlockTest, ToEnumConvertsFieldNamesWithoutEvaluating) {
    LogCapture log;
    const QvEntity withoutBlock = bare();
    const struct {
        QvEntity entity;
        const char* property;
        const char* field;
        std::int16_t value;
        std::string warning;
    } cases[] = {
        {probe, "e", "On", 1, ""},
        {probe, "e", "Off", 0, ""},
        {probe, "e", "Sideways", 0, "No field with key 'e.Sideways'\n"},
        {probe, "b", "On", 0, ""},
        {probe, "nope", "On", 0, "No property with name 'nope'\n"},
        {withoutBlock, "e", "On", 0, "No property with name 'e'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + "." + c.field);
        // Emptied for each case because the comparison below is for the exact text, not for a part
        // of it.
        log.warnings.str("");
        EXPECT_EQ(Quorvel::Properties::toEnum(c.entity, c.property, c.field), c.value);
        EXPECT_EQ(log.warnings.str(), c.warning);
    }
}

// These queries can be asked about any entity: an unknown name, an entity without a block and the
// null entity all give false instead of an exception. "prom" and "anim" each carry one flag, which
// shows that neither implies the other.
TEST_F(PropertyBlockTest, FlagQueriesAnswerFalseForWhatIsNotThere) {
    const QvEntity withoutBlock = bare();
    EXPECT_TRUE(Quorvel::Properties::isPromoted(probe, "prom"));
    EXPECT_FALSE(Quorvel::Properties::isAnimatable(probe, "prom"));
    EXPECT_TRUE(Quorvel::Properties::isAnimatable(probe, "anim"));
    EXPECT_FALSE(Quorvel::Properties::isPromoted(probe, "anim"));
    EXPECT_FALSE(Quorvel::Properties::isAnimatable(probe, "nope"));
    EXPECT_FALSE(Quorvel::Properties::isPromoted(withoutBlock, "prom"));
    EXPECT_TRUE(Quorvel::Properties::hasProperty(probe, "msg"));
    EXPECT_FALSE(Quorvel::Properties::hasProperty(probe, "nope"));
    EXPECT_FALSE(Quorvel::Properties::hasProperty(withoutBlock, "s"));
    EXPECT_FALSE(Quorvel::Properties::hasProperty(QvNull, "s"));
}

// The kOff line marks each run of the pre-read hook: a getter with a fallback runs it for a held name only.
TEST_F(PropertyBlockTest, WithEvaluationOffReadsReturnTheStoredValue) {
    LogCapture log;
    QvGlobals->ctx().get<QvContext>().evaluatorHint = QvEvaluatorHint::kOff;
    EXPECT_EQ(block(probe).getScalar("s"), 1.5);
    EXPECT_EQ(block(probe).getScalar("s", 9.0), 1.5);
    EXPECT_EQ(block(probe).getScalar("missing", 9.0), 9.0);
    EXPECT_EQ(block(probe).getField("missing", "none"), "none");
    const std::string lines = log.lines.str();
    const std::string_view hookLine = "[Properties] [trace] Evaluation was kOff";
    // Counts matches by restarting the search one character past the last hit. Four reads were
    // made, two of "s" and two of a missing name, so the count has to be 2.
    std::size_t runs = 0;
    for (std::size_t at = lines.find(hookLine); at != std::string::npos; at = lines.find(hookLine, at + 1))
        ++runs;
    EXPECT_EQ(runs, 2u);
}

#ifndef NDEBUG
// Sets the entity's dirty state at odds with its graph: the component says nothing is dirty while
// the node of "s" still is. The read then returns the stored value and logs a line about it, in
// builds without NDEBUG only.
TEST_F(PropertyBlockTest, DebugBuildsFlagAReadThatSkipsADirtyNode) {
    LogCapture log;
    QvRegistry.get<QvEvaluationComponent>(probe).dirty = QvDirty::kNone;
    ASSERT_TRUE(graph().isDirty(node(probe, "s")));
    EXPECT_EQ(block(probe).getScalar("s"), 1.5);
    EXPECT_THAT(log.lines.str(), HasSubstr("'probe.s' was read as stored"));

    // Cleared so that the line from the first read cannot be found again by the check below.
    log.lines.str("");
    graph().setClean(node(probe, "s"));
    block(probe).getScalar("s");
    EXPECT_THAT(log.lines.str(), Not(HasSubstr("was read as stored")));
}
#endif

// A move hands over the property objects themselves, so pointers taken earlier stay valid, and
// leaves the source with no owner and no properties.
TEST_F(PropertyBlockTest, MovingABlockTakesEveryPropertyAlong) {
    LogCapture log;
    QvPropertyBlock& original = block(probe);
    QvProperty* scalar = original.findProperty("s");
    const std::size_t count = original.size();

    QvPropertyBlock moved(std::move(original));
    EXPECT_EQ(original.owner(), QvNull);
    EXPECT_EQ(original.size(), 0u);
    EXPECT_EQ(original.findProperty("s"), nullptr);
    EXPECT_EQ(moved.owner(), probe);
    EXPECT_EQ(moved.findProperty("s"), scalar);

    // The target starts with a property of its own, to show that move assignment replaces the old
    // contents and does not merge them.
    QvPropertyBlock target(probe);
    target.addProperty("own", T::kScalar);
    target = std::move(moved);
    EXPECT_EQ(target.size(), count);
    EXPECT_EQ(target.findProperty("own"), nullptr);
    EXPECT_EQ(target.findProperty("s"), scalar);
    EXPECT_EQ(moved.size(), 0u);

    // Moving a block onto itself must keep its contents. An assignment that emptied the target
    // before taking from the source would lose every property here.
    QvPropertyBlock& alias = target;
    target = std::move(alias);
    EXPECT_EQ(target.size(), count);
    EXPECT_EQ(target.getScalar("s"), 1.5);
}

// Checks that lookup compares whole names and tells near neighbours apart, with 78 dynamic
// properties in the same block as the template's.
TEST_F(PropertyBlockTest, NamesOfEveryLengthFindOnlyTheirOwnProperty) {
    // Names that differ from each other in their first, middle or last byte alone, over lengths short of a word,
    // of one and of several words; the fill alone, at each length, names nothing.
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= 26; ++length) {
        // For length 5 the fill is "yyyy", giving "nyyyy", "yyyyz" and "yywyy". At length 1 it is
        // empty and the names are "n", "z" and "w", none of which the template uses; a clash would
        // make `addProperty` throw.
        const std::string fill(length - 1, 'y');
        names.push_back("n" + fill);
        names.push_back(fill + "z");
        names.push_back(fill.substr(0, length / 2) + "w" + fill.substr(length / 2));
    }
    std::vector<QvProperty*> added;
    for (const std::string& name : names)
        added.push_back(block(probe).addProperty(name, T::kInteger));
    // Looked up only after all were added, so an entry lost or mixed up while the block grew would
    // show.
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(block(probe).findProperty(names[i]), added[i]) << names[i];
    // Goes one past the longest name, so the last probe is longer than anything that was added.
    for (std::size_t length = 1; length <= 27; ++length)
        EXPECT_EQ(block(probe).findProperty(std::string(length, 'y')), nullptr) << length;
    EXPECT_EQ(block(probe).findProperty(""), nullptr);
    EXPECT_EQ(block(probe).findProperty("s")->getType(), T::kScalar);
}

} // namespace
