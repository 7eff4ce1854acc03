// The entry points that act on the core refuse while it is not running, before start-up and after shut-down: they
// give their failure values and say why, instead of creating entities in a scene that is gone or reporting
// commands as delivered. While it runs, paths with a NUL byte are refused before the shorter name they hide is
// read or written.
#include <quorvel/quorvel.h>

#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct EntryPoint {
    const char* name;
    // True when the call gave the entry point's failure value.
    std::function<bool()> refused;
};

std::vector<EntryPoint> entryPoints(const fs::path& dot) {
    return {
        {"QvSceneCreate", [] { return QvSceneCreate(kMarker, "marker", QvNull) == QvNull; }},
        {"QvSceneClear", [] { return QvSceneClear() == kFailure; }},
        {"QvSceneLs", [] { return QvSceneLs(kAny, true).empty(); }},
        {"QvSceneToDot", [dot] { return QvSceneToDot(dot, kDependencyGraph) == kFailure && !fs::exists(dot); }},
        {"QvExecuteCommand", [] { return QvExecuteCommand("select all") == kFailure; }},
        {"QvEnqueueCommand", [] { return QvEnqueueCommand("select all") == kFailure; }},
        {"QvSetMode", [] { return QvSetMode(kAnimateMode) == kFailure; }},
        {"QvExecutePython", [] { return QvExecutePython("x = 1") == kFailure; }},
        {"QvCompute", [] { return QvCompute(QvNull, "startState") == kFailure; }},
    };
}

void expectAllRefused(const std::vector<EntryPoint>& calls, std::ostringstream& log) {
    for (const EntryPoint& call : calls) {
        SCOPED_TRACE(call.name);
        log.str("");
        EXPECT_TRUE(call.refused());
        EXPECT_NE(log.str().find(std::string(call.name) + " refused: the core is not running"), std::string::npos)
            << log.str();
    }
}

TEST(StoppedCore, EntryPointsRefuseBeforeStartUpAndAfterShutDown) {
    QvTest::TemporaryFolder folder{"qv_stopped"};
    std::ostringstream log;
    QvSetLoggingOutStream(&log);
    const auto calls = entryPoints(folder / "graph.dot");

    expectAllRefused(calls, log);

    ASSERT_EQ(QvInit(nullptr, kIdle), kSuccess);
    const QvEntity marker = QvSceneCreate(kMarker, "marker", QvNull);
    EXPECT_TRUE(QvSceneValid(marker));
    EXPECT_EQ(QvExecuteCommand("select all"), kSuccess);

    // A NUL byte would cut the path at the victim's name.
    const fs::path ran = folder / "ran";
    const fs::path victim = folder.write("victim.py", "open(r'" + ran.string() + "', 'w').write('ran')\n");
    const fs::path dotVictim = folder.write("victim.txt", "precious");
    EXPECT_EQ(QvExecutePythonFile(fs::path(victim.string() + std::string("\0.json", 6))), kFailure);
    EXPECT_FALSE(fs::exists(ran)) << "the file before the NUL byte ran";
    EXPECT_EQ(QvSceneToDot(fs::path(dotVictim.string() + std::string("\0.dot", 5)), kSceneGraph), kFailure);
    EXPECT_EQ(QvTest::readFile(dotVictim), "precious");

    ASSERT_EQ(QvDestroy(), kSuccess);
    expectAllRefused(calls, log);
    EXPECT_FALSE(QvSceneValid(marker));
    QvSetLoggingOutStream(nullptr);
}

} // namespace
