// Convex cooking of mesh pieces (computed hulls, stored polygons, the descriptor checks, the vertex limit), the
// read-back for drawing, and triangle meshes refusing bad host data.
#include "physics/bullet/mesh_cooking.h"

#include "qvtest/log_capture.h"
#include "records/geometry_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace Quorvel;
using Math::Vector3d;

namespace {

// The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z, so i = 5 gives (half,
// -half, half). The two extra points lie inside only while half is above 0.3. The mesh has ten
// vertices, of which a hull should keep the first eight.
QvMeshComponent cubePiece(double half = 1.0) {
    QvMeshComponent mesh;
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back({i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half});
    // Interior points the hull must drop.
    mesh.vertices.push_back({0.1, 0.2, 0.3});
    mesh.vertices.push_back({0, 0, 0});
    return mesh;
}

// Points on the unit sphere by rings of latitude. Ring 0 and the last ring are left out because
// all their segments would fall on one pole; each pole is added once at the end. The count is
// (rings - 1) * segments + 2: 266 for 12 and 24, 99602 for 250 and 400.
QvMeshComponent spherePoints(int rings, int segments) {
    QvMeshComponent mesh;
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // theta runs down from +z and phi stops one segment short of the full circle, so a
            // ring does not repeat its first point.
            const double theta = std::numbers::pi * r / rings, phi = 2 * std::numbers::pi * s / segments;
            mesh.vertices.push_back(
                {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    mesh.vertices.push_back({0, 0, 1});
    mesh.vertices.push_back({0, 0, -1});
    return mesh;
}

} // namespace

// Ten points go in and eight must come out. Six polygons of four corners, not twelve triangles,
// also show that coplanar hull triangles are merged into one face.
TEST(MeshCooking, ACubeCooksToSixOutwardQuads) {
    const QvGeometryDescriptionComponent description;
    const auto hull = geometry::createConvexMesh(description, cubePiece(), true);
    ASSERT_TRUE(hull);
    EXPECT_EQ(hull->vertices.size(), 8u);
    ASSERT_EQ(hull->polygonSizes.size(), 6u);
    // Polygons lie back to back in the index list with only their sizes stored, so the start of
    // one is the sum of the sizes before it. Here that is 0, 4, 8 and so on up to 20.
    std::size_t base = 0;
    for (std::size_t p = 0; p < 6; ++p) {
        EXPECT_EQ(hull->polygonSizes[p], 4u);
        // A plane is (n, d) with n . v + d = 0 for points on it. The face at x = 1 gives (1, 0, 0,
        // -1).
        const auto& plane = hull->planes[p];
        // Unit normal along an axis, one unit out, every vertex of the polygon on it.
        EXPECT_NEAR(std::abs(plane[0]) + std::abs(plane[1]) + std::abs(plane[2]), 1.0f, 1e-5f);
        // The sign of d tells the direction of the normal: with the origin inside the cube an
        // outward normal gives -1, an inward one would give +1.
        EXPECT_NEAR(plane[3], -1.0f, 1e-5f);
        for (std::uint32_t k = 0; k < 4; ++k) {
            const btVector3& v = hull->vertices[hull->indices[base + k]];
            EXPECT_NEAR(plane[0] * v.x() + plane[1] * v.y() + plane[2] * v.z() + plane[3], 0.0f, 1e-5f);
        }
        base += 4;
    }
}

// Two ways for a piece to fail: five points in the plane z = 0, which enclose no volume, and a
// cube with one NaN coordinate. Both must return no hull and say why. One log serves both, which
// works because the two messages differ.
TEST(MeshCooking, DegenerateAndNonFinitePiecesDoNotCook) {
    QvTest::LogCapture log;
    QvMeshComponent flat;
    flat.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5, 0.5, 0}};
    EXPECT_FALSE(geometry::createConvexMesh({}, flat, true));
    EXPECT_TRUE(log.logged("PxConvexMeshCooking: Zero area test failed"));
    QvMeshComponent nan = cubePiece();
    nan.vertices[3][1] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(geometry::createConvexMesh({}, nan, true));
    EXPECT_TRUE(log.logged("createConvexMesh(): a vertex is not a finite number"));
}

