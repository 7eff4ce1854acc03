// Compute, physics, serialisation and export entry points through the shared library alone, on a core started once
// for the whole suite.
#include "api_fixture.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

using QvApiTest::host;

QV_TEST_START_CORE();

struct BadHandle {
    const char* what;
    QvEntity entity;
};

// Handles that name no usable entity of any kind.
std::vector<BadHandle> deadHandles() {
    // Each call adds a marker and a solver to the core that the tests share. The marker itself
    // stays alive; what goes into the list is its handle moved on by one version.
    const QvEntity marker = host().create(kMarker, "staleMarker", QvNull);
    const QvEntity removed = host().create(kSolver, "removedSolver", QvNull);
    // EXPECT and not ASSERT: a fatal googletest assertion returns without a value, which a
    // function returning a vector cannot do.
    EXPECT_EQ(host().remove(removed), kSuccess);
    return {{"null", QvNull},
            {"stale", QvApiTest::stale(marker)},
            {"never made", static_cast<QvEntity>(0x000abcdeu)},
            {"zero", static_cast<QvEntity>(0u)},
            {"removed solver", removed}};
}

// A parse error is recorded as a failure but the document is returned all the same, so callers
// assert IsObject before they read members.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// First in the file: the report publishes what the physics steps of the later tests record.
TEST(PublicSerialise, ReportBeforeAnyPhysicsScene) {
    // googletest orders suites by their first test and runs the tests of a suite together, so in
    // the default order the other PublicSerialise tests of this file also run before the
    // PublicCompute and PublicPhysics ones.
    const rapidjson::Document document = parse(QvReport());
    ASSERT_TRUE(document.IsObject());
    ASSERT_TRUE(document.HasMember("quorvel"));
    const auto& report = document["quorvel"];
    ASSERT_TRUE(report.IsObject());
    // An exact count: a member added to the report has to be added here as well.
    EXPECT_EQ(report.MemberCount(), 14u);
    ASSERT_TRUE(report["version"].IsInt());
    EXPECT_EQ(report["version"].GetInt(), 20261217);
    EXPECT_DOUBLE_EQ(report["setupTimeMin"].GetDouble(), 9.999999933815813e36);
    // rapidjson reads 0 as an integer and 0.0 as a double, so IsDouble also shows that the number
    // was written with a fraction.
    EXPECT_TRUE(report["setupTimeMax"].IsDouble());
    EXPECT_EQ(report["setupTimeMax"].GetDouble(), 0.0);
    EXPECT_EQ(report["rigidCountMin"].GetUint(), 2147483647u);
    EXPECT_EQ(report["constraintCountMax"].GetUint(), 0u);
    EXPECT_NE(QvReport().find("\"setupTimeAvg\": 0.0"), std::string::npos) << "times are written with a fraction";
}

TEST(PublicCompute, SolverTimeReportsSuccessAndTheFrameSeparately) {
    const QvEntity solver = host().create(kSolver, "timedSolver", QvNull);
    ASSERT_NE(solver, QvNull);
    // Starts at a value other than the expected 0, so the check below proves that the call wrote
    // the frame.
    int frame = -7;
    EXPECT_EQ(QvComputeSolverTime(solver, &frame), kSuccess);
    // A solver that never computed its start state is at frame 0.
    EXPECT_EQ(frame, 0);
    // The frame is optional: leaving it out and passing null must both work.
    EXPECT_EQ(QvComputeSolverTime(solver), kSuccess);
    EXPECT_EQ(QvComputeSolverTime(solver, nullptr), kSuccess);
}

