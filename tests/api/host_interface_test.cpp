// A host compiled against the public headers alone: it overrides a few operations, is installed through QvInit,
// is called by the core, and reaches the core's own defaults through the base class.
#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Records what the core asks of its host, so the test can tell a call that reached an override
// from one answered by the base class. Frame steps raise a counter, messages and option names are
// collected in lists, and an option write is then handed on to the base, which stores the value.
// The test installs one such object with QvInit, drives it through frames, options and playback,
// and shuts the core down while the object is still alive.
class TestHost final : public Quorvel::Host::Interface {
public:
    std::string getName() const override { return "TestHost"; }
    QvStatus flush() override {
        ++flushes;
        return kSuccess;
    }
    void message(const std::string& text, QvLoggingLevel level) override {
        messages.emplace_back(text, static_cast<int>(level));
    }
    // Keeps the core's cache and notification by calling the base operation.
    void setIntegerOption(const std::string& name, int value) override {
        written.push_back(name);
        Quorvel::Host::Interface::setIntegerOption(name, value);
    }

    int flushes{0};
    std::vector<std::pair<std::string, int>> messages;
    std::vector<std::string> written;
};

TEST(PublicHostInterface, AHostOfItsOwnIsInstalledCalledAndReachesTheDefaults) {
    TestHost host;
    ASSERT_EQ(QvInit(&host, kIdle), kSuccess);
    ASSERT_EQ(QvGetHostInterface(), &host);
    EXPECT_EQ(QvGetHostInterface()->getName(), "TestHost");

    QvMainNextFrame();
    QvMainNextFrame();
    EXPECT_EQ(host.flushes, 2);
    QvTick();
    EXPECT_EQ(host.flushes, 3) << "QvTick is one frame step as well";

    Quorvel::Host::Interface* installed = QvGetHostInterface();
    installed->setIntegerOption("maxFrames", 120);
    EXPECT_EQ(host.written, std::vector<std::string>{"maxFrames"});
    EXPECT_EQ(installed->getIntegerOption("maxFrames", 0), 120);
    // This name was never written, yet the fallback 5 is not what comes back: the core's own
    // default wins over the caller's. The boolean below likewise reads true against a fallback of
    // false.
    EXPECT_EQ(installed->getIntegerOption("maxFrames2", 5), 999999);
    EXPECT_TRUE(installed->getBooleanOption("drawMarkers", false));

    installed->message("from the core's caller", static_cast<QvLoggingLevel>(3));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].second, 3);

    EXPECT_EQ(installed->setPlaybackRate(0), kFailure);
    EXPECT_EQ(installed->setPlaybackRate(30), kSuccess);
    EXPECT_EQ(installed->getPlaybackRate(), 30);
    // The requested end of 500 is cut to the outer range's end of 100.
    EXPECT_EQ(installed->setPlaybackRange(5, 500, 0, 100), kSuccess);
    EXPECT_EQ(installed->getPlaybackRange(), (std::vector<int>{5, 100, 0, 100}));
    // Frame 60 at the rate of 30 set above is 2.0 seconds, so this step depends on that earlier
    // call.
    installed->setAbsoluteFrame(60);
    EXPECT_EQ(installed->getAbsoluteTime(), 2.0);

    EXPECT_EQ(installed->openUrl("file:///etc/passwd"), kFailure);
    EXPECT_EQ(installed->openScene("anything.qvl"), QvNull);
    EXPECT_EQ(installed->getCamera().distance, 70.0);

    // Clearing the host leaves none installed, so it is put back before the core is destroyed.
    QvSetHostInterface(nullptr);
    EXPECT_EQ(QvGetHostInterface(), nullptr);
    QvSetHostInterface(&host);
    EXPECT_EQ(QvDestroy(), kSuccess);
}

} // namespace
