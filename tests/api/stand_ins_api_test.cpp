// The stand-ins as a host sees them through the shared library: every part is built now, so a host that starts the
// core, renders and steps frames reaches none, QvStandInCalls stays 0 and no "Not built yet" warning reaches the
// host's log stream. How a stand-in counts and warns is held by the foundation's own test.
#include "qvtest/core.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

std::ostringstream hostLog;
QV_TEST_START_CORE(nullptr, &hostLog);

TEST(StandInsApi, AHostReachesNoStandIn) {
    QvRenderTest();
    QvMainNextFrame();
    EXPECT_EQ(QvStandInCalls(""), 0u);
    EXPECT_EQ(QvStandInCalls("Quorvel::Util2D::noSuchStandIn"), 0u);
    EXPECT_EQ(hostLog.str().find("Not built yet"), std::string::npos) << hostLog.str();
}

} // namespace