TEST(PublicCompute, SolverTimeRefusesWhatIsNoLiveSolver) {
    std::vector<BadHandle> handles = deadHandles();
    // These two are alive but of another kind, so being a live entity is not enough to be
    // accepted.
    handles.push_back({"marker", host().create(kMarker, "notASolver", QvNull)});
    handles.push_back({"group", host().create(kGroup, "notASolverEither", QvNull)});
    for (const BadHandle& bad : handles) {
        // A refusal still writes the frame: 42 must come back as 0, so a caller that ignores the
        // status does not go on with its old value.
        int frame = 42;
        EXPECT_EQ(QvComputeSolverTime(bad.entity, &frame), kFailure) << bad.what;
        EXPECT_EQ(frame, 0) << bad.what;
        EXPECT_EQ(QvComputeSolverTime(bad.entity), kFailure) << bad.what;
    }
}

TEST(PublicCompute, ComputeAndBoxesOfBadHandles) {
    for (const BadHandle& bad : deadHandles()) {
        // A soft-removed entity is still live and keeps its properties, so only dead handles fail to compute.
        if (bad.entity != QvNull && QvGetArchetype(bad.entity) != kNone) {
            // In this branch any status but success passes, while a handle that is null or has no
            // archetype must give exactly kFailure.
            EXPECT_NE(QvCompute(bad.entity, "startState"), kSuccess) << bad.what;
        } else {
            EXPECT_EQ(QvCompute(bad.entity, "startState"), kFailure) << bad.what;
        }
        const QvBoundingBox box = QvComputeBoundingBox(bad.entity);
        EXPECT_EQ(box.min, Vector3d{}) << bad.what;
        EXPECT_EQ(box.max, Vector3d{}) << bad.what;
        // The orientation is written by the call. It starts as a translation so that its reset to
        // the identity can be seen.
        Matrix4d orientation = Matrix4d::translation({1, 2, 3});
        const QvBoundingBox oriented = QvComputeOrientedBoundingBox(bad.entity, orientation);
        EXPECT_EQ(oriented.min, Vector3d{}) << bad.what;
        EXPECT_EQ(orientation, Matrix4d{}) << bad.what;
    }
    const QvEntity solver = host().create(kSolver, "computedSolver", QvNull);
    EXPECT_EQ(QvCompute(solver, "noSuchProperty"), kFailure);
}

// Covers dead handles and a live solver alike, since a solver has no body either. The status is
// set to kSuccess before each checked call, because the previous one left kFailure in it and would
// hide a call that writes nothing.
TEST(PublicPhysics, BodyReadsOfEntitiesWithoutABodyAreZeroWithFailure) {
    std::vector<BadHandle> handles = deadHandles();
    handles.push_back({"solver", host().create(kSolver, "bodilessSolver", QvNull)});
    for (const BadHandle& bad : handles) {
        QvStatus status = kSuccess;
        EXPECT_EQ(QvPhysicsGetCenterOfMass(bad.entity, &status), Vector3d{}) << bad.what;
        EXPECT_EQ(status, kFailure) << bad.what;
        EXPECT_EQ(QvPhysicsGetCenterOfMass(bad.entity, nullptr), Vector3d{}) << bad.what;
        EXPECT_EQ(QvPhysicsGetMass(bad.entity), 0.0) << bad.what;
        EXPECT_EQ(QvPhysicsGetAngularMass(bad.entity), Vector3d{}) << bad.what;
        status = kSuccess;
        EXPECT_EQ(QvPhysicsGetMatrix(bad.entity, &status), Matrix4d{}) << bad.what;
        EXPECT_EQ(status, kFailure) << bad.what;
        EXPECT_EQ(QvPhysicsGetMatrix(bad.entity, nullptr), Matrix4d{}) << bad.what;
        // Without a body nothing simulates the entity: it counts as kinematic.
        EXPECT_TRUE(QvPhysicsIsKinematic(bad.entity)) << bad.what;
    }
}

// A marker that could have a body but has none reads as the identity and leaves the status as the caller set it.
TEST(PublicPhysics, AMarkerWithoutASolverReadsTheIdentityWithItsStatusUntouched) {
    const QvEntity marker = host().create(kMarker, "unsolvedMarker", QvNull);
    QvStatus status = kSuccess;
    EXPECT_EQ(QvPhysicsGetMatrix(marker, &status), Matrix4d{});
    EXPECT_EQ(status, kSuccess);
}

