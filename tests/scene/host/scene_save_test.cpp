// saveScene of the default host: the document its scene writer gives, written so that a save which fails for any
// reason leaves the file that was there before exactly as it was, and no save at all without a scene writer.
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/host/host.h"

#include "qvtest/files.h"
#include "qvtest/log_capture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace Quorvel;
namespace fs = std::filesystem;

namespace {

using QvTest::readFile;
using QvTest::writeFile;

// A legacy scene document that names the file it was saved under, as the scene writer will write it.
std::string fakeDocument(const std::string& fname) {
    rapidjson::Document document(rapidjson::kObjectType);
    auto& allocator = document.GetAllocator();
    rapidjson::Value ui(rapidjson::kObjectType);
    // Passing the allocator makes the value copy the name into the document; the string literals
    // below are only referenced, which is fine as they live as long as the program.
    ui.AddMember("filename", rapidjson::Value(fname.c_str(), allocator), allocator);
    document.AddMember("schema", "quorvel-1.0", allocator);
    document.AddMember("ui", ui, allocator);
    rapidjson::StringBuffer text;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return text.GetString();
}

class SaveScene : public ::testing::Test {
protected:
    void SetUp() override { QvGlobals->ctx().emplace<QvSceneWriter>(&fakeDocument); }
    // The context outlives the fixture, so the writer is taken out again. The test without a
    // writer has already erased it by then, so a second erase must do no harm.
    void TearDown() override { QvGlobals->ctx().erase<QvSceneWriter>(); }

    std::vector<std::string> folderContents() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives no fixed order, so the names are sorted to be comparable
        // with a literal list. Temporary files would be listed too, which is how the tests notice
        // leftovers.
        std::sort(names.begin(), names.end());
        return names;
    }

    Host::DefaultHostInterface host;
    QvTest::TemporaryFolder folder{"quorvel-save"};
    QvTest::LogCapture logCapture{std::nullopt};
    // Refers into logCapture and therefore has to be declared after it, since members are
    // initialised in order of declaration.
    std::ostringstream& log = logCapture.lines;
};

TEST_F(SaveScene, WritesTheSceneDocumentWithTheNameItWasSavedUnder) {
    const fs::path target = folder / "scene.json";
    ASSERT_EQ(host.saveScene(target.string()), kSuccess);

    rapidjson::Document document;
    document.Parse(readFile(target).c_str());
    // Looking up members is only valid on a parsed object, so the test stops here if parsing
    // failed.
    ASSERT_FALSE(document.HasParseError());
    EXPECT_STREQ(document["schema"].GetString(), "quorvel-1.0");
    EXPECT_EQ(document["ui"]["filename"].GetString(), target.string());
    EXPECT_EQ(folderContents(), std::vector<std::string>{"scene.json"});
}

TEST_F(SaveScene, WithoutASceneWriterNothingIsWrittenAndTheSaveFails) {
    QvGlobals->ctx().erase<QvSceneWriter>();
    const fs::path target = folder / "scene.json";
    writeFile(target, "the user's previous scene");

    EXPECT_EQ(host.saveScene(target.string()), kFailure);
    EXPECT_EQ(readFile(target), "the user's previous scene");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"scene.json"});
    EXPECT_NE(log.str().find("the scene writer is not built yet"), std::string::npos) << log.str();
}

TEST_F(SaveScene, AWriterThatThrowsFailsTheSaveAndKeepsTheFile) {
    // SetUp has already stored a writer, so this one has to replace it. Its exception must not
    // leave saveScene: the caller gets kFailure and the log gets the exception's text.
    QvGlobals->ctx().insert_or_assign<QvSceneWriter>(
        [](const std::string&) -> std::string { throw std::runtime_error("no scene"); });
    const fs::path target = folder / "scene.json";
    writeFile(target, "kept");

    EXPECT_EQ(host.saveScene(target.string()), kFailure);
    EXPECT_EQ(readFile(target), "kept");
    EXPECT_NE(log.str().find("no scene"), std::string::npos) << log.str();
}

