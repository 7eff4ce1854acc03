// The scene and property entry points as a host sees them: through the shared library and its public headers only.
// The core starts once per process, so one environment starts it (with the logging redirected into a buffer the
// tests read) before the first test and shuts it down after the last. The start-up listing runs first, while the
// scene still holds only the default entities.
#include "api_fixture.h"

#include "qvtest/files.h"
#include "qvtest/process_log.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

// The second argument is the buffer that logMark and loggedSince read, so every log check below
// depends on it being passed here.
QV_TEST_START_CORE(nullptr, &QvTest::processLog());

// Keeps the order and any duplicates, so comparing the result checks the order of a listing as
// well as its content.
std::vector<std::string> namesOf(const std::vector<QvEntity>& entities) {
    std::vector<std::string> names;
    for (const QvEntity entity : entities)
        names.push_back(QvSceneGetName(entity));
    return names;
}

// Used where a listing may also hold entities of other tests or default members, so that only the
// one entity in question is checked.
bool contains(const std::vector<QvEntity>& entities, QvEntity entity) {
    return std::find(entities.begin(), entities.end(), entity) != entities.end();
}

// Whether the log buffer gained a line holding the text since the mark.
bool loggedSince(std::size_t mark, const std::string& text) {
    // The search starts at the mark and looks for plain text, so a match may lie anywhere in the
    // later output, and text that was already there before the mark does not count.
    return QvTest::processLog().str().find(text, mark) != std::string::npos;
}

// The current length of the log serves as the offset for loggedSince. Take it before the call
// under test, or the line that call writes falls ahead of the mark and is missed.
std::size_t logMark() {
    return QvTest::processLog().str().size();
}

// Gives a handle that was valid once and whose entity is destroyed. This is a different case from
// QvNull, which never named anything, and from a removed entity, which QvSceneUnremove can bring
// back.
QvEntity deadMarker() {
    const QvEntity marker = QvSceneCreate(kMarker, "doomed", QvNull);
    EXPECT_NE(marker, QvNull);
    EXPECT_EQ(QvSceneDestroy(marker), kSuccess);
    EXPECT_FALSE(QvSceneValid(marker));
    return marker;
}

TEST(SceneApiStartUp, ListsTheDefaultsOnlyWhenAskedNewestFirst) {
    // The flag decides whether defaults are listed, so with false a fresh scene looks empty
    // although twelve entities exist.
    EXPECT_TRUE(QvSceneLs(kAny, false).empty());
    EXPECT_EQ(namesOf(QvSceneLs(kAny, true)),
              (std::vector<std::string>{"defaultScene", "captureViewport", "front", "top", "left", "persp",
                                        "defaultAnimationClip", "defaultAnimationTrack", "defaultInstrument",
                                        "defaultSimulationClip", "defaultSimulationTrack", "defaultTime"}));
    // Filtering by archetype keeps the relative order of the full listing above.
    EXPECT_EQ(namesOf(QvSceneLs(kCamera, true)), (std::vector<std::string>{"front", "top", "left", "persp"}));

    const QvEntity scene = QvSceneGetDefault(QvDefault::kScene);
    EXPECT_EQ(QvGetCurrentScene(), scene);
    EXPECT_TRUE(QvIsArchetype(scene, kSolver));
    EXPECT_TRUE(QvSceneIsDefault(scene));
    EXPECT_TRUE(QvSceneIsPermanent(scene));
    EXPECT_EQ(QvSceneGetPath(scene), "/defaultScene");
    EXPECT_EQ(QvSceneFindMembers(scene, kAnyClip).size(), 2u);
    // A value outside the enumeration throws instead of answering QvNull, so a caller that casts
    // integers has to be ready for the exception.
    EXPECT_THROW(QvSceneGetDefault(static_cast<QvDefault>(12)), std::out_of_range);

    // The values start-up leaves until an option changes them.
    EXPECT_EQ(QvGetEvaluatorHint(), QvEvaluatorHint::kQuorvel);
    EXPECT_EQ(QvGetEvaluationMode(), 1u);
    EXPECT_FALSE(QvIsZAxisUp());
}

TEST(SceneApiNames, UniqueNamesPathsAndTheMissingNameText) {
    const QvEntity first = QvSceneCreate(kMarker, "hand", QvNull);
    // The name is taken by now, so creation succeeds but gives the entity another name. The test
    // fixes only that the name differs, not how it is formed.
    const QvEntity second = QvSceneCreate(kMarker, "hand", QvNull);
    ASSERT_NE(first, QvNull);
    ASSERT_NE(second, QvNull);
    EXPECT_EQ(QvSceneGetName(first), "hand");
    EXPECT_NE(QvSceneGetName(second), "hand");
    EXPECT_EQ(QvSceneGetPath(first), "/hand");
    EXPECT_EQ(QvSceneFindByName("hand", kMarker), first);
    // The archetype narrows the search: an entity called "hand" exists, but it is a marker, so
    // asking for a solver finds nothing.
    EXPECT_EQ(QvSceneFindByName("hand", kSolver), QvNull);
    EXPECT_EQ(QvSceneFindByName(QvSceneGetName(second), kAny), second);
    EXPECT_EQ(QvGetArchetypeName(first), "qvMarker");

    // The rename reports kSuccess even though the entity does not get the exact name asked for.
    // Code that needs the resulting name has to read it back.
    EXPECT_EQ(QvSceneSetName(second, "hand"), kSuccess);
    EXPECT_NE(QvSceneGetName(second), "hand") << "a rename is made unique too";
    // Nothing else is called "palm", so this time the requested name is used unchanged and can be
    // looked up.
    EXPECT_EQ(QvSceneSetName(second, "palm"), kSuccess);
    EXPECT_EQ(QvSceneFindByName("palm", kAny), second);

    // A removed entity is not found by name, and its name is free again until it comes back.
    ASSERT_EQ(QvSceneRemove(first), kSuccess);
    EXPECT_EQ(QvSceneFindByName("hand", kAny), QvNull);
    ASSERT_EQ(QvSceneUnremove(first), kSuccess);
    EXPECT_EQ(QvSceneFindByName("hand", kAny), first);

    const QvEntity dead = deadMarker();
    // The placeholder text comes back for both kinds of path too, without a leading slash. A
    // non-empty name or path is therefore no proof that the entity exists.
    for (const QvEntity entity : {QvNull, dead}) {
        EXPECT_EQ(QvSceneGetName(entity), "<Missing QvNameComponent>");
        EXPECT_EQ(QvSceneGetPath(entity), "<Missing QvNameComponent>");
        EXPECT_EQ(QvSceneGetShortestPath(entity), "<Missing QvNameComponent>");
    }
    EXPECT_EQ(QvSceneDestroy(first), kSuccess);
    EXPECT_EQ(QvSceneDestroy(second), kSuccess);
}