TEST(PublicPhysics, SteppingAlwaysReportsSuccess) {
    std::vector<BadHandle> handles = deadHandles();
    handles.push_back({"solver", host().create(kSolver, "steppedSolver", QvNull)});
    // The status says nothing about the handle or the frame: null and stale handles, frame -1 and
    // frame 1000000 all report success, so callers have to check the entity by other means.
    for (const BadHandle& bad : handles) {
        EXPECT_EQ(QvPhysicsReset(bad.entity), kSuccess) << bad.what;
        EXPECT_EQ(QvPhysicsRestore(bad.entity, 3), kSuccess) << bad.what;
        EXPECT_EQ(QvPhysicsSimulate(bad.entity, -1), kSuccess) << bad.what;
        EXPECT_EQ(QvPhysicsFetch(bad.entity, 1000000), kSuccess) << bad.what;
        EXPECT_EQ(QvPhysicsSnapToAnimation(bad.entity), kSuccess) << bad.what;
    }
}

TEST(PublicPhysics, RaycastDoesNotDependOnTheDirectionsLength) {
    const QvEntity solver = host().create(kSolver, "rayedSolver", QvNull);
    const QvRaycastHit unit = QvPhysicsRaycast(solver, {0, 10, 0}, {0, -1, 0});
    // The same direction, 25 times as long. Entity, position and distance are compared exactly,
    // without a tolerance.
    const QvRaycastHit longer = QvPhysicsRaycast(solver, {0, 10, 0}, {0, -25, 0});
    EXPECT_EQ(unit.entity, longer.entity);
    EXPECT_EQ(unit.position, longer.position);
    EXPECT_EQ(unit.distance, longer.distance);
    for (const BadHandle& bad : deadHandles()) {
        // The direction is zero as well, so a dead handle must give a miss even when there is no
        // direction to normalise.
        const QvRaycastHit miss = QvPhysicsRaycast(bad.entity, {0, 0, 0}, {0, 0, 0});
        EXPECT_EQ(miss.entity, QvNull) << bad.what;
    }
}

// The document without the two facts of the run itself, the clock time and how long the writing took.
std::string withoutRunFacts(std::string text) {
    // Cuts from the key up to the next comma or line end and keeps that separator, so
    // "serialisationTimeMs": 0.52, leaves just the comma. The result serves for comparing text;
    // parse gets the uncut document.
    for (const char* key : {"\"timestamp\": ", "\"serialisationTimeMs\": "}) {
        const std::size_t at = text.find(key);
        if (at != std::string::npos)
            text.erase(at, text.find_first_of(",\n", at) - at);
    }
    return text;
}

TEST(PublicSerialise, OnlyTheAnimationFlagChangesTheDocument) {
    for (const bool animation : {false, true}) {
        // One reference for each value of the animation flag, compared with all four settings of
        // the other two. The first of the four repeats the reference call, which also checks that
        // two writings of an unchanged scene agree.
        const std::string reference = QvSerialiseToJson(false, animation, false);
        for (const bool first : {false, true})
            for (const bool third : {false, true})
                EXPECT_EQ(withoutRunFacts(QvSerialiseToJson(first, animation, third)), withoutRunFacts(reference));
        const rapidjson::Document document = parse(reference);
        ASSERT_TRUE(document.IsObject());
        EXPECT_STREQ(document["schema"].GetString(), "quorvel-1.0");
        EXPECT_STREQ(document["ui"]["filename"].GetString(), "Memory");
        EXPECT_EQ(document.HasMember("animation"), animation);
    }
}

