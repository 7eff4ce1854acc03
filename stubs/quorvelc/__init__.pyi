"""Type stubs of quorvelc, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

from . import animation as animation
from . import archetypes as archetypes
from . import components as components
from . import fn as fn
from . import geometry as geometry
from . import handlers as handlers
from . import hid as hid
from . import host as host
from . import https as https
from . import imgui_ext as imgui_ext
from . import instrument as instrument
from . import io as io
from . import layout as layout
from . import logging as logging
from . import math as math
from . import physics as physics
from . import properties as properties
from . import registry as registry
from . import render as render
from . import resources as resources
from . import scene as scene
from . import types as types
from . import ui as ui
from . import widgets as widgets
from enum import Enum
from enum import IntEnum
import os
from typing import Any, Iterable, Iterator, List, Tuple, overload

class _BoundType(type): ...

class Archetype(IntEnum):
    kNone = 0
    kAny = 9223372036854775807
    kSolver = 1
    kGroup = 2
    kMarker = 4
    kCharacter = 16
    kCluster = 262144
    kCluster2 = 262144
    kEnvironment = 8
    kCollisionGroup = 32
    kPinConstraint = 64
    kDistanceConstraint = 128
    kFixedConstraint = 256
    kEndEffector = 512
    kPiece = 2048
    kNote = 4096
    kAnyClip = 24576
    kAnyTrack = 98304
    kAnimationClip = 8192
    kSimulationClip = 16384
    kAnimationTrack = 32768
    kSimulationTrack = 65536
    kCamera = 8388608
    kInstrument = 131072
    kViewport = 16777216
    kWindow = 33554432
    kGravityStiffness = 67108864
    kGravityRestore = 134217728
    kGravityBlend = 268435456
    kGravityPin = 536870912
    kGravityMask = 1073741824
    kGravityForce = 2147483648
    kGravityAttach = 4294967296
    kGravityOverride = 8589934592
    kGravityModule = 17112760320
    kCitizen = 524288
    kJoint = 1048576
    kExternal = 2097152
    kGlobalTime = 4194304
    kRigidBody = 2052
    kDagEntity = 2052
    kBuffered = 3028
    kSet = 122899
class Axis(IntEnum):
    kX = 0
    kY = 1
    kZ = 2
class Behaviour(IntEnum):
    kInherit = 0
    kKinematic = 2
    kDynamic = 3
    kMixed = 4
class Bools(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: bool) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Bools:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> bool: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Bools) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: bool) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Bools) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: bool) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: bool) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Bools) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: bool) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> bool:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> bool:
        """Remove and return the item at index ``i``"""
    def remove(self, x: bool) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class ClipChannels(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the map is nonempty"""
    @overload
    def __contains__(self, arg0: str) -> bool: ...
    @overload
    def __contains__(self, arg0: object) -> bool: ...
    def __delitem__(self, arg0: str) -> None: ...
    def __getitem__(self, arg0: str) -> Any: ...
    def __init__(self) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __setitem__(self, arg0: str, arg1: Any) -> None: ...
    def items(self) -> Any[str, Any]: ...
    def keys(self) -> Any[str]: ...
    def values(self) -> Any[Any]: ...
class ClipEvents(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    @overload
    def __getitem__(self, s: slice) -> ClipEvents:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> Any: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: ClipEvents) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    @overload
    def __setitem__(self, arg0: int, arg1: Any) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: ClipEvents) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: Any) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    @overload
    def extend(self, L: ClipEvents) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: Any) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> Any:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> Any:
        """Remove and return the item at index ``i``"""
class ClipTargets(metaclass=_BoundType):
    def __bool__(self) -> bool: ...
    def __contains__(self, arg0: types.Entity) -> bool: ...
    def __delitem__(self, arg0: types.Entity) -> None: ...
    def __getitem__(self, arg0: types.Entity) -> Any: ...
    def __init__(self) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __setitem__(self, arg0: types.Entity, arg1: Any) -> None: ...
    def items(self) -> list: ...
    def keys(self) -> List[types.Entity]: ...
class Colors(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: types.Color) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Colors:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> types.Color: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Colors) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    @overload
    def __setitem__(self, arg0: int, arg1: types.Color) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Colors) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: types.Color) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: types.Color) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Colors) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: types.Color) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> types.Color:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> types.Color:
        """Remove and return the item at index ``i``"""
    def remove(self, x: types.Color) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class ContextState(IntEnum):
    kIdle = 0
    kInitialising = 1
    kHandlingEvent = 2
    kRendering = 4
    kExecutingScript = 8
    kEvaluating = 16
    kSimulating = 32
    kExiting = 64