TEST(SceneApiLife, RemoveUnremoveDestroyAndFlags) {
    const QvEntity marker = QvSceneCreate(kMarker, "arm", QvNull);
    ASSERT_TRUE(QvSceneValid(marker));
    EXPECT_TRUE(contains(QvSceneLs(kMarker, false), marker));

    EXPECT_EQ(QvSceneRemove(marker), kSuccess);
    EXPECT_TRUE(QvSceneRemoved(marker));
    // Removed entities count as invalid, just as destroyed ones do. QvSceneRemoved tells the two
    // apart, since it is false for a dead handle.
    EXPECT_TRUE(QvSceneInvalid(marker));
    EXPECT_FALSE(contains(QvSceneLs(kMarker, false), marker));
    // A repeated removal has nothing left to do and answers kIgnored, which differs from the
    // kFailure given for a handle that names no entity.
    EXPECT_EQ(QvSceneRemove(marker), kIgnored);
    EXPECT_EQ(QvSelect(marker, false), kFailure) << "a removed entity cannot be selected";
    EXPECT_EQ(QvSceneUnremove(marker), kSuccess);
    EXPECT_EQ(QvSceneUnremove(marker), kIgnored);
    EXPECT_TRUE(QvSceneValid(marker));

    const QvEntity scene = QvSceneGetDefault(QvDefault::kScene);
    // Default entities are protected: both calls answer kIgnored and the scene stays valid.
    EXPECT_EQ(QvSceneRemove(scene), kIgnored);
    EXPECT_EQ(QvSceneDestroy(scene), kIgnored);
    EXPECT_TRUE(QvSceneValid(scene));

    // Pairs each query with its setter as plain function pointers, so one loop can put all four
    // flags through the same steps.
    struct Flag {
        const char* name;
        bool (*is)(QvEntity);
        QvStatus (*set)(QvEntity);
    };
    const Flag flags[] = {
        {"internal", QvSceneIsInternal, QvSceneSetInternal},
        {"transient", QvSceneIsTransient, QvSceneSetTransient},
        {"initialised", QvSceneIsInitialised, QvSceneSetInitialised},
        {"permanent", QvSceneIsPermanent, QvSceneSetPermanent},
    };
    // Leaving animate mode removes transient entities, so the permanent marker the clear test counts is not one.
    const QvEntity transient = QvSceneCreate(kMarker, "flaggedTransient", QvNull);
    for (const auto& flag : flags) {
        SCOPED_TRACE(flag.name);
        // Comparing the function pointers picks the entity: the transient flag goes to its own
        // marker and the other three share the first one.
        const QvEntity flagged = flag.set == QvSceneSetTransient ? transient : marker;
        // Checked before the setter runs, so the true answer afterwards can only come from that
        // setter.
        EXPECT_FALSE(flag.is(flagged));
        EXPECT_EQ(flag.set(flagged), kSuccess);
        EXPECT_TRUE(flag.is(flagged));
        // Setting a flag that is already set is a success, unlike removing twice, which is
        // ignored.
        EXPECT_EQ(flag.set(flagged), kSuccess) << "setting it again";
    }
    // The refusal leaves this marker in the core for the rest of the process, and the clear test
    // at the end counts on finding it.
    EXPECT_EQ(QvSceneDestroy(marker), kIgnored) << "now permanent";

    // The original is permanent by now and cannot be destroyed, while its copy starts without that
    // flag and can be.
    const QvEntity copy = QvSceneDuplicate(marker);
    ASSERT_NE(copy, QvNull);
    EXPECT_TRUE(QvIsArchetype(copy, kMarker));
    EXPECT_NE(QvSceneGetName(copy), QvSceneGetName(marker));
    EXPECT_FALSE(QvSceneIsPermanent(copy)) << "flags are not copied";
    EXPECT_EQ(QvSceneDestroy(copy), kSuccess);
    EXPECT_FALSE(QvSceneValid(copy));
}

TEST(SceneApiLife, EnabledQueriesAreExactNegationsForEveryEntity) {
    const QvEntity marker = QvSceneCreate(kMarker, "toggle", QvNull);
    const QvEntity dead = deadMarker();
    // Disabling the marker gives the loop four cases: a live disabled entity, an enabled default,
    // the null handle and a destroyed one.
    ASSERT_EQ(QvSceneSetEnabled(marker, false), kSuccess);
    for (const QvEntity entity : {marker, QvSceneGetDefault(QvDefault::kScene), QvNull, dead}) {
        SCOPED_TRACE(QvSceneGetName(entity));
        EXPECT_EQ(QvSceneEnabled(entity), QvSceneIsEnabled(entity));
        // This holds for missing entities too: they report not enabled and therefore disabled, so
        // a true answer from QvSceneIsDisabled does not mean that the entity exists.
        EXPECT_EQ(QvSceneIsDisabled(entity), !QvSceneIsEnabled(entity));
        EXPECT_EQ(QvSceneDisabled(entity), !QvSceneIsEnabled(entity));
        EXPECT_EQ(QvSceneInvalid(entity), !QvSceneValid(entity));
    }
    EXPECT_FALSE(QvSceneIsEnabled(marker));
    EXPECT_TRUE(QvSceneIsEnabled(QvSceneGetDefault(QvDefault::kScene)));
    ASSERT_EQ(QvSceneSetEnabled(marker, true), kSuccess);
    EXPECT_TRUE(QvSceneIsEnabled(marker));
    QvSceneDestroy(marker);
}

TEST(SceneApiHierarchy, ParentsChildrenBranchesAndCycles) {
    const QvEntity hip = QvSceneCreate(kMarker, "hip", QvNull);
    const QvEntity knee = QvSceneCreate(kMarker, "knee", hip);
    const QvEntity foot = QvSceneCreate(kMarker, "foot", QvNull);
    EXPECT_TRUE(QvSceneIsRoot(knee)) << "the parent argument of creation is not applied";

    // Parenting is a separate step after creation. These two calls build the chain hip, knee, foot
    // that the queries below walk.
    ASSERT_EQ(QvSceneSetParent(knee, hip), kSuccess);
    ASSERT_EQ(QvSceneSetParent(foot, knee), kSuccess);
    EXPECT_EQ(QvSceneGetParent(foot), knee);
    EXPECT_FALSE(QvSceneIsRoot(foot));
    EXPECT_EQ(QvSceneGetChildren(hip), std::vector<QvEntity>{knee});
    EXPECT_EQ(QvSceneGetRoot(foot), hip);
    // The walk goes down from the given entity and lists parents before their children. The flag
    // decides whether the starting entity itself comes first or is left out.
    EXPECT_EQ(QvSceneFindBranch(hip, true), (std::vector<QvEntity>{hip, knee, foot}));
    EXPECT_EQ(QvSceneFindBranch(hip, false), (std::vector<QvEntity>{knee, foot}));
    // Starting from the leaf, this finds the root first and lists the whole tree from there, while
    // QvSceneFindParenthood lists just the ancestors, root first, without the foot itself.
    EXPECT_EQ(QvSceneFindHierarchy(foot), (std::vector<QvEntity>{hip, knee, foot}));
    EXPECT_EQ(QvSceneFindParenthood(foot), (std::vector<QvEntity>{hip, knee}));

    // The foot already hangs below the knee and the hip, so this would make hip, knee and foot
    // each other's ancestors. The call is refused and the hip stays a root.
    EXPECT_EQ(QvSceneSetParent(hip, foot), kFailure) << "would close a loop";
    EXPECT_EQ(QvSceneSetParent(hip, hip), kFailure);
    EXPECT_TRUE(QvSceneIsRoot(hip));

    // A parent whose "enabled" the host reports false hides the hierarchy above it.
    Quorvel::Host::Interface* host = QvGetHostInterface();
    ASSERT_EQ(host->setBoolean(knee, "enabled", false, false), kSuccess);
    EXPECT_EQ(QvSceneGetParent(foot), QvNull);
    EXPECT_TRUE(QvSceneIsRoot(foot));
    // The link was hidden and not cut: enabling the knee brings the parent back without another
    // QvSceneSetParent.
    ASSERT_EQ(host->setBoolean(knee, "enabled", true, false), kSuccess);
    EXPECT_EQ(QvSceneGetParent(foot), knee);

    // A null parent detaches the foot for good, and the knee loses it as a child in the same step.
    ASSERT_EQ(QvSceneSetParent(foot, QvNull), kSuccess);
    EXPECT_TRUE(QvSceneIsRoot(foot));
    EXPECT_TRUE(QvSceneGetChildren(knee).empty());
    for (const QvEntity entity : {foot, knee, hip})
        EXPECT_EQ(QvSceneDestroy(entity), kSuccess);
}

