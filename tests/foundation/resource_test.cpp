/*
 * Embedded files are read through named groups that are registered in one process-wide table,
 * which the fixture fills before each test and empties afterwards. A QvResource is built from a
 * name: an exact group name covers that group alone, while a base name covers its suffixed groups
 * in suffix order. The tests check lookup by alias, listing order and the bytes returned, then the
 * errors for unknown, ambiguous and malformed input. Fixture files are compared with their sources
 * on disk.
 */
#include "foundation/resources/resource_index.h"

#include "qvtest/errors.h"
#include "qvtest/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Groups built from tests/data/resources by tests/CMakeLists.txt.
QV_DECLARE_RESOURCE_GROUP(fixture)
QV_DECLARE_RESOURCE_GROUP(fixture_assets)
QV_DECLARE_RESOURCE_GROUP(fixture_python)
QV_DECLARE_RESOURCE_GROUP(fixture_shaders)
QV_DECLARE_RESOURCE_GROUP(dup_assets)
QV_DECLARE_RESOURCE_GROUP(dup_python)

namespace {

namespace Res = Quorvel::Resources;
using QvTest::errorOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A missing file is recorded as a failure and gives an empty string. EXPECT is used since the
// fatal ASSERT form cannot return from a function with a result.
std::string readSourceFile(const std::string& relative) {
    const std::optional<std::string> text = QvTest::tryReadFile(QvTest::dataFile("resources") / relative);
    EXPECT_TRUE(text) << relative;
    return text.value_or(std::string());
}

// The two dup groups are not registered here, because they exist only to clash with each other in
// one test. TearDown still unregisters them along with groups a test has already removed, so
// unregistering an absent group must do no harm.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Res::registerEmbeddedGroups();
        Res::registerGroup_fixture();
        Res::registerGroup_fixture_assets();
        Res::registerGroup_fixture_python();
        Res::registerGroup_fixture_shaders();
    }
    void TearDown() override {
        Res::unregisterEmbeddedGroups();
        for (auto unregister :
             {Res::unregisterGroup_fixture, Res::unregisterGroup_fixture_assets, Res::unregisterGroup_fixture_python,
              Res::unregisterGroup_fixture_shaders, Res::unregisterGroup_dup_assets, Res::unregisterGroup_dup_python})
            unregister();
    }
};

