// The marker's mesh state: shape properties into the shape record with their clamps, a mesh split whole, into
// islands or automatically (checked by its properties), host indices that name no vertex dropped with a warning,
// tight piece boxes, and the cooked hulls packed into the output geometry and read back.
#include "archetypes/marker/marker_archetype.h"
#include "archetypes/marker/marker_convex_decomposition.h"
#include "foundation/math/vectors.h"
#include "foundation/registry/globals.h"
#include "physics/bullet/bullet_system.h"
#include "physics/bullet/rigid.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "records/marker_enumerations.h"
#include "records/mesh_input.h"
#include "scene/archetype_registry.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"
#include "qvtest/lifted_limits.h"
#include "qvtest/log_capture.h"

#include <quorvel/convex_mesh.h>
#include <quorvel/geometry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Sets marker properties through the host, runs the kind's mesh computation and compares the
// registry records it writes with expected values. Control goes from the input mesh and its
// settings to a shape record and a list of pieces, then on to cooking and mass, or to packing and
// unpacking the output geometry. The later tests put hand-built hulls straight into the registry,
// so that packing is tested apart from cooking. The scene and registry are shared state, which the
// fixture clears after each test.
QV_TEST_START_CORE();

using namespace Quorvel;
using Math::Vector3d;

Host::Interface& host() {
    return *Host::getInterface();
}

// The reference form of dynamic_cast throws std::bad_cast when the registered archetype is of
// another class, so a wrong registration stops the test here instead of handing a null to the
// callers.
const QvMarker& kind() {
    return dynamic_cast<const QvMarker&>(*QvGlobals->ctx().get<QvArchetypeRegistry>().get(kMarker));
}

// A closed cube of 8 vertices and 12 triangles, of the given size with its minimum corner at `low`.
void addCube(QvMesh& mesh, const Vector3d& low, double size) {
    // Taken before the new vertices go in, so that the faces below name this cube's own corners.
    // For a second cube in the same mesh it is 8, and the first face becomes 8, 10, 9.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    // The bits of i choose the corner: bit 0 moves along x, bit 1 along y, bit 2 along z. Corner
    // 5, binary 101, is at low + size * (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back(low + size * Vector3d{double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
    // Two triangles a side, in the order -z, +z, -y, +y, -x, +x, wound so that their normals point
    // outwards. Volume and convexity depend on a closed surface with consistent winding, so keep
    // both when changing a row.
    const std::uint32_t faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                        {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& face : faces)
        for (const std::uint32_t corner : face)
            mesh.indices.push_back(base + corner);
}

// The cubes span x from 0 to 1 and from 3 to 4 and share no vertex, which makes them two islands.
// Together they have 16 vertices and 24 triangles, that is 72 indices, numbers that the tests
// below count on.
QvMesh twoCubes() {
    QvMesh mesh;
    addCube(mesh, {0, 0, 0}, 1);
    addCube(mesh, {3, 0, 0}, 1);
    return mesh;
}

// Holds no data of its own: the helpers read and write the shared registry, and a test passes the
// marker's entity from one to the next.
class MarkerMesh : public ::testing::Test {
protected:
    void TearDown() override { Scene::clear(); }

    // Prepares the three properties but computes nothing; the caller may set more before it calls
    // compute. The checks are EXPECT because gtest's ASSERT macros can't be used in a function
    // that returns a value.
    QvEntity meshMarker(const QvMesh& mesh, QvConvexDecomposition mode) {
        const QvEntity marker = Scene::create(kMarker, "mesh");
        EXPECT_EQ(host().setEnum(marker, "shapeType", std::int16_t(QvGeometryType::kMesh), false), kSuccess);
        EXPECT_EQ(host().setEnum(marker, "convexDecomposition", std::int16_t(mode), false), kSuccess);
        EXPECT_EQ(host().setMesh(marker, "inputGeometry", mesh, false), kSuccess);
        return marker;
    }
    static const QvMeshList& pieces(QvEntity marker) { return QvRegistry.get<QvMeshList>(marker); }
    static const QvGeometryDescriptionComponent& shape(QvEntity marker) {
        return QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    }
    // Calls the kind's method directly rather than reading the state through the host, so a test
    // decides itself when the computation runs. Success is expected even where the marker ends up
    // without pieces.
    static void compute(QvEntity marker) { EXPECT_EQ(kind().computeMeshState(marker), kSuccess); }
};

