/*
 * Builds two JSON texts in memory from records held in the global registry context. report()
 * copies the telemetry record's times and counts under one "quorvel" object, and
 * manipulatorToJson() writes the manipulator's solver handle and its path. Either record may be
 * absent, in which case defaults are written. The second function also sends the pre-export
 * events, so calling it can run other code.
 */
#include "io/reports.h"

#include "foundation/registry/globals.h"
#include "io/export_events.h"
#include "records/manipulator_records.h"
#include "records/physics_records.h"
#include "scene/components/name.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace Quorvel::Serialise {

namespace {
constexpr int kReportVersion = 20261217;

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// RapidJSON refuses a non-finite double after it has written the key, which would leave the text malformed; such a
// statistic is written as null instead.
void writeTime(Writer& writer, double value) {
    if (std::isfinite(value))
        writer.Double(value);
    else
        writer.Null();
}

// The group name is the prefix of three keys: "setupTime" gives setupTimeMin, setupTimeMax and
// setupTimeAvg.
void writeTimes(Writer& writer, const char* group, const QvTimingEntry& entry) {
    const std::string name(group);
    writer.Key((name + "Min").c_str());
    writeTime(writer, entry.minimum);
    writer.Key((name + "Max").c_str());
    writeTime(writer, entry.maximum);
    writer.Key((name + "Avg").c_str());
    writeTime(writer, entry.average);
}

void writeCounts(Writer& writer, const char* group, const QvTelemetryCounter& counter) {
    const std::string name(group);
    writer.Key((name + "Min").c_str());
    writer.Uint(static_cast<unsigned>(counter.minimum));
    writer.Key((name + "Max").c_str());
    writer.Uint(static_cast<unsigned>(counter.maximum));
}
} // namespace

std::string report() {
    // Start-up creates the record; without one the report shows what a fresh one holds.
    const QvTelemetry fresh;
    const auto* found = QvGlobals->ctx().find<QvTelemetry>();
    // Binds to the live record without copying it; fresh is declared at function level so that it
    // outlives this reference.
    const QvTelemetry& telemetry = found != nullptr ? *found : fresh;

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("quorvel");
    writer.StartObject();
    writer.Key("version");
    writer.Int(kReportVersion);
    writeTimes(writer, "setupTime", telemetry.sceneSetup);
    writeTimes(writer, "computeTime", telemetry.compute);
    writeTimes(writer, "simulationTime", telemetry.step);
    writeCounts(writer, "rigidCount", telemetry.rigidCount);
    writeCounts(writer, "constraintCount", telemetry.constraintCount);
    writer.EndObject();
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

std::string manipulatorToJson(bool) {
    QvEntity solver = QvNull;
    if (const auto* manipulator = QvGlobals->ctx().find<QvManipulator>())
        solver = manipulator->solverEntity;
    // The handle is read before the events and checked after them. If a handler destroys the
    // solver, the path stays empty while the handle is still written as it was read.
    sendPreExportEvents();
    std::string path;
    if (QvRegistry.valid(solver)) {
        if (const auto* name = QvRegistry.try_get<QvNameComponent>(solver))
            path = name->path;
    }

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("solverEntity");
    // Goes through the unsigned 32 bits to a signed number, which is how the null handle comes out
    // as -1.
    writer.Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(solver)));
    writer.Key("solverPath");
    // The length is passed explicitly, so the path is not cut at an embedded zero byte.
    writer.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace Quorvel::Serialise
