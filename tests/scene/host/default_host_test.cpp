// The default host's edge cases: the operations that leave requests to a host, installation, the validity check,
// messages, and defaults that reach other operations through the interface object so that overrides take part.
#include "foundation/context_records.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/host/host.h"

#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Quorvel;

namespace {

// Passes only if checkValidity throws a std::runtime_error with exactly this text. Another
// exception type is not caught here and fails the calling test.
void expectInvalidEntity(QvEntity entity) {
    try {
        Host::checkValidity(entity);
        ADD_FAILURE() << "no exception for " << static_cast<std::uint32_t>(entity);
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Invalid entity");
    }
}

TEST(DefaultHost, NamesItselfCore) {
    Host::DefaultHostInterface host;
    EXPECT_EQ(host.getName(), "Core");
}

TEST(DefaultHost, LeavesHostRequestsAloneWithIgnoredOrEmptyAnswers) {
    Host::DefaultHostInterface host;
    const unsigned char png[] = {0x89, 'P', 'N', 'G'};
    // The calls run in the order listed while the array is filled, so every request is made before
    // the first status is checked. Null entities, a null image and a size of zero get the same
    // answer as ordinary arguments.
    const QvStatus ignored[] = {
        host.redraw(true),
        host.redraw(false),
        host.touch(QvNull),
        host.flush(),
        host.commit(),
        host.copy(),
        host.paste(true),
        host.setReference(QvNull, "ref", "value", true),
        host.setReferences(QvNull, "refs", {"a", "b"}, false),
        host.setClipboardImage(png, sizeof png),
        host.setClipboardImage(nullptr, 0),
    };
    for (const QvStatus status : ignored)
        EXPECT_EQ(status, kIgnored);

    for (const char* name : {"", "scene.qvl", "/no/such/file.qvl"})
        EXPECT_EQ(host.openScene(name), QvNull) << name;
    EXPECT_EQ(host.requestFile("Open", "/tmp", "*.qvl", static_cast<int>(Host::RequestFileOptions::kExisting)), "");
    EXPECT_FALSE(host.undo());
    EXPECT_FALSE(host.redo());
    EXPECT_FALSE(host.hasOwnership(QvNull));
    EXPECT_EQ(host.getReference(QvNull, "ref"), "");
    EXPECT_TRUE(host.getReferences(QvNull, "refs").empty());
    EXPECT_TRUE(host.getKeyframes(QvNull).empty());
    // The text is not kept: reading the clipboard back after setting it still gives an empty
    // string.
    host.setClipboardText("copied");
    EXPECT_EQ(host.getClipboardText(), "");
}

// Exact comparison of doubles works here because the values are expected back as the same
// literals, with no arithmetic in between.
TEST(DefaultHost, GivesAFixedCamera) {
    Host::DefaultHostInterface host;
    const QvCameraTarget camera = host.getCamera();
    EXPECT_EQ(camera.speed, 0.1);
    EXPECT_EQ(camera.distance, 70.0);
    EXPECT_EQ(camera.epsilon, 0.05);
    EXPECT_EQ(camera.position, (Math::Vector3<double>{0.0, 10.0, 0.0}));
    EXPECT_EQ(camera.pitch, 0.0);
    EXPECT_EQ(camera.yaw, 0.0);
    EXPECT_EQ(camera.roll, 0.0);
    EXPECT_EQ(camera.easeFactor, 0.4);

    QvCameraTarget other = camera;
    other.distance = 5.0;
    // The new camera is discarded: a distance of 5 goes in and 70 is still read back.
    host.setCamera(other);
    EXPECT_EQ(host.getCamera().distance, 70.0);
}

TEST(HostInstallation, ANullInterfaceIsAcceptedAndReadBack) {
    Host::DefaultHostInterface host;
    // The host lives on the stack and is installed by address, so it must outlive its
    // installation.
    Host::setInterface(&host);
    EXPECT_EQ(Host::getInterface(), &host);
    // Besides checking that null is accepted, this keeps the global pointer from outliving the
    // local host.
    Host::setInterface(nullptr);
    EXPECT_EQ(Host::getInterface(), nullptr);
}

// A handle packs a slot number in its low 20 bits and a version above them. Destroying an entity
// frees its slot for reuse under a new version: slot 5 might go from 0x00000005 to 0x00100005, and
// the old handle must then be rejected.
TEST(CheckValidity, AcceptsLiveHandlesOnlyVersionIncluded) {
    const QvEntity first = QvRegistry.create();
    EXPECT_NO_THROW(Host::checkValidity(first));
    QvRegistry.destroy(first);
    const QvEntity reused = QvRegistry.create();
    // Confirms that the slot really was reused. Without that, rejecting first would show only that
    // its slot is empty, not that versions are compared.
    ASSERT_EQ(static_cast<std::uint32_t>(reused) & 0xfffffu, static_cast<std::uint32_t>(first) & 0xfffffu);

    expectInvalidEntity(QvNull);
    expectInvalidEntity(first);
    // A slot number far beyond those in use here, so it stands for a handle that was never
    // created.
    expectInvalidEntity(static_cast<QvEntity>(0x000ffffeu));
    EXPECT_NO_THROW(Host::checkValidity(reused));
    QvRegistry.destroy(reused);
}

class Messages : public ::testing::Test {
protected:
    QvTest::LogCapture logCapture{std::nullopt};
    // Bound to a member of logCapture, which must therefore be declared first.
    std::ostringstream& log = logCapture.lines;
};

TEST_F(Messages, AreLoggedAsWrittenOnTheHostChannelAtTheirLevel) {
    Host::DefaultHostInterface host;
    Logging::get(QvLoggingName::kHost);
    // The lowest level has to be let through, or the trace case would log nothing.
    ASSERT_EQ(Logging::setLevel(QvLoggingLevel::kTrace, QvLoggingName::kHost), kSuccess);

    // Values outside the named levels, here 6 and 42, fall back to info.
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0, "[trace]"}, {1, "[debug]"},    {2, "[info]"}, {3, "[warning]"},
        {4, "[error]"}, {5, "[critical]"}, {6, "[info]"}, {42, "[info]"},
    };
    for (const auto& [level, tag] : cases) {
        // The cases for 2, 6 and 42 expect the same line, so without clearing, an earlier one
        // could satisfy a later check.
        log.str("");
        // The braces must come out unchanged, which shows that the message is treated as text and
        // not as a format string.
        host.message("value {} and {0} stay {:>8}", static_cast<QvLoggingLevel>(level));
        EXPECT_NE(log.str().find(std::string("[Host] ") + tag + " value {} and {0} stay {:>8}\n"), std::string::npos)
            << level << ": " << log.str();
    }
}