TEST(SceneApiMembership, AssignQueriesAndConnectionQueries) {
    const QvEntity solver = QvSceneCreate(kSolver, "rig", QvNull);
    const QvEntity marker = QvSceneCreate(kMarker, "spine", QvNull);
    ASSERT_NE(solver, QvNull);
    EXPECT_FALSE(QvSceneIsMemberOf(marker, solver));

    ASSERT_EQ(QvSceneAssign(marker, solver), kSuccess);
    // Assigning twice reports kSuccess, whereas making the same connection by hand further down
    // reports kIgnored. Callers cannot learn from QvSceneAssign whether anything changed.
    EXPECT_EQ(QvSceneAssign(marker, solver), kSuccess) << "a member already";
    EXPECT_TRUE(QvSceneIsMemberOf(marker, solver));
    EXPECT_TRUE(contains(QvSceneFindMembers(solver, kMarker, false), marker));
    // The solver has members, but none of them is a group, so the archetype filter leaves nothing.
    EXPECT_TRUE(QvSceneFindMembers(solver, kGroup, false).empty());
    EXPECT_EQ(QvSceneFindMemberOf(marker, kSolver), std::vector<QvEntity>{solver});
    EXPECT_EQ(QvSceneGetScenes(marker), std::vector<QvEntity>{solver});
    EXPECT_TRUE(contains(QvSceneGetRoots(solver), marker));
    // Membership shows up as a connection from the member's "startState" to the solver's
    // "inputStart". Most of the queries that follow look at this one link from either end.
    EXPECT_EQ(QvSceneGetOutputConnection(marker, "startState"), solver);
    // A new solver comes with the default timeline as members, ahead of the marker.
    const auto members = QvSceneFindMembers(solver, kAny, false);
    // Several members feed this property, so the single-result query can name just one of them.
    // The test asks only that it be a member, not which one.
    EXPECT_TRUE(contains(members, QvSceneGetInputConnection(solver, "inputStart")));
    // Each member brings one incoming connection, so the two counts have to agree.
    EXPECT_EQ(QvSceneGetIncoming(solver, "inputStart").size(), members.size());
    EXPECT_EQ(QvSceneGetOutgoing(marker, "startState").size(), 1u);
    for (const QvProperty* property : QvSceneGetIncoming(solver, "inputStart"))
        EXPECT_NE(property, nullptr);
    // QvSceneAssign already made exactly this connection, so there is nothing left to do.
    EXPECT_EQ(QvSceneConnect(marker, "startState", solver, "inputStart"), kIgnored);

    // Node ids and what they stand for.
    const auto outgoing = QvPropertyGetOutgoing(marker, "startState");
    const auto incoming = QvPropertyGetIncoming(solver, "inputStart");
    ASSERT_EQ(outgoing.size(), 1u);
    ASSERT_EQ(incoming.size(), members.size());
    EXPECT_EQ(QvPropertyGetPayload(outgoing.front()), std::make_pair(solver, std::string("inputStart")));
    // The default members are among the sources too, so the marker's node is searched for and not
    // assumed to be at a fixed place.
    const auto markerNode = std::find_if(incoming.begin(), incoming.end(), [&](std::uint64_t id) {
        return QvPropertyGetPayload(id) == std::make_pair(marker, std::string("startState"));
    });
    ASSERT_NE(markerNode, incoming.end());
    const auto edges = QvPropertyGetEdges();
    // An edge is stored as source then destination. The source id came from asking the solver and
    // the destination id from asking the marker, so this also shows that both queries use the same
    // ids as the edge list.
    EXPECT_NE(std::find(edges.begin(), edges.end(), std::make_pair(*markerNode, outgoing.front())), edges.end());
    // The list covers the whole core, so links left behind by earlier tests have to satisfy these
    // checks as well.
    for (const auto& [from, to] : edges) {
        EXPECT_NE(QvPropertyGetPayload(from).first, QvPropertyGetPayload(to).first) << "edges join two entities";
        // The solver has default members feeding it, yet no edge may start at a default entity, so
        // this list can hold fewer links than QvPropertyGetIncoming reports.
        EXPECT_FALSE(QvSceneIsDefault(QvPropertyGetPayload(from).first));
    }
    const std::size_t mark = logMark();
    // Ids that name no node answer a null entity with an empty property name. Nothing is thrown,
    // so a caller has to test the entity before using the pair.
    EXPECT_EQ(QvPropertyGetPayload(0), std::make_pair(QvNull, std::string()));
    EXPECT_EQ(QvPropertyGetPayload(~0ull), std::make_pair(QvNull, std::string()));
    EXPECT_TRUE(loggedSince(mark, "QvPropertyGetPayload")) << "the refusal is logged";

    EXPECT_EQ(QvSceneConnect(marker, "noSuchProperty", solver, "inputStart"), kFailure);
    // An unknown property is a failure even when disconnecting. Two known properties that are
    // simply not linked give kIgnored, as the "mass" case below shows.
    EXPECT_EQ(QvSceneDisconnect(marker, "noSuchProperty", solver, "inputStart"), kFailure);

    // Unassigning undoes the membership from both sides: the marker has no scene any more and the
    // solver no longer lists it.
    EXPECT_EQ(QvSceneUnassign(marker, solver), kSuccess);
    EXPECT_FALSE(QvSceneIsMemberOf(marker, solver));
    EXPECT_TRUE(QvSceneGetScenes(marker).empty());
    EXPECT_FALSE(contains(QvSceneFindMembers(solver, kAny, false), marker));
    EXPECT_EQ(QvSceneUnassign(marker, marker), kFailure) << "a marker owns no members";

    // A plain connection between two properties, then gone again.
    const QvEntity other = QvSceneCreate(kMarker, "rib", QvNull);
    // This joins two markers through a property other than "startState", so connections are not
    // limited to membership in a solver.
    ASSERT_EQ(QvSceneConnect(marker, "mass", other, "mass"), kSuccess);
    EXPECT_EQ(QvSceneGetInputConnection(other, "mass"), marker);
    EXPECT_EQ(QvSceneDisconnect(marker, "mass", other, "mass"), kSuccess);
    // The link is already gone, so the second call finds nothing to do and does not count as a
    // failure.
    EXPECT_EQ(QvSceneDisconnect(marker, "mass", other, "mass"), kIgnored);
    EXPECT_EQ(QvSceneGetInputConnection(other, "mass"), QvNull);

    for (const QvEntity entity : {other, marker, solver})
        EXPECT_EQ(QvSceneDestroy(entity), kSuccess);
}

