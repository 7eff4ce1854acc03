// The matrices that place an entity: its scale, its animated matrix, its rest and origin matrices and its pivot.
// Owned by the marker and solver kinds, which keep them current; the scene's matrix reads combine them. The
// entity's transform record itself (QvTransformComponent) is the sample record of <quorvel/sample_records.h>.
#pragma once

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <algorithm>
#include <cmath>

// On markers and solvers. absolute and matrix follow value: the marker's update handler rederives them.
struct QvScaleComponent {
    Quorvel::Math::Vector3<double> value{1.0, 1.0, 1.0};
    // |value| per axis, each at least 0.0001.
    Quorvel::Math::Vector3<double> absolute{1.0, 1.0, 1.0};
    // The diagonal scale matrix of value.
    Quorvel::Math::Matrix4<double> matrix;

    // Rederives absolute and matrix from value.
    void derive() {
        for (int axis = 0; axis < 3; ++axis)
            absolute[axis] = std::max(std::abs(value[axis]), 0.0001);
        matrix = Quorvel::Math::Matrix4<double>::scaling(value);
    }
};

// The marker's animated world matrix without scale, copied into each frame's animation sample.
struct QvKinematicComponent {
    Quorvel::Math::Matrix4<double> matrix;
};

struct QvRestComponent {
    Quorvel::Math::Matrix4<double> matrix;
};

// The marker's compute stores the host's "originMatrix" here.
struct QvOriginComponent {
    Quorvel::Math::Matrix4<double> matrix;
};

// The host's rotate pivot and its translation, each multiplied per axis by the entity's scale value.
struct QvPivotComponent {
    Quorvel::Math::Vector3<double> rotatePivot{};
    Quorvel::Math::Vector3<double> rotatePivotTranslate{};
};
