// Scene creation and duplication on a started core: every kind from its template, unique names, the graph nodes
// and edges creation makes, the links to the default entities, and what a duplicate copies.
#include "scene_world.h"

#include "foundation/registry/globals.h"
#include "io/templates/archetype_templates.h"
#include "records/membership_components.h"
#include "scene/archetype_kinds.h"
#include "scene/components/name.h"
#include "scene/creation.h"
#include "scene/curves/clip_animation.h"
#include "scene/defaults.h"
#include "scene/entity_state.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"
#include "scene/properties/template_parse.h"

#include <quorvel/math/matrix.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;
using ::testing::IsSupersetOf;

namespace {

// Creation and duplication tests, with the helpers that read an entity's properties and edges.
class Made : public SceneTest::World {
protected:
    // Whether source.from feeds destination.to.
    static bool feeds(QvEntity source, const char* from, QvEntity destination, const char* to) {
        // Both lookups are tested before their node ids are read. A missing property gives false,
        // the same as a missing edge, so a caller that expects false should first make sure the
        // property exists.
        const QvProperty* out = block(source).findProperty(from);
        const QvProperty* in = block(destination).findProperty(to);
        return out != nullptr && in != nullptr && dependencyGraph().has_edge(out->nodeId, in->nodeId);
    }

    // The property names and types the kind's template gives an entity, read from a block parsed straight from it.
    static std::vector<std::pair<std::string, QvPropertyType>> templateProperties(const char* definition) {
        // A throwaway entity that never passes through Scene::create, so the expected list does
        // not depend on the code under test. If parsing fails, the list stays empty.
        const QvEntity scratch = QvRegistry.create();
        std::vector<std::pair<std::string, QvPropertyType>> found;
        if (Properties::parseTemplate(Resources::getArchetypeTemplate(definition), definition, scratch) == kSuccess) {
            for (const auto& property : block(scratch).properties()) {
                found.emplace_back(property->name, property->getType());
                // Parsing gives each property a node in the shared dependency graph. The nodes are
                // removed here, while the block that holds their ids still exists, or they would
                // be left in the graph after the scratch entity is gone.
                dependencyGraph().removeNode(property->nodeId);
            }
        }
        QvRegistry.destroy(scratch);
        return found;
    }