TEST_F(MarkerMesh, ShapePropertiesReachTheShapeRecordClamped) {
    using Check = std::function<void(const QvGeometryDescriptionComponent&)>;
    // A row pairs one edit with a check of the shape record after the computation. Shape types are
    // given as plain numbers because some of them, such as -1, are outside what the marker accepts
    // and have to come out as 0, the box.
    const struct {
        const char* what;
        std::function<void(QvEntity)> set;
        Check check;
    } cases[] = {
        {"a cylinder is a box", [](QvEntity m) { host().setEnum(m, "shapeType", 3, false); },
         [](const auto& s) { EXPECT_EQ(s.type, 0); }},
        {"a plane is a box", [](QvEntity m) { host().setEnum(m, "shapeType", 5, false); },
         [](const auto& s) { EXPECT_EQ(s.type, 0); }},
        {"a negative type is a box", [](QvEntity m) { host().setEnum(m, "shapeType", -1, false); },
         [](const auto& s) { EXPECT_EQ(s.type, 0); }},
        {"a tapered capsule stays", [](QvEntity m) { host().setEnum(m, "shapeType", 6, false); },
         [](const auto& s) { EXPECT_EQ(s.type, 6); }},
        {"vertex limit 4 gives 8", [](QvEntity m) { host().setInteger(m, "shapeVertexLimit", 4, false); },
         [](const auto& s) { EXPECT_EQ(s.vertexLimit, 8); }},
        {"vertex limit 300 gives 255", [](QvEntity m) { host().setInteger(m, "shapeVertexLimit", 300, false); },
         [](const auto& s) { EXPECT_EQ(s.vertexLimit, 255); }},
        {"quantised count -7 gives 0",
         [](QvEntity m) { host().setInteger(m, "inputGeometryQuantisedCount", -7, false); },
         [](const auto& s) { EXPECT_EQ(s.inputGeometryQuantisedCount, 0); }},
        {"quantised count 100000 gives 65535",
         [](QvEntity m) { host().setInteger(m, "inputGeometryQuantisedCount", 100000, false); },
         [](const auto& s) { EXPECT_EQ(s.inputGeometryQuantisedCount, 65535); }},
        {"extents at least 0.01",
         [](QvEntity m) {
             // The axes are clamped one by one: 0 and -1 both rise to 0.01, while 5 between them
             // is kept.
             host().setLinear3(m, "shapeExtents", {0, 5, -1}, false);
         },
         [](const auto& s) {
             EXPECT_EQ(s.extents, (Math::Vector3<float>{0.01f, 5.0f, 0.01f}));
         }},
        {"length, radius and end radius at least 1e-9",
         [](QvEntity m) {
             // A negative length, a zero radius and a negative end radius, so the floor is tried
             // from below and at zero. The three fields are clamped separately and all end at
             // 1e-9.
             host().setLinear(m, "shapeLength", -1, false);
             host().setLinear(m, "shapeRadius", 0, false);
             host().setLinear(m, "shapeRadiusEnd", -0.5, false);
         },
         [](const auto& s) {
             EXPECT_EQ(s.length, 1e-9f);
             EXPECT_EQ(s.radius, 1e-9f);
             EXPECT_EQ(s.radiusEnd, 1e-9f);
         }},
    };
    // A fresh marker for each row keeps the value set by one row out of the next row's record.
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity marker = Scene::create(kMarker, "m");
        row.set(marker);
        // Both flags are lowered by hand, so that finding them raised after the computation shows
        // that this run raised them and not the creation or the edit.
        QvRegistry.get<QvMeshChangedComponent>(marker) = {false, false};
        compute(marker);
        row.check(shape(marker));
        EXPECT_TRUE(QvRegistry.get<QvMeshChangedComponent>(marker).value);
        EXPECT_TRUE(QvRegistry.get<QvMeshChangedComponent>(marker).reserved0);
    }

    // The template's limits lifted, the kind's own clamps decide (as for a connected value).
    const QvEntity marker = Scene::create(kMarker, "settings");
    QvTest::liftLimits(marker);
    // Concavity 2 comes down to 1 and a hull count of 0 goes up to 1, so one edit meets an upper
    // clamp and the other a lower one.
    host().setScalar(marker, "convexConcavity", 2, false);
    host().setInteger(marker, "convexMaxConvexHulls", 0, false);
    compute(marker);
    EXPECT_EQ(QvRegistry.get<QvConvexDecompositionComponent>(marker).concavity, 1.0);
    EXPECT_EQ(QvRegistry.get<QvConvexDecompositionComponent>(marker).maxConvexHulls, 1);
}

