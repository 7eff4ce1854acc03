// A start-up that fails takes down what it had started: the process is left as it was before QvInit, with the host's
// interface back in place, no registry-context records, entities, names or GUI context, no frame requests waking
// anyone, and every entry point refusing. Start-up fails here the way a user's broken main.py makes it fail; the
// main script is chosen from the environment once, when the core is loaded, so the failing start-up runs in a
// child process of this program with that environment.
#include "runtime/main.h"

#include "foundation/context_records.h"
#include "foundation/frame_requests.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/manipulator_records.h"
#include "scene/archetype_registry.h"
#include "scene/context.h"
#include "scene/host/host.h"
#include "scene/names.h"

#include "qvtest/files.h"
#include "qvtest/subprocess.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace Quorvel;

constexpr const char* kChildFlag = "QV_FAILED_START_CHILD";

bool inChild() {
    return std::getenv(kChildFlag) != nullptr;
}

class CountingHost final : public Host::Interface {
public:
    std::string getName() const override { return "Counting"; }
    void wake() override { ++wakes; }
    std::atomic<int> wakes{0};
};

template <class... T> bool noneInContext() {
    return (!QvGlobals->ctx().contains<T>() && ...);
}

TEST(FailedStartUp, LeavesTheProcessAsItWasBeforeTheCall) {
    if (inChild())
        GTEST_SKIP() << "the child runs the start-up";
    const QvTest::Outcome child =
        QvTest::run("/proc/self/exe", {"--qv_source=runtime/failed_start_test.cpp"},
                    {{kChildFlag, "1"}, {"QUORVEL_PYTHON_PATH", QvTest::dataFile("python/broken_start").string()}});
    EXPECT_EQ(child.status, 0) << child.out << child.err;
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

TEST(FailedStartUp, InTheChild) {
    if (!inChild())
        GTEST_SKIP() << "runs in a child process of the test above";
    std::ostringstream log;
    setLoggingOutStream(&log);
    CountingHost before;
    Host::setInterface(&before);

    ASSERT_EQ(QvInit(nullptr, kExecutingScript), kFailure);
    EXPECT_NE(log.str().find("this main script is broken on purpose"), std::string::npos) << log.str();

    EXPECT_EQ(Host::getInterface(), &before);
    EXPECT_FALSE(Main::isInitialised());
    EXPECT_EQ(QvRegistry.alive(), 0u);
    EXPECT_TRUE((noneInContext<QvContext, Ecs::Dispatcher, QvSceneGraph, QvDependencyGraph, QvArchetypeRegistry,
                               QvManipulator, QvMainThread>()));
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(Scene::makeUniqueName("defaultTime"), "defaultTime") << "the default entities' names are forgotten";

    std::thread worker([] { FrameRequests::request("download"); });
    worker.join();
    EXPECT_EQ(before.wakes, 0) << "frame requests were stopped again";

    EXPECT_EQ(QvSceneCreate(kMarker, "marker", QvNull), QvNull);
    EXPECT_NE(log.str().find("QvSceneCreate refused: the core is not running"), std::string::npos) << log.str();

    // Start-up may be tried again. The interpreter, which starts once per process, fails it this time, and what
    // the second try started goes too.
    EXPECT_EQ(QvPreInitPythonArgv({"again"}), kSuccess);
    log.str("");
    EXPECT_EQ(QvInit(nullptr, kIdle), kFailure);
    EXPECT_NE(log.str().find("Failed to initialize Quorvel Python."), std::string::npos) << log.str();
    EXPECT_EQ(Host::getInterface(), &before);
    EXPECT_EQ(QvRegistry.alive(), 0u);
    EXPECT_FALSE(Main::isInitialised());
    setLoggingOutStream(nullptr);
}

} // namespace