TEST(SceneApiProperties, ExistenceFlagsAndEnumerations) {
    const QvEntity marker = QvSceneCreate(kMarker, "wrist", QvNull);
    // One row per property with the expected answers. The rows show that the traits are separate:
    // "inputType" has both, "enabled" is promoted but not animatable, and "mass" exists with
    // neither. Unknown and empty names answer false throughout.
    struct Case {
        const char* property;
        bool has;
        bool animatable;
        bool promoted;
    };
    const Case cases[] = {
        {"inputType", true, true, true},         {"enabled", true, false, true}, {"mass", true, false, false},
        {"noSuchProperty", false, false, false}, {"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property);
        EXPECT_EQ(QvPropertyHas(marker, c.property), c.has);
        EXPECT_EQ(QvPropertyIsAnimatable(marker, c.property), c.animatable);
        EXPECT_EQ(QvPropertyIsPromoted(marker, c.property), c.promoted);
        // Dirtiness is asked of the null entity alone. The test makes no statement about whether
        // the marker's own properties are dirty.
        EXPECT_FALSE(QvPropertyIsDirty(QvNull, c.property));
    }
    // The label is looked up among those of the given property. Every failed lookup below answers
    // 0, so 0 does not tell an unknown label from a property that is no enumeration or does not
    // exist.
    EXPECT_EQ(QvToEnum(marker, "inputType", "Animated"), 2);
    EXPECT_EQ(QvToEnum(marker, "inputType", "Simulated"), 3);
    EXPECT_EQ(QvToEnum(marker, "inputType", "Sideways"), 0) << "unknown label";
    EXPECT_EQ(QvToEnum(marker, "mass", "Animated"), 0) << "not an enumeration";
    EXPECT_EQ(QvToEnum(marker, "noSuchProperty", "Animated"), 0);

    // Reading and writing through the host interface, as a host does.
    Quorvel::Host::Interface* host = QvGetHostInterface();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->setScalar(marker, "mass", 2.5, false), kSuccess);
    // Exact comparison is fine because 2.5 has an exact binary form.
    EXPECT_EQ(host->getScalar(marker, "mass"), 2.5);
    // The field is written as a label and read back as a number: "Simulated" becomes 3, the same
    // value QvToEnum gives above.
    EXPECT_EQ(host->setField(marker, "inputType", "Simulated", false), kSuccess);
    EXPECT_EQ(host->getEnum(marker, "inputType"), 3);
    EXPECT_EQ(host->setField(marker, "inputType", "Sideways", false), kFailure);
    EXPECT_EQ(host->getEnum(marker, "inputType"), 3) << "a bad label leaves the value";
    // Reading an unknown property throws, while the bad write above reports its failure through
    // the status. A host has to handle both ways.
    EXPECT_THROW(host->getScalar(marker, "noSuchProperty"), std::domain_error);
    QvSceneDestroy(marker);
}

TEST(SceneApiSelection, SelectAddDeselectAndStates) {
    const QvEntity a = QvSceneCreate(kMarker, "a", QvNull);
    const QvEntity b = QvSceneCreate(kMarker, "b", QvNull);
    // Earlier tests may have left something selected. The result is not checked because an empty
    // selection answers kFailure here.
    QvDeselectAll();

    ASSERT_EQ(QvSelect(a, false), kSuccess);
    EXPECT_EQ(QvSceneGetSelection(kAny), std::vector<QvEntity>{a});
    // The second argument adds to the selection instead of replacing it. The steps give a, then a
    // and b, then b alone once it is selected with false.
    ASSERT_EQ(QvSelect(b, true), kSuccess);
    EXPECT_EQ(QvSceneGetSelection(kAny), (std::vector<QvEntity>{a, b}));
    // The entity selected last leads, and the ones selected before it stay active.
    EXPECT_EQ(QvSceneGetSelectionState(b), QvSelectionState::kLead);
    EXPECT_EQ(QvSceneGetSelectionState(a), QvSelectionState::kActive);
    EXPECT_TRUE(QvSceneGetSelection(kSolver).empty());
    ASSERT_EQ(QvSelect(b, false), kSuccess);
    EXPECT_EQ(QvSceneGetSelection(kAny), std::vector<QvEntity>{b});

    EXPECT_EQ(QvDeselect(b), kSuccess);
    EXPECT_EQ(QvDeselect(b), kSuccess) << "also when not selected";
    EXPECT_EQ(QvSceneGetSelectionState(b), QvSelectionState::kUnselected);

    // The repeated entity keeps its first place, so a, b, a becomes a, b. The lead is then b, the
    // last of the reduced list, although a was the last one passed in.
    ASSERT_EQ(QvSceneSetSelection({a, b, a}), kSuccess);
    EXPECT_EQ(QvSceneGetSelection(kAny), (std::vector<QvEntity>{a, b}));
    EXPECT_EQ(QvSceneGetSelectionState(b), QvSelectionState::kLead);
    ASSERT_EQ(QvSceneRemove(a), kSuccess);
    EXPECT_EQ(QvSceneGetSelection(kAny), std::vector<QvEntity>{b}) << "removed entities are left out";
    ASSERT_EQ(QvSceneUnremove(a), kSuccess);

    // At least b is still selected here, so this call succeeds and the next one finds nothing to
    // clear.
    EXPECT_EQ(QvDeselectAll(), kSuccess);
    EXPECT_EQ(QvDeselectAll(), kFailure) << "nothing was selected";
    EXPECT_TRUE(QvSceneGetSelection(kAny).empty());
    QvSceneDestroy(a);
    QvSceneDestroy(b);
}

TEST(SceneApiFrames, OnlySolversBecomeTheCurrentScene) {
    // Nothing has changed the current scene before this point, so this is the default solver,
    // which the later checks expect to get back.
    const QvEntity scene = QvGetCurrentScene();
    const QvEntity other = QvSceneCreate(kSolver, "stunt", QvNull);
    ASSERT_EQ(QvSetCurrentScene(other), kSuccess);
    EXPECT_EQ(QvGetCurrentScene(), other);

    const QvEntity marker = QvSceneCreate(kMarker, "prop", QvNull);
    // The mark is taken after the marker is created, so the log line has to come from the refused
    // call.
    const std::size_t mark = logMark();
    EXPECT_EQ(QvSetCurrentScene(marker), kFailure);
    EXPECT_TRUE(loggedSince(mark, "QvSetCurrentScene"));
    EXPECT_EQ(QvSetCurrentScene(deadMarker()), kFailure);
    // Neither refusal touched the setting: the solver chosen before is still current.
    EXPECT_EQ(QvGetCurrentScene(), other);
    ASSERT_EQ(QvSetCurrentScene(QvNull), kSuccess);
    EXPECT_EQ(QvGetCurrentScene(), scene) << "null goes back to the default solver";

    // A removed current scene gives way to the default one.
    ASSERT_EQ(QvSetCurrentScene(other), kSuccess);
    ASSERT_EQ(QvSceneRemove(other), kSuccess);
    EXPECT_EQ(QvGetCurrentScene(), scene);
    EXPECT_EQ(QvSetCurrentScene(other), kFailure) << "a removed solver is no valid solver";
    EXPECT_EQ(QvGetCurrentScene(), scene);
    ASSERT_EQ(QvSceneUnremove(other), kSuccess);
    // Goes back to the default solver explicitly, so later tests do not depend on whether the
    // returned solver would become current again.
    ASSERT_EQ(QvSetCurrentScene(QvNull), kSuccess);
    QvSceneDestroy(marker);
    QvSceneDestroy(other);
}

