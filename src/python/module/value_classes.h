// The class objects of quorvelc.types, created together before any member is added: a signature then names every
// class by its Python name, whichever order the members are filled in.
#pragma once

#include "python/module/bound_types.h"

#include "records/matrix_key_records.h"
#include "records/window_event_records.h"

#include <quorvel/host_interface.h>
#include <quorvel/mesh.h>

namespace Quorvel::PythonModule {

// The value of quorvelc.types.ColorHsv: hue in degrees, saturation and value nominally 0 to 1.
struct ColorHsv {
    float hue{0.0f};
    float saturation{0.0f};
    float value{0.0f};
};

struct ValueClasses {
    py::class_<Math::Vector3d> vector;
    py::class_<Math::Vector3f> vectorF;
    py::class_<Math::Vector2d> vector2;
    py::class_<Math::Vector2f> vector2f;
    py::class_<Math::Vector2i> vector2i;
    py::class_<Math::Vector4d> vector4;
    py::class_<Math::Quaterniond> quaternion;
    py::class_<Math::Matrix4d> matrix;
    py::class_<QvColor> color;
    py::class_<QvEulerRotation> euler;
    py::class_<ColorHsv> colorHsv;
    py::class_<QvMesh> mesh;
    py::class_<QvBoundingBox> boundingBox;
    py::class_<QvWindowEvent> windowEvent;
    py::class_<QvWindowResizeEvent> windowResizeEvent;
    py::class_<QvCameraTarget> cameraTarget;

    explicit ValueClasses(py::module_& types);
};

void initValueVectors(ValueClasses& classes);
void initValueMatrices(ValueClasses& classes);
void initValueColors(ValueClasses& classes);
void initValueGeometry(ValueClasses& classes);
void initValueEvents(ValueClasses& classes);

} // namespace Quorvel::PythonModule
