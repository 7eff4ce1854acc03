// Start-up with a host of its own: the host's object is installed over an earlier one and is flushed per frame.
#include "runtime/main.h"

#include "scene/host/host.h"

#include <gtest/gtest.h>

using namespace Quorvel;

namespace {
class CountingHost final : public Host::Interface {
public:
    std::string getName() const override { return "Counting"; }
    QvStatus flush() override {
        ++flushes;
        return kSuccess;
    }
    int flushes{0};
};
} // namespace

TEST(CoreLifeCycleWithHost, HostArgumentReplacesEarlierInterfaceAndIsFlushedEachFrame) {
    CountingHost early;
    CountingHost host;
    Host::setInterface(&early);
    ASSERT_EQ(Main::init(&host, kIdle), kSuccess);
    EXPECT_EQ(Host::getInterface(), &host);
    Main::nextFrame();
    Main::nextFrame();
    EXPECT_EQ(host.flushes, 2);
    EXPECT_EQ(early.flushes, 0);
    EXPECT_EQ(Main::destroy(), kSuccess);
    // The core never deletes a host's interface; the host still owns it.
    EXPECT_EQ(Host::getInterface(), &host);
}
