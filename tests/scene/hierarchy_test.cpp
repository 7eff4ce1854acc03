// Hierarchy and membership queries over a small tree and a small membership web, and the dot output.
//
//   root (group)
//   ├── arm (marker)
//   │   └── hand (marker)
//   │       └── finger (marker)
//   └── leg (group)
//       └── foot (marker)
#include "scene/hierarchy.h"

#include "scene/connections.h"
#include "scene/entity_state.h"
#include "scene/membership.h"
#include "scene/removal.h"
#include "scene_world.h"

#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Quorvel;

namespace {

// Each test gets a newly built copy of the tree, so it may disable or remove entities without
// putting them back. Vectors are compared with EXPECT_EQ throughout, so the order of the results
// is checked as well as their content.
class Hierarchy : public SceneTest::World {
protected:
    void SetUp() override {
        // GoogleTest calls only the most derived SetUp, so the base one has to be called by hand,
        // before the first entity is made.
        World::SetUp();
        root = make(kGroup, "root");
        arm = make(kMarker, "arm");
        hand = make(kMarker, "hand");
        finger = make(kMarker, "finger");
        leg = make(kGroup, "leg");
        foot = make(kMarker, "foot");
        // arm is both created and attached before leg. The expected lists rely on that order, for
        // example {arm, leg} as the children of root.
        Scene::setParent(arm, root);
        Scene::setParent(hand, arm);
        Scene::setParent(finger, hand);
        Scene::setParent(leg, root);
        Scene::setParent(foot, leg);
    }

