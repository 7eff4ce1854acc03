// Property access through the default host on a started core: every typed read and write reaches the entity's
// property block (so writes notify), the validity test comes first, the block's errors pass on, and setField
// refuses field names the property does not have.
#include "started_core.h"

#include "scene/host/host.h"
#include "scene/archetype_kinds.h"
#include "scene/components/name.h"
#include "foundation/logging.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace Quorvel;
using HostTest::errorOf;
using Math::Matrix4;
using Math::Rad;
using Math::Vector3;

namespace {

// Gives each test a fresh entity and a listener for its property change events, then calls the
// host and compares the answers with the block and the list of changed names. In the round trip a
// write leaves its property's name once in that list, in call order; the refusal tests that look
// at the list expect it empty. Some refusals are exceptions, whose text errorOf returns, others a
// status, false or kInvalid, and the tests keep these apart. Two setField tests use a host with an
// overridden setEnum, to see what setField passes to it.
class HostProperties : public ::testing::Test {
protected:
    void SetUp() override {
        entity = HostTest::makeEntity(kNote, "arm", HostTest::kEveryType);
        // Connected only after the entity is built, so nothing that happens while the template is
        // parsed can end up in the list.
        changes = QvGlobals->ctx().get<Ecs::Dispatcher>().sink<QvPropertyChangedEvent>().connect(
            [this](const QvPropertyChangedEvent& event) {
                // Compares with the member as it is when the event arrives, not with a copy, so
                // the listener follows a test that puts another entity into it.
                if (event.entity == entity)
                    changed.push_back(event.name);
            });
    }
    void TearDown() override {
        // The listener captures this fixture, which is gone after the test while the dispatcher
        // lives on in the shared core, so it is released before anything else.
        changes.release();
        // A test may already have destroyed the entity, and then the handle must not be destroyed
        // a second time.
        if (QvRegistry.valid(entity))
            QvRegistry.destroy(entity);
    }

    // Looked up on each call instead of being kept, so no reference outlives the entity; the
    // entity must be live and have a block.
    QvPropertyBlock& block() { return QvRegistry.get<QvPropertyBlock>(entity); }

    Host::DefaultHostInterface host;
    QvEntity entity{QvNull};
    std::vector<std::string> changed;
    Ecs::Connection changes;
};

TEST_F(HostProperties, EveryTypedWriteReachesTheBlockAndReadsBackThroughTheHost) {
    Matrix4<double> matrix;
    // One element off the diagonal: a transposed copy would hold the 4.0 at [0][3] and fail the
    // comparison below.
    matrix[3][0] = 4.0;
    QvMesh mesh;
    mesh.vertices = {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}};
    mesh.indices = {0, 1};
    const QvEulerRotation euler{0.3, -0.2, 0.1};
    const QvColor color{0.1f, 0.2f, 0.3f, 0.4f};

    // The template starts b as true, so writing false is a real change.
    EXPECT_EQ(host.setBoolean(entity, "b", false, true), kSuccess);
    EXPECT_EQ(host.setInteger(entity, "i", -42, false), kSuccess);
    EXPECT_EQ(host.setScalar(entity, "s", 6.25, false), kSuccess);
    EXPECT_EQ(host.setScalar3(entity, "s3", {7.0, 8.0, 9.0}, false), kSuccess);
    // The enum has three items with the values 0, 1 and 4, so 4 can only be an item's value and
    // not its position; getField below must turn it into "Auto".
    EXPECT_EQ(host.setEnum(entity, "e", 4, false), kSuccess);
    EXPECT_EQ(host.setColor(entity, "c", color, false), kSuccess);
    // The braces must come back untouched, which they would not if the text were used as a format
    // string on its way.
    EXPECT_EQ(host.setString(entity, "str", "hello {}", false), kSuccess);
    EXPECT_EQ(host.setLinear(entity, "l", 3.5, false), kSuccess);
    EXPECT_EQ(host.setLinear3(entity, "l3", {1.0, -1.0, 0.5}, false), kSuccess);
    EXPECT_EQ(host.setAngular(entity, "a", Rad<double>{1.25}, false), kSuccess);
    EXPECT_EQ(host.setAngular3(entity, "a3", euler, false), kSuccess);
    EXPECT_EQ(host.setMatrix(entity, "m", matrix, false), kSuccess);
    EXPECT_EQ(host.setMesh(entity, "mesh", mesh, false), kSuccess);
    EXPECT_EQ(host.setTime(entity, "t", 2.0, false), kSuccess);
    EXPECT_EQ(host.setEntity(entity, "ent", entity, false), kSuccess);

    // Comparing the whole list shows more than that events arrive: a missing, doubled or reordered
    // notification fails too.
    EXPECT_EQ(changed, (std::vector<std::string>{"b", "i", "s", "s3", "e", "c", "str", "l", "l3", "a", "a3", "m",
                                                 "mesh", "t", "ent"}));
    // Reads the block directly, so a host that merely kept the written value to itself would not
    // pass.
    EXPECT_FALSE(block().getBoolean("b", true));