TEST(PublicSerialise, ManipulatorDocumentIgnoresItsFlag) {
    const std::string text = QvSerialiseManipulatorToJson(false);
    // Compared without withoutRunFacts, so this document has to be identical from one call to the
    // next.
    EXPECT_EQ(QvSerialiseManipulatorToJson(true), text);
    const rapidjson::Document document = parse(text);
    ASSERT_TRUE(document.IsObject());
    ASSERT_TRUE(document["solverEntity"].IsInt());
    ASSERT_TRUE(document["solverPath"].IsString());
    // An entity of -1 has to come with an empty path; for any other entity just the types above
    // are checked.
    if (document["solverEntity"].GetInt() == -1) {
        EXPECT_STREQ(document["solverPath"].GetString(), "");
    }
}

TEST(PublicSerialise, IsAliveAcceptsLiveEntitiesOnly) {
    const QvEntity solver = host().create(kSolver, "exportedSolver", QvNull);
    EXPECT_TRUE(QvSerialiseIsAlive(solver));
    // A marker is exported with its solver: one that belongs to none is left out.
    const QvEntity marker = host().create(kMarker, "looseMarker", QvNull);
    EXPECT_FALSE(QvSerialiseIsAlive(marker));
    ASSERT_EQ(host().assign(marker, solver), kSuccess);
    EXPECT_TRUE(QvSerialiseIsAlive(marker));
    // The list includes the soft-removed solver, so this question is narrower than whether the
    // entity still exists.
    for (const BadHandle& bad : deadHandles())
        EXPECT_FALSE(QvSerialiseIsAlive(bad.entity)) << bad.what;
}

TEST(PublicExport, FbxExportGivesAFileOrNoBytesWhenRefused) {
    QvFBXExportOptions options;
    EXPECT_EQ(options.startFrame, -1);
    EXPECT_EQ(options.fps, 24.0);
    const std::vector<std::uint8_t> file = QvExportFbx(options);
    // Fatal, because the next line reads the first 18 bytes and would run past the end of a
    // shorter result.
    ASSERT_GT(file.size(), 27u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 18), "Kaydara FBX Binary");
    options.startFrame = 100;
    options.endFrame = 1;
    EXPECT_TRUE(QvExportFbx(options).empty()) << "a range the wrong way round is refused, not written without keys";
    // The reversed range from above stays in options, which is what shows that it is ignored
    // without animation.
    options.includeAnimation = false;
    EXPECT_FALSE(QvExportFbx(options).empty()) << "without animation the range means nothing";
    // includeAnimation is still false and that export has just succeeded, so the frame rate alone
    // causes these refusals, even for a file without keys.
    for (const double fps : {0.0, -1.0, std::nan("")}) {
        options.fps = fps;
        EXPECT_TRUE(QvExportFbx(options).empty()) << fps;
    }
}

// A host whose playback range lacks the minimum and maximum frames.
class ShortRangeHost final : public Quorvel::Host::Interface {
public:
    std::vector<int> getPlaybackRange() const override { return {0, 10}; }
};

TEST(PublicExport, FbxExportAnswersAShortHostRangeWithNoBytes) {
    // shortRange is a local of this test, so the previous host must be back before the test ends.
    // All three exports run first, then the host is restored, and the results are checked after
    // that.
    Quorvel::Host::Interface* const previous = QvGetHostInterface();
    ShortRangeHost shortRange;
    QvSetHostInterface(&shortRange);
    QvFBXExportOptions options;
    const std::vector<std::uint8_t> refused = QvExportFbx(options);
    // A start frame alone is not enough, as the end would still have to come from the host; with
    // both ends given the short range no longer matters.
    options.startFrame = 0;
    const std::vector<std::uint8_t> refusedEnd = QvExportFbx(options);
    options.endFrame = 10;
    const std::vector<std::uint8_t> given = QvExportFbx(options);
    QvSetHostInterface(previous);
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(refusedEnd.empty());
    EXPECT_FALSE(given.empty());
}

} // namespace
