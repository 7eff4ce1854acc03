// Commands reach the handlers a component outside the core connects on the registry's dispatcher: at once when
// executed, and from the queue in the next frame step when enqueued, exactly once each and in order. The frame step
// empties the queue even when nobody listens, so hosts that enqueue without a listener do not grow it for ever.
#include <quorvel/commands.h>
#include <quorvel/core.h>

#include "foundation/context_records.h"
#include "foundation/registry/dispatcher.h"
#include "foundation/registry/globals.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

QV_TEST_START_CORE();

Quorvel::Ecs::Dispatcher& dispatcher() {
    return QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>();
}

TEST(CommandQueue, ExecutedAtOnceQueuedUntilTheNextFrameAndDeliveredOnce) {
    // Nobody listens: the frame step still drops what was queued.
    EXPECT_EQ(QvEnqueueCommand("unheard"), kSuccess);
    EXPECT_EQ(QvEnqueueCommand("unheard too"), kSuccess);
    EXPECT_EQ(dispatcher().size<QvExecuteCommandEvent>(), 2u);
    QvMainNextFrame();
    EXPECT_EQ(dispatcher().size<QvExecuteCommandEvent>(), 0u);

    std::vector<std::string> heard;
    auto connection = dispatcher().sink<QvExecuteCommandEvent>().connect(
        [&](QvExecuteCommandEvent& event) { heard.push_back(event.command); });

    EXPECT_EQ(QvExecuteCommand("now"), kSuccess);
    EXPECT_EQ(heard, std::vector<std::string>{"now"});

    EXPECT_EQ(QvEnqueueCommand("first"), kSuccess);
    EXPECT_EQ(QvEnqueueCommand("second"), kSuccess);
    EXPECT_EQ(heard.size(), 1u) << "queued commands wait for the frame step";
    QvMainNextFrame();
    EXPECT_EQ(heard, (std::vector<std::string>{"now", "first", "second"}));
    QvMainNextFrame();
    QvMainNextFrame();
    EXPECT_EQ(heard.size(), 3u) << "each queued command is delivered once";

    // A handler that throws is reported as a failure of the call, never passed on to the host.
    auto failing = dispatcher().sink<QvExecuteCommandEvent>().connect(
        [](QvExecuteCommandEvent&) { throw std::runtime_error("handler failed"); });
    EXPECT_EQ(QvExecuteCommand("breaks"), kFailure);
    EXPECT_EQ(QvEnqueueCommand("breaks later"), kSuccess);
    const auto tickBefore = QvGlobals->ctx().get<QvApplicationStateComponent>().tick;
    QvMainNextFrame();
    EXPECT_EQ(QvGlobals->ctx().get<QvApplicationStateComponent>().tick, tickBefore + 1)
        << "a failing handler must not cost the frame step its tick";
    failing.release();
    connection.release();
}

} // namespace