    // Builds the same pairs in block order, so comparing two of these lists checks names, types
    // and order together.
    static std::vector<std::pair<std::string, QvPropertyType>> propertiesOf(QvEntity entity) {
        std::vector<std::pair<std::string, QvPropertyType>> found;
        for (const auto& property : block(entity).properties())
            found.emplace_back(property->name, property->getType());
        return found;
    }
};

class Creation : public Made {};
class Duplication : public Made {};

// Runs once for each entry of Archetypes::kinds(), so a kind added to that table is tested without
// a change here.
class EveryKind : public Made, public ::testing::WithParamInterface<Archetypes::KindInfo> {};

TEST_P(EveryKind, IsCreatedFromItsTemplateWithItsNodesAndLinks) {
    const Archetypes::KindInfo& info = GetParam();
    // The name must not be in use yet. A taken name would come back with a suffix, and the
    // comparison with the requested name would fail.
    const std::string requested = std::string("made_") + std::string(info.typeName);
    const QvEntity entity = Scene::create(info.kind, requested, QvNull);
    ASSERT_NE(entity, QvNull);

    EXPECT_EQ(Archetypes::archetype(entity), info.kind);
    EXPECT_EQ(Scene::getName(entity), requested);
    EXPECT_EQ(Scene::findByName(requested), entity);
    EXPECT_EQ(propertiesOf(entity), templateProperties(std::string(info.templateFile).c_str()));

    // The scene-graph node carries the entity, and for markers their input matrix.
    const QvNodeId node = Scene::sceneNodeOf(entity);
    // Zero stands for no node, so this must hold before the vertex is read.
    ASSERT_NE(node, 0u);
    EXPECT_EQ(sceneGraph().get_vertex(node).entity, entity);
    EXPECT_EQ(sceneGraph().get_vertex(node).property,
              info.kind == kMarker ? block(entity).findProperty("inputMatrix") : nullptr);
    EXPECT_EQ(sceneGraph().getParent(node), 0u);

    // One edge per affected property the entity has.
    for (const auto& property : block(entity).properties()) {
        // The list may name properties this entity does not have. Those are skipped, and for the
        // others the edge runs from the property to the one it affects.
        for (const std::string& affected : property->affects) {
            if (const QvProperty* target = block(entity).findProperty(affected)) {
                EXPECT_TRUE(dependencyGraph().has_edge(property->nodeId, target->nodeId))
                    << property->name << " -> " << affected;
            }
        }
    }

    // These three kinds take their time from the default time entity. Any other kind that has a
    // currentTime must be left unconnected, so the check below works in both directions.
    const bool timed = info.kind == kSolver || info.kind == kAnimationClip || info.kind == kSimulationClip;
    if (block(entity).findProperty("currentTime") != nullptr) {
        EXPECT_EQ(feeds(Scene::getDefault(QvDefault::kTime), "currentTime", entity, "currentTime"), timed);
    }
    EXPECT_EQ(Scene::isPermanent(entity), info.kind == kWindow);
    EXPECT_FALSE(Scene::isDefault(entity));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(Archetypes::kinds()),
                         [](const ::testing::TestParamInfo<Archetypes::KindInfo>& info) {
                             // gtest needs parameter names that are unique and made of letters,
                             // digits or underscores, and kindName has to meet that.
                             return std::string(info.param.kindName);
                         });

// The default track, clip and instrument entities exist before the solver does. Creating the
// solver connects them to it and points their solver record at the new one.
TEST_F(Creation, ANewSolverOwnsTheDefaultTimeline) {
    const QvEntity solver = Scene::create(kSolver, "ownerSolver", QvNull);
    const QvDefault timeline[] = {QvDefault::kSimulationTrack, QvDefault::kSimulationClip, QvDefault::kAnimationTrack,
                                  QvDefault::kAnimationClip, QvDefault::kInstrument};
    std::vector<QvEntity> members;
    for (const QvDefault key : timeline) {
        const QvEntity member = Scene::getDefault(key);
        members.push_back(member);
        EXPECT_TRUE(feeds(member, "startState", solver, "inputStart")) << Scene::getName(member);
        EXPECT_EQ(QvRegistry.get<QvSceneComponent>(member).entity, solver) << Scene::getName(member);
    }
    // A superset, because the solver may have members beyond these five, and the order does not
    // matter.
    EXPECT_THAT(Scene::findMembers(solver), IsSupersetOf(members));
}

TEST_F(Creation, NamesAreMadeUniqueAndTheLineNamesTheEntity) {
    const QvEntity first = Scene::create(kMarker, "arm", QvNull);
    const QvEntity second = Scene::create(kMarker, "arm", QvNull);
    EXPECT_EQ(Scene::getName(first), "arm");
    // The first "arm" keeps its name, and the suffix for the second starts at 0, not at 1.
    EXPECT_EQ(Scene::getName(second), "arm0");
    // The log line carries the final name, not the requested one, and must appear exactly once.
    EXPECT_EQ(countLines("'/arm0 <" + std::to_string(Ecs::toIntegral(second)) + ">' was created"), 1u);
}

TEST_F(Creation, AnUnknownKindMakesNothing) {
    // Taken before the attempts, so an entity left half made by a refused creation would show up
    // in the count.
    const std::size_t alive = QvRegistry.alive();
    const QvArchetype unknown[] = {kAnyClip, kNone, static_cast<QvArchetype>(0x400)};
    for (const QvArchetype kind : unknown)
        EXPECT_EQ(Scene::create(kind, "ghost", QvNull), QvNull);
    // The warnings follow the order of the array and print each kind in decimal, so 0x400 appears
    // as 1024.
    EXPECT_EQ(warnings.str(), "Unknown archetype '24576'\nUnknown archetype '0'\nUnknown archetype '1024'\n");
    EXPECT_EQ(QvRegistry.alive(), alive);
    // Had a refused creation kept the name in use, this would return it with a suffix.
    EXPECT_EQ(Scene::makeUniqueName("ghost"), "ghost");
}

// The third argument of Scene::create has no effect on the hierarchy: the new node has parent 0
// and the entity is its own root. Parenting takes a separate call to Scene::setParent.
TEST_F(Creation, TheParentArgumentIsNotApplied) {
    const QvEntity parent = Scene::create(kMarker, "would-be parent", QvNull);
    const QvEntity child = Scene::create(kMarker, "child", parent);
    EXPECT_EQ(sceneGraph().getParent(Scene::sceneNodeOf(child)), 0u);
    EXPECT_EQ(Scene::root(child), child);
}

TEST_F(Duplication, CopiesValuesAndWarnsOncePerArrayProperty) {
    const QvEntity source = Scene::create(kMarker, "spine", QvNull);
    Math::Matrix4<double> placed;
    placed[3][0] = 2.0;
    placed[3][1] = -1.5;
    block(source).setMatrix("inputMatrix", placed);
    block(source).setScalar("friction", 0.25);
    block(source).setBoolean("collide", false);
    // Counted from the block, so the expected number of warnings follows the marker's template
    // when array properties are added or removed.
    int arrays = 0;
    for (const auto& property : block(source).properties())
        arrays += property->hasFlag(kPropertyArray) ? 1 : 0;
    // With no array property, the warning count below would compare zero with zero and prove
    // nothing.
    ASSERT_GT(arrays, 0);

    const QvEntity copy = Scene::duplicate(source);
    ASSERT_NE(copy, QvNull);
    EXPECT_EQ(Scene::getName(copy), "spine0");
    EXPECT_EQ(Archetypes::archetype(copy), kMarker);
    EXPECT_EQ(block(copy).getMatrix("inputMatrix"), placed);
    EXPECT_EQ(block(copy).getScalar("friction"), 0.25);
    EXPECT_FALSE(block(copy).getBoolean("collide"));
    EXPECT_EQ(countLines("Unsupported property type not duplicated (kArray): "), static_cast<std::size_t>(arrays));
    // The array properties are present on the copy as well. Only their values are not carried
    // over, which is what the warnings report.
    EXPECT_EQ(propertiesOf(copy), propertiesOf(source));
    EXPECT_NE(Scene::sceneNodeOf(copy), Scene::sceneNodeOf(source));
}

TEST_F(Duplication, ADynamicPropertyComesAlongWithItsValue) {
    const QvEntity source = Scene::create(kGroup, "limbs", QvNull);
    // These two properties are added to this one entity and are not part of the group's template,
    // so creating the copy does not supply them. Duplication has to add them, with the same type
    // and the dynamic flag, before it can set their values.
    block(source).addProperty("weight", QvPropertyType::kScalar);
    block(source).setScalar("weight", 2.5);
    block(source).addProperty("label", QvPropertyType::kString);
    block(source).setString("label", "left");

    const QvEntity copy = Scene::duplicate(source);
    ASSERT_NE(copy, QvNull);
    for (const char* name : {"weight", "label"}) {
        const QvProperty* added = block(copy).findProperty(name);
        ASSERT_NE(added, nullptr) << name;
        EXPECT_TRUE(added->hasFlag(kPropertyDynamic)) << name;
        EXPECT_EQ(added->getType(), block(source).findProperty(name)->getType()) << name;
    }
    EXPECT_EQ(block(copy).getScalar("weight"), 2.5);
    EXPECT_EQ(block(copy).getString("label"), "left");
}

TEST_F(Duplication, AClipTakesTheWholeAnimationRecord) {
    const QvEntity target = Scene::create(kMarker, "animated", QvNull);
    const QvEntity source = Scene::create(kAnimationClip, "walk", QvNull);
    QvClipAnimation animation;
    animation.targets[target].channel("inputMatrix");
    // Called before the record is stored, so the local record and the stored one have the same
    // version for the comparison below.
    animation.touch();
    QvRegistry.emplace_or_replace<QvClipAnimation>(source, animation);
    int updates = 0;
    // Connected after the source's record is stored, so the count covers the duplication alone.
    auto listener = QvRegistry.on_update<QvClipAnimation>().connect([&](Ecs::Registry&, QvEntity) { ++updates; });

    const QvEntity copy = Scene::duplicate(source);
    listener.release();
    ASSERT_NE(copy, QvNull);
    const QvClipAnimation& copied = QvRegistry.get<QvClipAnimation>(copy);
    EXPECT_EQ(copied.version, animation.version);
    ASSERT_EQ(copied.targets.size(), 1u);
    // The copy is still keyed by the original target. Duplicating a clip does not duplicate the
    // entities it animates, so both clips refer to the same marker.
    EXPECT_NE(copied.targets.at(target).getChannels().find("inputMatrix"),
              copied.targets.at(target).getChannels().end());
    // The record is replaced as a whole in a single update. Writing it piece by piece would notify
    // listeners more than once, with the record incomplete in between.
    EXPECT_EQ(updates, 1);
    // The copied clip is also linked to the default time, as a newly created clip is.
    EXPECT_TRUE(feeds(Scene::getDefault(QvDefault::kTime), "currentTime", copy, "currentTime"));
}

TEST_F(Duplication, NothingComesOfADeadOrKindlessSource) {
    const QvEntity dead = Scene::create(kMarker, "gone", QvNull);
    QvRegistry.destroy(dead);
    // Alive but without an archetype, so there is no kind to create a copy from.
    const QvEntity kindless = QvRegistry.create();
    EXPECT_EQ(Scene::duplicate(dead), QvNull);
    EXPECT_EQ(Scene::duplicate(kindless), QvNull);
    EXPECT_EQ(Scene::duplicate(QvNull), QvNull);
}

} // namespace
