// The atomic file replacement against targets that are not plain files: FIFOs, sockets, folders and links to them
// are refused untouched (a rename would turn them into regular files), a link to a file keeps its link, and a path
// with a NUL byte never reaches the shorter name before it.
#include "foundation/file_replacement.h"

#include "qvtest/files.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Quorvel::ReplaceResult;

// A socket bound at the path, as a daemon leaves one; it stays while the object lives.
class BoundSocket {
public:
    explicit BoundSocket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0) << path;
    }
    ~BoundSocket() { ::close(fd_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int fd_;
};

fs::file_type typeAt(const fs::path& path) {
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type();
}

std::vector<std::string> folderNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileReplacement : public ::testing::Test {
protected:
    // Socket paths are short, so the folder's name is too.
    QvTest::TemporaryFolder folder{"qv_fr"};
};

TEST_F(FileReplacement, TargetsThatAreNotRegularFilesAreRefusedUntouched) {
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const BoundSocket socket(folder / "sock");
    fs::create_directory(folder / "dir");
    fs::create_symlink(fifo, folder / "link-to-fifo");
    fs::create_symlink(folder / "link-to-fifo", folder / "link-to-link");
    fs::create_symlink(folder / "sock", folder / "link-to-sock");

    const struct {
        const char* name;
        fs::file_type type;
    } cases[] = {
        {"fifo", fs::file_type::fifo},
        {"sock", fs::file_type::socket},
        {"dir", fs::file_type::directory},
        {"link-to-fifo", fs::file_type::symlink},
        {"link-to-link", fs::file_type::symlink},
        {"link-to-sock", fs::file_type::symlink},
    };
    const std::vector<std::string> before = folderNames(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A FIFO opened for writing would block here with no reader; the refusal must come without opening it.
        const auto outcome = Quorvel::replaceFile((folder / c.name).string(), "scene text");
        EXPECT_EQ(outcome.result, ReplaceResult::kRefused);
        EXPECT_NE(outcome.reason.find("not a regular file"), std::string::npos) << outcome.reason;
        EXPECT_EQ(typeAt(folder / c.name), c.type);
    }
    EXPECT_EQ(typeAt(fifo), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_empty(folder / "dir"));
    EXPECT_EQ(folderNames(folder), before) << "no temporary file is left behind";
}

TEST_F(FileReplacement, ALinkToAFileKeepsPointingAtTheReplacedFile) {
    const fs::path target = folder.write("real.json", "old");
    const fs::path link = folder / "link.json";
    fs::create_symlink(target, link);

    EXPECT_EQ(Quorvel::replaceFile(link.string(), "new").result, ReplaceResult::kReplaced);

    EXPECT_EQ(typeAt(link), fs::file_type::symlink);
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(QvTest::readFile(target), "new");
    EXPECT_EQ(folderNames(folder), (std::vector<std::string>{"link.json", "real.json"}));
}

TEST_F(FileReplacement, APathWithANulByteIsRefusedAndTheNameBeforeItUntouched) {
    const fs::path victim = folder.write("victim.txt", "precious");
    const std::vector<std::string> paths{
        victim.string() + std::string("\0.json", 6),
        (folder / "fresh.txt").string() + std::string("\0", 1),
        std::string("\0", 1) + victim.string(),
    };
    for (const std::string& path : paths) {
        const auto outcome = Quorvel::replaceFile(path, "overwritten");
        EXPECT_EQ(outcome.result, ReplaceResult::kRefused);
        EXPECT_NE(outcome.reason.find("NUL"), std::string::npos) << outcome.reason;
    }
    EXPECT_EQ(QvTest::readFile(victim), "precious");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"victim.txt"});
}

} // namespace
