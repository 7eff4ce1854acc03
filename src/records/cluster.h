// The records that describe a breakable cluster to the whole system: its pieces (one per island of its input mesh,
// each with its own mesh, frame, colour and material), its glue (the settings and the joints between pieces, with
// the broken mask) and the cooked hull of a piece. The cluster's mesh state writes the pieces; the physics backend
// cooks hulls into them, builds the glue joints and keeps the mask; samples record copies of poses and mask.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/mesh.h>
#include <quorvel/values.h>

#include <cstdint>
#include <vector>

// The seven arrays of a cooked convex mesh, laid out as QvConvexMeshComponent's (without its hard flag).
struct QvClusterHullComponent {
    std::vector<Quorvel::Math::Vector3<double>> vertices;
    std::vector<Quorvel::Math::Vector3<double>> normals;
    std::vector<std::uint32_t> lineIndices;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> convexIndices;
    std::vector<std::uint32_t> convexPolyVerts;
    std::vector<Quorvel::Math::Vector4<double>> convexPlanes;
};

// Every list indexed by piece holds `count` entries once built.
struct QvClusterPieces {
    std::uint64_t count{0};
    // The cluster's scale baked into the piece meshes when they were built.
    Quorvel::Math::Vector3<double> meshScale{1.0, 1.0, 1.0};
    // Uniform rescale since the build; all three equal.
    Quorvel::Math::Vector3<double> scaleFactor{1.0, 1.0, 1.0};
    float hueShift{0.0f};
    // Vertex positions in the piece's own frame, local triangle indices, source vertex ids (reserved2); the cooked
    // hull's polygons once cooked.
    std::vector<QvMeshComponent> meshes;
    std::vector<QvBoundingBox> bounds;
    std::vector<QvClusterHullComponent> hulls;
    std::vector<Quorvel::Math::Matrix4<double>> matrices;
    std::vector<Quorvel::Math::Matrix4<double>> restMatrices;
    // The centre of the bounds when built; once simulated, the centre of mass in the piece's frame.
    std::vector<Quorvel::Math::Vector3<double>> boundsCentres;
    // The centre of the piece's box in the cluster's scaled rest space, before re-centring.
    std::vector<Quorvel::Math::Vector3<double>> centroids;
    std::vector<QvColor> colors;
    std::vector<float> friction;
    std::vector<float> contactStiffness;
    std::vector<float> contactDampingRatio;
    std::vector<float> restitution;
    std::vector<float> density;
    // Indexed by source vertex id: the piece holding the vertex, -1 for none.
    std::vector<std::int32_t> vertexPieces;
    std::vector<std::int32_t> vertexIds;
};

// The glue settings (from the cluster's properties) and the glue joints (written by the physics backend).
struct QvClusterConstraints {
    std::uint64_t count{0};
    float glueStrength{0.0f};
    float glueDistance{0.01f};
    bool selfCollide{true};
    bool propagateBreakage{true};
    // 0 Force, anything else Impulse.
    std::int16_t breakMethod{1};
    // Per joint: the lower and the higher piece index.
    std::vector<std::uint16_t> firstPieces;
    std::vector<std::uint16_t> secondPieces;
    // Per joint: its frame in the cluster's root frame.
    std::vector<Quorvel::Math::Matrix4<double>> frames;
    std::vector<float> strengths;
    std::vector<float> distanceStrengths;
    std::vector<bool> broken;
};