    EXPECT_FALSE(host.getBoolean(entity, "b"));
    EXPECT_EQ(host.getInteger(entity, "i"), -42);
    // 6.25 has an exact binary form, as have 3.5, 1.25 and 2.0 below, so comparing without a
    // tolerance is right.
    EXPECT_EQ(host.getScalar(entity, "s"), 6.25);
    EXPECT_EQ(host.getScalar3(entity, "s3"), (Vector3<double>{7.0, 8.0, 9.0}));
    EXPECT_EQ(host.getEnum(entity, "e"), 4);
    EXPECT_EQ(host.getField(entity, "e"), "Auto");
    EXPECT_EQ(host.getColor(entity, "c"), color);
    EXPECT_EQ(host.getString(entity, "str"), "hello {}");
    EXPECT_EQ(host.getLinear(entity, "l"), 3.5);
    EXPECT_EQ(host.getLinear3(entity, "l3"), (Vector3<double>{1.0, -1.0, 0.5}));
    EXPECT_EQ(static_cast<double>(host.getAngular(entity, "a")), 1.25);
    EXPECT_EQ(host.getAngular3(entity, "a3"), euler);
    EXPECT_EQ(host.getMatrix(entity, "m"), matrix);
    EXPECT_EQ(host.getMesh(entity, "mesh").vertices, mesh.vertices);
    EXPECT_EQ(host.getMesh(entity, "mesh").indices, mesh.indices);
    EXPECT_EQ(host.getTime(entity, "t"), 2.0);
    EXPECT_EQ(host.getEntity(entity, "ent"), entity);
    EXPECT_EQ(host.getType(entity, "a3"), QvPropertyType::kAngular3);
}

TEST_F(HostProperties, HandlesThatAreNotLiveAreRefusedBeforeAnythingElse) {
    const QvEntity stale = entity;
    QvRegistry.destroy(entity);
    // Both a handle that was once live and the null handle must fail in the same way. The property
    // names and the field used here exist in the template, so only the entity can be the reason.
    for (const QvEntity bad : {stale, QvNull}) {
        EXPECT_EQ(errorOf([&] { host.getBoolean(bad, "b"); }), "Invalid entity");
        EXPECT_EQ(errorOf([&] { host.setScalar(bad, "s", 1.0, false); }), "Invalid entity");
        EXPECT_EQ(errorOf([&] { host.getType(bad, "s"); }), "Invalid entity");
        EXPECT_EQ(errorOf([&] { host.getField(bad, "e"); }), "Invalid entity");
        EXPECT_EQ(errorOf([&] { host.setField(bad, "e", "On", false); }), "Invalid entity");
        // These two calls do not throw for a bad handle; they answer with false and kFailure.
        EXPECT_FALSE(host.hasProperty(bad, "b"));
        EXPECT_EQ(host.addProperty(bad, "extra", QvPropertyType::kScalar), kFailure);
    }
}

// A stale handle whose index a newer entity with the same properties holds again: the handle's version, not its
// index, decides, so it reads and writes nothing of the newer entity.
TEST_F(HostProperties, AStaleHandleIsRefusedAfterItsIndexIsReused) {
    const QvEntity stale = entity;
    QvRegistry.destroy(entity);
    // Stored in the member so that the listener watches the new entity and TearDown destroys it.
    entity = HostTest::makeEntity(kNote, "leg", HostTest::kEveryType);
    // The rest proves something only if the index really was reused and just the version differs,
    // hence assertions and not expectations.
    ASSERT_EQ(Ecs::indexOf(entity), Ecs::indexOf(stale));
    ASSERT_NE(entity, stale);
    host.setBoolean(entity, "b", true, false);
    // Moves s away from the template's 1.5, so a later read of 2.5 shows this value and not the
    // default.
    host.setScalar(entity, "s", 2.5, false);
    // Drops what the two writes above recorded; from here on a name in the list could only come
    // from a call with the stale handle.
    changed.clear();
    EXPECT_EQ(errorOf([&] { host.getBoolean(stale, "b"); }), "Invalid entity");
    EXPECT_EQ(errorOf([&] { host.getScalar(stale, "s"); }), "Invalid entity");
    EXPECT_EQ(errorOf([&] { host.setScalar(stale, "s", 1.0, false); }), "Invalid entity");
    EXPECT_EQ(host.getScalar(entity, "s"), 2.5);
    EXPECT_TRUE(host.getBoolean(entity, "b"));
    EXPECT_TRUE(changed.empty());
}

TEST_F(HostProperties, TheBlocksErrorsPassOnAndAFailedWriteChangesNothing) {
    // The message joins the entity's name and the property's name with a dot.
    EXPECT_EQ(errorOf([&] { host.getScalar(entity, "nothing"); }), "Property 'arm.nothing' does not exist");
    EXPECT_EQ(errorOf([&] { host.setInteger(entity, "s", 1, false); }),
              "s is of 'kScalar' type, it was expected to be 'kInteger'");
    // Still the template's default, so the refused integer write did not convert and store its 1.
    EXPECT_EQ(host.getScalar(entity, "s"), 1.5);
    EXPECT_TRUE(changed.empty());
    // Asking for the type of a missing property of a live entity is no error, unlike reading its
    // value.
    EXPECT_EQ(host.getType(entity, "nothing"), QvPropertyType::kInvalid);
    EXPECT_TRUE(host.hasProperty(entity, "startState"));
    EXPECT_FALSE(host.hasProperty(entity, "nothing"));
}

