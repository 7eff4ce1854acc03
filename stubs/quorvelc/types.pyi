"""Type stubs of quorvelc.types, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

from enum import IntEnum
import quorvelc
from typing import Any, Iterator, Sequence, overload

class _BoundType(type): ...

class Archetype(metaclass=_BoundType):
    def getArchetype(self) -> Archetype: ...
    def getDefinition(self) -> str: ...
    def getIcon(self) -> int: ...
    def getTypeName(self) -> str: ...
class BoundingBox(metaclass=_BoundType):
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __init__(self) -> None:
        """Constructor"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    maxPos: Vector
    minPos: Vector
class BufferType(IntEnum):
    kAnimation = 0
    kSimulation = 1
    kOutput = 2
class CameraTarget(metaclass=_BoundType):
    distance: float
    easeFactor: float
    epsilon: float
    pitch: float
    position: Vector
    roll: float
    speed: float
    yaw: float
class ClipChannel(metaclass=_BoundType):
    def getCurves(self) -> quorvelc.Curves: ...
class ClipCurve(metaclass=_BoundType):
    def __iter__(self) -> Iterator: ...
class ClipEvent(metaclass=_BoundType):
    @property
    def clip(self) -> Entity: ...
    @property
    def note(self) -> Entity: ...
    @property
    def time(self) -> float: ...
    @property
    def timestamp(self) -> int: ...
    @property
    def type(self) -> NoteEventType: ...
class ClipIntersection(metaclass=_BoundType):
    @property
    def entity(self) -> Entity: ...
    @property
    def index(self) -> int: ...
class ClipTarget(metaclass=_BoundType):
    def getChannels(self) -> quorvelc.ClipChannels: ...