TEST_F(MarkerMesh, EachModeSplitsAMeshIntoPiecesWithTightBoxes) {
    const struct {
        const char* what;
        QvConvexDecomposition mode;
        // The expected vertex count of each piece, in piece order. The length of the list is also
        // the expected number of pieces: one of 16 for the whole mesh, two of 8 for the islands.
        std::vector<std::size_t> sizes;
    } cases[] = {
        {"off: the whole mesh", QvConvexDecomposition::kOff, {16}},
        {"islands: two disjoint cubes", QvConvexDecomposition::kMeshIslands, {8, 8}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity marker = meshMarker(twoCubes(), row.mode);
        // Lifts the cubes from y 0..1 to y 1..2. The boxes below expect the lifted values, so a
        // split that skipped the matrix would fail.
        host().setMatrix(marker, "inputGeometryMatrix", Math::Matrix4d::translation({0, 1, 0}), false);
        compute(marker);
        // Fatal on purpose: the loop indexes the piece list by the expected sizes and would read
        // past its end if there were fewer pieces.
        ASSERT_EQ(pieces(marker).size(), row.sizes.size());
        for (std::size_t i = 0; i < row.sizes.size(); ++i) {
            const QvMeshComponent& piece = pieces(marker)[i];
            EXPECT_EQ(piece.vertices.size(), row.sizes[i]);
            EXPECT_FALSE(piece.reserved1);
            // Placed by the mesh matrix; the box is the piece's own.
            const double low = row.sizes.size() == 1 ? 0.0 : 3.0 * double(i);
            // A single piece covers both cubes, x from 0 to 4. As islands, piece i starts at 3 * i
            // and is one unit long, so the spans are 0 to 1 and 3 to 4.
            const double high = row.sizes.size() == 1 ? 4.0 : low + 1.0;
            // The box is stored as the minimum corner followed by the maximum corner. The
            // coordinates are small whole numbers, which doubles hold exactly, so no tolerance is
            // needed.
            EXPECT_EQ(piece.reserved0, (std::array<double, 6>{low, 1, 0, high, 2, 1}));
        }
        EXPECT_EQ(shape(marker).type, std::int16_t(QvGeometryType::kMesh));
    }
}

TEST_F(MarkerMesh, AutomaticDecompositionKeepsToTheVertexLimitAndTheMeshBounds) {
    QvMesh mesh = twoCubes();
    // A bent bar, so that the decomposition has something concave to cut.
    addCube(mesh, {0, 3, 0}, 2);
    const QvEntity marker = meshMarker(mesh, QvConvexDecomposition::kAutomatic);
    // 8 is the lowest limit the clamp lets through, which makes it the tightest bound a piece can
    // be held to.
    host().setInteger(marker, "shapeVertexLimit", 8, false);
    compute(marker);
    // How many pieces come out is left to the decomposition. The test holds to what must be true
    // of any result: at least one piece, none empty, none above the limit, none outside the mesh.
    ASSERT_GE(pieces(marker).size(), 1u);
    for (const QvMeshComponent& piece : pieces(marker)) {
        EXPECT_GE(piece.vertices.size(), 1u);
        EXPECT_LE(piece.vertices.size(), 8u);
        for (const Vector3d& v : piece.vertices) {
            // One range serves all three axes. The mesh reaches 4 in x, 5 in y and 2 in z, so the
            // upper bound is tight for y; the 1e-6 allows for rounding in the decomposition.
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(v[axis], -1e-6);
                EXPECT_LE(v[axis], 5 + 1e-6);
            }
        }
    }
}