// The counters live in the solver's time record, which every solver is created with.
TEST(SceneApiFrames, CountersOfTheCurrentAndAnotherScene) {
    const QvEntity scene = QvGetCurrentScene();
    // As a scene argument null stands for the current scene. This writes through null, and the
    // next line gets kIgnored for the same value through the handle, which shows that both reach
    // the same counter.
    ASSERT_EQ(QvSceneSetSimulationFrameTarget(7, QvNull), kSuccess);
    EXPECT_EQ(QvSceneSetSimulationFrameTarget(7, scene), kIgnored);
    EXPECT_EQ(QvSceneGetSimulationFrameTarget(QvNull), 7);
    EXPECT_EQ(QvSceneSetSimulationFrame(4, QvNull), kSuccess);
    // Writing a value that is already there is ignored, so kIgnored here means unchanged and not
    // refused.
    EXPECT_EQ(QvSceneSetSimulationFrame(4, QvNull), kIgnored);
    EXPECT_EQ(QvSceneGetSimulationFrame(scene), 4);
    EXPECT_EQ(QvSceneSetCurrentFrame(3, QvNull), kSuccess);
    EXPECT_EQ(QvSceneGetCurrentFrame(scene), 3);
    // The index is held within the simulation buffer, which holds no frame until the solver has computed.
    EXPECT_EQ(QvSceneSetCurrentIndex(2, QvNull), kSuccess);
    EXPECT_EQ(QvSceneGetCurrentIndex(scene), 0u);

    // Another solver made current has counters of its own.
    const QvEntity other = QvSceneCreate(kSolver, "stunt", QvNull);
    ASSERT_EQ(QvSetCurrentScene(other), kSuccess);
    EXPECT_EQ(QvGetCurrentScene(), other);
    // Null now follows the new current solver, whose counter starts at 0, while the default scene
    // read by handle still has its 4.
    EXPECT_EQ(QvSceneGetSimulationFrame(QvNull), 0);
    EXPECT_EQ(QvSceneGetSimulationFrame(scene), 4);

    ASSERT_EQ(QvSetCurrentScene(QvNull), kSuccess);

    // The counters were 4, 7 and 3, so each reset is a real change. They are put back because the
    // default scene is shared by all tests in the process.
    EXPECT_EQ(QvSceneSetSimulationFrame(0, scene), kSuccess);
    EXPECT_EQ(QvSceneSetSimulationFrameTarget(0, scene), kSuccess);
    EXPECT_EQ(QvSceneSetCurrentFrame(0, scene), kSuccess);
    QvSceneDestroy(other);
}

TEST(SceneApiMatrices, AnimationMatrixReferenceIsStableStorageAndTheCopyIsIndependent) {
    const QvEntity scene = QvGetCurrentScene();
    const QvEntity marker = QvSceneCreate(kMarker, "pelvis", QvNull);
    ASSERT_EQ(QvSceneAssign(marker, scene), kSuccess);

    QvStatus status = kSuccess;
    const Matrix4d& latest = QvAnimationGetMatrix(marker, scene, &status);
    // The next call writes into the same status variable, so the first result is kept aside for
    // the comparison.
    const QvStatus referenceStatus = status;
    // This entry point returns by value. The copy stays as it is, while the reference above
    // changes with the next QvAnimationGetMatrix call.
    const Matrix4d copy = QvSceneGetAnimationMatrix(marker, scene, &status);
    EXPECT_EQ(status, referenceStatus);
    EXPECT_EQ(latest, copy);

    // Every call refreshes the same storage, which outlives the entity it was read for.
    EXPECT_EQ(&QvAnimationGetMatrix(scene, scene, nullptr), &latest);
    ASSERT_EQ(QvSceneDestroy(marker), kSuccess);
    EXPECT_EQ(QvAnimationGetMatrix(marker, scene, &status), Matrix4d{});
    EXPECT_NE(status, kSuccess);
    // The reference was obtained for the live marker, but the failed call just above reset the
    // shared storage, so it now reads as the identity. A caller that needs the earlier matrix has
    // to copy it first.
    EXPECT_EQ(latest, Matrix4d{});
}

TEST(SceneApiMatrices, ScalesAndMappingsOfTheDefaultScene) {
    const QvEntity scene = QvGetCurrentScene();
    const Vector3d point{1.0, 2.0, 3.0};
    const Matrix4d moved = Matrix4d::translation(point);
    // Round trips through the scene scale give the value back, whatever the scale is.
    const Vector3d back = QvSceneToRenderScale(QvSceneToPhysicalScale(point, scene), scene);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(back[i], point[i]);
    // With a factor of 1 no rounding occurs, so exact equality is expected. The marker is made
    // inside the call and its handle is not kept, which is why it is found by name below to be
    // destroyed.
    EXPECT_EQ(QvSceneToPhysicalScale(point, QvSceneCreate(kMarker, "unscaled", QvNull)), point)
        << "an entity that is not a solver converts with 1";
    // For the default scene this mapping leaves a pure translation as it is.
    EXPECT_EQ(QvSceneMapToPhysics(moved, scene), moved);
    EXPECT_EQ(QvSceneDestroy(QvSceneFindByName("unscaled", kAny)), kSuccess);
}

TEST(SceneApiGraphs, DotFilesOfBothGraphs) {
    const QvTest::TemporaryFolder dir{"qv_scene_api_dot"};
    // Each pass writes one graph into a file of its own. Only the word "digraph" is looked for, so
    // the test does not depend on which entities earlier tests left in the graph.
    for (const QvGraphType type : {kSceneGraph, kDependencyGraph}) {
        const auto path = dir / (type == kSceneGraph ? "scene.dot" : "dependencies.dot");
        ASSERT_EQ(QvSceneToDot(path, type), kSuccess);
        EXPECT_NE(QvTest::readFile(path).find("digraph"), std::string::npos) << path;
    }
    // The folder does not exist, so the file cannot be opened, and that is reported through the
    // status.
    EXPECT_EQ(QvSceneToDot("/nonexistent-folder/graph.dot", kSceneGraph), kFailure);
}

TEST(SceneApiRuntime, ContextStateModesAndManipulatorRequests) {
    // The whole state is remembered and compared after the flag is unset, so setting and unsetting
    // must leave the other bits alone. It also requires that the script flag is not set
    // beforehand.
    const QvContextState before = QvGetContextState();
    EXPECT_EQ(QvSetContextState(kExecutingScript), kSuccess);
    // The state is a set of bits, so the flag is tested with a mask and not by equality.
    EXPECT_NE(QvGetContextState() & kExecutingScript, 0u);
    // Both manipulator requests are accepted while the script flag is set. The status says no more
    // than that.
    EXPECT_EQ(QvManipulatorEnter(), kSuccess);
    EXPECT_EQ(QvManipulatorExit(), kSuccess);
    EXPECT_EQ(QvUnsetContextState(kExecutingScript), kSuccess);
    EXPECT_EQ(QvGetContextState(), before);
    EXPECT_EQ(QvManipulatorEnter(), kSuccess) << "queued for the next frame step";
    // The request is queued, so one frame step is run here before the test goes on to change
    // modes.
    QvTick();

    const QvMode mode = QvGetMode();
    EXPECT_EQ(QvSetMode(kAnimateMode), kSuccess);
    EXPECT_EQ(QvGetMode(), kAnimateMode);
    EXPECT_EQ(QvSetMode(kAnimateMode), kSuccess) << "re-entering";
    // Restores the mode found at the start. If that was not animate mode, this leaves it, which
    // also takes away the transient marker of the flag test.
    EXPECT_EQ(QvSetMode(mode), kSuccess);
    EXPECT_EQ(QvGetMode(), mode);
}