class Color(metaclass=_BoundType):
    def __getitem__(self, arg0: int) -> float:
        """Value at given index"""
    @overload
    def __init__(self, arg0: float, arg1: float, arg2: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float, arg1: float, arg2: float, arg3: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    def __mul__(self, arg0: float) -> Color: ...
    def __repr__(self) -> str:
        """Color representation"""
    def __setitem__(self, arg0: int, arg1: float) -> None:
        """Set a value at given index"""
    a: float
    b: float
    @staticmethod
    def fromHex(arg0: int) -> Color: ...
    @overload
    @staticmethod
    def fromHsv(arg0: ColorHsv) -> Color:
        """Return color from hue, saturation and value"""
    @overload
    @staticmethod
    def fromHsv(arg0: float, arg1: float, arg2: float) -> Color:
        """Return color from hue, saturation and value"""
    g: float
    r: float
    def toHex(self) -> int: ...
    def toHsv(self) -> ColorHsv:
        """Return the hue, saturation and value of this color"""
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class ColorHsv(metaclass=_BoundType):
    def __init__(self, arg0: float, arg1: float, arg2: float) -> None:
        """Construct from values"""
    hue: float
    saturation: float
    value: float
class Coord2D(metaclass=_BoundType):
    def __init__(self, x: int, y: int) -> None:
        """Constructor"""
    x: int
    y: int
class Default(IntEnum):
    kTime = 0
    kScene = 1
    kSimulationClip = 3
    kSimulationTrack = 2
    kAnimationClip = 5
    kAnimationTrack = 4
    kPerspectiveCamera = 7
    kTopCamera = 8
    kLeftCamera = 9
    kFrontCamera = 10
    kInstrument = 6
    kCaptureViewport = 11
class Entity(metaclass=_BoundType):
    def __bool__(self) -> bool: ...
    def __contains__(self, arg0: str) -> bool: ...
    def __eq__(self, arg0: object) -> bool: ...
    def __getitem__(self, arg0: object) -> object: ...
    def __init__(self, arg0: int) -> None: ...
    def __int__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str: ...
    def __setitem__(self, arg0: object, arg1: object) -> None: ...
    def __str__(self) -> str: ...
    def hasProperty(self, arg0: str) -> bool: ...
class Euler(metaclass=_BoundType):
    def __getitem__(self, arg0: int) -> float:
        """Value at given index"""
    @overload
    def __init__(self, arg0: Euler) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float, arg1: float, arg2: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    def __repr__(self) -> str:
        """Object representation"""
    def __setitem__(self, arg0: int, arg1: float) -> None:
        """Set a value at given index"""
    x: float
    y: float
    z: float
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class FBXExportOptions(metaclass=_BoundType):
    def __init__(self) -> None: ...
    endFrame: int
    fps: float
    includeAnimation: bool
    includeMaterials: bool
    includeMeshes: bool
    startFrame: int
    writeEveryFrame: bool
    writeToLayer: bool
class FillStyle(RenderStyle):
    def __init__(self) -> None: ...
class ForceMode(IntEnum):
    kForce = 0
    kImpulse = 1
    kVelocityChange = 2
    kAcceleration = 3
class InstrumentEvent(metaclass=_BoundType):
    @property
    def clip(self) -> Entity: ...
    @property
    def dt(self) -> float: ...
    @property
    def instrument(self) -> Entity: ...
    @property
    def instrumentName(self) -> str: ...
    @property
    def note(self) -> Entity: ...
    @property
    def scene(self) -> Entity: ...
    @property
    def substep(self) -> int: ...
    @property
    def time(self) -> float: ...
    @property
    def timestamp(self) -> int: ...
    @property
    def track(self) -> Entity: ...
    @property
    def type(self) -> NoteEventType: ...
class Keyframe(metaclass=_BoundType):
    @property
    def tanIn(self) -> Tangent: ...
    @property
    def tanOut(self) -> Tangent: ...
    @property
    def time(self) -> float: ...
    @property
    def value(self) -> float: ...
class LightingModel(IntEnum):
    kPhong = 0
    kPBR = 1
    kMatcap = 2
class Matrix(metaclass=_BoundType):
    def __add__(self, arg0: Matrix) -> Matrix:
        """Add a matrix"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    @overload
    def __getitem__(self, arg0: int) -> Vector4:
        """Column at given position"""
    @overload
    def __getitem__(self, arg0: Sequence[Any]) -> float:
        """Value at given col/row"""
    def __iadd__(self, arg0: Matrix) -> Matrix:
        """Add and assign a matrix"""
    def __imul__(self, arg0: float) -> Matrix:  # type: ignore[misc]
        """Multiply with a scalar and assign"""
    @overload
    def __init__(self) -> None:
        """Default constructor"""
    @overload
    def __init__(self, arg0: Matrix) -> None: ...
    def __isub__(self, arg0: Matrix) -> Matrix:
        """Subtract and assign a matrix"""
    def __itruediv__(self, arg0: float) -> Matrix:
        """Divide with a scalar and assign"""
    def __len__(self) -> int:
        """Matrix column count. Returns _."""
    def __matmul__(self, arg0: Matrix) -> Matrix:
        """Multiply with another matrix"""
    @overload
    def __mul__(self, arg0: float) -> Matrix:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: Vector4) -> Vector4:
        """Multiply a point"""
    @overload
    def __mul__(self, arg0: Vector) -> Vector:
        """Multiply a point"""
    @overload
    def __mul__(self, arg0: Matrix) -> Matrix:
        """Multiply with another matrix"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __neg__(self) -> Matrix:
        """Negated matrix"""
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: float) -> Matrix:
        """Multiply a scalar with a matrix"""
    def __rtruediv__(self, arg0: float) -> Matrix:
        """Divide a matrix with a scalar and invert"""
    @overload
    def __setitem__(self, arg0: int, arg1: Vector4) -> None:
        """Set a column at given position"""
    @overload
    def __setitem__(self, arg0: Sequence[Any], arg1: float) -> None:
        """Set a value at given col/row"""
    def __sub__(self, arg0: Matrix) -> Matrix:
        """Subtract a matrix"""
    def __truediv__(self, arg0: float) -> Matrix:
        """Divide with a scalar"""
    def copy(self) -> Matrix:
        """Return copy of self"""
    def flipped_cols(self) -> Matrix:
        """Matrix with flipped cols"""
    def flipped_rows(self) -> Matrix:
        """Matrix with flipped rows"""
    @staticmethod
    def fromAngleAxis(arg0: float, arg1: Vector) -> Matrix: ...
    @staticmethod
    def fromScaling(arg0: Vector) -> Matrix: ...
    @staticmethod
    def fromTranslation(arg0: Vector) -> Matrix: ...
    @staticmethod
    def identityInit() -> Matrix: ...
    def inverted(self) -> Matrix:
        """Inverted matrix"""
    def isOrthogonal(self) -> bool:
        """Is this matrix orthogonal?"""
    def rotation(self) -> Quaternion:
        """Return rotation quaternion of this matrix"""
    def scaling(self) -> Vector:
        """Return scale of this matrix"""
    def translation(self) -> Vector:
        """Return translation of this matrix"""
    def transposed(self) -> Matrix:
        """Transposed matrix"""
    @staticmethod
    def zeroInit() -> Matrix:
        """Construct a zero-filled matrix"""
    def __iter__(self) -> Iterator[Vector4]: ...  # iterated by indexing