TEST_F(SaveScene, ReplacesAnExistingFileAndKeepsItsPermissions) {
    const fs::path target = folder / "scene.json";
    writeFile(target, "old contents that are longer than nothing at all, and then some more");
    // A new file under the common umask 022 gets 0644 and one from mkstemp gets 0600, so 0640 can
    // only be there afterwards if the save carried it over.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    ASSERT_EQ(host.saveScene(target.string()), kSuccess);
    EXPECT_NE(readFile(target).find("quorvel-1.0"), std::string::npos);
    EXPECT_EQ(readFile(target).find("old contents"), std::string::npos);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, fs::perms(0640));
    EXPECT_EQ(folderContents(), std::vector<std::string>{"scene.json"});
}

TEST_F(SaveScene, ASymbolicLinkKeepsPointingAtTheReplacedFile) {
    const fs::path real = folder / "real.json";
    const fs::path link = folder / "link.json";
    writeFile(real, "old");
    fs::create_symlink(real, link);

    ASSERT_EQ(host.saveScene(link.string()), kSuccess);
    // Renaming a new file onto the link's own path would replace the link and leave real.json old,
    // so the save has to work on the file the link leads to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(readFile(real).find("quorvel-1.0"), std::string::npos);
}

TEST_F(SaveScene, AFolderThatDoesNotExistIsNotCreated) {
    const fs::path target = folder / "missing" / "scene.json";
    EXPECT_EQ(host.saveScene(target.string()), kFailure);
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_NE(log.str().find("Failed to open file for writing: " + target.string()), std::string::npos) << log.str();
}

TEST_F(SaveScene, TargetsThatCannotBeFilesFailAndLeaveNoTemporaryFileBehind) {
    fs::create_directory(folder / "adirectory");
    writeFile(folder / "afile", "keep");
    // Among these are a path that is already a directory and one that runs through a regular file
    // as if it were a folder.
    const std::string targets[] = {(folder / "adirectory").string(), (folder / "afile" / "scene.json").string(), ""};
    for (const std::string& target : targets) {
        EXPECT_EQ(host.saveScene(target), kFailure) << target;
        // Checked after each target, so a leftover is blamed on the save that made it.
        EXPECT_EQ(folderContents(), (std::vector<std::string>{"adirectory", "afile"})) << target;
    }
    EXPECT_TRUE(fs::is_directory(folder / "adirectory"));
    // The listing above does not look into subfolders, so a temporary file put inside the
    // directory would show only here.
    EXPECT_TRUE(fs::is_empty(folder / "adirectory"));
    EXPECT_EQ(readFile(folder / "afile"), "keep");
}

// A file size limit makes the write fail part-way, as a full disk would, also for a privileged user.
TEST_F(SaveScene, AWriteThatFailsPartWayLeavesTheOldFileIntact) {
    const fs::path target = folder / "scene.json";
    // Written before the limit is lowered, as its 25 bytes would not fit into 8.
    writeFile(target, "the user's previous scene");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ ends the process by default; when it is ignored, the write beyond the limit returns
    // an error that saveScene can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Only the soft limit is lowered, because an unprivileged process may raise it again up to the
    // hard limit. The document is longer than 8 bytes, so it cannot be written whole.
    tiny.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    // The status is kept and checked later: the limit holds for the whole process, including test
    // output sent to a file, so it is lifted first. The signal handler follows after that, so the
    // default action never meets the small limit.
    const QvStatus status = host.saveScene(target.string());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(status, kFailure);
    EXPECT_EQ(readFile(target), "the user's previous scene");
    EXPECT_EQ(folderContents(), std::vector<std::string>{"scene.json"});
    EXPECT_NE(log.str().find("Failed to write file: " + target.string()), std::string::npos) << log.str();
}

} // namespace