TEST(SceneApiRuntime, OptionsThroughTheHostInterfaceReachTheContext) {
    Quorvel::Host::Interface* host = QvGetHostInterface();
    ASSERT_NE(host, nullptr);
    host->setIntegerOption("evaluatorHint", 0);
    EXPECT_EQ(QvGetEvaluatorHint(), QvEvaluatorHint::kOff);
    // The fallback of -1 differs from the stored 0, so the check would notice an option that was
    // never stored.
    EXPECT_EQ(host->getIntegerOption("evaluatorHint", -1), 0);
    // Brings back the hint that start-up sets, so the tests that follow run with the usual
    // evaluator.
    host->setIntegerOption("evaluatorHint", 2);
    EXPECT_EQ(QvGetEvaluatorHint(), QvEvaluatorHint::kQuorvel);

    host->setBooleanOption("myOwnFlag", true);
    // Every fallback here differs from the value written, so an answer taken from the fallback
    // would fail the check.
    EXPECT_TRUE(host->getBooleanOption("myOwnFlag", false));
    EXPECT_FALSE(host->getBooleanOption("neverWritten", false));
    host->setStringOption("myOwnText", "abc");
    EXPECT_EQ(host->getStringOption("myOwnText", ""), "abc");
    // "myOwnFlag" exists as a boolean, but the string lookup does not see it and returns its
    // fallback.
    EXPECT_EQ(host->getStringOption("myOwnFlag", "none"), "none") << "each type is a name space of its own";
}

TEST(SceneApiLogging, LevelsChannelsAndStreams) {
    ASSERT_EQ(QvSetLoggingLevel(QvLoggingLevel::kError), kSuccess);
    // Without a channel argument the level applies to every channel, here checked for the numbers
    // 0 to 12.
    for (int channel = 0; channel <= 12; ++channel)
        EXPECT_EQ(QvGetLoggingLevel(static_cast<QvLoggingName>(channel)), QvLoggingLevel::kError) << channel;
    // With a channel argument only that channel changes, so the scene channel goes to trace while
    // the solver channel stays at error.
    ASSERT_EQ(QvSetLoggingLevel(QvLoggingLevel::kTrace, QvLoggingName::kScene), kSuccess);
    EXPECT_EQ(QvGetLoggingLevel(QvLoggingName::kScene), QvLoggingLevel::kTrace);
    EXPECT_EQ(QvGetLoggingLevel(QvLoggingName::kSolver), QvLoggingLevel::kError);
    EXPECT_EQ(QvSetLoggingLevel(QvLoggingLevel::kInfo, static_cast<QvLoggingName>(40)), kFailure);
    // For an unknown channel the getter throws, whereas the setter above reports kFailure.
    EXPECT_THROW(QvGetLoggingLevel(static_cast<QvLoggingName>(40)), std::out_of_range);
    EXPECT_EQ(QvSetLoggingLevel(static_cast<QvLoggingLevel>(9)), kSuccess);
    EXPECT_EQ(QvGetLoggingLevel(QvLoggingName::kHost), QvLoggingLevel::kOff) << "above kCritical means off";
    // The previous call switched the channels off. The info level is needed from here on: the
    // warning and info lines below must get through and the debug lines must not.
    ASSERT_EQ(QvSetLoggingLevel(QvLoggingLevel::kInfo), kSuccess);

    std::size_t mark = logMark();
    // The pieces are joined into one line that carries the channel and level names in front. The
    // expected text includes the line end, so extra text after the 7 would fail.
    QvLog(QvLoggingLevel::kWarning, QvLoggingName::kScene) << "scene line " << 7 << std::endl;
    EXPECT_TRUE(loggedSince(mark, "[Scene] [warning] scene line 7\n")) << QvTest::processLog().str().substr(mark);
    mark = logMark();
    // An unknown level on a message is treated as info, so the line still appears. An unknown
    // level passed to the setter means off, so the two do not handle it alike.
    QvLog(static_cast<QvLoggingLevel>(42), QvLoggingName::kHost) << "odd level" << std::flush;
    EXPECT_TRUE(loggedSince(mark, "[Host] [info] odd level\n"));
    mark = logMark();
    QvLog(QvLoggingLevel::kDebug, QvLoggingName::kHost) << "below the level" << std::flush;
    EXPECT_FALSE(loggedSince(mark, "below the level"));

    // A missing channel is made on first use.
    QvLog(QvLoggingLevel::kInfo, static_cast<QvLoggingName>(41)) << "new channel" << std::flush;
    // Writing to channel 41 is what made it known. Channel 40 was only passed to the setter and
    // the getter, and neither created it.
    EXPECT_NO_THROW(QvGetLoggingLevel(static_cast<QvLoggingName>(41)));

    mark = logMark();
    QvPrint() << "printed\n";
    EXPECT_TRUE(loggedSince(mark, "printed\n")) << "the print stream is the redirected output";
    std::ostringstream warnings;
    // The stream is a local object and the core writes to it through this pointer. It is detached
    // with null before the test ends, or a later warning would write to a destroyed stream.
    QvSetLoggingErrorStream(&warnings);
    QvWarning() << "careful\n";
    QvSetLoggingErrorStream(nullptr);
    EXPECT_EQ(warnings.str(), "careful\n");
    mark = logMark();
    QvDebug() << "dropped" << std::endl;
    // A dropped message must not put the stream into a failed state, so code may go on writing to
    // it without checking.
    EXPECT_TRUE(QvDebug().good());
    EXPECT_FALSE(loggedSince(mark, "dropped"));
}

