// Every stand-in body on a started core: each call is counted once under the stand-in's qualified name, the name
// its warning gives. Neither a start-up nor a frame step reaches a stand-in.
#include "foundation/stand_ins.h"
#include "render/image_capture.h"
#include "render/render_backend.h"
#include "render/renderer3d.h"
#include "render/renderer5d.h"
#include "render/webgpu/capture.h"
#include "scene/creation.h"
#include "ui/graph_views.h"

#include "qvtest/core.h"

#include <quorvel/core.h>
#include <quorvel/python.h>
#include <quorvel/stand_ins.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace Quorvel;

namespace {

// The stand-in calls the start-up made, read as soon as it is over.
class StartedCoreCountingStandIns final : public QvTest::StartedCore {
public:
    void SetUp() override {
        StartedCore::SetUp();
        afterStartUp = StandIns::calls("");
    }
    static inline std::uint64_t afterStartUp = 0;
};
QV_TEST_FILE_ENVIRONMENT(new StartedCoreCountingStandIns);

struct StandInCase {
    const char* name;
    std::function<void()> call;
};

TEST(StandInBodies, NeitherAStartUpNorAFrameStepReachesAStandIn) {
    EXPECT_EQ(StartedCoreCountingStandIns::afterStartUp, 0u);
    const std::uint64_t total = QvStandInCalls("");
    QvMainNextFrame();
    EXPECT_EQ(QvStandInCalls(""), total);
}

TEST(StandInBodies, EachCountsItsCallsUnderItsOwnName) {
    const std::vector<StandInCase> cases{
        {"Quorvel::Renderer2D::renderDependencyGraph", [] { Renderer2D::renderDependencyGraph(nullptr); }},
        {"Quorvel::Renderer2D::renderSceneGraph", [] { Renderer2D::renderSceneGraph(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = QvStandInCalls(c.name);
        const std::uint64_t total = QvStandInCalls("");
        c.call();
        EXPECT_EQ(QvStandInCalls(c.name), before + 1);
        EXPECT_EQ(QvStandInCalls(""), total + 1);
    }
}

} // namespace