class MatrixKey(metaclass=_BoundType):
    @overload
    def __init__(self) -> None:
        """Constructor"""
    @overload
    def __init__(self, time: float, value: Matrix, tanIn: Tangent = ..., tanOut: Tangent = ...) -> None:
        """Constructor"""
    tanIn: Tangent
    tanOut: Tangent
    time: float
    value: Matrix
class MatteStyle(RenderStyle):
    def __init__(self) -> None: ...
    occlude: bool
class Mesh(metaclass=_BoundType):
    def __add__(self, arg0: Mesh) -> Mesh:
        """Add a mesh"""
    def __imul__(self, arg0: Matrix) -> Mesh:
        """Transform with a matrix and assign"""
    def __init__(self) -> None:
        """Constructor"""
    def __mul__(self, arg0: Matrix) -> Mesh:
        """Transform with a matrix"""
    convexIndices: quorvelc.Uints
    convexPlanes: quorvelc.Planes
    convexPolyVerts: quorvelc.Uints
    hard: quorvelc.Bools
    indices: quorvelc.Uints
    vertexChunks: quorvelc.Uints
    vertices: quorvelc.Vectors
class NodePayload(metaclass=_BoundType):
    @property
    def entity(self) -> Entity: ...
    @property
    def propertyName(self) -> str: ...
class NoteEventType(IntEnum):
    kNoteOff = 0
    kNoteOn = 1
    kValueChange = 2
    kInstrumentReset = 3
class Property(metaclass=_BoundType):
    def getEntity(self) -> Entity: ...
    def getName(self) -> str: ...
    def getType(self) -> quorvelc.PropertyType: ...