class Curves(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the map is nonempty"""
    @overload
    def __contains__(self, arg0: int) -> bool: ...
    @overload
    def __contains__(self, arg0: object) -> bool: ...
    def __delitem__(self, arg0: int) -> None: ...
    def __getitem__(self, arg0: int) -> Any: ...
    def __init__(self) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __setitem__(self, arg0: int, arg1: Any) -> None: ...
    def items(self) -> Any[int, Any]: ...
    def keys(self) -> Any[int]: ...
    def values(self) -> Any[Any]: ...
class Edges(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: Tuple[int, int]) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Edges:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> Tuple[int, int]: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Edges) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    @overload
    def __setitem__(self, arg0: int, arg1: Tuple[int, int]) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Edges) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: Tuple[int, int]) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: Tuple[int, int]) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Edges) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: Tuple[int, int]) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> Tuple[int, int]:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> Tuple[int, int]:
        """Remove and return the item at index ``i``"""
    def remove(self, x: Tuple[int, int]) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
Entities = list
class Enums(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: int) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Enums:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> int: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Enums) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: int) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Enums) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: int) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: int) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Enums) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: int) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> int:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> int:
        """Remove and return the item at index ``i``"""
    def remove(self, x: int) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class EvaluatorHint(IntEnum):
    kOff = 0
    kHost = 1
    kQuorvel = 2
class GeometryType(IntEnum):
    kBox = 0
    kSphere = 1
    kCapsule = 2
    kCylinder = 3
    kConvexHull = 4
    kMesh = 4
    kPlane = 5
    kTaperedCapsule = 6
    kCSphere = 7
class GraphType(IntEnum):
    kSceneGraph = 0
    kDependencyGraph = 1
class Indices(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: int) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Indices:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> int: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Indices) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: int) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Indices) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: int) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: int) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Indices) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: int) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> int:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> int:
        """Remove and return the item at index ``i``"""
    def remove(self, x: int) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class Integers(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: int) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Integers:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> int: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Integers) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: int) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Integers) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: int) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: int) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Integers) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: int) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> int:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> int:
        """Remove and return the item at index ``i``"""
    def remove(self, x: int) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class MembersDirty(IntEnum):
    kNone = 0
    kBuffer = 1
    kUiOutliner = 2
    kUiProperties = 4
    kAll = 2147483647
class Mode(IntEnum):
    kNoMode = 0
    kBuildMode = 1
    kAnimateMode = 8
    kPerformanceMode = 32
    kPlaybackMode = 64
    kAnyMode = 4294967295
    kShapeMode = 1
    kLimitMode = 1
    kConstraintMode = 1
    kSceneScaleMode = 1
    kPoseMode = 8
    kLiveMode = 8
class Motion(Enum):
    kInherit = -1
    kLocked = 0
    kLimited = 1
    kFree = 2
class Paths(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: os.PathLike) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Paths:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> os.PathLike: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Paths) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: os.PathLike) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Paths) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: os.PathLike) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: os.PathLike) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Paths) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: os.PathLike) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> os.PathLike:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> os.PathLike:
        """Remove and return the item at index ``i``"""
    def remove(self, x: os.PathLike) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class Planes(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: types.Vector4) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Planes:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> types.Vector4: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Planes) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    @overload
    def __setitem__(self, arg0: int, arg1: types.Vector4) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Planes) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: types.Vector4) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: types.Vector4) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Planes) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: types.Vector4) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> types.Vector4:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> types.Vector4:
        """Remove and return the item at index ``i``"""
    def remove(self, x: types.Vector4) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class Properties(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: Any) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Properties:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> Any: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Properties) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: Any) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Properties) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: Any) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: Any) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Properties) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: Any) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> Any:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> Any:
        """Remove and return the item at index ``i``"""
    def remove(self, x: Any) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class PropertyType(IntEnum):
    kBoolean = 0
    kInteger = 1
    kScalar = 2
    kEnum = 4
    kField = 14
    kColor = 5
    kString = 6
    kLinear = 7
    kLinear3 = 8
    kAngular = 9
    kAngular3 = 10
    kScalar3 = 3
    kMatrix4 = 11
    kMesh = 12
    kEntity = 16
    kReference = 17
    kTime = 13
    kAuto = 18
class QvArchetypeBases(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: Any) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> QvArchetypeBases:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> Any: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: QvArchetypeBases) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: Any) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: QvArchetypeBases) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: Any) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: Any) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: QvArchetypeBases) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: Any) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> Any:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> Any:
        """Remove and return the item at index ``i``"""
    def remove(self, x: Any) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class QvKeyframes(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: Any) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> QvKeyframes:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> Any: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: QvKeyframes) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    @overload
    def __setitem__(self, arg0: int, arg1: Any) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: QvKeyframes) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: Any) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: Any) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: QvKeyframes) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: Any) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> Any:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> Any:
        """Remove and return the item at index ``i``"""
    def remove(self, x: Any) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class RaycastHit(metaclass=_BoundType):
    @property
    def distance(self) -> float: ...
    @property
    def entity(self) -> types.Entity: ...
    @property
    def normal(self) -> types.Vector: ...
    @property
    def position(self) -> types.Vector: ...
    @property
    def relativePosition(self) -> types.Vector: ...
class SampleState(IntEnum):
    kInitialised = 0
    kActive = 1
    kInactive = 2
    kCopied = 3
class Status(IntEnum):
    kSuccess = 0
    kFailure = 1
    kInvalid = 2
    kDisabled = 3
    kUninitialised = 4
    kIgnored = 5
    kSceneError = 6
    kClean = 8
class Strings(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: str) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Strings:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> str: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Strings) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: str) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Strings) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: str) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: str) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Strings) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: str) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> str:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> str:
        """Remove and return the item at index ``i``"""
    def remove(self, x: str) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class SymmetryAxis(IntEnum):
    kWorldX = 0
    kWorldY = 1
    kWorldZ = 2
    kOriginX = 3
    kOriginY = 4
    kOriginZ = 5
    kSymmetryAxisLast = 6
class UiChange(IntEnum):
    Selection = 0
    Time = 1
    Physics = 2
    State = 3
    Execution = 4
    Mode = 5
    Undo = 6
    Topology = 7
    RemovedUnremoved = 8
class Uints(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: int) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Uints:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> int: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Uints) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    def __repr__(self) -> str:
        """Return the canonical string representation of this list."""
    @overload
    def __setitem__(self, arg0: int, arg1: int) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Uints) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: int) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: int) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Uints) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: int) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> int:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> int:
        """Remove and return the item at index ``i``"""
    def remove(self, x: int) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
class Vectors(metaclass=_BoundType):
    def __bool__(self) -> bool:
        """Check whether the list is nonempty"""
    def __contains__(self, x: types.Vector) -> bool:
        """Return true the container contains ``x``"""
    @overload
    def __delitem__(self, arg0: int) -> None:
        """Delete the list elements at index ``i``"""
    @overload
    def __delitem__(self, arg0: slice) -> None:
        """Delete list elements using a slice object"""
    def __eq__(self, arg0: object) -> bool: ...
    @overload
    def __getitem__(self, s: slice) -> Vectors:
        """Retrieve list elements using a slice object"""
    @overload
    def __getitem__(self, arg0: int) -> types.Vector: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, arg0: Vectors) -> None:
        """Copy constructor"""
    @overload
    def __init__(self, arg0: Iterable) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def __ne__(self, arg0: object) -> bool: ...
    @overload
    def __setitem__(self, arg0: int, arg1: types.Vector) -> None: ...
    @overload
    def __setitem__(self, arg0: slice, arg1: Vectors) -> None:
        """Assign list elements using a slice object"""
    def append(self, x: types.Vector) -> None:
        """Add an item to the end of the list"""
    def clear(self) -> None:
        """Clear the contents"""
    def count(self, x: types.Vector) -> int:
        """Return the number of times ``x`` appears in the list"""
    @overload
    def extend(self, L: Vectors) -> None:
        """Extend the list by appending all the items in the given list"""
    @overload
    def extend(self, L: Iterable) -> None:
        """Extend the list by appending all the items in the given list"""
    def insert(self, i: int, x: types.Vector) -> None:
        """Insert an item at a given position."""
    @overload
    def pop(self) -> types.Vector:
        """Remove and return the last item"""
    @overload
    def pop(self, i: int) -> types.Vector:
        """Remove and return the item at index ``i``"""
    def remove(self, x: types.Vector) -> None:
        """Remove the first item from the list whose value is x. It is an error if there is no such item."""
__version__: str
def context() -> Any: ...
def getMode() -> Mode: ...
def getTick() -> int: ...
def install() -> bool: ...
def installed() -> bool: ...
def isNavigating() -> bool: ...
kActive: SampleState
kAll: MembersDirty
kAngular: PropertyType
kAngular3: PropertyType
kAnimateMode: Mode
kAnimationClip: Archetype
kAnimationTrack: Archetype
kAny: Archetype
kAnyClip: Archetype
kAnyMode: Mode
kAnyTrack: Archetype
kAuto: PropertyType
kBoolean: PropertyType
kBox: GeometryType
kBuffer: MembersDirty
kBuffered: Archetype
kBuildMode: Mode
kCSphere: GeometryType
kCamera: Archetype
kCapsule: GeometryType
kCharacter: Archetype
kCitizen: Archetype
kClean: Status
kCluster: Archetype
kCollisionGroup: Archetype
kColor: PropertyType
kConstraintMode: Mode
kConvexHull: GeometryType
kCopied: SampleState
kCylinder: GeometryType
kDependencyGraph: GraphType
kDisabled: Status
kDistanceConstraint: Archetype
kDynamic: Behaviour
kEndEffector: Archetype
kEntity: PropertyType
kEnum: PropertyType
kEnvironment: Archetype
kEvaluating: ContextState
kExecutingScript: ContextState
kExiting: ContextState
kExternal: Archetype
kFailure: Status
kField: PropertyType
kFixedConstraint: Archetype
kGlobalTime: Archetype
kGravityAttach: Archetype
kGravityBlend: Archetype
kGravityForce: Archetype
kGravityMask: Archetype
kGravityModule: Archetype
kGravityOverride: Archetype
kGravityPin: Archetype
kGravityRestore: Archetype
kGravityStiffness: Archetype
kGroup: Archetype
kHandlingEvent: ContextState
kHost: EvaluatorHint
kIdle: ContextState
kIgnored: Status
kInactive: SampleState
kInherit: Behaviour
kInitialised: SampleState
kInitialising: ContextState
kInstrument: Archetype
kInteger: PropertyType
kInvalid: Status
kJoint: Archetype
kKinematic: Behaviour
kLimitMode: Mode
kLinear: PropertyType
kLinear3: PropertyType
kLiveMode: Mode
kMarker: Archetype
kMatrix4: PropertyType
kMesh: PropertyType
kMixed: Behaviour
kNoMode: Mode
kNone: Archetype
kNote: Archetype
kOff: EvaluatorHint
kOriginX: SymmetryAxis
kOriginY: SymmetryAxis
kOriginZ: SymmetryAxis
kPerformanceMode: Mode
kPiece: Archetype
kPinConstraint: Archetype
kPlane: GeometryType
kPlaybackMode: Mode
kPoseMode: Mode
kQuorvel: EvaluatorHint
kReference: PropertyType
kRendering: ContextState
kRigidBody: Archetype
kScalar: PropertyType
kScalar3: PropertyType
kSceneError: Status
kSceneGraph: GraphType
kSceneScaleMode: Mode
kSet: Archetype
kShapeMode: Mode
kSimulating: ContextState
kSimulationClip: Archetype
kSimulationTrack: Archetype
kSolver: Archetype
kSphere: GeometryType
kString: PropertyType
kSuccess: Status
kSymmetryAxisLast: SymmetryAxis
kTaperedCapsule: GeometryType
kTime: PropertyType
kUiOutliner: MembersDirty
kUiProperties: MembersDirty
kUninitialised: Status
kViewport: Archetype
kWindow: Archetype
kWorldX: SymmetryAxis
kWorldY: SymmetryAxis
kWorldZ: SymmetryAxis
kX: Axis
kY: Axis
kZ: Axis
def manipulatorEnter() -> Status: ...
def manipulatorExit() -> Status: ...
def nextFrame() -> Status: ...
def quit(returnCode: int = ...) -> None:
    """Destroy Quorvel and quit the containing process"""
def setContextState(state: ContextState, /) -> Status: ...
def setMode(mode: Mode, /) -> None: ...
def tick() -> None: ...
def uninstall() -> bool: ...
def unsetContextState(state: ContextState, /) -> Status: ...
def upAxis() -> str: ...
