// The per-entity matrices the scene's matrix reads combine: scale, origin and rest matrices and the pivot. Owned by
// the marker and solver kinds, which keep them current; the scene only reads them.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

struct QvScaleComponent {
    Quorvel::Math::Matrix4<double> matrix;
};

struct QvOriginComponent {
    Quorvel::Math::Matrix4<double> matrix;
};

struct QvRestComponent {
    Quorvel::Math::Matrix4<double> matrix;
};

struct QvPivotComponent {
    Quorvel::Math::Vector3<double> value;
};
