// Every stand-in body on a started core: each call is counted once under the stand-in's qualified name, the name
// its warning gives. A start-up itself reaches no stand-in, and a frame step only the render driver's deferred work.
#include "foundation/stand_ins.h"
#include "render/image_capture.h"
#include "render/render_backend.h"
#include "render/renderer3d.h"
#include "render/renderer5d.h"
#include "render/webgpu/capture.h"
#include "render/webgpu/interop.h"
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

TEST(StandInBodies, AStartUpReachesNoStandInAndAFrameStepOnlyTheDeferredRenderWork) {
    EXPECT_EQ(StartedCoreCountingStandIns::afterStartUp, 0u);
    const std::uint64_t total = QvStandInCalls("");
    const std::uint64_t flushes = QvStandInCalls("Quorvel::Renderer5D::flushDeferred");
    QvMainNextFrame();
    EXPECT_EQ(QvStandInCalls("Quorvel::Renderer5D::flushDeferred"), flushes + 1);
    EXPECT_EQ(QvStandInCalls(""), total + 1);
}

TEST(StandInBodies, EachCountsItsCallsUnderItsOwnName) {
    using namespace Renderer3D;
    int width = 0;
    int height = 0;
    const std::vector<StandInCase> cases{
        {"Quorvel::Renderer5D::flushDeferred", [] { Renderer5D::flushDeferred(); }},
        {"Quorvel::Renderer5D::renderBegin", [] { Renderer5D::renderBegin(); }},
        {"Quorvel::Renderer5D::renderEnd", [] { Renderer5D::renderEnd(); }},
        {"Quorvel::Renderer5D::renderWindow", [] { Renderer5D::renderWindow(QvNull); }},
        {"Quorvel::Renderer5D::renderTest", [] { Renderer5D::renderTest(); }},
        {"Quorvel::Renderer3D::WebGPU::interopColourAvailable", [] { WebGPU::interopColourAvailable(); }},
        {"Quorvel::Renderer3D::WebGPU::interopOverlayAvailable", [] { WebGPU::interopOverlayAvailable(); }},
        {"Quorvel::Renderer3D::WebGPU::interopDepthAvailable", [] { WebGPU::interopDepthAvailable(); }},
        {"Quorvel::Renderer3D::WebGPU::interopColourDupFd", [] { WebGPU::interopColourDupFd(); }},
        {"Quorvel::Renderer3D::WebGPU::interopOverlayDupFd", [] { WebGPU::interopOverlayDupFd(); }},
        {"Quorvel::Renderer3D::WebGPU::interopDepthDupFd", [] { WebGPU::interopDepthDupFd(); }},
        {"Quorvel::Renderer3D::WebGPU::interopColourAllocationSize", [] { WebGPU::interopColourAllocationSize(); }},
        {"Quorvel::Renderer3D::WebGPU::interopOverlayAllocationSize", [] { WebGPU::interopOverlayAllocationSize(); }},
        {"Quorvel::Renderer3D::WebGPU::interopDepthAllocationSize", [] { WebGPU::interopDepthAllocationSize(); }},
        {"Quorvel::Renderer3D::WebGPU::interopColourSize", [&] { WebGPU::interopColourSize(&width, &height); }},
        {"Quorvel::Renderer3D::WebGPU::interopOverlaySize", [&] { WebGPU::interopOverlaySize(&width, &height); }},
        {"Quorvel::Renderer3D::WebGPU::interopDepthSize", [&] { WebGPU::interopDepthSize(&width, &height); }},
        {"Quorvel::Renderer3D::WebGPU::ensureInteropDepthGuest", [] { WebGPU::ensureInteropDepthGuest(8, 8); }},
        {"Quorvel::Renderer3D::WebGPU::interopColourFormat", [] { WebGPU::interopColourFormat(); }},
        {"Quorvel::Renderer3D::WebGPU::importInteropColour", [] { WebGPU::importInteropColour(1, 8, 8); }},
        {"Quorvel::Renderer3D::WebGPU::importInteropDepth", [] { WebGPU::importInteropDepth(1, 8, 8); }},
        {"Quorvel::Renderer3D::WebGPU::importInteropOverlay", [] { WebGPU::importInteropOverlay(1, 8, 8); }},
        {"Quorvel::Renderer3D::WebGPU::interopSyncAvailable", [] { WebGPU::interopSyncAvailable(); }},
        {"Quorvel::Renderer3D::WebGPU::interopSyncSemaphoreDupFd", [] { WebGPU::interopSyncSemaphoreDupFd(); }},
        {"Quorvel::Renderer3D::WebGPU::interopSyncPending", [] { WebGPU::interopSyncPending(); }},
        {"Quorvel::Renderer3D::WebGPU::interopSyncConsumed", [] { WebGPU::interopSyncConsumed(); }},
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