    QvEntity root{}, arm{}, hand{}, finger{}, leg{}, foot{};
};

using Entities = std::vector<QvEntity>;

// The parenthood column is not a plain chain of parents. For finger it is {arm, hand}, top down
// and without root, while for leg it is {root, arm, hand, finger}, the entities that come ahead of
// leg in the findHierarchy order. The rows for arm and foot are empty although both have a parent.
TEST_F(Hierarchy, QueriesOverTheTree) {
    const struct {
        const char* entity;
        QvEntity self;
        QvEntity parent;
        Entities children;
        QvEntity top;
        // Descendants depth first, without the entity itself: for root, hand and finger come
        // before leg because the whole arm side is finished first.
        Entities branch;
        Entities parenthood;
    } cases[] = {
        {"root", root, QvNull, {arm, leg}, root, {arm, hand, finger, leg, foot}, {}},
        {"arm", arm, root, {hand}, root, {hand, finger}, {}},
        {"hand", hand, arm, {finger}, root, {finger}, {arm}},
        {"finger", finger, hand, {}, root, {}, {arm, hand}},
        {"leg", leg, root, {foot}, root, {foot}, {root, arm, hand, finger}},
        {"foot", foot, leg, {}, root, {}, {}},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, since the expectations below are shared by all six
        // rows.
        SCOPED_TRACE(c.entity);
        EXPECT_EQ(Scene::getParent(c.self), c.parent);
        EXPECT_EQ(Scene::getChildren(c.self), c.children);
        EXPECT_EQ(Scene::getChildCount(c.self), c.children.size());
        EXPECT_EQ(Scene::root(c.self), c.top);
        EXPECT_EQ(Scene::findBranch(c.self), c.branch);
        // With true as the second argument, the entity itself goes in front of the same branch, so
        // finger gives {finger} where the plain call gives an empty list.
        Entities withSelf{c.self};
        withSelf.insert(withSelf.end(), c.branch.begin(), c.branch.end());
        EXPECT_EQ(Scene::findBranch(c.self, true), withSelf);
        // The answer is the same from any entity in the tree, because it covers the whole tree
        // from the root down and includes the root.
        EXPECT_EQ(Scene::findHierarchy(c.self), (Entities{root, arm, hand, finger, leg, foot}));
        EXPECT_EQ(Scene::findParenthood(c.self), c.parenthood);
    }
}

// Here the ancestors run from the nearest upwards. finger contributes hand, arm, root and foot
// contributes leg, root; the chains are joined without merging, so root appears twice.
TEST_F(Hierarchy, AncestorsOfAListKeepOneChainPerEntity) {
    EXPECT_EQ(Scene::_findParenthood({finger, foot}), (Entities{hand, arm, root, leg, root}));
    Entities withRepeats{foot, arm, foot, root, arm};
    // Works in place and keeps the first occurrence of each entity where it stood: the second foot
    // and the second arm go, and root moves up to third place.
    Scene::_removeDuplicates(withRepeats);
    EXPECT_EQ(withRepeats, (Entities{foot, arm, root}));
}

// What counts is the state of the parent, not of the entity asked about: hand loses its parent
// because arm is disabled, while arm itself still reports root.
TEST_F(Hierarchy, ADisabledParentHidesTheHierarchyAboveIt) {
    block(arm).setBoolean("enabled", false);

    EXPECT_EQ(Scene::getParent(hand), QvNull);
    EXPECT_EQ(Scene::getParent(arm), root);
    // The walk goes from finger to hand, then asks for the parent of hand, gets QvNull and stops,
    // so arm and root are missing from the chain.
    EXPECT_EQ(Scene::_findParenthood({finger}), Entities{hand});
}

// getChildCount still counts the removed hand, while getChildren filters it out, so the count must
// not be used as the size of the list. finger is not removed itself but drops out of the branch of
// root, because the walk does not pass through hand.
TEST_F(Hierarchy, RemovedEntitiesAreCountedButNotListed) {
    Scene::remove(hand);

    EXPECT_EQ(Scene::getChildCount(arm), 1u);
    EXPECT_EQ(Scene::getChildren(arm), Entities{});
    EXPECT_EQ(Scene::getParent(finger), QvNull);
    EXPECT_EQ(Scene::findBranch(root), (Entities{arm, leg, foot}));

    // No setParent call follows, so the links on both sides of hand must have survived the
    // removal.
    Scene::unremove(hand);
    EXPECT_EQ(Scene::findBranch(arm), (Entities{hand, finger}));
}

TEST_F(Hierarchy, InvalidHandlesGiveEmptyAnswersWithTheirWarnings) {
    // Created straight in the registry instead of through make, which gives a live handle that has
    // no scene node. The test therefore also destroys it itself.
    const QvEntity nodeless = QvRegistry.create();
    // Drops earlier output, so the warnings matched below come from the queries.
    clearLog();

    EXPECT_EQ(Scene::getChildren(QvNull), Entities{});
    EXPECT_TRUE(logged("[warning] Attempted to get children of a QvNull"));
    EXPECT_EQ(Scene::getChildren(nodeless), Entities{});
    EXPECT_TRUE(logged("[warning] " + textOf(nodeless) + " had no node"));
    EXPECT_EQ(Scene::getChildCount(QvNull), 0u);
    EXPECT_EQ(Scene::getParent(QvNull), QvNull);
    EXPECT_EQ(Scene::root(nodeless), QvNull);
    // Asking for the entity itself does not put QvNull into the list.
    EXPECT_EQ(Scene::findBranch(QvNull, true), Entities{});
    EXPECT_EQ(Scene::findParenthood(QvNull), Entities{});
    QvRegistry.destroy(nodeless);
}

// Four entities are assigned, and two are expected back: arm belongs to the solver but has a
// parent, and gone has no parent but has been removed.
TEST_F(Hierarchy, RootsAreTheValidRootsThatBelongToTheOwner) {
    const QvEntity solver = make(kSolver, "solver");
    const QvEntity loose = make(kMarker, "loose");
    const QvEntity gone = make(kMarker, "gone");
    Scene::assign(root, solver);
    Scene::assign(arm, solver);
    Scene::assign(loose, solver);
    Scene::assign(gone, solver);
    Scene::remove(gone);

    // The default timeline entities, members of every new solver, are roots too.
    Entities found = Scene::roots(solver);
    // Filtering these out keeps the comparison independent of how many default entities a solver
    // brings along.
    std::erase_if(found, [](QvEntity entity) { return Scene::isDefault(entity); });
    EXPECT_EQ(found, (Entities{root, loose}));
}

class Membership : public SceneTest::World {};

// b has three owners, two of them solvers, and a is disabled, so type filters and the enabled
// filter each change a result.
TEST_F(Membership, QueriesOverMembersAndOwners) {
    const QvEntity solver = make(kSolver, "solver");
    const QvEntity other = make(kSolver, "other");
    const QvEntity group = make(kGroup, "group");
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    const QvEntity g = make(kGroup, "g");
    for (const QvEntity entity : {a, b, g})
        Scene::assign(entity, solver);
    Scene::assign(b, group);
    Scene::assign(b, other);
    Scene::setEnabled(a, false);

    EXPECT_EQ(Scene::findMembers(solver, kMarker), (Entities{a, b}));
    // Types combine as bits, and the third argument leaves out disabled members: a is dropped, and
    // g joins through kGroup.
    EXPECT_EQ(Scene::findMembers(solver, kMarker | kGroup, true), (Entities{b, g}));
    // Owners come back in the order of the assign calls: solver from the loop, then group, then
    // other.
    EXPECT_EQ(Scene::findMemberOf(b), (Entities{solver, group, other}));
    EXPECT_EQ(Scene::findMemberOf(b, kSolver), (Entities{solver, other}));
    EXPECT_EQ(Scene::getScenes(b), (Entities{solver, other}));
    EXPECT_EQ(Scene::getScene(a), solver);
    EXPECT_TRUE(Scene::isMemberOf(b, group));
    EXPECT_FALSE(Scene::isMemberOf(a, group));
    EXPECT_EQ(Scene::findMembers(a), Entities{});
}

// findMembers skips a removed entity, whereas getScenes still finds its solver, so the two
// directions of the relation can disagree.
TEST_F(Membership, RemovedEntitiesLeaveTheValidQueriesButStayInTheirScenes) {
    const QvEntity solver = make(kSolver, "solver");
    const QvEntity marker = make(kMarker, "marker");
    Scene::assign(marker, solver);

    Scene::remove(marker);

    EXPECT_EQ(Scene::findMembers(solver, kMarker), Entities{});
    EXPECT_EQ(Scene::getScenes(marker), Entities{solver});
}

// restMatrix affects nothing, so its only edges are the connections.
TEST_F(Membership, ConnectionQueriesFollowTheFirstValidEdge) {
    const QvEntity a = make(kMarker, "a");
    const QvEntity b = make(kMarker, "b");
    const QvEntity c = make(kMarker, "c");
    // The edges form a chain from a through b to c, so b has one neighbour on each side and mixing
    // up input and output would show.
    Scene::connect(a, "restMatrix", b, "restMatrix");
    Scene::connect(b, "restMatrix", c, "restMatrix");

    EXPECT_EQ(Scene::getInputConnection(b, "restMatrix"), a);
    EXPECT_EQ(Scene::getOutputConnection(b, "restMatrix"), c);
    EXPECT_EQ(Scene::getInputConnection(a, "restMatrix"), QvNull);
    // An unknown property name gives the same answer as an unconnected one.
    EXPECT_EQ(Scene::getInputConnection(a, "nothing"), QvNull);
    // Pointers are compared, so the result must be the very property object held by the block of
    // a, not a copy with equal content.
    EXPECT_EQ(Scene::getIncoming(b, "restMatrix"), std::vector<QvProperty*>{block(a).findProperty("restMatrix")});
    EXPECT_EQ(Scene::getOutgoing(b, "restMatrix"), std::vector<QvProperty*>{block(c).findProperty("restMatrix")});
    EXPECT_TRUE(Scene::getOutgoing(b, "nothing").empty());
}

TEST_F(Membership, NoMembersWithoutTheStartingProperties) {
    const QvEntity camera = make(kCamera, "camera");
    const QvEntity marker = make(kMarker, "marker");
    EXPECT_EQ(Scene::findMembers(camera), Entities{});
    EXPECT_EQ(Scene::findMembers(QvNull), Entities{});
    EXPECT_EQ(Scene::getScenes(QvNull), Entities{});
    EXPECT_FALSE(Scene::isMemberOf(QvNull, marker));
}

class Dot : public SceneTest::World {};

using QvTest::readFile;

TEST_F(Dot, EachGraphIsWrittenAndAnnouncedOnce) {
    const QvEntity parent = make(kGroup, "dotParent");
    const QvEntity child = make(kMarker, "dotChild");
    Scene::setParent(child, parent);
    const QvTest::TemporaryFolder folder{"quorvel_dot"};

    for (const QvGraphType type : {kSceneGraph, kDependencyGraph}) {
        const auto path = folder / (type == kSceneGraph ? "scene.dot" : "dependencies.dot");
        // Cleared on each pass, so the count of one below covers only the file written in this
        // pass.
        clearLog();
        EXPECT_EQ(Scene::toDot(path, type), kSuccess);
        EXPECT_EQ(countLines("Wrote " + path.string()), 1u);
        const std::string text = readFile(path);
        if (type == kSceneGraph) {
            EXPECT_NE(text.find("label=\"dotChild\""), std::string::npos);
            // Edges are written from parent to child, using the scene node numbers as identifiers
            // rather than the labels.
            EXPECT_NE(text.find(std::to_string(Scene::sceneNodeOf(parent)) + " -> " +
                                std::to_string(Scene::sceneNodeOf(child))),
                      std::string::npos);
        } else {
            EXPECT_NE(text.find("digraph G {"), std::string::npos);
        }
    }
    EXPECT_EQ(Scene::toDot(folder / "missing" / "graph.dot", kDependencyGraph), kFailure);
}

} // namespace
