// What writing the legacy scene document costs against RapidJSON alone: a started core with 100 characters of 16
// markers each, written by Serialise::toJson, and the same document (parsed once beforehand) written back by
// RapidJSON's pretty writer, with as many members, in the same run. The "ratio" counter is toJson time over the
// bare writer's time (the target is at most 2).
#include "foundation/logging.h"
#include "io/serialise.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"

#include <quorvel/core.h>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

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

} // namespace
