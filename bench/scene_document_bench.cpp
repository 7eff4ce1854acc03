// What writing the legacy scene document costs against RapidJSON alone: a started core with 100 characters of 16
// markers each, written by Serialise::toJson, and the same document (parsed once beforehand) written back by
// RapidJSON's pretty writer, with as many members, in the same run. The "ratio" counter is toJson time over the
// bare writer's time (the target is at most 2).
//
// What reading a document through the legacy reader costs against RapidJSON alone: documents of 1,000 and 10,000
// markers, each with the components a marker is written with, read by parsing and then one matrix per marker through
// JsonRegistry, and by parsing and then walking "entities" with RapidJSON, one member lookup per entity. The
// "ratio_<n>" counters are the reader's time over RapidJSON's (the target is at most 1.3 at both sizes).
#include "foundation/logging.h"
#include "io/serialise.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"

#include <quorvel/legacy_scene.h>

#include <quorvel/core.h>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <chrono>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;

constexpr int kCharacters = 100;
constexpr int kMarkersPerCharacter = 16;

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == traits_type::eof() ? traits_type::not_eof(c) : c; }
};

void buildScene() {
    static const bool built = [] {
        QvInit(nullptr, kIdle);
        QvSetLoggingLevel(QvLoggingLevel::kWarning);
        const QvEntity solver = Scene::create(kSolver, "benchSolver");
        for (int c = 0; c < kCharacters; ++c) {
            QvEntity parent = QvNull;
            for (int m = 0; m < kMarkersPerCharacter; ++m) {
                const QvEntity marker = Scene::create(kMarker, "body");
                Scene::assign(marker, solver);
                if (parent != QvNull)
                    Scene::setParent(marker, parent);
                parent = marker;
            }
        }
        // The solver's first frame, as a user's scene has one before it is saved: without it every marker's rest
        // matrix is read from an empty buffer, each read saying so in the log.
        Scene::compute(solver, "startState");
        return true;
    }();
    (void)built;
}

double seconds(const std::chrono::steady_clock::time_point& start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SceneDocumentAgainstBareWriter(benchmark::State& state) {
    buildScene();
    // The thumbnail's warnings would flood the output.
    static NullBuffer discard;
    static std::ostream quiet(&discard);
    setLoggingErrorStream(&quiet);

    rapidjson::Document reference;
    const std::string first = Serialise::toJson(false, false, false);
    reference.Parse(first.c_str(), first.size());
    if (reference.HasParseError() || reference["entities"].MemberCount() < kCharacters * kMarkersPerCharacter) {
        setLoggingErrorStream(nullptr);
        state.SkipWithError("the document does not hold the characters");
        return;
    }

    double document = 0.0;
    double bare = 0.0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        const std::string text = Serialise::toJson(false, false, false);
        document += seconds(start);
        benchmark::DoNotOptimize(text.data());

        start = std::chrono::steady_clock::now();
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        reference.Accept(writer);
        const std::string copy(buffer.GetString(), buffer.GetSize());
        bare += seconds(start);
        benchmark::DoNotOptimize(copy.data());
        bytes = text.size();
    }
    setLoggingErrorStream(nullptr);
    const auto n = static_cast<double>(state.iterations());
    state.counters["toJson_ms"] = benchmark::Counter(1000.0 * document / n);
    state.counters["bare_ms"] = benchmark::Counter(1000.0 * bare / n);
    state.counters["ratio"] = benchmark::Counter(bare > 0.0 ? document / bare : 0.0);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes));
}
BENCHMARK(BM_SceneDocumentAgainstBareWriter)->Unit(benchmark::kMillisecond);

// A document of `markers` entities keyed 1.. in order, each with a rest matrix among the components a marker has.
std::string markerDocument(int markers) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("schema");
    w.String("quorvel-1.0");
    w.Key("entities");
    w.StartObject();
    for (int m = 1; m <= markers; ++m) {
        const std::string key = std::to_string(m);
        w.Key(key.c_str());
        w.StartObject();
        w.Key("id");
        w.Int(m);
        w.Key("components");
        w.StartObject();
        for (const char* name : {"NameComponent", "SceneComponent", "RestComponent", "LimitComponent"}) {
            w.Key(name);
            w.StartObject();
            w.Key("type");
            w.String(name);
            w.Key("members");
            w.StartObject();
            w.Key("entity");
            w.StartObject();
            w.Key("type");
            w.String("Entity");
            w.Key("value");
            w.Int(m > 1 ? m - 1 : 0);
            w.EndObject();
            w.Key("matrix");
            w.StartObject();
            w.Key("type");
            w.String("Matrix44");
            w.Key("values");
            w.StartArray();
            for (int i = 0; i < 16; ++i)
                w.Double(i % 5 == 0 ? 1.0 : 0.001 * m);
            w.EndArray();
            w.EndObject();
            w.EndObject();
            w.EndObject();
        }
        w.EndObject();
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

void BM_LegacyReaderAgainstRapidJson(benchmark::State& state) {
    constexpr std::array<int, 2> kMarkers = {1000, 10000};
    std::array<std::string, 2> texts;
    for (std::size_t i = 0; i < kMarkers.size(); ++i)
        texts[i] = markerDocument(kMarkers[i]);
    std::array<double, 2> reader{};
    std::array<double, 2> bare{};
    for (auto _ : state) {
        for (std::size_t i = 0; i < kMarkers.size(); ++i) {
            auto start = std::chrono::steady_clock::now();
            {
                rapidjson::Document document;
                document.Parse(texts[i].c_str(), texts[i].size());
                const IO::JsonRegistry registry(&document);
                double sum = 0.0;
                for (int m = 1; m <= kMarkers[i]; ++m)
                    sum += registry.get(std::to_string(m), "RestComponent").getMatrix("matrix").data()[12];
                benchmark::DoNotOptimize(sum);
            }
            reader[i] += seconds(start);

            start = std::chrono::steady_clock::now();
            {
                rapidjson::Document document;
                document.Parse(texts[i].c_str(), texts[i].size());
                double sum = 0.0;
                for (const auto& entity : document["entities"].GetObject()) {
                    const auto found = entity.value["components"].FindMember("RestComponent");
                    const rapidjson::Value& values = found->value["members"]["matrix"]["values"];
                    double matrix[16];
                    for (rapidjson::SizeType k = 0; k < 16; ++k)
                        matrix[k] = values[k].GetDouble();
                    sum += matrix[12];
                }
                benchmark::DoNotOptimize(sum);
            }
            bare[i] += seconds(start);
        }
    }
    const auto n = static_cast<double>(state.iterations());
    for (std::size_t i = 0; i < kMarkers.size(); ++i) {
        const std::string size = std::to_string(kMarkers[i]);
        state.counters["reader_ms_" + size] = benchmark::Counter(1000.0 * reader[i] / n);
        state.counters["bare_ms_" + size] = benchmark::Counter(1000.0 * bare[i] / n);
        state.counters["ratio_" + size] = benchmark::Counter(bare[i] > 0.0 ? reader[i] / bare[i] : 0.0);
    }
}
BENCHMARK(BM_LegacyReaderAgainstRapidJson)->Unit(benchmark::kMillisecond);

} // namespace