class Quaternion(metaclass=_BoundType):
    def __add__(self, arg0: Quaternion) -> Quaternion:
        """Add a quaternion"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __iadd__(self, arg0: Quaternion) -> Quaternion:
        """Add and assign a quaternion"""
    def __imul__(self, arg0: float) -> Quaternion:  # type: ignore[misc]
        """Multiply with a scalar and assign"""
    @overload
    def __init__(self) -> None:
        """Default constructor"""
    @overload
    def __init__(self, arg0: Vector, arg1: float) -> None:
        """Construct from a vector and a scalar"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    @overload
    def __init__(self, arg0: Vector) -> None:
        """Construct from a vector"""
    def __isub__(self, arg0: Quaternion) -> Quaternion:
        """Subtract and assign a quaternion"""
    def __itruediv__(self, arg0: float) -> Quaternion:
        """Divide with a scalar and assign"""
    @overload
    def __mul__(self, arg0: float) -> Quaternion:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: Quaternion) -> Quaternion:
        """Multiply with a quaternion"""
    @overload
    def __mul__(self, arg0: Vector) -> Vector:
        """Multiply a point"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __neg__(self) -> Quaternion:
        """Negated quaternion"""
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: float) -> Quaternion:
        """Multiply a scalar with a quaternion"""
    def __rtruediv__(self, arg0: float) -> Quaternion:
        """Divide a quaternion with a scalar and invert"""
    def __sub__(self, arg0: Quaternion) -> Quaternion:
        """Subtract a quaternion"""
    def __truediv__(self, arg0: float) -> Quaternion:
        """Divide with a scalar"""
    def angle(self) -> float:
        """Rotation angle of a unit quaternion"""
    def axis(self) -> Vector:
        """Rotation axis of a unit quaternion"""
    def conjugated(self) -> Quaternion:
        """Conjugated quaternion"""
    def copy(self) -> Quaternion:
        """Return copy of self"""
    def dot(self) -> float:
        """Dot product of the quaternion"""
    @staticmethod
    def fromMatrix(matrix: Matrix) -> Quaternion:
        """Create a quaternion from rotation matrix"""
    @staticmethod
    def identityInit() -> Quaternion:
        """Construct an identity quaternion"""
    def inverted(self) -> Quaternion:
        """Inverted quaternion"""
    def inverted_normalized(self) -> Quaternion:
        """Inverted normalized quaternion"""
    def is_normalized(self) -> bool:
        """Whether the quaternion is normalized"""
    def length(self) -> float:
        """Quaternion length"""
    def normalized(self) -> Quaternion:
        """Normalized quaternion (of unit length)"""
    def reflect_vector(self, vector: Vector) -> Vector:
        """Reflect a vector with a reflection quaternion"""
    @staticmethod
    def reflection(normal: Vector) -> Quaternion:
        """Reflection quaternion"""
    @staticmethod
    def rotation(angle: float, normalized_axis: Vector) -> Quaternion:
        """Rotation quaternion"""
    @staticmethod
    def rotationBetween(normalised_from: Vector, normalized_to: Vector) -> Quaternion:
        """Rotation quaternion"""
    scalar: float
    def to_matrix(self) -> Matrix:
        """Convert to a rotation matrix"""
    def transformVector(self, arg0: Vector) -> Vector: ...
    def transformVectorNormalized(self, arg0: Vector) -> Vector: ...
    def transform_vector(self, vector: Vector) -> Vector:
        """Rotate a vector with a quaternion"""
    def transform_vector_normalized(self, vector: Vector) -> Vector:
        """Rotate a vector with a normalized quaternion"""
    vector: Vector
    @staticmethod
    def zeroInit() -> Quaternion:
        """Construct a zero-initialized quaternion"""
class Rect2D(metaclass=_BoundType):
    @overload
    def __init__(self) -> None:
        """Constructor"""
    @overload
    def __init__(self, topLeft: Any, bottomRight: Any) -> None:
        """Constructor"""
    bottomRight: Any
    def center(self) -> Any: ...
    def contains(self, arg0: Any) -> bool: ...
    def intersects(self, arg0: Rect2D) -> bool: ...
    def size(self) -> Any: ...
    topLeft: Any
class Rect2Di(metaclass=_BoundType):
    bottomRight: Any
    topLeft: Any
class RenderApi(IntEnum):
    kNone = 0
    kDirectX11 = 1
    kVulkan = 3
    kWebGPU = 4
    kOpenGL4 = 5
    kOpenGLES = 6
    kWebGL2 = 7
class RenderEnvironment(IntEnum):
    kConstant = 0
    kGradient = 1
    kEnvironmentMap = 2
class RenderLayer(IntEnum):
    kInside = 0
    kBehind = 1
    kFront = 2
class RenderStyle(metaclass=_BoundType):
    color: Color
    depthOffset: float
    layer: RenderLayer
    thickness: float
class RenderTechnique(IntEnum):
    kShaded = 1
    kLimits = 2
    kWireframe = 4
    kOutline = 8
    kCombinedOutline = 16
    kGhostFrames = 32
    kImmediateFilled = 64
class SelectionState(IntEnum):
    kUnselected = 0
    kLead = 1
    kActive = 2
    kActiveChild = 3
class Sequencer(metaclass=_BoundType):
    def __init__(self, arg0: Entity) -> None: ...
    def update(self, time: float, /) -> quorvelc.ClipEvents: ...
class ShadedStyle(RenderStyle):
    def __init__(self) -> None: ...
    backfaceCulling: bool
    castShadow: bool
    lightingMode: LightingModel
    receiveShadow: bool
class SolverType(IntEnum):
    kNoSimulation = -1
    kPGS = 0
    kTGS = 1
    kODEQuickstep = 2
    kODEDantzig = 3
    kIzabu = 4
    kJolt = 5
    kWBC = 6
class StrokeStyle(RenderStyle):
    def __init__(self) -> None: ...
    combined: bool
class Tangent(metaclass=_BoundType):
    @overload
    def __init__(self) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: TangentType) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: TangentType, arg1: float, arg2: float) -> None:
        """Constructor"""
    @property
    def type(self) -> TangentType: ...
    @property
    def x(self) -> float: ...
    @property
    def y(self) -> float: ...
class TangentPair(metaclass=_BoundType):
    @property
    def tanIn(self) -> Tangent: ...
    @property
    def tanOut(self) -> Tangent: ...
class TangentType(IntEnum):
    kGlobal = 0
    kFixed = 1
    kLinear = 2
    kFlat = 3
    kStep = 4
    kSlow = 5
    kFast = 6
    kSmooth = 7
    kClamped = 8
    kAuto = 9
    kAutoMix = 10
    kAutoEase = 11
    kSine = 12
    kParabolic = 13
    kLog = 14
    kPlateau = 15
    kStepNext = 16
class Vector(metaclass=_BoundType):
    def __add__(self, arg0: Vector) -> Vector:
        """Add a vector"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __getitem__(self, arg0: int) -> float:
        """Value at given index"""
    def __iadd__(self, arg0: Vector) -> Vector:
        """Add and assign a vector"""
    @overload
    def __imul__(self, arg0: float) -> Vector:
        """Multiply with a scalar and assign"""
    @overload
    def __imul__(self, arg0: Vector) -> Vector:
        """Multiply a vector component-wise and assign"""
    @overload
    def __init__(self, arg0: VectorF) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: Vector) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: Euler) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float, arg1: float, arg2: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    def __isub__(self, arg0: Vector) -> Vector:
        """Subtract and assign a vector"""
    @overload
    def __itruediv__(self, arg0: float) -> Vector:
        """Divide with a scalar and assign"""
    @overload
    def __itruediv__(self, arg0: Vector) -> Vector:
        """Divide a vector component-wise and assign"""
    @overload
    def __mul__(self, arg0: float) -> Vector:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: Vector) -> Vector:
        """Multiply a vector component-wise"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __neg__(self) -> Vector: ...
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: float) -> Vector:
        """Multiply a scalar with a vector"""
    def __rtruediv__(self, arg0: float) -> Vector:
        """Divide a vector with a scalar and invert"""
    def __setitem__(self, arg0: int, arg1: float) -> None:
        """Set a value at given index"""
    def __sub__(self, arg0: Vector) -> Vector:
        """Subtract a vector"""
    @overload
    def __truediv__(self, arg0: float) -> Vector:
        """Divide with a scalar"""
    @overload
    def __truediv__(self, arg0: Vector) -> Vector:
        """Divide a vector component-wise"""
    def cross(self, arg0: Vector) -> Vector: ...
    def dot(self, arg0: Vector) -> float: ...
    def length(self) -> float: ...
    def normalized(self) -> Vector: ...
    x: float
    @staticmethod
    def x_axis(length: float = ...) -> Vector:
        """Vector in a direction of X axis (right)"""
    @staticmethod
    def x_scale(scale: float) -> Vector:
        """Scaling vector in a direction of X axis (width)"""
    y: float
    @staticmethod
    def y_axis(length: float = ...) -> Vector:
        """Vector in a direction of Y axis (up)"""
    @staticmethod
    def y_scale(scale: float) -> Vector:
        """Scaling vector in a direction of Y axis (height)"""
    z: float
    @staticmethod
    def z_axis(length: float = ...) -> Vector:
        """Vector in a direction of Z axis (backward)"""
    @staticmethod
    def z_scale(scale: float) -> Vector:
        """Scaling vector in a direction of Z axis (depth)"""
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class Vector2(metaclass=_BoundType):
    def __add__(self, arg0: Vector2) -> Vector2:
        """Add a vector"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __getitem__(self, arg0: int) -> float:
        """Value at given index"""
    def __iadd__(self, arg0: Vector2) -> Vector2:
        """Add and assign a vector"""
    @overload
    def __imul__(self, arg0: float) -> Vector2:
        """Multiply with a scalar and assign"""
    @overload
    def __imul__(self, arg0: Vector2) -> Vector2:
        """Multiply a vector component-wise and assign"""
    @overload
    def __init__(self, arg0: float, arg1: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    def __isub__(self, arg0: Vector2) -> Vector2:
        """Subtract and assign a vector"""
    @overload
    def __itruediv__(self, arg0: float) -> Vector2:
        """Divide with a scalar and assign"""
    @overload
    def __itruediv__(self, arg0: Vector2) -> Vector2:
        """Divide a vector component-wise and assign"""
    @overload
    def __mul__(self, arg0: float) -> Vector2:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: Vector2) -> Vector2:
        """Multiply a vector component-wise"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: float) -> Vector2:
        """Multiply a scalar with a vector"""
    def __rtruediv__(self, arg0: float) -> Vector2:
        """Divide a vector with a scalar and invert"""
    def __setitem__(self, arg0: int, arg1: float) -> None:
        """Set a value at given index"""
    def __sub__(self, arg0: Vector2) -> Vector2:
        """Subtract a vector"""
    @overload
    def __truediv__(self, arg0: float) -> Vector2:
        """Divide with a scalar"""
    @overload
    def __truediv__(self, arg0: Vector2) -> Vector2:
        """Divide a vector component-wise"""
    @staticmethod
    def fromImVec2(arg0: Any) -> Vector2: ...
    def normalized(self) -> Vector2:
        """Normalized vector"""
    x: float
    y: float
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class Vector2f(metaclass=_BoundType):
    def __add__(self, arg0: Vector2f) -> Vector2f:
        """Add a vector"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __getitem__(self, arg0: int) -> float:
        """Value at given index"""
    def __iadd__(self, arg0: Vector2f) -> Vector2f:
        """Add and assign a vector"""
    @overload
    def __imul__(self, arg0: float) -> Vector2f:
        """Multiply with a scalar and assign"""
    @overload
    def __imul__(self, arg0: Vector2f) -> Vector2f:
        """Multiply a vector component-wise and assign"""
    @overload
    def __init__(self, arg0: float, arg1: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    def __isub__(self, arg0: Vector2f) -> Vector2f:
        """Subtract and assign a vector"""
    @overload
    def __itruediv__(self, arg0: float) -> Vector2f:
        """Divide with a scalar and assign"""
    @overload
    def __itruediv__(self, arg0: Vector2f) -> Vector2f:
        """Divide a vector component-wise and assign"""
    @overload
    def __mul__(self, arg0: float) -> Vector2f:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: Vector2f) -> Vector2f:
        """Multiply a vector component-wise"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: float) -> Vector2f:
        """Multiply a scalar with a vector"""
    def __rtruediv__(self, arg0: float) -> Vector2f:
        """Divide a vector with a scalar and invert"""
    def __setitem__(self, arg0: int, arg1: float) -> None:
        """Set a value at given index"""
    def __sub__(self, arg0: Vector2f) -> Vector2f:
        """Subtract a vector"""
    @overload
    def __truediv__(self, arg0: float) -> Vector2f:
        """Divide with a scalar"""
    @overload
    def __truediv__(self, arg0: Vector2f) -> Vector2f:
        """Divide a vector component-wise"""
    x: float
    y: float
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class Vector2i(metaclass=_BoundType):
    def __add__(self, arg0: Vector2i) -> Vector2i:
        """Add a vector"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __getitem__(self, arg0: int) -> int:
        """Value at given index"""
    def __iadd__(self, arg0: Vector2i) -> Vector2i:
        """Add and assign a vector"""
    @overload
    def __imul__(self, arg0: int) -> Vector2i:
        """Multiply with a scalar and assign"""
    @overload
    def __imul__(self, arg0: Vector2i) -> Vector2i:
        """Multiply a vector component-wise and assign"""
    @overload
    def __init__(self, arg0: int) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: int, arg1: int) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    def __isub__(self, arg0: Vector2i) -> Vector2i:
        """Subtract and assign a vector"""
    @overload
    def __itruediv__(self, arg0: int) -> Vector2i: ...
    @overload
    def __itruediv__(self, arg0: Vector2i) -> Vector2i: ...
    @overload
    def __mul__(self, arg0: int) -> Vector2i:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: Vector2i) -> Vector2i:
        """Multiply a vector component-wise"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: int) -> Vector2i:
        """Multiply a scalar with a vector"""
    def __setitem__(self, arg0: int, arg1: int) -> None:
        """Set a value at given index"""
    def __sub__(self, arg0: Vector2i) -> Vector2i:
        """Subtract a vector"""
    @overload
    def __truediv__(self, arg0: int) -> Vector2i: ...
    @overload
    def __truediv__(self, arg0: Vector2i) -> Vector2i: ...
    x: int
    y: int
    def __iter__(self) -> Iterator[int]: ...  # iterated by indexing
class Vector4(metaclass=_BoundType):
    def __add__(self, arg0: Vector4) -> Vector4:
        """Add a vector"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __getitem__(self, arg0: int) -> float:
        """Value at given index"""
    def __iadd__(self, arg0: Vector4) -> Vector4:
        """Add and assign a vector"""
    @overload
    def __imul__(self, arg0: float) -> Vector4:
        """Multiply with a scalar and assign"""
    @overload
    def __imul__(self, arg0: Vector4) -> Vector4:
        """Multiply a vector component-wise and assign"""
    @overload
    def __init__(self, arg0: float, arg1: float, arg2: float, arg3: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    def __isub__(self, arg0: Vector4) -> Vector4:
        """Subtract and assign a vector"""
    @overload
    def __itruediv__(self, arg0: float) -> Vector4:
        """Divide with a scalar and assign"""
    @overload
    def __itruediv__(self, arg0: Vector4) -> Vector4:
        """Divide a vector component-wise and assign"""
    @overload
    def __mul__(self, arg0: float) -> Vector4:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: Vector4) -> Vector4:
        """Multiply a vector component-wise"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: float) -> Vector4:
        """Multiply a scalar with a vector"""
    def __rtruediv__(self, arg0: float) -> Vector4:
        """Divide a vector with a scalar and invert"""
    def __setitem__(self, arg0: int, arg1: float) -> None:
        """Set a value at given index"""
    def __sub__(self, arg0: Vector4) -> Vector4:
        """Subtract a vector"""
    @overload
    def __truediv__(self, arg0: float) -> Vector4:
        """Divide with a scalar"""
    @overload
    def __truediv__(self, arg0: Vector4) -> Vector4:
        """Divide a vector component-wise"""
    w: float
    x: float
    def xyz(self) -> Vector: ...
    y: float
    z: float
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class VectorF(metaclass=_BoundType):
    def __add__(self, arg0: VectorF) -> VectorF:
        """Add a vector"""
    def __eq__(self, arg0: object) -> bool:
        """Equality comparison"""
    def __getitem__(self, arg0: int) -> float:
        """Value at given index"""
    def __iadd__(self, arg0: VectorF) -> VectorF:
        """Add and assign a vector"""
    @overload
    def __imul__(self, arg0: float) -> VectorF:
        """Multiply with a scalar and assign"""
    @overload
    def __imul__(self, arg0: VectorF) -> VectorF:
        """Multiply a vector component-wise and assign"""
    @overload
    def __init__(self, arg0: float, arg1: float, arg2: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: float) -> None:
        """Constructor"""
    @overload
    def __init__(self, arg0: tuple) -> None:
        """Construct from a tuple"""
    @overload
    def __init__(self, arg0: Vector) -> None: ...
    def __isub__(self, arg0: VectorF) -> VectorF:
        """Subtract and assign a vector"""
    @overload
    def __itruediv__(self, arg0: float) -> VectorF:
        """Divide with a scalar and assign"""
    @overload
    def __itruediv__(self, arg0: VectorF) -> VectorF:
        """Divide a vector component-wise and assign"""
    @overload
    def __mul__(self, arg0: float) -> VectorF:
        """Multiply with a scalar"""
    @overload
    def __mul__(self, arg0: VectorF) -> VectorF:
        """Multiply a vector component-wise"""
    def __ne__(self, arg0: object) -> bool:
        """Non-equality comparison"""
    def __repr__(self) -> str:
        """Object representation"""
    def __rmul__(self, arg0: float) -> VectorF:
        """Multiply a scalar with a vector"""
    def __rtruediv__(self, arg0: float) -> VectorF:
        """Divide a vector with a scalar and invert"""
    def __setitem__(self, arg0: int, arg1: float) -> None:
        """Set a value at given index"""
    def __sub__(self, arg0: VectorF) -> VectorF:
        """Subtract a vector"""
    @overload
    def __truediv__(self, arg0: float) -> VectorF:
        """Divide with a scalar"""
    @overload
    def __truediv__(self, arg0: VectorF) -> VectorF:
        """Divide a vector component-wise"""
    x: float
    @staticmethod
    def x_axis(length: float = ...) -> VectorF:
        """Vector in a direction of X axis (right)"""
    @staticmethod
    def x_scale(scale: float) -> VectorF:
        """Scaling vector in a direction of X axis (width)"""
    y: float
    @staticmethod
    def y_axis(length: float = ...) -> VectorF:
        """Vector in a direction of Y axis (up)"""
    @staticmethod
    def y_scale(scale: float) -> VectorF:
        """Scaling vector in a direction of Y axis (height)"""
    z: float
    @staticmethod
    def z_axis(length: float = ...) -> VectorF:
        """Vector in a direction of Z axis (backward)"""
    @staticmethod
    def z_scale(scale: float) -> VectorF:
        """Scaling vector in a direction of Z axis (depth)"""
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class WindowEvent(metaclass=_BoundType):
    def __init__(self) -> None:
        """Constructor"""
    alt: bool
    cameraEntity: Entity
    ctrl: bool
    device: str
    hitDistance: float
    hitEntity: Entity
    hitNormal: Vector
    hitPosition: Vector
    mouseDeltaPosition: Vector2i
    mouseDeltaPosition3d: Vector
    mousePivot3d: Vector
    mousePosition: Vector2i
    mousePosition3d: Vector
    mouseRelativePosition: Vector2i
    mouseRelativePosition3d: Vector
    pressTime: float
    rayDirection: Vector
    rayOrigin: Vector
    releaseTime: float
    shift: bool
    super: bool
    time: float
    type: str
    value: str
    viewportEntity: Entity
    windowEntity: Entity
class WindowResizeEvent(metaclass=_BoundType):
    @property
    def entity(self) -> Entity: ...
    @property
    def height(self) -> int: ...
    @property
    def width(self) -> int: ...
class WireframeStyle(RenderStyle):
    def __init__(self) -> None: ...
    hiddenLines: bool
kAcceleration: ForceMode
kActive: SelectionState
kActiveChild: SelectionState
kAnimation: BufferType
kAnimationClip: Default
kAnimationTrack: Default
kAuto: TangentType
kAutoEase: TangentType
kAutoMix: TangentType
kBehind: RenderLayer
kCaptureViewport: Default
kClamped: TangentType
kCombinedOutline: RenderTechnique
kConstant: RenderEnvironment
kDirectX11: RenderApi
kEnvironmentMap: RenderEnvironment
kFast: TangentType
kFixed: TangentType
kFlat: TangentType
kForce: ForceMode
kFront: RenderLayer
kFrontCamera: Default
kGhostFrames: RenderTechnique
kGlobal: TangentType
kGradient: RenderEnvironment
kImmediateFilled: RenderTechnique
kImpulse: ForceMode
kInside: RenderLayer
kInstrument: Default
kIzabu: SolverType
kJolt: SolverType
kLead: SelectionState
kLeftCamera: Default
kLimits: RenderTechnique
kLinear: TangentType
kLog: TangentType
kMatcap: LightingModel
kNoSimulation: SolverType
kNone: RenderApi
kODEDantzig: SolverType
kODEQuickstep: SolverType
kOpenGL4: RenderApi
kOpenGLES: RenderApi
kOutline: RenderTechnique
kOutput: BufferType
kPBR: LightingModel
kPGS: SolverType
kParabolic: TangentType
kPerspectiveCamera: Default
kPhong: LightingModel
kPlateau: TangentType
kScene: Default
kShaded: RenderTechnique
kSimulation: BufferType
kSimulationClip: Default
kSimulationTrack: Default
kSine: TangentType
kSlow: TangentType
kSmooth: TangentType
kStep: TangentType
kStepNext: TangentType
kTGS: SolverType
kTime: Default
kTopCamera: Default
kUnselected: SelectionState
kVelocityChange: ForceMode
kVulkan: RenderApi
kWBC: SolverType
kWebGL2: RenderApi
kWebGPU: RenderApi
kWireframe: RenderTechnique