// The limit is tested twice: as a ceiling on the result, with 266 sphere points cut to at most 16,
// and as a value that is itself checked before cooking. The lower bound of 8 on the result keeps a
// collapsed hull from passing.
TEST(MeshCooking, TheVertexLimitHoldsAndIsChecked) {
    QvGeometryDescriptionComponent description;
    description.vertexLimit = 16;
    const QvMeshComponent sphere = spherePoints(12, 24);
    ASSERT_GT(sphere.vertices.size(), 200u);
    const auto limited = geometry::createConvexMesh(description, sphere, true);
    ASSERT_TRUE(limited);
    EXPECT_LE(limited->vertices.size(), 16u);
    EXPECT_GE(limited->vertices.size(), 8u);

    QvTest::LogCapture log;
    struct Case {
        std::int16_t limit;
        const char* message;
    };
    // 255 is the largest limit accepted and 8 the smallest, so 256 and 7 are the nearest refused
    // values. The cube has eight vertices, so a limit of 255 cuts nothing from it and the hull
    // must cook.
    for (const Case& c : {Case{256, "_isPxConvexMeshDescValid(): vertexLimit > 255: 256"}, Case{255, nullptr},
                          Case{7, "desc.vertexLimit < 8"}}) {
        description.vertexLimit = c.limit;
        log.clear();
        const auto hull = geometry::createConvexMesh(description, cubePiece(), true);
        // A null message marks the case that must cook; the others must return nothing and log
        // their text.
        EXPECT_EQ(bool(hull), c.message == nullptr) << c.limit;
        if (c.message != nullptr) {
            EXPECT_TRUE(log.logged(c.message)) << log.lines.str();
        }
    }
}

// A hull above its vertex limit chooses from its own vertices, at most a few thousand of them, never from every
// point: a hundred thousand points on a sphere (all of them hull vertices) give the limit no more to choose from
// than 2048, and the limited hull still spans the sphere.
TEST(MeshCooking, AHullAboveItsVertexLimitChoosesFromAFewThousandCandidates) {
    const QvMeshComponent sphere = spherePoints(250, 400);
    ASSERT_GT(sphere.vertices.size(), 99000u);
    // limitCandidates is called directly here, on points narrowed from double to Bullet's scalar,
    // so that the choice of candidates can be checked apart from the cooking that follows.
    std::vector<btVector3> points;
    for (const Vector3d& v : sphere.vertices)
        points.emplace_back(btScalar(v.x()), btScalar(v.y()), btScalar(v.z()));
    const std::vector<btVector3> candidates = limitCandidates(points.data(), points.size());
    EXPECT_LE(candidates.size(), std::size_t{kMostLimitCandidates});
    // A floor as well as a cap: with a cap of 2048 more than 512 candidates must survive. Merging
    // in cells that are too coarse would keep under the cap and still starve the limited hull of
    // choices.
    EXPECT_GT(candidates.size(), std::size_t{kMostLimitCandidates} / 4);
    // Snapped together, the candidates stay on the sphere within the coarse cells they were merged in.
    for (const btVector3& c : candidates)
        EXPECT_NEAR(c.length(), 1.0f, 0.05f);
    // Fewer points than the candidates' cap are taken as they are.
    EXPECT_EQ(limitCandidates(points.data(), 300).size(), 300u);

    QvGeometryDescriptionComponent description;
    description.vertexLimit = 64;
    const auto limited = geometry::createConvexMesh(description, sphere, true);
    ASSERT_TRUE(limited);
    EXPECT_LE(limited->vertices.size(), 64u);
    // The bounds start inverted, so the first vertex replaces both of them. A full sphere spans 2
    // on each axis; 64 vertices may miss the extremes a little, hence the lower bound of 1.7.
    btVector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const btVector3& v : limited->vertices) {
        lo.setMin(v);
        hi.setMax(v);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GT(hi[axis] - lo[axis], 1.7f) << axis;
        EXPECT_LT(hi[axis] - lo[axis], 2.05f) << axis;
    }
}

