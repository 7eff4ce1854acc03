// Built-in meshes asked for sizes no drawing needs: above 2^24 vertices (or points) the documented empty mesh comes
// back at once, instead of an allocation of many gigabytes that ends the process.
#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(GeometryLimits, SpheresAboveTheVertexCapAreEmpty) {
    const struct {
        int rings;
        int segments;
    } cases[] = {
        {20000, 20000}, {INT_MAX, 3}, {2, INT_MAX}, {INT_MAX, INT_MAX}, {4097, 4096}, {16777217, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rings) + " rings, " + std::to_string(c.segments) + " segments");
        const QvMesh mesh = QvGeometrySphere(c.rings, c.segments);
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.indices.empty());
    }
}

TEST(GeometryLimits, ArcsAboveThePointCapAreEmpty) {
    for (const int count : {(1 << 24) + 1, INT_MAX}) {
        SCOPED_TRACE(count);
        EXPECT_TRUE(QvGeometryArcLineStrip(1.0, count).vertices.empty());
    }
}

} // namespace
