"""Type stubs of quorvelc.math, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

import quorvelc
import quorvelc.types
from typing import Any, overload

def angle(arg0: quorvelc.types.Vector, arg1: quorvelc.types.Vector) -> float:
    """Return angle in radians between two vectors"""
def anyLessThanZero(arg0: quorvelc.types.Vector) -> bool:
    """Returns true if any element in vector is less than zero."""
def centroid(arg0: quorvelc.types.BoundingBox) -> quorvelc.types.Vector:
    """Returns the center point of input bounding box."""
def contains(arg0: quorvelc.types.BoundingBox, arg1: quorvelc.types.Vector) -> bool:
    """Returns true if given point is inside the bounding box."""
def degreesToRadians(arg0: float) -> float:
    """Returns radians converted from input degrees."""
def descaleMatrix(arg0: quorvelc.types.Matrix) -> quorvelc.types.Matrix:
    """Returns a new matrix from input matrix but without scaling."""
@overload
def distance(arg0: quorvelc.types.Vector, arg1: quorvelc.types.Vector) -> float: ...
@overload
def distance(arg0: quorvelc.types.Vector2, arg1: quorvelc.types.Vector2) -> float: ...
def dot(arg0: quorvelc.types.Vector, arg1: quorvelc.types.Vector) -> float: ...
def fit(arg0: float, arg1: float, arg2: float, arg3: float, arg4: float) -> float:
    """Fit x between new min and max"""
def invert(arg0: quorvelc.types.Matrix) -> quorvelc.types.Matrix:
    """Returns an inverted matrix from input."""
def isEqual(arg0: quorvelc.types.Vector, arg1: quorvelc.types.Vector, arg2: float) -> bool:
    """Comparing two vectors with tolerance."""
def isZero(value: quorvelc.types.Vector, tolerance: float = ...) -> bool: ...
def lineLineIntersection(a0: quorvelc.types.Vector, a1: quorvelc.types.Vector, b0: quorvelc.types.Vector, b1: quorvelc.types.Vector, epsilon: float = ...) -> quorvelc.types.Vector:
    """Returns a closest intersection between two lines."""
def linePlaneIntersection(arg0: quorvelc.types.Vector, arg1: quorvelc.types.Vector, arg2: quorvelc.types.Vector, arg3: quorvelc.types.Vector) -> tuple: ...
def lookAt(arg0: quorvelc.types.Vector, arg1: quorvelc.types.Vector, arg2: quorvelc.types.Vector) -> quorvelc.types.Matrix:
    """Returns a matrix that is aiming in the given direction from a point."""
def normalise(arg0: quorvelc.types.Vector) -> quorvelc.types.Vector:
    """Return normalised vector"""
@overload
def postRotate(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Quaternion) -> quorvelc.types.Matrix: ...
@overload
def postRotate(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Euler) -> quorvelc.types.Matrix: ...
def postScale(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Matrix:
    """Post-multiply scaling to input matrix."""
def postTranslate(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Matrix:
    """Post-multiply translation to input matrix."""
@overload
def preRotate(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Quaternion) -> quorvelc.types.Matrix: ...
@overload
def preRotate(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Euler) -> quorvelc.types.Matrix: ...
def preScale(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Matrix:
    """Pre-multiply scaling to input matrix."""
def preTranslate(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Matrix:
    """Pre-multiply translation to input matrix."""
def radiansToDegrees(arg0: float) -> float:
    """Returns degrees converted from input radians."""
@overload
def reflect(arg0: quorvelc.types.Quaternion, arg1: quorvelc.Axis) -> quorvelc.types.Quaternion: ...
@overload
def reflect(arg0: quorvelc.types.Matrix, arg1: quorvelc.Axis) -> quorvelc.types.Matrix: ...
@overload
def rotation(arg0: quorvelc.types.Vector, arg1: quorvelc.types.Vector) -> quorvelc.types.Quaternion:
    """Returns the rotation from a matrix, or between two vectors."""
@overload
def rotation(arg0: quorvelc.types.Matrix) -> quorvelc.types.Quaternion:
    """Returns the rotation from a matrix, or between two vectors."""
def rotationFast(arg0: quorvelc.types.Matrix) -> quorvelc.types.Quaternion: ...
def scaleFromMatrix(arg0: quorvelc.types.Matrix) -> quorvelc.types.Vector:
    """Returns a scaling vector decomposed from input matrix."""
def setRotation(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Quaternion) -> quorvelc.types.Matrix:
    """Set new rotation to input matrix."""
def setScale(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Matrix:
    """Set new scale to input matrix."""
def setTranslation(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Matrix:
    """Set new translation to input matrix."""
def toApplicationScale(arg0: quorvelc.types.Vector, arg1: float) -> quorvelc.types.Vector: ...
@overload
def toEulerRotation(arg0: quorvelc.types.Matrix) -> quorvelc.types.Euler:
    """Convert matrix or quaternion to euler rotation."""
@overload
def toEulerRotation(arg0: quorvelc.types.Quaternion) -> quorvelc.types.Euler:
    """Convert matrix or quaternion to euler rotation."""
@overload
def toImVec2(arg0: quorvelc.types.Vector2) -> Any: ...
@overload
def toImVec2(arg0: quorvelc.types.Vector) -> Any: ...
@overload
def toMatrix(arg0: quorvelc.types.Quaternion) -> quorvelc.types.Matrix: ...
@overload
def toMatrix(arg0: quorvelc.types.Euler) -> quorvelc.types.Matrix: ...
def toQuaternion(arg0: quorvelc.types.Euler) -> quorvelc.types.Quaternion:
    """Convert euler rotation to quaternion."""
def toTranslation(arg0: quorvelc.types.Matrix) -> quorvelc.types.Vector:
    """Returns the translation part of given matrix."""
def toVector2(arg0: Any) -> quorvelc.types.Vector2: ...
def toVector3(arg0: Any) -> quorvelc.types.Vector: ...
def transform(arg0: quorvelc.types.BoundingBox, arg1: quorvelc.types.Matrix) -> quorvelc.types.BoundingBox:
    """Transform input bounding box."""
def transformPoint(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Vector:
    """Returns a new point that has been transformed by the given matrix."""
@overload
def transformVector(arg0: quorvelc.types.Matrix, arg1: quorvelc.types.Vector) -> quorvelc.types.Vector:
    """Returns a vector transformed by a matrix or quaternion or euler."""
@overload
def transformVector(arg0: quorvelc.types.Quaternion, arg1: quorvelc.types.Vector) -> quorvelc.types.Vector:
    """Returns a vector transformed by a matrix or quaternion or euler."""
@overload
def transformVector(arg0: quorvelc.types.Euler, arg1: quorvelc.types.Vector) -> quorvelc.types.Vector:
    """Returns a vector transformed by a matrix or quaternion or euler."""
def xAxis(arg0: quorvelc.types.Matrix) -> quorvelc.types.Vector: ...
def yAxis(arg0: quorvelc.types.Matrix) -> quorvelc.types.Vector: ...
def zAxis(arg0: quorvelc.types.Matrix) -> quorvelc.types.Vector: ...
