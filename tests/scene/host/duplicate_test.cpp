// duplicate of the default host, built from the interface's own operations: a host's create and message take
// part, values of every supported type are copied, array properties keep their initial values with a warning,
// and dynamic properties are added to the copy; clips and cameras carry their whole records over.
#include "started_core.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "scene/archetype_kinds.h"
#include "scene/curves/clip_animation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;
using Math::Matrix4;
using Math::Rad;
using Math::Vector3;

namespace {

// As scene creation does: the name is unique and known to the scene's name cache.
QvEntity makeNamedEntity(QvArchetype kind, const std::string& name) {
    // The recorded name is the caller's wish; the entity and the cache entry both get the unique
    // form, so the two cannot disagree. The entry outlives this call, and the Duplicate fixture's
    // TearDown removes it for the notes still alive.
    const std::string unique = Scene::makeUniqueName(name);
    const QvEntity entity = HostTest::makeEntity(kind, unique, HostTest::kEveryType);
    Scene::nameCache().emplace(entity, unique);
    return entity;
}

// Creates entities of its own and keeps the messages meant for the user.
class CreatingHost final : public Host::Interface {
public:
    // Notes the request before carrying it out, so created holds the name as duplicate asked for
    // it, not the one makeNamedEntity may turn it into. The parent is only recorded and not
    // applied to the new entity.
    QvEntity create(QvArchetype arch, const std::string& name, QvEntity parent) override {
        created.push_back({arch, name});
        parents.push_back(parent);
        return makeNamedEntity(arch, name);
    }
    // Text and level are kept as one pair, in arrival order, so a test can compare the whole
    // sequence at once. Nothing is passed on to the base class.
    void message(const std::string& text, QvLoggingLevel level) override { messages.push_back({text, level}); }

    std::vector<std::pair<QvArchetype, std::string>> created;
    // Runs parallel to created: the entry at an index belongs to the request at the same index.
    std::vector<QvEntity> parents;
    std::vector<std::pair<std::string, QvLoggingLevel>> messages;
};

// Runs duplicate on top of CreatingHost, so what the copy step asks of its host can be read back
// from the host's records. The entities come from a test description rather than a real template.
class Duplicate : public ::testing::Test {
protected:
    // Start-up's own entities stay; every entity a test made is a note.
    void TearDown() override {
        // Handles are gathered first and destroyed afterwards, so the registry does not change
        // while each() is walking it.
        std::vector<QvEntity> notes;
        QvRegistry.each([&](QvEntity entity) {
            if (Archetypes::archetype(entity) == kNote)
                notes.push_back(entity);
        });
        for (const QvEntity entity : notes) {
            // The cache is keyed by entity, so the entry has to go together with the note it
            // names; otherwise it would stay behind under a dead handle.
            Scene::nameCache().erase(entity);
            QvRegistry.destroy(entity);
        }
    }

