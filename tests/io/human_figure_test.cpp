// The built-in human figure: the embedded archive's mesh against its own OBJ text, its size and repeatability, the
// errors when the archive is missing or unreadable, and what the parse step makes of small OBJ texts.
#include "io/geometry/human_figure.h"
#include "io/geometry/zip_archive.h"

#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "foundation/resources/resource_library.h"

#include "qvtest/errors.h"
#include "qvtest/log_capture.h"

#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace Res = Quorvel::Resources;
using Quorvel::Geometry::humanFromTexts;
using QvTest::errorOf;

// The same diffuse colour that kMaterial gives to skin; 0.5 is exact in a float, so == can compare
// it.
constexpr QvColor kGrey{0.5f, 0.5f, 0.5f, 1.0f};

// rfind with position 0 tests the start of the line and nothing further. The space in "v " is part
// of the test: without it, "vn" lines would count as positions too.
std::size_t linesStartingWith(const std::string& text, std::string_view start) {
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

class HumanFigureTest : public ::testing::Test {
protected:
    // The index is built after the groups are registered, and TearDown undoes the two steps in
    // reverse, so each test starts with an index of its own.
    void SetUp() override {
        Res::registerEmbeddedGroups();
        QvGlobals->ctx().emplace<QvResource>("data");
    }
    void TearDown() override {
        QvGlobals->ctx().erase<QvResource>();
        Res::unregisterEmbeddedGroups();
    }

    // The result is a view that owns no bytes, so it is for use while the fixture's index is in
    // place.
    static std::string_view archive() {
        return QvGlobals->ctx().get<QvResource>().findResource("human.zip").getRaw("human.zip");
    }
};

TEST_F(HumanFigureTest, TheEmbeddedFigureIsEveryPositionOfItsObjText) {
    // The expected counts are read from the same archive that Human() uses, so they follow the
    // figure's data and are not fixed numbers.
    const std::string obj = Quorvel::Geometry::readZipMember(archive(), "human.zip", "human.obj");
    const QvMeshComponent human = Quorvel::Geometry::Human();

    // On an empty mesh minmax_element would return end iterators, which are dereferenced below.
    ASSERT_FALSE(human.vertices.empty());
    EXPECT_EQ(human.vertices.size(), linesStartingWith(obj, "v "));
    EXPECT_EQ(human.colors.size(), human.vertices.size());
    EXPECT_TRUE(std::all_of(human.colors.begin(), human.colors.end(), [](const QvColor& c) { return c == kGrey; }));
    // Three indices per "f " line hold as long as each face in the text is a triangle.
    EXPECT_EQ(human.indices.size(), 3 * linesStartingWith(obj, "f "));
    EXPECT_TRUE(human.normals.empty());
    // The parse step takes the faces of the first group, so a second group would lose its faces.
    EXPECT_EQ(linesStartingWith(obj, "g "), 1u);
    EXPECT_TRUE(std::all_of(human.indices.begin(), human.indices.end(),
                            [&](std::uint32_t i) { return i < human.vertices.size(); }));

    // Standing on y = 0, about 182 tall, symmetric about x = 0, in centimetres.
    const auto [lowY, highY] = std::minmax_element(human.vertices.begin(), human.vertices.end(),
                                                   [](const auto& a, const auto& b) { return a.y() < b.y(); });
    const auto [lowX, highX] = std::minmax_element(human.vertices.begin(), human.vertices.end(),
                                                   [](const auto& a, const auto& b) { return a.x() < b.x(); });
    EXPECT_NEAR(lowY->y(), 0.0, 1e-3);
    EXPECT_NEAR(highY->y() - lowY->y(), 182.0, 1.0);
    EXPECT_NEAR(lowX->x(), -highX->x(), 1e-3);
    EXPECT_GT(highX->x(), 20.0);
    EXPECT_LT(highX->x(), 40.0);
}

TEST_F(HumanFigureTest, TwoCallsGiveTheSameMesh) {
    const QvMeshComponent first = Quorvel::Geometry::Human();
    const QvMeshComponent second = Quorvel::Geometry::Human();
    // Both calls read the same bytes, so equality is exact; state kept between calls would show as
    // a longer or changed second mesh.
    EXPECT_EQ(first.vertices, second.vertices);
    EXPECT_EQ(first.indices, second.indices);
    EXPECT_EQ(first.colors, second.colors);
}

TEST_F(HumanFigureTest, ArchivesThatCannotBeReadThrow) {
    const std::string_view whole = archive();
    // The table keeps a view of these bytes, so they need a named string that outlives it.
    const std::string notAnArchive = "human.obj human.mtl, but not zipped";
    // The archive name in each message is the second argument of readZipMember. No bytes at all
    // pass for an archive without members, while other text is refused. The first half of a zip is
    // no archive because the directory of its members stands at the end.
    const struct {
        const char* what;
        std::string_view bytes;
        const char* member;
        std::string error;
    } cases[] = {
        {"no member of that name", whole, "figure.obj", "human.zip has no member figure.obj"},
        {"bytes that are no archive", notAnArchive, "human.obj", "human.zip: Not a zip archive"},
        {"no bytes: an archive without members", std::string_view{}, "human.obj", "human.zip has no member human.obj"},
        {"the archive cut short", whole.substr(0, whole.size() / 2), "human.obj", "human.zip: Not a zip archive"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            errorOf<std::runtime_error>([&] { Quorvel::Geometry::readZipMember(c.bytes, "human.zip", c.member); }),
            c.error)
            << c.what;
    QvTest::LogCapture log;
    // An unreadable archive is reported by the exception alone, with nothing logged; a bad face or
    // material in an OBJ text, in contrast, logs a warning and gives an empty mesh.
    EXPECT_EQ(errorOf<std::runtime_error>([&] { Quorvel::Geometry::humanFromArchive(notAnArchive); }),
              "human.zip: Not a zip archive");
    EXPECT_EQ(log.warnings.str(), "");
}

TEST_F(HumanFigureTest, WithoutTheEmbeddedArchiveTheFigureIsNotFound) {
    // The core's index without the asset group, then no index at all (before start-up).
    QvGlobals->ctx().erase<QvResource>();
    // The old index goes before the group does and the new one is built after, so the new index is
    // made without the figure.
    Res::unregisterGroup("data_assets");
    QvGlobals->ctx().emplace<QvResource>("data");
    EXPECT_EQ(errorOf<std::runtime_error>([] { Quorvel::Geometry::Human(); }),
              "Embedded resource not found: human.zip");
    QvGlobals->ctx().erase<QvResource>();
    EXPECT_EQ(errorOf<std::runtime_error>([] { Quorvel::Geometry::Human(); }),
              "Embedded resource not found: human.zip");
    // TearDown erases the index, so one is put back for it.
    QvGlobals->ctx().emplace<QvResource>("data");
}

const char* const kMaterial = "newmtl skin\nKd 0.5 0.5 0.5\n";

TEST(HumanFigureParse, ObjTextsTable) {
    // OBJ counts positions from 1, the mesh from 0: "f 1//1 3//1 4//1" becomes 0, 2, 3. The mtllib
    // name has no effect, because the material text is passed in. A null warning means that
    // nothing may be logged; otherwise the text is the start of the expected log.
    const struct {
        const char* what;
        std::string obj;
        std::size_t vertices;
        std::vector<std::uint32_t> indices;
        const char* warning;
    } cases[] = {
        {"two triangles with normals",
         "mtllib other.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvn 0 0 1\ng one\nusemtl skin\nf 1//1 2//1 3//1\n"
         "f 1//1 3//1 4//1\n",
         4,
         {0, 1, 2, 0, 2, 3},
         nullptr},
        {"two groups: the first group's faces, every group's positions",
         "mtllib other.mtl\nusemtl skin\nv 0 0 0\nv 1 0 0\nv 1 1 0\ng first\nf 1 2 3\nv 5 5 5\ng second\nf 2 3 4\n",
         4,
         {0, 1, 2},
         nullptr},
        {"a material the library does not define",
         "mtllib other.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl marble\nf 1 2 3\n",
         0,
         {},
         "Human(): material [ 'marble' ] not found in .mtl\n\n"},
        {"no faces", "mtllib other.mtl\nv 0 0 0\nv 1 0 0\n", 0, {}, nullptr},
        {"a face past the positions",
         "mtllib other.mtl\nusemtl skin\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 9\n",
         0,
         {},
         "Human(): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QvTest::LogCapture log;
        const QvMeshComponent mesh = humanFromTexts(c.obj, kMaterial);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.colors.size(), c.vertices);
        EXPECT_EQ(mesh.indices, c.indices);
        EXPECT_TRUE(mesh.normals.empty());
        const std::string warnings = log.warnings.str();
        if (c.warning == nullptr) {
            EXPECT_EQ(warnings, "");
        } else {
            EXPECT_EQ(warnings.rfind(c.warning, 0), 0u) << warnings;
            // The check above compares the start alone, so this one makes sure that the row logged
            // one warning and not several.
            EXPECT_EQ(linesStartingWith(warnings, "Human(): "), 1u) << warnings;
        }
    }
    const QvMeshComponent quad = humanFromTexts(cases[0].obj, kMaterial);
    // The loop compares counts; here one position and one colour show that the values arrive in
    // the order of the text.
    EXPECT_EQ(quad.vertices[2], Quorvel::Math::Vector3d(1, 1, 0));
    EXPECT_EQ(quad.colors[3], kGrey);
}

} // namespace
