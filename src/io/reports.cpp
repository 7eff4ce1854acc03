#include "io/reports.h"

#include "foundation/registry/globals.h"
#include "foundation/stand_ins.h"
#include "scene/components/name.h"
#include "scene/manipulator_records.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdint>
#include <string>

namespace Quorvel::Serialise {

namespace {
// The telemetry record's starting values: minima start at the single-precision 1e37 widened to double, so the first
// measurement always replaces them.
constexpr double kInitialMinimumTime = static_cast<double>(1e37f);
constexpr unsigned kInitialMinimumCount = 2147483647u;
constexpr int kReportVersion = 20261217;

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeTimes(Writer& writer, const char* group) {
    const std::string name(group);
    writer.Key((name + "Min").c_str());
    writer.Double(kInitialMinimumTime);
    writer.Key((name + "Max").c_str());
    writer.Double(0.0);
    writer.Key((name + "Avg").c_str());
    writer.Double(0.0);
}

void writeCounts(Writer& writer, const char* group) {
    const std::string name(group);
    writer.Key((name + "Min").c_str());
    writer.Uint(kInitialMinimumCount);
    writer.Key((name + "Max").c_str());
    writer.Uint(0);
}
} // namespace

std::string report() {
    StandIns::reached("the report of the recorded physics statistics", "Quorvel::Serialise::report");
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    writer.StartObject();
    writer.Key("quorvel");
    writer.StartObject();
    writer.Key("version");
    writer.Int(kReportVersion);
    writeTimes(writer, "setupTime");
    writeTimes(writer, "computeTime");
    writeTimes(writer, "simulationTime");
    writeCounts(writer, "rigidCount");
    writeCounts(writer, "constraintCount");
    writer.EndObject();
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

std::string manipulatorToJson(bool) {
    QvEntity solver = QvNull;
    if (const auto* manipulator = QvGlobals->ctx().find<QvManipulator>())
        solver = manipulator->solverEntity;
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
    writer.Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(solver)));
    writer.Key("solverPath");
    writer.String(path.c_str(), static_cast<rapidjson::SizeType>(path.size()));
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace Quorvel::Serialise