    CreatingHost host;
};

TEST_F(Duplicate, CopiesEveryValueThroughTheHostsOwnOperations) {
    const QvEntity source = makeNamedEntity(kNote, "arm");
    Matrix4<double> matrix;
    // The check at the end compares against this matrix, so a copy left at its initial value fails
    // unless it too holds -2.0 at [3][1].
    matrix[3][1] = -2.0;
    QvMesh mesh;
    mesh.vertices = {{1.0, 2.0, 3.0}};
    host.setBoolean(source, "b", false, false);
    host.setInteger(source, "i", 11, false);
    host.setScalar(source, "s", -6.5, false);
    host.setScalar3(source, "s3", {-1.0, 0.0, 1.0}, false);
    // Written as the number 4 but checked through getField, which reports the value's label,
    // "Auto". The test therefore depends on the order of the labels in the description.
    host.setEnum(source, "e", 4, false);
    host.setColor(source, "c", {0.25f, 0.5f, 0.75f, 1.0f}, false);
    host.setString(source, "str", "text", false);
    host.setLinear(source, "l", 0.75, false);
    host.setLinear3(source, "l3", {7.0, 8.0, 9.0}, false);
    host.setAngular(source, "a", Rad<double>{-0.75}, false);
    host.setAngular3(source, "a3", {1.0, 2.0, 3.0}, false);
    host.setMatrix(source, "m", matrix, false);
    host.setMesh(source, "mesh", mesh, false);
    host.setTime(source, "t", 4.5, false);
    // The value points at the source itself. The copy must still point at the source afterwards:
    // entity references are carried over as they are and not redirected to the new entity.
    host.setEntity(source, "ent", source, false);
    // This property and the next are the array ones. They get values that differ from their
    // initial ones, so copying them by mistake would show: "list" would read 9.0 instead of 2.0.
    host.setScalar(source, "list", 9.0, false);
    host.setString(source, "names", "not copied", false);

    const QvEntity copy = host.duplicate(source);
    ASSERT_TRUE(QvRegistry.valid(copy));
    // One call to create means the copy was made through the overridden operation, and once only.
    // Later lines index created[0], so this has to stop the test when the list is empty.
    ASSERT_EQ(host.created.size(), 1u);
    EXPECT_EQ(host.created[0].first, kNote);
    EXPECT_NE(host.created[0].second, "arm");
    // rfind with position 0 can match only at the very start, which makes this a prefix test: the
    // requested name must begin with "arm" and, by the line before, be longer than it.
    EXPECT_EQ(host.created[0].second.rfind("arm", 0), 0u);
    // Comparing the whole vector also proves that there was a single request, and that it asked
    // for no parent.
    EXPECT_EQ(host.parents, std::vector<QvEntity>{QvNull});

    EXPECT_FALSE(host.getBoolean(copy, "b"));
    EXPECT_EQ(host.getInteger(copy, "i"), 11);
    EXPECT_EQ(host.getScalar(copy, "s"), -6.5);
    EXPECT_EQ(host.getScalar3(copy, "s3"), (Vector3<double>{-1.0, 0.0, 1.0}));
    EXPECT_EQ(host.getField(copy, "e"), "Auto");
    EXPECT_EQ(host.getColor(copy, "c"), (QvColor{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(host.getString(copy, "str"), "text");
    EXPECT_EQ(host.getLinear(copy, "l"), 0.75);
    EXPECT_EQ(host.getLinear3(copy, "l3"), (Vector3<double>{7.0, 8.0, 9.0}));
    EXPECT_EQ(static_cast<double>(host.getAngular(copy, "a")), -0.75);
    EXPECT_EQ(host.getAngular3(copy, "a3"), (QvEulerRotation{1.0, 2.0, 3.0}));
    EXPECT_EQ(host.getMatrix(copy, "m"), matrix);
    // Only the vertices were filled in on the source, so only they are compared.
    EXPECT_EQ(host.getMesh(copy, "mesh").vertices, mesh.vertices);
    EXPECT_EQ(host.getTime(copy, "t"), 4.5);
    EXPECT_EQ(host.getEntity(copy, "ent"), source);

    // Array properties keep the copy's initial values, each with one warning, in the block's order.
    EXPECT_EQ(host.getScalar(copy, "list"), 2.0);
    EXPECT_EQ(host.getString(copy, "names"), "");
    const std::vector<std::pair<std::string, QvLoggingLevel>> expected = {
        {"Unsupported property type not duplicated (kArray): list", QvLoggingLevel::kWarning},
        {"Unsupported property type not duplicated (kArray): names", QvLoggingLevel::kWarning},
    };
    // An exact match of the list: a warning for any other property, a repeated one or a different
    // order fails here as well.
    EXPECT_EQ(host.messages, expected);
}

TEST_F(Duplicate, DynamicPropertiesAreAddedToTheCopyWithTheirValues) {
    const QvEntity source = makeNamedEntity(kNote, "leg");
    // These names are not set up by makeNamedEntity, so they must be added before a value can be
    // written. A failure stops the test, because the copy would then have nothing to show.
    ASSERT_EQ(host.addProperty(source, "extraScalar", QvPropertyType::kScalar), kSuccess);
    ASSERT_EQ(host.addProperty(source, "extraEuler", QvPropertyType::kAngular3), kSuccess);
    host.setScalar(source, "extraScalar", 0.125, false);
    host.setAngular3(source, "extraEuler", {0.5, 0.0, -0.5}, false);

    const QvEntity copy = host.duplicate(source);
    ASSERT_TRUE(QvRegistry.valid(copy));
    // The type is checked before the values: the copy was created by kind, so the property can
    // only be there if duplicate added it with the type it has on the source.
    EXPECT_EQ(host.getType(copy, "extraScalar"), QvPropertyType::kScalar);
    EXPECT_EQ(host.getScalar(copy, "extraScalar"), 0.125);
    EXPECT_EQ(host.getAngular3(copy, "extraEuler"), (QvEulerRotation{0.5, 0.0, -0.5}));
    // The flag must come along too. Values alone would not show whether the copy holds the
    // property as an added one.
    EXPECT_TRUE(QvRegistry.get<QvPropertyBlock>(copy).findProperty("extraEuler")->hasFlag(kPropertyDynamic));
}

// Covers three different dead ends: a handle whose entity was destroyed, the null handle, and a
// live entity that never received an archetype.
TEST_F(Duplicate, ASourceThatIsNotAliveOrHasNoKindGivesNoCopy) {
    const QvEntity stale = makeNamedEntity(kNote, "gone");
    QvRegistry.destroy(stale);
    const QvEntity kindless = QvRegistry.create();

    EXPECT_EQ(host.duplicate(stale), QvNull);
    EXPECT_EQ(host.duplicate(QvNull), QvNull);
    EXPECT_EQ(host.duplicate(kindless), QvNull);
    // Each refusal has to come before create is reached, or a half-made entity would be left in
    // the scene. The three calls leave three messages, so none of them fails silently.
    EXPECT_TRUE(host.created.empty());
    EXPECT_EQ(host.messages.size(), 3u);
    // TearDown picks entities by the note archetype and would pass this one by, so it is destroyed
    // by hand.
    QvRegistry.destroy(kindless);
}

// The default host's own creation: real kinds from their templates, made by the scene.
class DefaultDuplicate : public ::testing::Test {
protected:
    // The validity check is needed because track stores whatever it is given, including a null
    // result from a duplicate that failed.
    void TearDown() override {
        for (const QvEntity entity : made)
            if (QvRegistry.valid(entity))
                Scene::destroyNow(entity);
    }
    // Wraps a create or duplicate call so that the entity is on the clean-up list before any
    // assertion can end the test early.
    QvEntity track(QvEntity entity) {
        made.push_back(entity);
        return entity;
    }

    Host::DefaultHostInterface host;
    std::vector<QvEntity> made;
};

TEST_F(DefaultDuplicate, AMarkerGetsAUniqueNameItsValuesAndNoClipRecord) {
    const QvEntity source = track(host.create(kMarker, "arm", QvNull));
    ASSERT_TRUE(QvRegistry.valid(source));
    // Makes sure the marker's template really supplies "mass" as a scalar; without that, the write
    // below would prove nothing about copying.
    ASSERT_EQ(host.getType(source, "mass"), QvPropertyType::kScalar);
    host.setScalar(source, "mass", 7.5, false);
    host.setField(source, "shapeType", "Capsule", false);

    const QvEntity copy = track(host.duplicate(source));
    ASSERT_TRUE(QvRegistry.valid(copy));
    EXPECT_EQ(Archetypes::archetype(copy), kMarker);
    EXPECT_NE(Scene::getName(copy), Scene::getName(source));
    EXPECT_EQ(host.getScalar(copy, "mass"), 7.5);
    EXPECT_EQ(host.getField(copy, "shapeType"), "Capsule");
    // The clip and camera records are copied only for sources that have them; a marker's copy must
    // not gain an empty one.
    EXPECT_FALSE(QvRegistry.all_of<QvClipAnimation>(copy));
    EXPECT_FALSE(QvRegistry.all_of<QvCameraComponent>(copy));
}

TEST_F(DefaultDuplicate, AClipCopiesItsWholeAnimationAndAnnouncesItAsAnUpdate) {
    const QvEntity source = track(host.create(kAnimationClip, "clip", QvNull));
    ASSERT_TRUE(QvRegistry.valid(source));
    // Works whether or not creation has already attached the record. The channel is added under
    // the source's own handle, which matters for the lookup in the copy.
    auto& animation = QvRegistry.get_or_emplace<QvClipAnimation>(source);
    animation.targets[source].channel("translateX");
    animation.touch();
    // Read after touch(), so it is the source's final version; the copy must carry this same
    // number and not start counting afresh.
    const std::uint64_t version = animation.version;

    std::vector<QvEntity> updated;
    // Connected only after the source has been edited, so the list can hold only updates raised
    // while duplicate runs.
    auto listener = QvRegistry.on_update<QvClipAnimation>().connect(
        [&](Ecs::Registry&, QvEntity entity) { updated.push_back(entity); });
    const QvEntity copy = track(host.duplicate(source));
    // The listener refers to the local vector, so it is cut off before the assertions, one of
    // which may leave the test early.
    listener.release();

    ASSERT_TRUE(QvRegistry.valid(copy));
    const auto& copied = QvRegistry.get<QvClipAnimation>(copy);
    EXPECT_EQ(copied.version, version);
    ASSERT_EQ(copied.targets.size(), 1u);
    // The map is still keyed by the source: targets are copied unchanged, even when a clip
    // animates itself.
    EXPECT_NE(copied.targets.at(source).findChannel("translateX"), nullptr);
    EXPECT_EQ(updated, std::vector<QvEntity>{copy});
}

TEST_F(DefaultDuplicate, ACameraCopiesItsCameraRecordAndAnnouncesItAsAnUpdate) {
    const QvEntity source = track(host.create(kCamera, "camera", QvNull));
    ASSERT_TRUE(QvRegistry.valid(source));
    // The record is the camera's compute of its properties, which reading them for the copy brings up to date.
    host.setAngular(source, "fov", Math::Rad<double>{1.2}, false);
    // The values go in through properties and are checked below in the component, so the test
    // covers the way from one to the other as well as the copying.
    host.setLinear(source, "distance", 35.0, false);
    host.setBoolean(source, "orthographic", true, false);

    std::vector<QvEntity> updated;
    auto listener = QvRegistry.on_update<QvCameraComponent>().connect(
        [&](Ecs::Registry&, QvEntity entity) { updated.push_back(entity); });
    const QvEntity copy = track(host.duplicate(source));
    listener.release();

    ASSERT_TRUE(QvRegistry.valid(copy));
    const auto& copied = QvRegistry.get<QvCameraComponent>(copy);
    EXPECT_EQ(copied.fov, 1.2);
    EXPECT_EQ(copied.distance, 35.0);
    EXPECT_TRUE(copied.orthographic);
    // The list must hold the copy alone and once. Bringing the source's own record up to date must
    // therefore not appear here as an update.
    EXPECT_EQ(updated, std::vector<QvEntity>{copy});
    EXPECT_FALSE(QvRegistry.all_of<QvClipAnimation>(copy));
}

} // namespace
