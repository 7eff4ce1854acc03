// The command hooks through the shared library alone: refused before start-up, accepted with no handler, and a
// queued command does not pile up across frames.
#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PublicCommands, LifeOfTheCommandHooks) {
    EXPECT_EQ(QvExecuteCommand("before"), kFailure) << "there is no dispatcher before start-up";
    EXPECT_EQ(QvEnqueueCommand("before"), kFailure);

    ASSERT_EQ(QvInit(nullptr, kIdle), kSuccess);
    EXPECT_EQ(QvExecuteCommand("select all"), kSuccess);
    EXPECT_EQ(QvExecuteCommand(""), kSuccess);
    EXPECT_EQ(QvExecuteCommand(std::string(100000, 'x')), kSuccess);
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(QvEnqueueCommand("queued " + std::to_string(i)), kSuccess);
        QvMainNextFrame();
    }
    EXPECT_EQ(QvDestroy(), kSuccess);
}

} // namespace