// Each case breaks a valid descriptor and expects the message of one check. The three-polygon case
// shows the order: it has no indices either, yet the polygon count is what must be reported.
TEST(MeshCooking, TheDescriptorChecksInTheirOrder) {
    QvTest::LogCapture log;
    const btVector3 points[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The polygons and indices are all zeros because the cases that use them must be refused on a
    // count, a pointer or a stride. The descriptors point at these arrays, so they have to outlive
    // the loop over the cases.
    const HullPolygon polygons[4]{};
    const std::uint32_t indices[12]{};
    struct Case {
        const char* what;
        ConvexMeshDesc desc;
        const char* message;
    };
    ConvexMeshDesc valid;
    valid.points = points;
    valid.pointCount = 4;
    // Works on a copy of the valid descriptor, so a change made for one case does not reach the
    // next.
    auto with = [&](auto change) {
        ConvexMeshDesc desc = valid;
        change(desc);
        return desc;
    };
    const Case cases[] = {
        {"two points", with([](ConvexMeshDesc& d) { d.pointCount = 2; }), "At least 1 trig's worth of desc.points"},
        {"no data", with([](ConvexMeshDesc& d) { d.points = nullptr; }), "no points.data"},
        {"short stride", with([](ConvexMeshDesc& d) { d.pointStride = 8; }),
         "Should be at least one point's worth of data"},
        {"quantised below 4", with([](ConvexMeshDesc& d) { d.quantizedCount = 3; }), "quantizedCount < 4"},
        {"three polygons", with([&](ConvexMeshDesc& d) { d.polygons = polygons, d.polygonCount = 3; }),
         "polygons.count < 4"},
        {"polygons without indices", with([&](ConvexMeshDesc& d) { d.polygons = polygons, d.polygonCount = 4; }),
         "Indices must be provided together with polygons"},
        {"index stride", with([&](ConvexMeshDesc& d) {
             d.polygons = polygons, d.polygonCount = 4, d.indices = indices, d.indexStride = 2;
         }),
         "indices.stride < 4"},
        {"polygon stride", with([&](ConvexMeshDesc& d) {
             d.polygons = polygons, d.polygonCount = 4, d.indices = indices, d.polygonStride = 16;
         }),
         "polygons.stride < 20"},
        {"no compute flag", with([](ConvexMeshDesc& d) { d.flags = kShiftVertices; }),
         "desc.flags != PxConvexFlag::eCOMPUTE_CONVEX"},
        {"polygon limit", with([](ConvexMeshDesc& d) { d.polygonLimit = 256; }), "polygonLimit > 255"},
        {"valid", valid, nullptr},
    };
    for (const Case& c : cases) {
        // Without this a message left by an earlier case could satisfy the check of a later one.
        log.clear();
        EXPECT_EQ(_isConvexMeshDescValid(c.desc), c.message == nullptr) << c.what;
        if (c.message != nullptr) {
            // The table holds only the tail of each message. The logged prefix has a Px that the
            // name of the called function lacks, so a search for the logged name does not lead to
            // the function.
            EXPECT_TRUE(log.logged(std::string("_isPxConvexMeshDescValid(): ") + c.message)) << c.what;
        }
    }
}

// A round trip: the cooked cube is read back into component form, copied into the stored fields of
// a mesh and cooked again with the last argument false, which takes the stored polygons. Indices
// and sizes must come back element for element.
TEST(MeshCooking, AStoredHullIsReusedAndBadStoredIndicesAreRefused) {
    const auto cooked = geometry::createConvexMesh({}, cubePiece(), true);
    ASSERT_TRUE(cooked);
    const QvConvexMeshComponent drawable = geometry::convexMeshToComponent(*cooked, false);
    QvMeshComponent stored;
    stored.vertices = drawable.vertices;
    // reserved3 takes the polygon indices, reserved4 the number of corners of each polygon as
    // signed integers, and reserved5 the planes. The three describe the same polygons, so they
    // must be filled in the same order.
    stored.reserved3 = drawable.convexIndices;
    for (const std::uint32_t n : drawable.convexPolyVerts)
        stored.reserved4.push_back(std::int32_t(n));
    stored.reserved5 = drawable.convexPlanes;
    const auto reused = geometry::createConvexMesh({}, stored, false);
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->indices, cooked->indices);
    EXPECT_EQ(reused->polygonSizes, cooked->polygonSizes);

    QvTest::LogCapture log;
    // The hull has eight vertices, so 99 is out of range.
    stored.reserved3[5] = 99;
    EXPECT_FALSE(geometry::createConvexMesh({}, stored, false));
    // 1 is within the eight vertices, so no index is out of range any more when the polygon size
    // is broken next. A size of 200 asks for far more than the 24 indices stored.
    stored.reserved3[5] = 1;
    stored.reserved4[0] = 200;
    EXPECT_FALSE(geometry::createConvexMesh({}, stored, false));
}

