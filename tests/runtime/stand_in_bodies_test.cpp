// On a started core, neither a start-up nor a frame step reaches a stand-in: every part they call is built.
#include "foundation/stand_ins.h"

#include "qvtest/core.h"

#include <quorvel/core.h>
#include <quorvel/python.h>
#include <quorvel/stand_ins.h>

#include <gtest/gtest.h>

#include <cstdint>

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

TEST(StandInBodies, NeitherAStartUpNorAFrameStepReachesAStandIn) {
    EXPECT_EQ(StartedCoreCountingStandIns::afterStartUp, 0u);
    const std::uint64_t total = QvStandInCalls("");
    QvMainNextFrame();
    EXPECT_EQ(QvStandInCalls(""), total);
}

} // namespace
