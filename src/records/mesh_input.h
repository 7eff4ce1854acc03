// A marker's mesh input and what is cooked from it: the host's input and hard meshes with their matrices, the
// settings of the convex decomposition, the cooked convex pieces, the request to cook them again, and the contact
// records of the last step. The mesh lists are replaced whole, never edited element by element.
#pragma once

#include <quorvel/convex_mesh.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/sample_records.h>

#include <cstdint>
#include <vector>

// The host's "inputGeometry" and its "inputGeometryMatrix".
struct QvInputMeshComponent {
    std::vector<Quorvel::Math::Vector3<double>> vertices;
    std::vector<std::uint32_t> indices;
    Quorvel::Math::Matrix4<double> matrix;
    std::vector<std::uint32_t> reserved0;
};

// The host's "hardGeometry" and its "hardGeometryMatrix", used when "useHardGeometry" is on.
struct QvHardMeshComponent {
    std::vector<Quorvel::Math::Vector3<double>> vertices;
    std::vector<std::uint32_t> indices;
    Quorvel::Math::Matrix4<double> matrix;
};

// The parameters of the convex decomposition of a mesh shape.
struct QvConvexDecompositionComponent {
    // 0 flood fill, 1 surface only, anything else raycast fill.
    std::int16_t fillMode{0};
    std::int32_t resolution{100};
    double concavity{0.01};
    double symmetryBias{0.05};
    double revoluteBias{0.05};
    double minVolume{0.0};
    std::int32_t maxConvexHulls{16};
    std::int32_t planeDownsampling{4};
    std::int32_t convexhullDownsampling{4};
    bool convexhullApproximation{true};
    bool projectHullVertices{true};
    bool asyncACD{true};
};

// One cooked convex mesh per piece of the shape, in cooking order.
using QvConvexMeshList = std::vector<QvConvexMeshComponent>;

// Asks the physics backend to cook the entity's convex meshes again.
struct QvCookConvexMeshComponents {
    bool value{false};
};

// The contact and joint-force records of the body's last step.
using QvContactPointList = std::vector<QvContactPointInfo>;
