// Mesh and BoundingBox of quorvelc.types, and the camera target and window-event values. The mesh's arrays and
// the box's corners read as views that keep their owner alive, so appending to mesh.vertices changes the mesh;
// assigning copies the given sequence in.
#include "python/module/bound_types.h"
#include "python/module/core_binding.h"
#include "python/module/value_classes.h"

#include "scene/mesh.h"

namespace Quorvel::PythonModule {

namespace {

// Creates the value classes of the types module and fills in the mesh, box, event and camera
// target ones. The ValueClasses constructor must run first, since it registers the class objects
// that initValueGeometry and initValueEvents later add members to. Mesh arrays are bound through
// one helper, whose getter returns a reference, so that a script edits the mesh's own array, and
// whose setter copies the assigned array into the mesh.
template <class Field> void defArray(py::class_<QvMesh>& cls, const char* name, Field QvMesh::*field) {
    cls.def_property(
        name, [field](QvMesh& mesh) -> Field& { return mesh.*field; },
        [field](QvMesh& mesh, const Field& value) { mesh.*field = value; },
        py::return_value_policy::reference_internal);
}

void meshMembers(py::class_<QvMesh>& cls) {
    cls.def(py::init<>(), "Constructor");
    // Both operands are const and the sum is returned as a new mesh, as is the product below; only
    // __imul__ changes a mesh in place.
    cls.def(
        "__add__", [](const QvMesh& a, const QvMesh& b) { return a + b; }, py::is_operator(), "Add a mesh");
    cls.def(
        "__mul__", [](const QvMesh& mesh, const Math::Matrix4d& m) { return mesh * m; }, py::is_operator(),
        "Transform with a matrix");
    // Takes the Python object itself and returns it, because Python rebinds the left-hand name to
    // whatever __imul__ returns. After mesh *= m the name still refers to the same object, and
    // other references to it see the change too. Returning a QvMesh by value would leave the name
    // on a separate copy.
    cls.def(
        "__imul__",
        [](py::object self, const Math::Matrix4d& m) {
            self.cast<QvMesh&>() *= m;
            return self;
        },
        py::is_operator(), "Transform with a matrix and assign");
    // Each array is bound on its own: assigning one leaves the others as they are, so new vertices
    // do not bring new indices with them.
    defArray(cls, "vertices", &QvMesh::vertices);
    defArray(cls, "indices", &QvMesh::indices);
    defArray(cls, "vertexChunks", &QvMesh::vertexChunks);
    defArray(cls, "hard", &QvMesh::hard);
    defArray(cls, "convexIndices", &QvMesh::convexIndices);
    defArray(cls, "convexPolyVerts", &QvMesh::convexPolyVerts);
    defArray(cls, "convexPlanes", &QvMesh::convexPlanes);
}

void boundingBoxMembers(py::class_<QvBoundingBox>& cls) {
    cls.def(py::init<>(), "Constructor");
    // The Python names differ from the C++ fields, which are plain min and max.
    cls.def_readwrite("minPos", &QvBoundingBox::min);
    cls.def_readwrite("maxPos", &QvBoundingBox::max);
    // As an operator binding it returns NotImplemented for an operand of another type, so Python
    // falls back to its default and box == 5 is False instead of a TypeError.
    cls.def(
        "__eq__", [](const QvBoundingBox& a, const QvBoundingBox& b) { return a == b; }, py::is_operator(),
        "Equality comparison");
    // Defined through ==, so the two comparisons cannot disagree.
    cls.def(
        "__ne__", [](const QvBoundingBox& a, const QvBoundingBox& b) { return !(a == b); }, py::is_operator(),
        "Non-equality comparison");
    // pybind11 sets __hash__ to None on a class that gains __eq__ without a hash of its own, which
    // would make hash(box) raise TypeError and keep boxes out of sets and dictionary keys. This
    // call deals with that.
    keepIdentityHash(cls);
}

// Has a constructor and writable fields, so a script can build an event itself as well as read
// one.
void windowEventMembers(py::class_<QvWindowEvent>& cls) {
    cls.def(py::init<>(), "Constructor");
    cls.def_readwrite("type", &QvWindowEvent::type, "Type of event");
    cls.def_readwrite("value", &QvWindowEvent::value, "Value of event");
    cls.def_readwrite("device", &QvWindowEvent::device, "Device from which event was made");
    defFlag(cls, "shift", &QvWindowEvent::shift);
    defFlag(cls, "alt", &QvWindowEvent::alt);
    defFlag(cls, "ctrl", &QvWindowEvent::ctrl);
    defFlag(cls, "super", &QvWindowEvent::super);
    cls.def_readwrite("time", &QvWindowEvent::time);
    cls.def_readwrite("pressTime", &QvWindowEvent::pressTime);
    cls.def_readwrite("releaseTime", &QvWindowEvent::releaseTime);
    cls.def_readwrite("mousePosition", &QvWindowEvent::mousePosition);
    cls.def_readwrite("mouseDeltaPosition", &QvWindowEvent::mouseDeltaPosition);
    cls.def_readwrite("mouseRelativePosition", &QvWindowEvent::mouseRelativePosition);
    cls.def_readwrite("mousePosition3d", &QvWindowEvent::mousePosition3d);
    cls.def_readwrite("mouseDeltaPosition3d", &QvWindowEvent::mouseDeltaPosition3d);
    cls.def_readwrite("mouseRelativePosition3d", &QvWindowEvent::mouseRelativePosition3d);
    cls.def_readwrite("mousePivot3d", &QvWindowEvent::mousePivot3d);
    cls.def_readwrite("windowEntity", &QvWindowEvent::windowEntity);
    cls.def_readwrite("viewportEntity", &QvWindowEvent::viewportEntity);
    cls.def_readwrite("cameraEntity", &QvWindowEvent::cameraEntity);
    cls.def_readwrite("rayOrigin", &QvWindowEvent::rayOrigin);
    cls.def_readwrite("rayDirection", &QvWindowEvent::rayDirection);
    cls.def_readwrite("hitEntity", &QvWindowEvent::hitEntity);
    cls.def_readwrite("hitPosition", &QvWindowEvent::hitPosition);
    cls.def_readwrite("hitNormal", &QvWindowEvent::hitNormal);
    cls.def_readwrite("hitDistance", &QvWindowEvent::hitDistance);
}

// The fields can be written but no constructor is bound: CameraTarget() raises TypeError, and a
// script can only work on a target that C++ hands it.
void cameraTargetMembers(py::class_<QvCameraTarget>& cls) {
    cls.def_readwrite("speed", &QvCameraTarget::speed);
    cls.def_readwrite("distance", &QvCameraTarget::distance);
    cls.def_readwrite("epsilon", &QvCameraTarget::epsilon);
    cls.def_readwrite("position", &QvCameraTarget::position);
    cls.def_readwrite("easeFactor", &QvCameraTarget::easeFactor);
    cls.def_readwrite("pitch", &QvCameraTarget::pitch);
    cls.def_readwrite("yaw", &QvCameraTarget::yaw);
    cls.def_readwrite("roll", &QvCameraTarget::roll);
}

} // namespace

// Each initialiser registers an empty class and sets it as an attribute of types. pybind11 refuses
// to register the same C++ type twice in this way, so this runs once. A new class must join the
// loop's list as well as the initialisers: one left out has no reach declared here, and the thread
// rule then falls back to kCore for members without a noted reach. The reaches must be declared
// before applyThreadRule walks the module, as it reads them then.
ValueClasses::ValueClasses(py::module_& types)
    : vector(types, "Vector"), vectorF(types, "VectorF"), vector2(types, "Vector2"), vector2f(types, "Vector2f"),
      vector2i(types, "Vector2i"), vector4(types, "Vector4"), quaternion(types, "Quaternion"), matrix(types, "Matrix"),
      color(types, "Color"), euler(types, "Euler"), colorHsv(types, "ColorHsv"), mesh(types, "Mesh"),
      boundingBox(types, "BoundingBox"), windowEvent(types, "WindowEvent"),
      windowResizeEvent(types, "WindowResizeEvent"), cameraTarget(types, "CameraTarget") {
    // Values, each held by its own Python object: any thread may compute with them.
    for (py::handle cls : std::initializer_list<py::handle>{vector, vectorF, vector2, vector2f, vector2i, vector4,
                                                            quaternion, matrix, color, euler, colorHsv, mesh,
                                                            boundingBox, windowEvent, windowResizeEvent, cameraTarget})
        declareReach(cls, Reach::kNothing);
}

void initValueGeometry(ValueClasses& classes) {
    meshMembers(classes.mesh);
    boundingBoxMembers(classes.boundingBox);
}

void initValueEvents(ValueClasses& classes) {
    windowEventMembers(classes.windowEvent);
    // Read-only and without a constructor, unlike WindowEvent: assigning to one of these
    // attributes raises AttributeError.
    classes.windowResizeEvent.def_readonly("entity", &QvWindowResizeEvent::entity);
    classes.windowResizeEvent.def_readonly("width", &QvWindowResizeEvent::width);
    classes.windowResizeEvent.def_readonly("height", &QvWindowResizeEvent::height);
    cameraTargetMembers(classes.cameraTarget);
}

} // namespace Quorvel::PythonModule
