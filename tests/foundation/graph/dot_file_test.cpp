// Dot files go through the atomic file replacement: a FIFO at the path neither blocks the writer nor turns into a
// regular file, a link keeps its link and the file it names holds the whole text, and a path with a NUL byte never
// writes to the shorter name before it.
#include "foundation/graph/dependency_graph.h"
#include "foundation/graph/dot_output.h"
#include "foundation/graph/scene_graph.h"
#include "foundation/logging.h"

#include "qvtest/files.h"
#include "qvtest/process_log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class DotFile : public ::testing::Test {
protected:
    void SetUp() override {
        Quorvel::setLoggingOutStream(&QvTest::processLog());
        dependencies.addNode({});
        scene.addNode({});
    }
    void TearDown() override { Quorvel::setLoggingOutStream(nullptr); }

    std::string logged() const { return QvTest::processLog().str(); }

    QvTest::TemporaryFolder folder{"qv_dot"};
    QvDependencyGraph dependencies;
    QvSceneGraph scene;
};

TEST_F(DotFile, AFifoAtThePathIsRefusedWithoutBlocking) {
    const fs::path fifo = folder / "graph.dot";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path link = folder / "link.dot";
    fs::create_symlink(fifo, link);

    for (const fs::path& path : {fifo, link}) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_EQ(dependencies.toDot(path), kFailure);
        EXPECT_EQ(scene.toDot(path), kFailure);
        EXPECT_THAT(logged(), HasSubstr("[error] Did not write " + path.string() + ": the target is a device"));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(DotFile, ThroughALinkTheNamedFileIsReplacedWhole) {
    const fs::path target = folder.write("graph.dot", "an older graph that is longer than the new one will be");
    const fs::path link = folder / "latest.dot";
    fs::create_symlink(target, link);

    ASSERT_EQ(dependencies.toDot(link), kSuccess);

    EXPECT_TRUE(fs::is_symlink(link));
    const std::string text = QvTest::readFile(target);
    EXPECT_NE(text.find("digraph G {"), std::string::npos) << text;
    EXPECT_NE(text.find("# Computed in"), std::string::npos) << "the text ends whole";
    EXPECT_EQ(text.find("older"), std::string::npos);
}

TEST_F(DotFile, APathWithANulByteWritesNothing) {
    const fs::path victim = folder.write("victim.txt", "precious");
    const fs::path path(victim.string() + std::string("\0.dot", 5));

    EXPECT_EQ(Quorvel::GraphDot::writeFile(path, "digraph {}\n"), kFailure);
    EXPECT_EQ(dependencies.toDot(path), kFailure);

    EXPECT_EQ(QvTest::readFile(victim), "precious");
    EXPECT_THAT(logged(), HasSubstr("the path holds a NUL byte"));
}

} // namespace
