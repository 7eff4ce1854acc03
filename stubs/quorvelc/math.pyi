"""Type stubs of quorvelc.math, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc
import quorvelc.types
from typing import Any, overload

def angle(a: quorvelc.types.Vector, b: quorvelc.types.Vector, /) -> float:
    """Return angle in radians between two vectors"""
def anyLessThanZero(v: quorvelc.types.Vector, /) -> bool:
    """Returns true if any element in vector is less than zero."""
def centroid(box: quorvelc.types.BoundingBox, /) -> quorvelc.types.Vector:
    """Returns the center point of input bounding box."""
def contains(box: quorvelc.types.BoundingBox, p: quorvelc.types.Vector, /) -> bool:
    """Returns true if given point is inside the bounding box."""
def degreesToRadians(degrees: float, /) -> float:
    """Returns radians converted from input degrees."""
def descaleMatrix(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Matrix:
    """Returns a new matrix from input matrix but without scaling."""
@overload
def distance(a: quorvelc.types.Vector, b: quorvelc.types.Vector, /) -> float: ...
@overload
def distance(a: quorvelc.types.Vector2, b: quorvelc.types.Vector2, /) -> float: ...
def dot(a: quorvelc.types.Vector, b: quorvelc.types.Vector, /) -> float: ...
def fit(value: float, newMin: float, newMax: float, oldMin: float, oldMax: float, /) -> float:
    """Fit x between new min and max"""
def invert(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Matrix:
    """Returns an inverted matrix from input."""
def isEqual(a: quorvelc.types.Vector, b: quorvelc.types.Vector, tolerance: float, /) -> bool:
    """Comparing two vectors with tolerance."""
def isZero(value: quorvelc.types.Vector, tolerance: float = ...) -> bool: ...
def lineLineIntersection(a0: quorvelc.types.Vector, a1: quorvelc.types.Vector, b0: quorvelc.types.Vector, b1: quorvelc.types.Vector, epsilon: float = ...) -> quorvelc.types.Vector:
    """Returns a closest intersection between two lines."""
def linePlaneIntersection(normal: quorvelc.types.Vector, planePoint: quorvelc.types.Vector, start: quorvelc.types.Vector, end: quorvelc.types.Vector, /) -> tuple: ...
def lookAt(point: quorvelc.types.Vector, direction: quorvelc.types.Vector, up: quorvelc.types.Vector, /) -> quorvelc.types.Matrix:
    """Returns a matrix that is aiming in the given direction from a point."""
def normalise(v: quorvelc.types.Vector, /) -> quorvelc.types.Vector:
    """Return normalised vector"""
@overload
def postRotate(matrix: quorvelc.types.Matrix, q: quorvelc.types.Quaternion, /) -> quorvelc.types.Matrix: ...
@overload
def postRotate(matrix: quorvelc.types.Matrix, e: quorvelc.types.Euler, /) -> quorvelc.types.Matrix: ...
def postScale(matrix: quorvelc.types.Matrix, s: quorvelc.types.Vector, /) -> quorvelc.types.Matrix:
    """Post-multiply scaling to input matrix."""
def postTranslate(matrix: quorvelc.types.Matrix, t: quorvelc.types.Vector, /) -> quorvelc.types.Matrix:
    """Post-multiply translation to input matrix."""
@overload
def preRotate(matrix: quorvelc.types.Matrix, q: quorvelc.types.Quaternion, /) -> quorvelc.types.Matrix: ...
@overload
def preRotate(matrix: quorvelc.types.Matrix, e: quorvelc.types.Euler, /) -> quorvelc.types.Matrix: ...
def preScale(matrix: quorvelc.types.Matrix, s: quorvelc.types.Vector, /) -> quorvelc.types.Matrix:
    """Pre-multiply scaling to input matrix."""
def preTranslate(matrix: quorvelc.types.Matrix, t: quorvelc.types.Vector, /) -> quorvelc.types.Matrix:
    """Pre-multiply translation to input matrix."""
def radiansToDegrees(radians: float, /) -> float:
    """Returns degrees converted from input radians."""
@overload
def reflect(q: quorvelc.types.Quaternion, axis: quorvelc.Axis, /) -> quorvelc.types.Quaternion: ...
@overload
def reflect(matrix: quorvelc.types.Matrix, axis: quorvelc.Axis, /) -> quorvelc.types.Matrix: ...
@overload
def rotation(fromVector: quorvelc.types.Vector, toVector: quorvelc.types.Vector, /) -> quorvelc.types.Quaternion:
    """Returns the rotation from a matrix, or between two vectors."""
@overload
def rotation(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Quaternion:
    """Returns the rotation from a matrix, or between two vectors."""
def rotationFast(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Quaternion: ...
def scaleFromMatrix(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Vector:
    """Returns a scaling vector decomposed from input matrix."""
def setRotation(matrix: quorvelc.types.Matrix, q: quorvelc.types.Quaternion, /) -> quorvelc.types.Matrix:
    """Set new rotation to input matrix."""
def setScale(matrix: quorvelc.types.Matrix, s: quorvelc.types.Vector, /) -> quorvelc.types.Matrix:
    """Set new scale to input matrix."""
def setTranslation(matrix: quorvelc.types.Matrix, t: quorvelc.types.Vector, /) -> quorvelc.types.Matrix:
    """Set new translation to input matrix."""
def toApplicationScale(v: quorvelc.types.Vector, factor: float, /) -> quorvelc.types.Vector: ...
@overload
def toEulerRotation(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Euler:
    """Convert matrix or quaternion to euler rotation."""
@overload
def toEulerRotation(q: quorvelc.types.Quaternion, /) -> quorvelc.types.Euler:
    """Convert matrix or quaternion to euler rotation."""
@overload
def toImVec2(v: quorvelc.types.Vector2, /) -> Any: ...
@overload
def toImVec2(v: quorvelc.types.Vector, /) -> Any: ...
@overload
def toMatrix(q: quorvelc.types.Quaternion, /) -> quorvelc.types.Matrix: ...
@overload
def toMatrix(e: quorvelc.types.Euler, /) -> quorvelc.types.Matrix: ...
def toQuaternion(e: quorvelc.types.Euler, /) -> quorvelc.types.Quaternion:
    """Convert euler rotation to quaternion."""
def toTranslation(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Vector:
    """Returns the translation part of given matrix."""
def toVector2(v: Any, /) -> quorvelc.types.Vector2: ...
def toVector3(v: Any, /) -> quorvelc.types.Vector: ...
def transform(box: quorvelc.types.BoundingBox, matrix: quorvelc.types.Matrix, /) -> quorvelc.types.BoundingBox:
    """Transform input bounding box."""
def transformPoint(matrix: quorvelc.types.Matrix, p: quorvelc.types.Vector, /) -> quorvelc.types.Vector:
    """Returns a new point that has been transformed by the given matrix."""
@overload
def transformVector(t: quorvelc.types.Matrix, v: quorvelc.types.Vector, /) -> quorvelc.types.Vector:
    """Returns a vector transformed by a matrix or quaternion or euler."""
@overload
def transformVector(q: quorvelc.types.Quaternion, v: quorvelc.types.Vector, /) -> quorvelc.types.Vector:
    """Returns a vector transformed by a matrix or quaternion or euler."""
@overload
def transformVector(e: quorvelc.types.Euler, v: quorvelc.types.Vector, /) -> quorvelc.types.Vector:
    """Returns a vector transformed by a matrix or quaternion or euler."""
def xAxis(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Vector: ...
def yAxis(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Vector: ...
def zAxis(matrix: quorvelc.types.Matrix, /) -> quorvelc.types.Vector: ...