TEST_F(HostProperties, ALiveEntityWithoutABlockHasNoProperties) {
    const QvEntity bare = QvRegistry.create();
    // The name is needed because the expected messages begin with it; no template is parsed for
    // this entity.
    QvRegistry.emplace<QvNameComponent>(bare, "bare");
    EXPECT_EQ(errorOf([&] { host.getBoolean(bare, "b"); }), "Property 'bare.b' does not exist");
    EXPECT_EQ(errorOf([&] { host.setBoolean(bare, "b", true, false); }), "Property 'bare.b' does not exist");
    EXPECT_EQ(host.getType(bare, "b"), QvPropertyType::kInvalid);
    EXPECT_FALSE(host.hasProperty(bare, "b"));
    EXPECT_EQ(host.addProperty(bare, "b", QvPropertyType::kBoolean), kFailure);
    // TearDown knows only the fixture's entity, so this one would stay in the shared registry for
    // later tests.
    QvRegistry.destroy(bare);
}

TEST_F(HostProperties, AddPropertyAddsADynamicPropertyOnce) {
    EXPECT_EQ(host.addProperty(entity, "extra", QvPropertyType::kScalar3), kSuccess);
    EXPECT_TRUE(host.hasProperty(entity, "extra"));
    EXPECT_EQ(host.getType(entity, "extra"), QvPropertyType::kScalar3);
    // A repeated add throws even when the type is the same, instead of returning kFailure as it
    // does for an entity without a block.
    EXPECT_EQ(errorOf([&] { host.addProperty(entity, "extra", QvPropertyType::kScalar3); }),
              "Dynamic property already exists");
    EXPECT_EQ(errorOf([&] { host.addProperty(entity, "auto", QvPropertyType::kAuto); }), "Unsupported type");
    EXPECT_FALSE(host.hasProperty(entity, "auto"));
}

// Records the enum writes that setField makes through the interface object.
class EnumRecordingHost final : public Host::Interface {
public:
    QvStatus setEnum(QvEntity entity, const std::string& name, std::int16_t value, bool undoable) override {
        writes.push_back(value);
        undoables.push_back(undoable);
        // The qualified call runs the base version, so the value is really stored; an unqualified
        // one would call this override again without end.
        return Host::Interface::setEnum(entity, name, value, undoable);
    }
    std::vector<std::int16_t> writes;
    std::vector<bool> undoables;
};

TEST_F(HostProperties, SetFieldWritesTheFieldsValueThroughTheHostsSetEnum) {
    EnumRecordingHost recording;
    EXPECT_EQ(recording.setField(entity, "e", "Auto", true), kSuccess);
    EXPECT_EQ(recording.setField(entity, "e", "Off", false), kSuccess);
    // The template pairs "Auto" with 4 and "Off" with 0, and these values, not the names, reach
    // setEnum.
    EXPECT_EQ(recording.writes, (std::vector<std::int16_t>{4, 0}));
    EXPECT_EQ(recording.undoables, (std::vector<bool>{true, false}));
    // Read through the other host object: the value lives in the registry, so it does not matter
    // which host wrote it.
    EXPECT_EQ(host.getField(entity, "e"), "Off");
}

TEST_F(HostProperties, SetFieldRefusesAnUnknownFieldNameAndKeepsTheValue) {
    std::ostringstream warnings;
    setLoggingErrorStream(&warnings);
    EnumRecordingHost recording;
    ASSERT_EQ(recording.setField(entity, "e", "On", false), kSuccess);
    const QvStatus status = recording.setField(entity, "e", "Sideways", false);
    setLoggingErrorStream(nullptr);

    EXPECT_EQ(status, kFailure);
    EXPECT_EQ(recording.getEnum(entity, "e"), 1);
    // Only the 1 of "On" is recorded, so the unknown name was refused before setEnum was called.
    EXPECT_EQ(recording.writes, (std::vector<std::int16_t>{1}));
    // rfind with position 0 matches only at the very start, so this checks that the output begins
    // with the message.
    EXPECT_EQ(warnings.str().rfind("No field with key '", 0), 0u) << warnings.str();
    EXPECT_NE(warnings.str().find("Sideways"), std::string::npos);
}

TEST_F(HostProperties, SetFieldOnAMissingOrNonEnumPropertyPassesTheBlocksErrorOn) {
    EXPECT_EQ(errorOf([&] { host.setField(entity, "nothing", "On", false); }), "Property 'arm.nothing' does not exist");
    // "On" is no field of an integer property either, but the type error must be the one reported.
    EXPECT_EQ(errorOf([&] { host.setField(entity, "i", "On", false); }),
              "i is of 'kInteger' type, it was expected to be 'kEnum'");
    EXPECT_EQ(host.getInteger(entity, "i"), 3);
    EXPECT_TRUE(changed.empty());
}

} // namespace
