// The stand-ins as a host sees them through the shared library: an entry point whose part is not built logs one
// warning naming it in the host's log stream on its first call, and QvStandInCalls counts every call.
#include "qvtest/core.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

std::ostringstream hostLog;
QV_TEST_START_CORE(nullptr, &hostLog);

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++found;
    return found;
}

TEST(StandInsApi, AHostSeesOneWarningPerStandInAndEveryCallCounted) {
    const std::string name = "Quorvel::Renderer5D::renderTest";
    const std::uint64_t before = QvStandInCalls(name);
    const std::uint64_t total = QvStandInCalls("");
    for (int event = 0; event < 3; ++event)
        QvRenderTest();
    EXPECT_EQ(QvStandInCalls(name), before + 3);
    EXPECT_EQ(QvStandInCalls(""), total + 3);
    EXPECT_EQ(QvStandInCalls("Quorvel::Util2D::noSuchStandIn"), 0u);
    EXPECT_EQ(occurrences(hostLog.str(), "[warning] Not built yet: render driver (" + name + ")"), 1u) << hostLog.str();
}

} // namespace
