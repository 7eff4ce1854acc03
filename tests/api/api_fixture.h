// What the API suites share, through the public headers alone. The core starts once per process, so a suite that
// needs it registers one CoreEnvironment: it starts the core before the first test (with the given host, and with
// the logging sent to the given stream when one is given) and shuts it down after the last.
#pragma once

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace QvApiTest {

class CoreEnvironment final : public ::testing::Environment {
public:
    explicit CoreEnvironment(Quorvel::Host::Interface* host = nullptr, std::ostream* log = nullptr)
        : mHost(host), mLog(log) {}

    void SetUp() override {
        if (mLog != nullptr)
            QvSetLoggingOutStream(mLog);
        ASSERT_EQ(QvInit(mHost, kIdle), kSuccess);
    }
    void TearDown() override { EXPECT_EQ(QvDestroy(), kSuccess); }

private:
    Quorvel::Host::Interface* mHost;
    std::ostream* mLog;
};

// The host interface the core installed (its own when the suite passed none).
inline Quorvel::Host::Interface& host() {
    return *QvGetHostInterface();
}

// The same index under the next version: what a host holds after the entity was destroyed and its slot reused.
inline QvEntity stale(QvEntity entity) {
    return static_cast<QvEntity>(static_cast<std::uint32_t>(entity) + (1u << 20));
}

// Component by component, so a failure names the coordinate.
inline void expectNear(const Quorvel::Math::Vector3d& actual, const Quorvel::Math::Vector3d& expected,
                       double tolerance = 1e-12) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

} // namespace QvApiTest
