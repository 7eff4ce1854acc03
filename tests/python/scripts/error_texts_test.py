"""Every fixed error text of the core bindings, as one table: the call, the exception class and the exact message."""
import math
import threading

import quorvelc as qv
from quorvelc import types as T

marker = qv.registry.create(qv.kMarker, "errors")
removed = qv.registry.create(qv.kMarker, "removed")
qv.registry.destroy(removed)


def assign(entity, key, value):
    entity[key] = value


def set_playback(mode):
    qv.registry.ctx("ApplicationStateComponent").playbackMode = mode


CASES = [
    (lambda: qv.tick(), RuntimeError, "qv.tick() is deprecated, use qv.nextFrame()"),
    (lambda: T.Vector(1, 2, 3)[3], IndexError, "Index out of range"),
    (lambda: T.Vector2(1, 2)[2], IndexError, "Index out of range"),
    (lambda: T.Vector4(1, 2, 3, 4).__setitem__(4, 0.0), IndexError, "Index out of range"),
    (lambda: T.Color(1, 0, 0)[3], IndexError, "Index out of range"),
    (lambda: T.Euler(1, 0, 0)[3], IndexError, "Index out of range"),
    (lambda: T.Matrix()[4], IndexError, ""),
    (lambda: T.Matrix()[4, 0], IndexError, ""),
    (lambda: T.Matrix()[0, 4], IndexError, ""),
    (lambda: T.Vector2i(1, 1) / 0, ZeroDivisionError, "division by zero"),
    (lambda: T.Vector2i(1, 1) / T.Vector2i(0, 1), ZeroDivisionError, "division by zero"),
    (lambda: T.Matrix.fromAngleAxis(1.0, T.Vector(0, 0, 2)), ValueError, "axis 0, 0, 2 is not normalized"),
    (lambda: T.Quaternion.rotation(1.0, T.Vector(1, 1, 0)), ValueError, "axis 1, 1, 0 is not normalized"),
    (lambda: T.Quaternion.reflection(T.Vector(0, 2, 0)), ValueError, "normal 0, 2, 0 is not normalized"),
    (lambda: T.Quaternion(T.Vector(0, 0, 0), 2).angle(), ValueError, "0, 0, 0, 2 is not normalized"),
    (lambda: T.Quaternion(T.Vector(0, 0, 0), 2).axis(), ValueError, "0, 0, 0, 2 is not normalized"),
    (lambda: T.Quaternion(T.Vector(0, 0, 0), 2).inverted_normalized(), ValueError, "0, 0, 0, 2 is not normalized"),
    (lambda: T.Quaternion(T.Vector(0, 0, 0), 2).transform_vector_normalized(T.Vector(1, 0, 0)), ValueError,
     "0, 0, 0, 2 is not normalized"),
    (lambda: T.Quaternion.fromMatrix(T.Matrix.fromScaling(T.Vector(2, 1, 1))), ValueError,
     "the matrix is not a rotation:\n" + repr(T.Matrix.fromScaling(T.Vector(2, 1, 1)))),
    (lambda: set_playback(5), ValueError, "playbackMode must be one of kStop, kReturn, kLoop, kPingPong or kIgnore"),
    (lambda: set_playback(-1), ValueError, "playbackMode must be one of kStop, kReturn, kLoop, kPingPong or kIgnore"),
    (lambda: qv.registry.get("JointComponent", marker), ValueError, "JointComponent"),
    (lambda: qv.registry.ctx("Nothing"), ValueError, "Nothing"),
    (lambda: qv.registry.ctx("Telemetry"), RuntimeError, "std::bad_cast"),
    (lambda: qv.registry.replace(marker, None), ValueError, "Could not replace component, unsupported component"),
    (lambda: qv.registry.replace(qv.registry.null, None), ValueError, "Could not replace component, invalid entity"),
    (lambda: qv.registry.emplace("RigidComponent", marker), TypeError, "component not implemented: RigidComponent"),
    (lambda: qv.registry.erase("JointComponent", marker), TypeError, "component not implemented: JointComponent"),
    (lambda: marker["mass", "kScalar"], RuntimeError, "Second element must be PropertyType"),
    (lambda: marker[1, qv.kScalar], RuntimeError, "First element must be string"),
    (lambda: marker["mass", qv.kScalar, 1, 2], RuntimeError, "Unrecognised key"),
    (lambda: marker[3], RuntimeError, "Must be string or tuple"),
    (lambda: marker["noSuchProperty"], RuntimeError, "Unrecognised type: kInvalid"),
    (lambda: marker["mass", qv.kReference], RuntimeError, "Unrecognised type: kReference"),
    (lambda: removed["mass"], RuntimeError, "Attempted to __getitem__ on invalid entity"),
    (lambda: assign(removed, "mass", 1.0), RuntimeError, "Attempted to __setitem__ on invalid entity"),
    (lambda: assign(marker, "", 1.0), RuntimeError, "Name must have at least 1 character"),
    (lambda: assign(marker, 3, 1.0), RuntimeError, "Must be string or tuple"),
    (lambda: assign(marker, ("mass", qv.kScalar, 1, 2), 1.0), RuntimeError, "Unrecognised key"),
    (lambda: assign(marker, "noSuchProperty", 1.0), RuntimeError, "Unknown type"),
    (lambda: assign(marker, "mass", 1), RuntimeError, "Value must be kScalar"),
    (lambda: assign(marker, "enabled", 1), RuntimeError, "Value must be kBoolean"),
    (lambda: assign(marker, "shapeVertexLimit", True), RuntimeError, "Value must be kInteger"),
    (lambda: assign(marker, "shapeVertexLimit", 2 ** 31), RuntimeError, "Value must be kInteger"),
    (lambda: assign(marker, "shapeType", 1.0), RuntimeError, "Value must be int"),
    (lambda: assign(marker, "color", (1, 0, 0)), RuntimeError, "Value must be kColor"),
    (lambda: assign(marker, "shapeLength", 1), RuntimeError, "Value must be kLinear"),
    (lambda: assign(marker, "shapeExtents", (1, 2, 3)), RuntimeError, "Value must be kLinear3"),
    (lambda: assign(marker, "shapeRotation", T.Vector(1, 2, 3)), RuntimeError, "Value must be kAngular3"),
    (lambda: assign(marker, "inputMatrix", T.Vector4(1, 2, 3, 4)), RuntimeError, "Value must be kMatrix"),
    (lambda: assign(marker, "inputGeometry", []), RuntimeError, "Value must be kMesh"),
    (lambda: assign(marker, "parentMarker", 5), RuntimeError, "Value must be Entity"),
    (lambda: assign(marker, ("mass", qv.kString), 5), RuntimeError, "Value must be kString"),
    (lambda: assign(marker, ("mass", qv.kScalar3), 5), RuntimeError, "Value must be kScalar3"),
    (lambda: assign(marker, ("mass", qv.kAngular), 5), RuntimeError, "Value must be kAngular"),
    (lambda: assign(marker, ("mass", qv.kTime), 5), RuntimeError, "Value must be kTime"),
    (lambda: assign(marker, ("mass", qv.kField), 5), RuntimeError, "Value must be string"),
    (lambda: assign(marker, ("mass", qv.kAuto), 5), RuntimeError, "Unknown type"),
]


def check(call, kind, text):
    try:
        call()
    except kind as error:
        assert str(error) == text, (text, str(error))
        return
    raise AssertionError("no %s for %r" % (kind.__name__, text))


for call, kind, text in CASES:
    check(call, kind, text)

# An int that is no member of the enumeration is refused before the call, like any argument of the wrong type.
for refused in (2 ** 40, 99, -1, 2.0):
    try:
        T.Tangent(refused)
    except TypeError:
        pass
    else:
        raise AssertionError(refused)

# Off the core's thread every core function refuses with the same text; pure values still work there.
refusals = []


def worker():
    try:
        qv.registry.size()
    except RuntimeError as error:
        refusals.append(str(error))
    refusals.append(repr(T.Vector(1, 2, 3) + T.Vector(1, 1, 1)))


thread = threading.Thread(target=worker)
thread.start()
thread.join()
assert refusals == ["quorvelc.registry.size: the core is single-threaded; call it from the thread that started "
                    "the core", "2, 3, 4"], refusals
print("%d passed, 0 failed" % (len(CASES) + 1))