// Handles a host may pass that name nothing usable: each entry point answers its failure value, without crashing.
TEST(SceneApiBadHandles, EveryEntryPointAnswersItsFailureValue) {
    const QvEntity scene = QvGetCurrentScene();
    const QvEntity marker = QvSceneCreate(kMarker, "bystander", QvNull);
    const QvEntity camera = QvSceneGetDefault(QvDefault::kPerspectiveCamera);
    const Matrix4d identity;
    const Vector3d zero;
    // Null and destroyed handles have to get the same answer from every entry in the table below.
    // Removed entities are not listed, because they can still be brought back and behave
    // differently.
    const std::vector<std::pair<const char*, QvEntity>> badEntities{{"null", QvNull}, {"dead", deadMarker()}};
    // As an entity where a solver is expected: dead handles and live entities of another kind.
    const std::vector<std::pair<const char*, QvEntity>> badScenes{
        {"dead", deadMarker()}, {"marker", marker}, {"camera", camera}};

    using Check = std::function<bool(QvEntity)>;
    // Each entry pairs a label with a check that returns true when the call gives its failure
    // value. Where a flag has a setter and a query, one check covers both: the setter must fail
    // and the query must still say no. The label goes into the failure message, so a new entry
    // needs nothing else.
    const std::vector<std::pair<const char*, Check>> entityChecks{
        {"QvSceneDuplicate", [](QvEntity e) { return QvSceneDuplicate(e) == QvNull; }},
        {"QvSceneRemove", [](QvEntity e) { return QvSceneRemove(e) == kFailure; }},
        {"QvSceneUnremove", [](QvEntity e) { return QvSceneUnremove(e) == kFailure; }},
        {"QvSceneDestroy", [](QvEntity e) { return QvSceneDestroy(e) == kFailure; }},
        {"QvSceneValid", [](QvEntity e) { return !QvSceneValid(e) && QvSceneInvalid(e) && !QvSceneRemoved(e); }},
        {"QvSceneSetInternal", [](QvEntity e) { return QvSceneSetInternal(e) == kFailure && !QvSceneIsInternal(e); }},
        {"QvSceneSetPermanent",
         [](QvEntity e) { return QvSceneSetPermanent(e) == kFailure && !QvSceneIsPermanent(e); }},
        {"QvSceneSetTransient",
         [](QvEntity e) { return QvSceneSetTransient(e) == kFailure && !QvSceneIsTransient(e); }},
        {"QvSceneSetInitialised",
         [](QvEntity e) { return QvSceneSetInitialised(e) == kFailure && !QvSceneIsInitialised(e); }},
        {"QvSceneSetEnabled", [](QvEntity e) { return QvSceneSetEnabled(e, true) == kFailure; }},
        {"QvSceneIsEnabled", [](QvEntity e) { return !QvSceneIsEnabled(e) && QvSceneIsDisabled(e); }},
        {"QvSceneIsDefault", [](QvEntity e) { return !QvSceneIsDefault(e); }},
        {"QvSceneGetEvaluationStatus", [](QvEntity e) { return QvSceneGetEvaluationStatus(e) == kFailure; }},
        {"QvSceneSetName", [](QvEntity e) { return QvSceneSetName(e, "renamed") == kFailure; }},
        {"QvSceneGetName", [](QvEntity e) { return QvSceneGetName(e) == "<Missing QvNameComponent>"; }},
        {"QvSceneGetParent", [](QvEntity e) { return QvSceneGetParent(e) == QvNull && QvSceneIsRoot(e); }},
        {"QvSceneSetParent (child)", [](QvEntity e) { return QvSceneSetParent(e, QvNull) == kFailure; }},
        {"QvSceneGetChildren", [](QvEntity e) { return QvSceneGetChildren(e).empty(); }},
        {"QvSceneGetRoots", [](QvEntity e) { return QvSceneGetRoots(e).empty(); }},
        {"QvSceneGetRoot", [](QvEntity e) { return QvSceneGetRoot(e) == QvNull; }},
        {"QvSceneGetGroup", [](QvEntity e) { return QvSceneGetGroup(e) == QvNull; }},
        {"QvSceneGetCharacter", [](QvEntity e) { return QvSceneGetCharacter(e) == QvNull; }},
        {"QvSceneFindBranch", [](QvEntity e) { return QvSceneFindBranch(e, true).empty(); }},
        {"QvSceneFindHierarchy", [](QvEntity e) { return QvSceneFindHierarchy(e).empty(); }},
        {"QvSceneFindParenthood", [](QvEntity e) { return QvSceneFindParenthood(e).empty(); }},
        {"QvSceneFindMembers", [](QvEntity e) { return QvSceneFindMembers(e, kAny, false).empty(); }},
        {"QvSceneFindMemberOf", [](QvEntity e) { return QvSceneFindMemberOf(e, kAny).empty(); }},
        {"QvSceneGetScenes", [](QvEntity e) { return QvSceneGetScenes(e).empty(); }},
        {"QvSceneFindSymmetrical", [](QvEntity e) { return QvSceneFindSymmetrical(e, kWorldX) == QvNull; }},
        {"QvSelect", [](QvEntity e) { return QvSelect(e, true) == kFailure; }},
        {"QvSceneGetSelectionState",
         [](QvEntity e) { return QvSceneGetSelectionState(e) == QvSelectionState::kUnselected; }},
        {"QvSceneGetPivot", [zero](QvEntity e) { return QvSceneGetPivot(e) == zero; }},
        {"QvSceneGetFinalMatrix",
         [identity](QvEntity e) {
             // Starting from kSuccess makes the check fail if the call returns the identity but
             // does not write a status.
             QvStatus status = kSuccess;
             return QvSceneGetFinalMatrix(e, &status) == identity && status != kSuccess;
         }},
        {"QvSceneGetScaleMatrix", [identity](QvEntity e) { return QvSceneGetScaleMatrix(e) == identity; }},
        {"QvSceneGetOriginMatrix", [identity](QvEntity e) { return QvSceneGetOriginMatrix(e) == identity; }},
        {"QvPropertyHas", [](QvEntity e) { return !QvPropertyHas(e, "enabled"); }},
        {"QvPropertyIsAnimatable", [](QvEntity e) { return !QvPropertyIsAnimatable(e, "inputType"); }},
        {"QvPropertyIsPromoted", [](QvEntity e) { return !QvPropertyIsPromoted(e, "enabled"); }},
        {"QvPropertyIsDirty", [](QvEntity e) { return !QvPropertyIsDirty(e, "startState"); }},
        {"QvPropertyGetOutgoing", [](QvEntity e) { return QvPropertyGetOutgoing(e, "startState").empty(); }},
        {"QvPropertyGetIncoming", [](QvEntity e) { return QvPropertyGetIncoming(e, "startState").empty(); }},
        {"QvSceneGetIncoming", [](QvEntity e) { return QvSceneGetIncoming(e, "startState").empty(); }},
        {"QvSceneGetOutgoing", [](QvEntity e) { return QvSceneGetOutgoing(e, "startState").empty(); }},
        {"QvSceneGetInputConnection", [](QvEntity e) { return QvSceneGetInputConnection(e, "mass") == QvNull; }},
        {"QvSceneGetOutputConnection",
         [](QvEntity e) { return QvSceneGetOutputConnection(e, "startState") == QvNull; }},
        {"QvToEnum", [](QvEntity e) { return QvToEnum(e, "inputType", "Animated") == 0; }},
        {"QvGetArchetype", [](QvEntity e) { return QvGetArchetype(e) == kNone && !QvIsArchetype(e, kAny); }},
        {"QvGetArchetypeName", [](QvEntity e) { return QvGetArchetypeName(e) == "qvUnknown"; }},
        {"QvSceneAssign (member)", [scene](QvEntity e) { return QvSceneAssign(e, scene) == kFailure; }},
        {"QvSceneAssign (owner)", [marker](QvEntity e) { return QvSceneAssign(marker, e) == kFailure; }},
        {"QvSceneUnassign", [scene](QvEntity e) { return QvSceneUnassign(e, scene) == kFailure; }},
        {"QvSceneIsMemberOf", [scene](QvEntity e) { return !QvSceneIsMemberOf(e, scene); }},
        {"QvSceneConnect (source)",
         [scene](QvEntity e) { return QvSceneConnect(e, "startState", scene, "inputStart") == kFailure; }},
        {"QvSceneConnect (destination)",
         [marker](QvEntity e) { return QvSceneConnect(marker, "startState", e, "inputStart") == kFailure; }},
        {"QvSceneDisconnect",
         [scene](QvEntity e) { return QvSceneDisconnect(e, "startState", scene, "inputStart") == kFailure; }},
    };
    // Runs each check for both handles, and the message names the entry point and the kind of
    // handle that gave a wrong answer.
    for (const auto& [what, entity] : badEntities)
        for (const auto& [entry, check] : entityChecks)
            EXPECT_TRUE(check(entity)) << entry << " with the " << what << " entity";

    // Live entities without the record an entry point reads.
    EXPECT_EQ(QvSceneGetPivot(camera), zero);
    // The scene is a valid entity, yet it has no pivot to read and gets the same zero answer as a
    // missing one.
    EXPECT_EQ(QvSceneGetPivot(scene), zero);
    EXPECT_EQ(QvSceneGetShapeMatrix(camera, scene), identity);
    EXPECT_EQ(QvSceneFindSymmetrical(camera, kWorldX), QvNull) << "not a marker";

    // Dead parents are refused; the null parent is the documented way to make a root.
    EXPECT_EQ(QvSceneSetParent(marker, deadMarker()), kFailure);
    // Here the child is missing and not the parent. Null is accepted as a parent but never as the
    // entity to be moved.
    EXPECT_EQ(QvSceneSetParent(QvNull, marker), kFailure);

    // These checks get the bad handle as the scene, while the entity passed along is a live
    // marker. A failure can therefore only come from the scene argument.
    const std::vector<std::pair<const char*, Check>> sceneChecks{
        {"QvSetCurrentScene", [](QvEntity s) { return QvSetCurrentScene(s) == kFailure; }},
        {"QvSceneSetCurrentFrame", [](QvEntity s) { return QvSceneSetCurrentFrame(5, s) == kFailure; }},
        {"QvSceneGetCurrentFrame", [](QvEntity s) { return QvSceneGetCurrentFrame(s) == 0; }},
        {"QvSceneSetCurrentIndex", [](QvEntity s) { return QvSceneSetCurrentIndex(5, s) == kFailure; }},
        {"QvSceneGetCurrentIndex", [](QvEntity s) { return QvSceneGetCurrentIndex(s) == 0u; }},
        {"QvSceneSetSimulationFrame", [](QvEntity s) { return QvSceneSetSimulationFrame(5, s) == kFailure; }},
        {"QvSceneGetSimulationFrame", [](QvEntity s) { return QvSceneGetSimulationFrame(s) == 0; }},
        {"QvSceneSetSimulationFrameTarget",
         [](QvEntity s) { return QvSceneSetSimulationFrameTarget(5, s) == kFailure; }},
        {"QvSceneGetSimulationFrameTarget", [](QvEntity s) { return QvSceneGetSimulationFrameTarget(s) == 0; }},
        {"QvAnimationGetMatrix",
         [marker, identity](QvEntity s) {
             // The matrix getters all follow this pattern: the identity comes back and the status,
             // preset to kSuccess, must have been changed.
             QvStatus status = kSuccess;
             return QvAnimationGetMatrix(marker, s, &status) == identity && status != kSuccess;
         }},
        {"QvSceneGetAnimationMatrix",
         [marker, identity](QvEntity s) {
             QvStatus status = kSuccess;
             return QvSceneGetAnimationMatrix(marker, s, &status) == identity && status != kSuccess;
         }},
        {"QvSceneGetSimulationMatrix",
         [marker, identity](QvEntity s) {
             QvStatus status = kSuccess;
             return QvSceneGetSimulationMatrix(marker, s, &status) == identity && status != kSuccess;
         }},
        {"QvSceneGetOutputMatrix",
         [marker, identity](QvEntity s) {
             QvStatus status = kSuccess;
             return QvSceneGetOutputMatrix(marker, s, &status) == identity && status != kSuccess;
         }},
        {"QvSceneGetRestMatrix",
         [marker, identity](QvEntity s) { return QvSceneGetRestMatrix(marker, s) == identity; }},
        {"QvSceneGetShapeMatrix",
         [marker, identity](QvEntity s) { return QvSceneGetShapeMatrix(marker, s) == identity; }},
        {"QvSceneToPhysicalScale",
         [](QvEntity s) {
             // Without a solver the scale is 1, so the point comes back unchanged and there is no
             // status to report the problem.
             return QvSceneToPhysicalScale(Vector3d{1.0, 2.0, 3.0}, s) == Vector3d{1.0, 2.0, 3.0};
         }},
        {"QvSceneUnassign (owner)", [marker](QvEntity s) { return QvSceneUnassign(marker, s) == kFailure; }},
    };
    // Null is left out of these handles on purpose: as a scene it means the current one, so the
    // frame setters would succeed and change the default scene.
    for (const auto& [what, entity] : badScenes)
        for (const auto& [entry, check] : sceneChecks)
            EXPECT_TRUE(check(entity)) << entry << " with a " << what << " scene";

    // Several checks above tried to set the current scene or write its counters, so this confirms
    // that a refused call has no side effect on the choice of scene.
    EXPECT_EQ(QvGetCurrentScene(), scene) << "nothing above changed the current scene";
    EXPECT_TRUE(QvSceneValid(marker));
    EXPECT_EQ(QvSceneDestroy(marker), kSuccess);
}