// A closed box cut automatically is one convex body of the box's volume, not a set of its flat faces; a mesh too
// large to cut is taken whole, with a warning. The mass is integrated at density 1 from the cooked hulls.
TEST_F(MarkerMesh, AutomaticDecompositionGivesEveryPieceAVolumeAndACubeItsMass) {
    QvMesh cube;
    addCube(cube, {0, 0, 0}, 2);
    QvMesh many;
    // Ten cubes to a row and nine rows, three units apart. They reach x = 3 * 9 + 2 = 29 and y = 3
    // * 8 + 2 = 26, and 90 * 12 makes 1080 triangles, just above the limit of 1000.
    for (int i = 0; i < 90; ++i)
        addCube(many, {3.0 * (i % 10), 3.0 * (i / 10), 0}, 2);
    const struct {
        const char* what;
        QvMesh mesh;
        std::size_t pieces;
        // The single cube has edge 2 and so volume 8. The many cubes taken whole become one hull
        // that also fills the gaps between them: 29 * 26 * 2 = 1508, not the 720 of the cubes
        // alone.
        double mass;
        const char* warning;
    } cases[] = {
        {"a cube", cube, 1, 8.0, nullptr},
        {"1080 triangles", many, 1, 29.0 * 26.0 * 2.0, "has 1080 triangles, more than the 1000"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        QvTest::LogCapture log;
        const QvEntity marker = meshMarker(row.mesh, QvConvexDecomposition::kAutomatic);
        compute(marker);
        EXPECT_EQ(pieces(marker).size(), row.pieces);
        EXPECT_EQ(shape(marker).type, std::int16_t(QvGeometryType::kMesh));
        // Has to come before the mass: it cooks the marker's pieces into the hull list, and the
        // mass is integrated from those hulls.
        BulletSystem::cookConvexMeshComponents(marker);
        ASSERT_EQ(QvRegistry.get<QvConvexMeshList>(marker).size(), row.pieces);
        // The tolerance is relative to the expected mass: 0.0008 for the cube and about 0.15 for
        // the large mesh.
        EXPECT_NEAR(BulletSystem::computeMass(marker).mass, row.mass, row.mass * 1e-4);
        if (row.warning) {
            EXPECT_TRUE(log.logged(row.warning)) << log.lines.str();
        }
        Scene::destroyNow(marker);
    }
}

// A closed mesh that is its own convex hull is that hull, one piece of the mesh's volume: a decomposition would cut
// a sphere into as many pieces as it may.
TEST_F(MarkerMesh, AConvexMeshIsOneHullOfItsVolume) {
    const QvMesh sphere = Geometry::Sphere3DSolid(12, 12).toMesh();
    // Pins the triangle count well below the 1000 at which a mesh is taken whole, so a single
    // piece here comes from the convexity of the sphere and not from its size.
    ASSERT_EQ(sphere.indices.size() / 3, 264u);
    // The enclosed volume by the divergence theorem, from the mesh itself.
    double volume = 0.0;
    for (std::size_t t = 0; t + 2 < sphere.indices.size(); t += 3) {
        const Vector3d& a = sphere.vertices[sphere.indices[t]];
        const Vector3d& b = sphere.vertices[sphere.indices[t + 1]];
        const Vector3d& c = sphere.vertices[sphere.indices[t + 2]];
        // The signed volume of the tetrahedron between the origin and the triangle. For a closed
        // mesh the parts outside the surface cancel, so the sum is the enclosed volume wherever
        // the origin lies.
        volume += Math::dot(a, Math::cross(b, c)) / 6.0;
    }
    // The sign of the sum depends only on the winding of the mesh, which does not matter here.
    volume = std::abs(volume);
    const QvEntity round = meshMarker(sphere, QvConvexDecomposition::kAutomatic);
    // The highest limit the clamp allows, so that the hull can keep every vertex of the sphere, as
    // the count below demands.
    host().setInteger(round, "shapeVertexLimit", 255, false);
    compute(round);
    ASSERT_EQ(pieces(round).size(), 1u);
    EXPECT_EQ(pieces(round)[0].vertices.size(), sphere.vertices.size());
    BulletSystem::cookConvexMeshComponents(round);
    // The hull is cooked in single precision.
    EXPECT_NEAR(BulletSystem::computeMass(round).mass, volume, volume * 1e-3);
}

TEST(ConvexSurface, OnlyAMeshOnItsOwnHullIsConvex) {
    QvMesh cube;
    // Placed well away from the origin, so a test of convexity that took the origin for an inside
    // point would get this one wrong.
    addCube(cube, {10, 20, 30}, 2);
    QvMesh dented = cube;
    // Corner 7 was at (12, 22, 32) and moves to the centre of the cube. The triangles stay the
    // same, so the surface is still closed but folds inwards.
    dented.vertices[7] = {11, 21, 31};
    // An L, two units thick: its hull would fill the corner it leaves out.
    QvMesh bent;
    // The outline runs counterclockwise, and its fourth point, (1, 1), is the inner corner that
    // makes the shape concave.
    const double outline[6][2] = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};
    for (const double z : {0.0, 2.0})
        for (const auto& corner : outline)
            bent.vertices.push_back({corner[0], corner[1], z});
    // Four triangles for the bottom, four for the top, then two for each of the six sides.
    // Vertices 0 to 5 lie at z = 0 and vertex i + 6 is directly above vertex i.
    const std::uint32_t faces[][3] = {{0, 2, 1},  {0, 3, 2},  {0, 5, 3},   {3, 5, 4},   {6, 7, 8},   {6, 8, 9},
                                      {6, 9, 11}, {9, 10, 11}, {0, 1, 7},  {0, 7, 6},   {1, 2, 8},   {1, 8, 7},
                                      {2, 3, 9},  {2, 9, 8},   {3, 4, 10}, {3, 10, 9},  {4, 5, 11},  {4, 11, 10},
                                      {5, 0, 6},  {5, 6, 11}};
    for (const auto& face : faces)
        bent.indices.insert(bent.indices.end(), std::begin(face), std::end(face));
    QvMesh pastTheEnd = cube;
    // The cube has only vertices 0 to 7. The answer has to be false, without reading a vertex 99.
    pastTheEnd.indices.back() = 99;
    QvMesh flat;
    flat.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    // Two triangles facing up and the same square again facing down: every edge is matched, yet
    // the surface encloses no volume.
    flat.indices = {0, 1, 2, 1, 3, 2, 0, 2, 1, 1, 2, 3};
    const struct {
        const char* what;
        // Refers to the meshes above without copying. A mesh returned by value in a row, as for
        // the sphere, lives as long as the array, since a braced aggregate extends the life of a
        // temporary bound to its reference member.
        const QvMesh& mesh;
        bool convex;
    } cases[] = {
        {"a cube away from the origin", cube, true},
        {"a sphere", Geometry::Sphere3DSolid(20, 20).toMesh(), true},
        {"a cube with a corner pushed in", dented, false},
        {"an L", bent, false},
        {"an index past the vertices", pastTheEnd, false},
        {"a flat sheet", flat, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isConvexSurface(c.mesh.vertices, c.mesh.indices), c.convex) << c.what;
}

TEST_F(MarkerMesh, WithoutPiecesAMeshMarkerBecomesAMagentaSphere) {
    QvMesh triangle;
    triangle.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    triangle.indices = {0, 1, 2};
    QvMesh noIndices = twoCubes();
    // Leaves 16 vertices and no triangles. With nothing to split by, both splitting modes are
    // expected to give one piece of all the vertices.
    noIndices.indices.clear();
    const struct {
        const char* what;
        QvMesh mesh;
        QvConvexDecomposition mode;
        std::size_t pieces;
    } cases[] = {
        {"one triangle has no island of more than 3 vertices", triangle, QvConvexDecomposition::kMeshIslands, 0},
        {"an unknown mode adds nothing", twoCubes(), QvConvexDecomposition(3), 0},
        {"no mesh at all", QvMesh{}, QvConvexDecomposition::kOff, 0},
        {"without indices the whole mesh, in islands mode", noIndices, QvConvexDecomposition::kMeshIslands, 1},
        {"without indices the whole mesh, in automatic mode", noIndices, QvConvexDecomposition::kAutomatic, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const QvEntity marker = meshMarker(row.mesh, row.mode);
        compute(marker);
        EXPECT_EQ(pieces(marker).size(), row.pieces);
        // The expected type follows from the piece count: with no piece the marker falls back to a
        // sphere, otherwise it stays a mesh.
        const bool sphere = row.pieces == 0;
        EXPECT_EQ(shape(marker).type, std::int16_t(sphere ? QvGeometryType::kSphere : QvGeometryType::kMesh));
        if (sphere) {
            EXPECT_EQ(QvRegistry.get<QvColorComponent>(marker).value, (QvColor{1, 0, 1, 1}));
        }
    }
}

TEST_F(MarkerMesh, TrianglesNamingNoVertexAreDroppedWithAWarning) {
    QvMesh mesh = twoCubes();
    // The 16 vertices are numbered 0 to 15, so 99 spoils one whole triangle. The single index
    // added after it completes no triangle and is the trailing one of the warning.
    mesh.indices.insert(mesh.indices.end(), {0, 1, 99});
    mesh.indices.push_back(2);
    for (const QvConvexDecomposition mode : {QvConvexDecomposition::kMeshIslands, QvConvexDecomposition::kAutomatic}) {
        SCOPED_TRACE(int(mode));
        const QvEntity marker = meshMarker(mesh, mode);
        // Opened after the marker is set up, so the warning has to come from the mesh computation
        // and not from storing the mesh.
        QvTest::LogCapture log;
        compute(marker);
        EXPECT_TRUE(log.logged("1 triangle(s) with an index past its 16 vertices and 1 trailing index(es) dropped"));
        // Of the 76 indices given, the 72 of the two cubes remain. The input record itself is
        // cleaned, not just the pieces made from it.
        EXPECT_EQ(QvRegistry.get<QvInputMeshComponent>(marker).indices.size(), 72u);
        EXPECT_GE(pieces(marker).size(), mode == QvConvexDecomposition::kMeshIslands ? 2u : 1u);
    }
}

TEST_F(MarkerMesh, HardPiecesFollowTheInputPieces) {
    const QvEntity marker = meshMarker(twoCubes(), QvConvexDecomposition::kMeshIslands);
    QvMesh hard;
    addCube(hard, {0, 0, 5}, 1);
    host().setMesh(marker, "hardGeometry", hard, false);
    host().setBoolean(marker, "useHardGeometry", true, false);
    compute(marker);
    // Two islands of the input mesh, then the hard cube as one more piece. The order counts,
    // because the flag is checked by position.
    ASSERT_EQ(pieces(marker).size(), 3u);
    EXPECT_FALSE(pieces(marker)[0].reserved1);
    EXPECT_FALSE(pieces(marker)[1].reserved1);
    EXPECT_TRUE(pieces(marker)[2].reserved1);
}

// Builds a hull for bookkeeping, not real geometry: the vertices lie on a line, with y telling a
// hard hull from a soft one. The numbers differ with the vertex count, so data taken from the
// wrong hull shows.
QvConvexMeshComponent hull(std::uint32_t vertices, bool hard) {
    QvConvexMeshComponent cooked;
    for (std::uint32_t i = 0; i < vertices; ++i)
        cooked.vertices.push_back({double(i), double(hard), 0});
    // A fan around vertex 0 with two triangles fewer than vertices: 4 vertices give (0, 1, 2) and
    // (0, 2, 3), which is 6 indices, and 5 vertices give 9.
    for (std::uint32_t i = 0; i + 2 < vertices; ++i)
        cooked.indices.insert(cooked.indices.end(), {0, i + 1, i + 2});
    cooked.hard = hard;
    for (std::uint32_t i = 0; i < vertices; ++i)
        cooked.convexIndices.push_back(vertices - 1 - i);
    // Vertex counts of two polygons. They add up to the number of polygon indices, and there is
    // one plane for each polygon; unpacking compares the last two sizes.
    cooked.convexPolyVerts = {vertices - 1, 1};
    cooked.convexPlanes = {{0, 0, 1, double(vertices)}, {0, 1, 0, 1}};
    return cooked;
}

TEST_F(MarkerMesh, TheOutputGeometryPacksTheCookedHullsAndReadsThemBack) {
    const QvEntity marker = Scene::create(kMarker, "cooked");
    const QvConvexMeshList hulls{hull(4, false), hull(5, true)};
    QvRegistry.get<QvConvexMeshList>(marker) = hulls;
    QvMesh packed;
    ASSERT_EQ(composeOutputGeometry(marker, packed), kSuccess);
    EXPECT_EQ(packed.vertexChunks, (std::vector<std::uint32_t>{4, 5}));
    EXPECT_EQ(packed.hard, (std::vector<bool>{false, true}));
    EXPECT_EQ(packed.vertices.size(), 9u);
    ASSERT_EQ(packed.indices.size(), 6u + 9u);
    // The first index of the second hull: 0 in its own numbering, moved up by the 4 vertices of
    // the first hull. Polygon indices are moved the same way, so the second hull's first one, 4,
    // becomes 8.
    EXPECT_EQ(packed.indices[6], 4u);
    EXPECT_EQ(packed.convexIndices[4], 8u);
    // These are counts, not indices, so the hulls' lists are joined without any offset.
    EXPECT_EQ(packed.convexPolyVerts, (std::vector<std::uint32_t>{3, 1, 4, 1}));
    EXPECT_EQ(packed.convexPlanes.size(), 4u);
    EXPECT_TRUE(packed.normals.empty() && packed.colors.empty() && packed.reserved0.empty());

    // Emptied so that the pieces examined below can only be those read back from the packed mesh.
    QvRegistry.get<QvMeshList>(marker).clear();
    ASSERT_EQ(decomposeOutputGeometry(marker, packed), kSuccess);
    const QvMeshList& loaded = pieces(marker);
    ASSERT_EQ(loaded.size(), 2u);
    // Comparing with the hulls' own index lists also proves that unpacking takes the vertex
    // offsets off again.
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(loaded[k].vertices, hulls[k].vertices);
        EXPECT_EQ(loaded[k].indices, hulls[k].indices);
        EXPECT_EQ(loaded[k].reserved1, hulls[k].hard);
        EXPECT_EQ(loaded[k].reserved3, hulls[k].convexIndices);
        EXPECT_EQ(loaded[k].reserved4, (std::vector<std::int32_t>{std::int32_t(hulls[k].vertices.size()) - 1, 1}));
        EXPECT_EQ(loaded[k].reserved5, hulls[k].convexPlanes);
    }
    // The second hull's vertices run from x = 0 to 4 at y = 1 and z = 0, so the box is flat in two
    // directions.
    EXPECT_EQ(loaded[1].reserved0, (std::array<double, 6>{0, 1, 0, 4, 1, 0}));

    // Without an empty marker list nothing is packed and the mesh stays.
    QvRegistry.get<QvConvexMeshList>(marker).clear();
    QvMesh untouched = packed;
    EXPECT_EQ(composeOutputGeometry(marker, untouched), kFailure);
    EXPECT_EQ(untouched.vertices.size(), 9u);
}

TEST_F(MarkerMesh, BrokenPackedGeometryFailsOrLosesOnlyItsPolygons) {
    const QvEntity marker = Scene::create(kMarker, "cooked");
    QvRegistry.get<QvConvexMeshList>(marker) = {hull(4, false), hull(5, true)};
    QvMesh good;
    composeOutputGeometry(marker, good);
    QvMesh wrongSum = good;
    // Adds up to 8 while there are 9 vertices.
    wrongSum.vertexChunks = {4, 4};
    QvMesh noVertices;
    QvMesh noChunks = good;
    noChunks.vertexChunks.clear();
    QvMesh tooFew = good;
    tooFew.vertices.resize(2);
    // The chunk agrees with the two vertices left, so the sum check passes and the check for at
    // least 3 vertices is the one that fails.
    tooFew.vertexChunks = {2};
    QvMesh noPolygons = good;
    noPolygons.convexIndices.clear();
    QvMesh wrongPlanes = good;
    wrongPlanes.convexPlanes.pop_back();
    const struct {
        const char* what;
        const QvMesh& mesh;
        QvStatus status;
        const char* message;
        // Whether the pieces keep their polygon data. Polygon lists that are empty or disagree
        // cost only that data: loading still succeeds and gives both pieces.
        bool polygons;
    } cases[] = {
        {"sum of chunks", wrongSum, kFailure, "The sum of `vertexChunks` is not equal to the size of `vertices`",
         false},
        {"no vertices", noVertices, kFailure, "`vertices` is empty", false},
        {"no chunks", noChunks, kFailure, "`vertexChunks` is empty", false},
        {"too few vertices", tooFew, kFailure, "Vertex count less than 3", false},
        {"no polygon indices", noPolygons, kSuccess, "`convexIndices` is empty", false},
        {"planes and polygons apart", wrongPlanes, kSuccess,
         "The size of `convexPlanes` is not equal to the size of `convexPolyVerts`", false},
        {"all well", good, kSuccess, "Loading convex meshes for", true},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // The rows share one marker. Without this, the pieces of one row could be counted in the
        // next, where a failure has to leave none.
        QvRegistry.get<QvMeshList>(marker).clear();
        QvTest::LogCapture log;
        EXPECT_EQ(decomposeOutputGeometry(marker, row.mesh), row.status);
        EXPECT_TRUE(log.logged(row.message));
        EXPECT_EQ(pieces(marker).size(), row.status == kSuccess ? 2u : 0u);
        for (const QvMeshComponent& piece : pieces(marker))
            EXPECT_EQ(piece.reserved3.empty(), !row.polygons);
    }
}

TEST_F(MarkerMesh, AMarkerThatDoesNotCookTakesItsPiecesFromTheStoredGeometry) {
    const QvEntity marker = meshMarker(twoCubes(), QvConvexDecomposition::kMeshIslands);
    // Three hulls against the two islands of the input mesh, so the number of pieces tells which
    // source was used.
    QvRegistry.get<QvConvexMeshList>(marker) = {hull(4, false), hull(5, true), hull(6, false)};
    auto* output = Properties::findProperty(marker, "outputGeometry");
    // Packs the hulls into the stored property first; the computation below, with cooking turned
    // off, reads its pieces from there.
    ASSERT_EQ(kind().computeOutputGeometry(marker, output), kSuccess);
    host().setBoolean(marker, "cookInputGeometry", false, false);
    compute(marker);
    ASSERT_EQ(pieces(marker).size(), 3u);
    EXPECT_FALSE(pieces(marker)[0].reserved3.empty());

    // A stored geometry that does not decode falls back to the input mesh.
    QvMesh broken = Properties::cast<QvMeshProperty>(output)->value;
    // One vertex claimed against the 15 stored, so the sum check rejects the mesh and the two
    // input islands come back.
    broken.vertexChunks = {1};
    Properties::cast<QvMeshProperty>(output)->setValue(broken);
    QvTest::LogCapture log;
    compute(marker);
    EXPECT_TRUE(log.logged("Can't use cooked, use input geometry instead."));
    EXPECT_EQ(pieces(marker).size(), 2u);
}

TEST_F(MarkerMesh, TheOutputGeometryKeepsAStoredMeshUntilThereAreHulls) {
    const QvEntity marker = Scene::create(kMarker, "output");
    auto* output = Properties::cast<QvMeshProperty>(Properties::findProperty(marker, "outputGeometry"));
    ASSERT_NE(output, nullptr);
    // With neither hulls nor a stored mesh there is nothing to give, which is reported as ignored
    // rather than as a failure.
    EXPECT_EQ(kind().computeOutputGeometry(marker, output), kIgnored);
    EXPECT_TRUE(output->value.vertices.empty());
    QvMesh stored;
    // A single vertex could not be a hull, yet it is kept as it stands: without hulls a stored
    // mesh is passed through, not decoded.
    stored.vertices = {{1, 2, 3}};
    output->setValue(stored);
    EXPECT_EQ(kind().computeOutputGeometry(marker, output), kSuccess);
    EXPECT_EQ(output->value.vertices.size(), 1u);
    QvRegistry.get<QvConvexMeshList>(marker) = {hull(4, false)};
    EXPECT_EQ(kind().computeOutputGeometry(marker, output), kSuccess);
    EXPECT_EQ(output->value.vertexChunks, (std::vector<std::uint32_t>{4}));
}

TEST_F(MarkerMesh, ATaperedCapsuleRaisesItsParentMarkersMeshFlags) {
    const QvEntity parent = Scene::create(kMarker, "parent");
    const QvEntity child = Scene::create(kMarker, "child");
    Scene::setParent(child, parent);
    // Type 6 is the tapered capsule. Type 1 goes first as the counterexample, a child shape that
    // has to leave the parent's flags down.
    for (const std::int16_t type : {std::int16_t(1), std::int16_t(6)}) {
        SCOPED_TRACE(type);
        host().setEnum(child, "shapeType", type, false);
        QvRegistry.get<QvMeshChangedComponent>(parent) = {false, false};
        // Only the child is computed. The parent's flags change as a side effect on another
        // entity, reached through the hierarchy.
        compute(child);
        EXPECT_EQ(QvRegistry.get<QvMeshChangedComponent>(parent).value, type == 6);
        EXPECT_EQ(QvRegistry.get<QvMeshChangedComponent>(parent).reserved0, type == 6);
    }
}

} // namespace