// One square in the plane z = 0 with a fifth vertex that no polygon names. A polygon of n corners
// gives n - 2 triangles, so the square gives two, and the stray vertex must stay in the list
// without shifting the others.
TEST(MeshCooking, ReadBackFansPolygonsAndLeavesUnusedVerticesWithZeroNormals) {
    CookedHull square;
    square.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    square.indices = {0, 1, 2, 3};
    square.polygonSizes = {4};
    square.planes = {{0, 0, 1, 0}};
    const QvConvexMeshComponent component = geometry::convexMeshToComponent(square, true);
    // a, b, c, d = 0, 1, 2, 3: triangles (c, a, b), (d, a, c); lines (a, c), (c, b), (b, a), (a, d), (d, c), (c, a).
    EXPECT_EQ(component.indices, (std::vector<std::uint32_t>{2, 0, 1, 3, 0, 2}));
    // Each triangle writes its own three edges, so the diagonal shared by the two appears twice,
    // once as 0, 2 and once as 2, 0.
    EXPECT_EQ(component.lineIndices, (std::vector<std::uint32_t>{0, 2, 2, 1, 1, 0, 0, 3, 3, 2, 2, 0}));
    EXPECT_EQ(component.normals[0], (Vector3d{0, 0, 1}));
    EXPECT_EQ(component.normals[4], Vector3d{}) << "no polygon uses vertex 4";
    EXPECT_TRUE(component.hard);
    // The hull form has no separate list of sizes: each polygon is its corner count followed by
    // its indices, so the leading 4 here is a count and not a vertex.
    const QvHullComponent hull = convexMeshToHull(square);
    EXPECT_EQ(hull.polygons, (std::vector<std::uint32_t>{4, 0, 1, 2, 3}));
}

// Each bad mesh must return nothing and log its own reason. The good mesh at the end is made of
// the same four vertices, which shows that the refusals come from the indices or vertices changed
// in each case.
TEST(MeshCooking, TriangleMeshesRefuseBadHostData) {
    QvTest::LogCapture log;
    const std::vector<Vector3d> vertices{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    struct Case {
        const char* what;
        std::vector<Vector3d> vertices;
        std::vector<std::uint32_t> indices;
        const char* message;
    };
    // In the first case the indices would be out of range as well, but the missing vertices must
    // be reported. With four vertices the last valid index is 3, so 4 is the smallest bad one.
    const Case cases[] = {
        {"no vertices", {}, {0, 1, 2}, "createTriangleMesh(): No vertices!"},
        {"no indices", vertices, {}, "createTriangleMesh(): No indices!"},
        {"index out of range", vertices, {0, 1, 2, 2, 1, 4}, "index 4 is out of range for 4 vertices"},
        {"partial triangle", vertices, {0, 1, 2, 3}, "4 indices do not make whole triangles"},
        {"NaN vertex", {{0, 0, 0}, {1, std::nan(""), 0}, {0, 1, 0}}, {0, 1, 2}, "a vertex is not a finite number"},
    };
    for (const Case& c : cases) {
        QvMeshComponent mesh;
        mesh.vertices = c.vertices;
        mesh.indices = c.indices;
        log.clear();
        EXPECT_FALSE(geometry::createTriangleMesh(mesh, {1, 1, 1})) << c.what;
        EXPECT_TRUE(log.logged(c.message)) << c.what << ": " << log.lines.str();
    }
    QvMeshComponent good;
    good.vertices = vertices;
    good.indices = {0, 1, 2, 2, 1, 3};
    // The second argument scales each axis by its own factor: vertex 3 is (1, 1, 0) and becomes
    // (2, 3, 0).
    const auto mesh = geometry::createTriangleMesh(good, {2, 3, 4});
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertices[3], btVector3(2, 3, 0));
}