// Last: clearing takes every entity made above except the permanent ones, and the defaults stay.
TEST(SceneApiZClear, ClearKeepsOnlyPermanentEntities) {
    // Collected in listing order before anything is cleared, so the comparison at the end checks
    // the order of the survivors as well as which ones they are.
    std::vector<QvEntity> permanent;
    for (const QvEntity entity : QvSceneLs(kAny, true))
        if (QvSceneIsPermanent(entity))
            permanent.push_back(entity);
    // The start-up test names twelve defaults, so at least one further permanent entity is
    // required. The flag test leaves it behind, which means that this test stops here when it is
    // run alone.
    ASSERT_GT(permanent.size(), 12u) << "the permanent marker of the flag test is among them";

    const QvEntity solver = QvSceneCreate(kSolver, "temporary", QvNull);
    // The name is already used by the solver, so the marker gets a different one. This does not
    // matter here because only the handles are used.
    const QvEntity marker = QvSceneCreate(kMarker, "temporary", QvNull);
    ASSERT_EQ(QvSceneAssign(marker, solver), kSuccess);
    // The solver is made the current scene and its marker is selected, so clearing has to deal
    // with entities that are still referred to from elsewhere.
    ASSERT_EQ(QvSetCurrentScene(solver), kSuccess);
    ASSERT_EQ(QvSelect(marker, false), kSuccess);

    EXPECT_EQ(QvSceneClear(), kSuccess);
    EXPECT_FALSE(QvSceneValid(solver));
    EXPECT_FALSE(QvSceneValid(marker));
    // The full listing now equals the permanent entities, so leftovers of every earlier test are
    // gone along with the two made here.
    EXPECT_EQ(QvSceneLs(kAny, true), permanent);
    // The current solver was destroyed by the clearing, and the default one takes its place
    // without a call to QvSetCurrentScene.
    EXPECT_EQ(QvGetCurrentScene(), QvSceneGetDefault(QvDefault::kScene));
    EXPECT_TRUE(QvSceneGetSelection(kAny).empty());
}

} // namespace
