// Turning the manipulator on or off: a script sees the change at once; a host's request waits for the start of the
// next frame step, and nothing stays queued after it.
#include <quorvel/core.h>
#include <quorvel/scene.h>

#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"
#include "ui/manipulator/manipulator_requests.h"
#include "ui/manipulator/manipulator_system.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

bool active() {
    return QvGlobals->ctx().get<QvManipulator>().active;
}

std::size_t queued() {
    return QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>().size<QvManipulatorActiveEvent>();
}

TEST(ManipulatorRequests, HostRequestsWaitForTheFrameStepScriptRequestsApplyAtOnce) {
    ASSERT_TRUE(active()) << "the manipulator starts on";
    EXPECT_EQ(QvManipulatorExit(), kSuccess);
    EXPECT_TRUE(active()) << "a host's request waits for the frame step";
    QvMainNextFrame();
    ASSERT_FALSE(active());

    EXPECT_EQ(QvManipulatorEnter(), kSuccess);
    EXPECT_FALSE(active()) << "a host's request waits for the frame step";
    EXPECT_EQ(queued(), 1u);
    QvMainNextFrame();
    EXPECT_TRUE(active());
    EXPECT_EQ(queued(), 0u);

    // Two requests in one frame: the last one wins, and both leave the queue.
    EXPECT_EQ(QvManipulatorExit(), kSuccess);
    EXPECT_EQ(QvManipulatorEnter(), kSuccess);
    EXPECT_EQ(QvManipulatorExit(), kSuccess);
    QvMainNextFrame();
    EXPECT_FALSE(active());
    EXPECT_EQ(queued(), 0u);

    ASSERT_EQ(QvSetContextState(kExecutingScript), kSuccess);
    EXPECT_EQ(QvManipulatorEnter(), kSuccess);
    EXPECT_TRUE(active()) << "a script sees its request at once";
    EXPECT_EQ(queued(), 0u);
    ASSERT_EQ(QvUnsetContextState(kExecutingScript), kSuccess);
}

} // namespace