TEST_F(ResourceTest, CoreIndexFindsFilesByTheirAliasAlone) {
    const QvResource index("data");
    EXPECT_THAT(index.groups, ElementsAre("data_assets", "data_python", "data_shaders"));

    // The absent names are mostly near misses: a directory in front of a valid alias, or the last
    // part of an alias that is only known with its directory.
    const struct {
        const char* name;
        bool present;
    } cases[] = {
        {"main.py", true},          {"quorvel_importer.py", true}, {"quorvel/__init__.py", true},
        {"qvArchetype.json", true}, {"__init__.py", false},        {"templates/qvArchetype.json", false},
        {"python/main.py", false},  {"no-such-file.bin", false},   {"", false},
        {".gitkeep", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Res::hasFile(index, c.name), c.present) << c.name;
}

TEST_F(ResourceTest, CoreListIsEachGroupInAliasOrderInSuffixOrder) {
    const QvResource index("data");
    std::vector<std::string> expected;
    // The expected list joins the groups one after another instead of sorting the whole, since
    // aliases are ordered within a group and not across groups.
    for (const char* name : {"data_assets", "data_python", "data_shaders"}) {
        const auto files = Res::Group(name).list();
        EXPECT_TRUE(std::is_sorted(files.begin(), files.end())) << name;
        expected.insert(expected.end(), files.begin(), files.end());
    }
    EXPECT_EQ(Res::list(index), expected);
    // The shader group holds compiled modules alone, one per entry point; their GLSL sources stay out.
    const auto shaders = Res::Group("data_shaders").list();
    EXPECT_FALSE(shaders.empty());
    for (const std::string& name : shaders)
        EXPECT_TRUE(name.ends_with(".spv")) << name;
    EXPECT_TRUE(Res::Group("data_shaders").hasFile("wgpu_scene.fs_main.spv"));
}

TEST_F(ResourceTest, SuffixedGroupsAreCoveredInSuffixOrderEachSortedByAlias) {
    // The exact group has to go first, otherwise the name "fixture" would select it alone and the
    // suffixed groups would not be covered.
    Res::unregisterGroup_fixture();
    const QvResource index("fixture");
    EXPECT_THAT(index.groups, ElementsAre("fixture_assets", "fixture_python", "fixture_shaders"));
    // "README.txt" after "zeta.bin" marks the start of the next group. It also precedes "b.py"
    // because the order is by byte value, with capitals before small letters.
    EXPECT_THAT(Res::list(index), ElementsAre("empty.bin", "font.ttf", "zeta.bin", "README.txt", "b.py",
                                              "pkg/__init__.py", "pkg/mod.py", "qvFixture.json"));
    EXPECT_EQ(index.resources.size(), 3u);
}

TEST_F(ResourceTest, ExactGroupNameCoversThatGroupAlone) {
    // "fixture" holds a "font.ttf" as "fixture_assets" does: covering both would throw.
    for (const char* name : {"fixture", "fixture_python", "data_assets"}) {
        const QvResource index(name);
        EXPECT_THAT(index.groups, ElementsAre(name));
        EXPECT_EQ(index.files, Res::Group(name).list()) << name;
    }
    EXPECT_THAT(QvResource("fixture").files, ElementsAre("a.txt", "font.ttf"));
}

TEST_F(ResourceTest, GetStringReturnsTheFileByteForByte) {
    Res::unregisterGroup_fixture();
    const QvResource index("fixture");
    // Alias and source path are listed apart because they differ by file: the font loses its
    // directory while "pkg/mod.py" keeps part of its path.
    const struct {
        const char* alias;
        const char* source;
    } cases[] = {
        {"zeta.bin", "assets/zeta.bin"},
        {"empty.bin", "assets/empty.bin"},
        {"font.ttf", "assets/fonts/font.ttf"},
        {"pkg/mod.py", "python/pkg/mod.py"},
        {"qvFixture.json", "templates/qvFixture.json"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Res::getString(index, c.alias), readSourceFile(c.source)) << c.alias;

    const std::string binary = Res::getString(index, "zeta.bin");
    EXPECT_EQ(binary.size(), 523u);
    // The file contains zero bytes, so a getString that treated the data as a C string would stop
    // at the first one and return fewer than 523 bytes.
    EXPECT_EQ(std::count(binary.begin(), binary.end(), '\0'), 5);
}

TEST_F(ResourceTest, RawBytesAreAlignedAndFollowedByAZero) {
    Res::unregisterGroup_fixture();
    const QvResource index("fixture");
    for (const std::string& name : index.files) {
        const std::string_view raw = index.findResource(name).getRaw(name);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(raw.data()) % 16, 0u) << name;
        // Reads one byte past the view. That is allowed only because the embedded data carries a
        // zero there which the size does not count.
        EXPECT_EQ(raw.data()[raw.size()], '\0') << name;
    }
}

TEST_F(ResourceTest, UnknownFileIsReportedByName) {
    Res::unregisterGroup_fixture();
    const QvResource index("fixture");
    // "fonts/font.ttf" is a source path and not an alias, and "main.py" belongs to the data
    // groups, which are registered but not covered by this index. The lookup must not reach beyond
    // the index's own groups.
    for (const char* name : {"nope.txt", "__init__.py", "fonts/font.ttf", ".hidden", "main.py", ""}) {
        const std::string expected = std::string("Embedded resource not found: ") + name;
        EXPECT_FALSE(Res::hasFile(index, name)) << name;
        EXPECT_EQ(errorOf<std::runtime_error>([&] { Res::getString(index, name); }), expected);
        EXPECT_EQ(errorOf<std::runtime_error>([&] { index.findResource(name); }), expected);
    }
}

TEST_F(ResourceTest, BaseNameWithoutGroupsIsRejected) {
    // A base name must be followed by an underscore and a suffix, so "data_" does not match
    // "data_assets". The braces below matter too: with parentheses the statement would declare a
    // variable called name and not build an index from it.
    for (const char* name : {"nothing", "", "fixture_assets_", "data_", "_assets"})
        EXPECT_EQ(errorOf<std::runtime_error>([&] { QvResource{name}; }),
                  std::string("No resource groups registered for ") + name);
}

TEST_F(ResourceTest, AliasInTwoGroupsIsRejected) {
    Res::registerGroup_dup_assets();
    Res::registerGroup_dup_python();
    // Registering both groups succeeds; the clash over "a.txt" is found only when an index tries
    // to cover the two together.
    EXPECT_EQ(errorOf<std::runtime_error>([] { QvResource{"dup"}; }), "Duplicate embedded resource alias: a.txt");
}

TEST_F(ResourceTest, RegistrationIsIdempotentAndReadersOutliveIt) {
    Res::registerEmbeddedGroups();
    // The reader has to be made before the groups are unregistered, since building one afterwards
    // throws. An existing reader keeps working because unregistering does not take away the
    // embedded bytes.
    const Res::Group reader("data_python");
    Res::unregisterEmbeddedGroups();
    Res::unregisterEmbeddedGroups();

    EXPECT_FALSE(Res::isGroupRegistered("data_python"));
    EXPECT_EQ(errorOf<std::runtime_error>([] { QvResource{"data"}; }), "No resource groups registered for data");
    EXPECT_THAT(std::string(reader.getRaw("main.py")), HasSubstr("def on_exit():"));
    EXPECT_THAT(errorOf<std::runtime_error>([] { Res::Group{"data_python"}; }), HasSubstr("data_python"));
}

TEST_F(ResourceTest, MalformedOrConflictingTablesAreRejected) {
    // The tables are static so that the lambdas below can use them without capturing.
    static const unsigned char bytes[] = "x";
    static const Res::EmbeddedFile unsorted[] = {{"b", bytes, 1}, {"a", bytes, 1}};
    static const Res::EmbeddedFile repeated[] = {{"a", bytes, 1}, {"a", bytes, 1}};
    static const Res::EmbeddedFile other[] = {{"a", bytes, 1}};

    EXPECT_THAT(errorOf<std::runtime_error>([] { Res::registerGroup("bad", unsorted); }), HasSubstr("not sorted"));
    // The order must be strictly rising, so a repeated name fails the same check as a wrong order.
    EXPECT_THAT(errorOf<std::runtime_error>([] { Res::registerGroup("bad", repeated); }), HasSubstr("not sorted"));
    EXPECT_FALSE(Res::isGroupRegistered("bad"));
    // This table is well formed, but the name is already taken by a different one. Registering the
    // same group again is accepted, whereas this throws and leaves the first table in place, as
    // the listing below confirms.
    EXPECT_THAT(errorOf<std::runtime_error>([] { Res::registerGroup("fixture", other); }), HasSubstr("fixture"));
    EXPECT_THAT(QvResource("fixture").files, ElementsAre("a.txt", "font.ttf"));
}

} // namespace