// Records the calls that defaults make through the interface object.
class RecordingHost final : public Host::Interface {
public:
    QvStatus connect(QvEntity src, const std::string& srcProperty, QvEntity dst,
                     const std::string& dstProperty) override {
        connections.push_back({src, srcProperty, dst, dstProperty});
        // assign is expected to hand this status back to its caller.
        return kIgnored;
    }
    void setAbsoluteFrame(int frame) override { frames.push_back(frame); }

    struct Connection {
        QvEntity src;
        std::string srcProperty;
        QvEntity dst;
        std::string dstProperty;
    };
    std::vector<Connection> connections;
    std::vector<int> frames;
};

TEST(DefaultsThroughTheInterface, AssignConnectsStartStateToInputStartAndReturnsConnectsResult) {
    RecordingHost host;
    // These handles are not created in the registry. That is enough here, because the recording
    // host only stores them for comparison.
    const auto member = static_cast<QvEntity>(7);
    const auto owner = static_cast<QvEntity>(9);
    EXPECT_EQ(host.assign(member, owner), kIgnored);
    // Stops the test if nothing was recorded, since the lines below index the first element.
    ASSERT_EQ(host.connections.size(), 1u);
    EXPECT_EQ(host.connections[0].src, member);
    EXPECT_EQ(host.connections[0].srcProperty, "startState");
    EXPECT_EQ(host.connections[0].dst, owner);
    EXPECT_EQ(host.connections[0].dstProperty, "inputStart");
}

TEST(DefaultsThroughTheInterface, RelativeFramesMoveThroughSetAbsoluteFrame) {
    // Replaces any state already in the shared context, so currentFrame starts from its default.
    auto& state = QvGlobals->ctx().insert_or_assign<QvApplicationStateComponent>();
    state.minFrame = 10;
    state.maxFrame = 100;
    RecordingHost host;
    host.setRelativeFrame(0);
    host.setRelativeFrame(-1);
    host.setRelativeFrame(4);
    // The current frame 0 lies below the minimum, so the results count from 10: 10 + 0 is 10, 10 -
    // 1 falls under the minimum and wraps to 100, and 10 + 4 is 14.
    EXPECT_EQ(host.frames, (std::vector<int>{10, 100, 14}));
    // The override only records the frame, so the state does not move and all three calls start
    // from the same position.
    EXPECT_EQ(state.currentFrame, 0);
}

} // namespace
