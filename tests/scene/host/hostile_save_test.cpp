// saveScene of the default host against hostile targets: a FIFO, a socket and links to them are refused with a
// message and stay what they were, instead of being renamed over by a regular file holding the scene; a name with a
// NUL byte is refused before the shorter name it hides is touched.
#include "foundation/registry/globals.h"
#include "scene/host/host.h"

#include "qvtest/files.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string document(const std::string&) {
    return "{\"schema\":\"quorvel-1.0\"}";
}

class HostileSave : public ::testing::Test {
protected:
    void SetUp() override { QvGlobals->ctx().emplace<QvSceneWriter>(&document); }
    void TearDown() override { QvGlobals->ctx().erase<QvSceneWriter>(); }

    bool logged(const std::string& text) const { return log.lines.str().find(text) != std::string::npos; }

    Quorvel::Host::DefaultHostInterface host;
    QvTest::TemporaryFolder folder{"qv_save"};
    QvTest::LogCapture log{std::nullopt};
};

TEST_F(HostileSave, ADeviceLikeTargetIsRefusedAndKeptAsItWas) {
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path socketPath = folder / "sock";
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    fs::create_symlink(fifo, folder / "scene.json");

    const struct {
        const char* name;
        fs::file_type type;
    } cases[] = {
        {"fifo", fs::file_type::fifo},
        {"sock", fs::file_type::socket},
        {"scene.json", fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder / c.name;
        EXPECT_EQ(host.saveScene(target.string()), kFailure);
        EXPECT_EQ(fs::symlink_status(target).type(), c.type);
        EXPECT_TRUE(logged("Scene not saved to " + target.string() + ": the target is a device, FIFO or socket"))
            << log.lines.str();
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    ::close(socketFd);
}

TEST_F(HostileSave, ANameWithANulByteIsRefusedBeforeTheNameItHides) {
    const fs::path victim = folder.write("victim.txt", "precious");

    EXPECT_EQ(host.saveScene(victim.string() + std::string("\0.json", 6)), kFailure);

    EXPECT_EQ(QvTest::readFile(victim), "precious");
    EXPECT_TRUE(logged("the path holds a NUL byte")) << log.lines.str();
}

} // namespace
