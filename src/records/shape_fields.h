// The fields of a marker's collision shape and of its convex decomposition: what the scene document writes and what
// the marker's mesh state reads. The shape's rotation is read between the offset and the rest, and keeps its order
// with it, so the shape's read is two sequences around it.
#pragma once

#include "records/field_table.h"
#include "records/geometry_description.h"
#include "records/mesh_input.h"

namespace Quorvel::Fields {

// Names the two sequences that at() places a field in. The order within each comes from the number
// given there, not from the row's position in the table.
enum class ShapeRead : std::size_t { kOffset, kRest };
// One sequence suffices here, as no separately read value falls between the fields.
enum class DecompositionRead : std::size_t { kMesh };

// The numbers are the stored type values, and the text after the list stands for a value outside
// it: 2 is "Capsule", while 7 is "Unknown". Changing a number would give existing values another
// name.
inline constexpr Texts kShapeTypeTexts{{{{0, "Box"},
                                         {1, "Sphere"},
                                         {2, "Capsule"},
                                         {3, "Cylinder"},
                                         {4, "ConvexHull"},
                                         {5, "Plane"},
                                         {6, "TaperedCapsule"}}},
                                       "Unknown"};
inline constexpr Texts kConvexDecompositionTexts{{{{0, "Off"}, {1, "MeshIslands"}, {2, "Automatic"}}}, "Unknown"};
// The fallback is a mode name of its own here, so 2 or any other unlisted value is spelled
// "Raycast Fill".
inline constexpr Texts kFillModeTexts{{{{0, "Flood Fill"}, {1, "Surface Only"}}}, "Raycast Fill"};

namespace ShapeRows {

using G = QvGeometryDescriptionComponent;
using P = QvPropertyType;
using enum ShapeRead;

// Row order and read order differ: convexDecomposition is the eighth row but has place 10, the
// last in kRest. The places there run from 1 to 10 without a gap or repeat, so a new field must
// take a free one. The type and rotation rows have no place, and so belong to neither sequence.
// Where from() is given, the source name differs from the field's own, as with "shapeLength" for
// length.
inline constexpr std::tuple kShape{
    field("type", &G::type).spelled(kShapeTypeTexts),
    field("length", &G::length).document().from("shapeLength").length(P::kLinear).at(kRest, 1),
    field("radius", &G::radius).document().from("shapeRadius").length(P::kLinear).at(kRest, 6),
    field("radiusEnd", &G::radiusEnd).document().from("shapeRadiusEnd").length(P::kLinear).at(kRest, 7),
    field("extents", &G::extents).document().from("shapeExtents").length(P::kLinear3).at(kRest, 2),
    field("offset", &G::offset).document().from("shapeOffset").length(P::kLinear3).at(kOffset, 1),
    field("rotation", &G::rotation).asQuaternion(),
    field("convexDecomposition", &G::convexDecomposition)
        .spelled(kConvexDecompositionTexts)
        .enumeration()
        .at(kRest, 10),
    field("inputGeometryQuantisedCount", &G::inputGeometryQuantisedCount).integer().at(kRest, 3),
    field("inputGeometryCheckZeroAreaTriangles", &G::inputGeometryCheckZeroAreaTriangles).boolean().at(kRest, 4),
    field("cookInputGeometry", &G::cookInputGeometry).boolean().at(kRest, 5),
    field("vertexLimit", &G::vertexLimit).from("shapeVertexLimit").integer().at(kRest, 8),
    field("capsuleLengthAlongY", &G::capsuleLengthAlongY).boolean().at(kRest, 9),
};

using C = QvConvexDecompositionComponent;
using enum DecompositionRead;

// Five rows have a place in kMesh, 1 to 5, and are the ones read for the mesh. The seven rows with
// document() alone have neither a place nor a source name. Concavity is the only row with bounds,
// 0 to 1.
inline constexpr std::tuple kDecomposition{
    field("fillMode", &C::fillMode).spelled(kFillModeTexts).from("convexFillMode").enumeration().at(kMesh, 1),
    field("resolution", &C::resolution).document().from("convexResolution").integer().at(kMesh, 2),
    field("concavity", &C::concavity)
        .document()
        .from("convexConcavity")
        .read(P::kScalar, Take::kRange)
        .bounded(0.0, 1.0)
        .at(kMesh, 3),
    field("symmetryBias", &C::symmetryBias).document(),
    field("revoluteBias", &C::revoluteBias).document(),
    field("minVolume", &C::minVolume).document(),
    field("maxConvexHulls", &C::maxConvexHulls).document().from("convexMaxConvexHulls").count().at(kMesh, 4),
    field("planeDownsampling", &C::planeDownsampling).document(),
    field("convexhullDownsampling", &C::convexhullDownsampling).document(),
    field("convexhullApproximation", &C::convexhullApproximation).document(),
    field("projectHullVertices", &C::projectHullVertices)
        .document()
        .from("convexProjectHullVertices")
        .boolean()
        .at(kMesh, 5),
    field("asyncACD", &C::asyncACD).document(),
};

} // namespace ShapeRows

} // namespace Quorvel::Fields
