// The performance report and the manipulator document on a started core: their exact texts, and how the telemetry
// record they publish moves with each measurement.
#include "foundation/registry/globals.h"
#include "io/reports.h"
#include "records/manipulator_records.h"
#include "records/physics_records.h"
#include "scene/components/name.h"

#include <qvtest/core.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;

QV_TEST_START_CORE();

// Minimums start high and maximums at zero, so the first ordinary measurement replaces both: one
// count of 18 gives 18 and 18. The text is compared whole, so the indent, the order of the keys
// and the lack of a final newline all count.
const char* const kFreshReport = R"({
  "quorvel": {
    "version": 20261217,
    "setupTimeMin": 9.999999933815813e36,
    "setupTimeMax": 0.0,
    "setupTimeAvg": 0.0,
    "computeTimeMin": 9.999999933815813e36,
    "computeTimeMax": 0.0,
    "computeTimeAvg": 0.0,
    "simulationTimeMin": 9.999999933815813e36,
    "simulationTimeMax": 0.0,
    "simulationTimeAvg": 0.0,
    "rigidCountMin": 2147483647,
    "rigidCountMax": 0,
    "constraintCountMin": 2147483647,
    "constraintCountMax": 0
  }
})";

// Puts the start-up record back whatever a test changed.
struct TelemetryRestorer {
    // Copied on construction, so the object must be made before the record is changed. Its
    // destructor also runs when an ASSERT leaves the test early.
    QvTelemetry saved = QvGlobals->ctx().get<QvTelemetry>();
    ~TelemetryRestorer() { QvGlobals->ctx().get<QvTelemetry>() = saved; }
};

TEST(SceneReports, ReportRightAfterStartUpIsTheFreshRecord) {
    EXPECT_EQ(Serialise::report(), kFreshReport);
}

struct TimingCase {
    const char* group;
    // The factor expected of the fresh entry; the updates use the entry's own.
    double factor;
    std::vector<double> samples;
    double minimum, maximum, average;
};

TEST(SceneReports, TimingsKeepTheirExtremesAndSmoothTheirAverage) {
    const QvTelemetry fresh;
    const std::vector<std::pair<const char*, const QvTimingEntry*>> groups{
        {"setup", &fresh.sceneSetup}, {"compute", &fresh.compute}, {"simulation", &fresh.step}};
    // Each update gives (1 - factor) * average + factor * sample, from an average of 0. For 4 then
    // 8: 0.25 * 4 = 1, then 0.75 * 1 + 0.25 * 8 = 2.75. The order counts, as 8 then 4 gives 2.5.
    // In the last case zero is a real sample and lowers the minimum.
    const std::vector<TimingCase> cases{
        {"setup", 0.25, {4.0}, 4.0, 4.0, 1.0},
        {"setup", 0.25, {4.0, 8.0}, 4.0, 8.0, 2.75},
        {"setup", 0.25, {8.0, 4.0}, 4.0, 8.0, 0.75 * 2.0 + 0.25 * 4.0},
        {"simulation", 0.05, {10.0}, 10.0, 10.0, 0.5},
        {"compute", 0.05, {10.0, 0.0}, 0.0, 10.0, 0.95 * 0.5},
    };
    for (const auto& c : cases) {
        const QvTimingEntry* start = nullptr;
        for (const auto& [name, entry] : groups)
            if (std::string(name) == c.group)
                start = entry;
        ASSERT_NE(start, nullptr);
        // A copy, so each case starts from the fresh values.
        QvTimingEntry entry = *start;
        EXPECT_EQ(entry.factor, c.factor) << c.group;
        for (double t : c.samples)
            entry.update(t);
        EXPECT_EQ(entry.minimum, c.minimum) << c.group;
        EXPECT_EQ(entry.maximum, c.maximum) << c.group;
        EXPECT_DOUBLE_EQ(entry.average, c.average) << c.group;
    }
}

TEST(SceneReports, ReportPublishesTheRecordAsItStands) {
    TelemetryRestorer restore;
    auto& telemetry = QvGlobals->ctx().get<QvTelemetry>();
    telemetry.sceneSetup.update(4.0);
    telemetry.sceneSetup.update(8.0);
    telemetry.rigidCount.update(18);
    telemetry.constraintCount.update(3);
    telemetry.sceneCount.update(5); // not published
    const std::string text = Serialise::report();
    // The search spans the line breaks, so the three keys must stand together in this order.
    EXPECT_NE(text.find("\"setupTimeMin\": 4.0,\n    \"setupTimeMax\": 8.0,\n    \"setupTimeAvg\": 2.75,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\"rigidCountMin\": 18,\n    \"rigidCountMax\": 18,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"constraintCountMin\": 3,\n    \"constraintCountMax\": 3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"computeTimeMin\": 9.999999933815813e36,"), std::string::npos) << text;
}

TEST(SceneReports, NonFiniteTimingStaysValidJson) {
    TelemetryRestorer restore;
    // 0.95 * 0 + 0.05 * NaN is NaN, and so would each later average be, which is why the record
    // must be restored. JSON has no NaN, so the report writes null.
    QvGlobals->ctx().get<QvTelemetry>().step.update(std::numeric_limits<double>::quiet_NaN());
    const std::string text = Serialise::report();
    EXPECT_NE(text.find("\"simulationTimeAvg\": null,"), std::string::npos) << text;
}

TEST(SceneReports, ManipulatorDocumentNamesTheCurrentSolverOnlyWhileItIsLive) {
    auto& manipulator = QvGlobals->ctx().get<QvManipulator>();
    const QvEntity startUp = manipulator.solverEntity;
    ASSERT_TRUE(QvRegistry.valid(startUp)) << "start-up makes a solver current";
    const std::string path = QvRegistry.get<QvNameComponent>(startUp).path;
    const auto id = std::to_string(static_cast<std::uint32_t>(startUp));
    EXPECT_EQ(Serialise::manipulatorToJson(false),
              "{\n  \"solverEntity\": " + id + ",\n  \"solverPath\": \"" + path + "\"\n}");

    const char* const none = "{\n  \"solverEntity\": -1,\n  \"solverPath\": \"\"\n}";
    manipulator.solverEntity = QvNull;
    EXPECT_EQ(Serialise::manipulatorToJson(false), none);
    EXPECT_EQ(Serialise::manipulatorToJson(true), none);
    // A handle of the same index with another version names no live entity.
    manipulator.solverEntity = static_cast<QvEntity>(static_cast<std::uint32_t>(startUp) + (1u << 20));
    EXPECT_NE(Serialise::manipulatorToJson(false).find("\"solverPath\": \"\""), std::string::npos);
    // The reference points at the live record, so the start-up solver is put back for whatever
    // runs next.
    manipulator.solverEntity = startUp;
}

} // namespace
