"""Type stubs of quorvelc.components, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

from enum import IntEnum
import quorvelc
import quorvelc.types

class _BoundType(type): ...

class ApplicationStateComponent(metaclass=_BoundType):
    @property
    def currentFrame(self) -> int: ...
    @property
    def currentTime(self) -> float: ...
    @property
    def deltaTime(self) -> float: ...
    @property
    def dpiScale(self) -> float: ...
    @property
    def endFrame(self) -> int: ...
    @property
    def globalScale(self) -> float: ...
    @property
    def isAhead(self) -> bool: ...
    @property
    def isBusy(self) -> bool: ...
    @property
    def isExiting(self) -> bool: ...
    @property
    def isNavigating(self) -> bool: ...
    @property
    def isPlaying(self) -> bool: ...
    isRecording: bool
    @property
    def isScrubbing(self) -> bool: ...
    kIgnore: int
    kLoop: int
    kPingPong: int
    kReturn: int
    kStop: int
    @property
    def maxFrame(self) -> int: ...
    @property
    def minFrame(self) -> int: ...
    playbackMode: int
    @property
    def playbackRate(self) -> int: ...
    @property
    def previousTime(self) -> float: ...
    @property
    def refreshRate(self) -> int: ...
    @property
    def simulationRate(self) -> int: ...
    @property
    def startFrame(self) -> int: ...
    @property
    def tick(self) -> int: ...
    @property
    def timeHasPassed(self) -> bool: ...
class Context(metaclass=_BoundType):
    @property
    def evaluatorHint(self) -> quorvelc.EvaluatorHint: ...
    @property
    def isPlugin(self) -> bool: ...
    @property
    def state(self) -> int: ...
class CurrentFile(metaclass=_BoundType):
    hasUnsavedChanges: bool
    path: str
class LinearUnit(metaclass=_BoundType):
    centimetersPerUnit: float
    label: str
class LiveManipulator(metaclass=_BoundType):
    airDensity: float
    angularDamping: float
    contactDamping: float
    contactStiffness: float
    damping: float
    ignoreContacts: bool
    ignoreLimits: bool
    includeFields: bool
    includePins: bool
    isScrubbing: bool
    keyframeOnRelease: bool
    linearDamping: float
    stiffness: float
    timeScale: float
    transferOnRelease: bool
class Manipulator(metaclass=_BoundType):
    active: bool
    drawLimits: bool
    @property
    def hovered(self) -> quorvelc.types.Entity: ...
    @property
    def solverEntity(self) -> quorvelc.types.Entity: ...
class RenderStateComponent(metaclass=_BoundType):
    api: quorvelc.types.RenderApi
    depthOffset: float
    @property
    def windowHeight(self) -> int: ...
    @property
    def windowWidth(self) -> int: ...
class Selection(metaclass=_BoundType):
    @property
    def lead(self) -> quorvelc.types.Entity: ...
    @property
    def pressed(self) -> quorvelc.types.Entity: ...
    @property
    def previous(self) -> quorvelc.types.Entity: ...
class Symmetry(metaclass=_BoundType):
    axis: quorvelc.SymmetryAxis
    @property
    def bbox(self) -> object: ...
    @property
    def center(self) -> object: ...
    enabled: bool
    radius: float
    @property
    def source(self) -> object: ...
class TextureAtlas(metaclass=_BoundType):
    @property
    def cellSize(self) -> quorvelc.types.Vector2f: ...
    @property
    def handle(self) -> int: ...
    @property
    def padding(self) -> quorvelc.types.Vector2f: ...
    @property
    def size(self) -> quorvelc.types.Vector2f: ...
class Textures(metaclass=_BoundType):
    @property
    def Icon1x(self) -> TextureAtlas: ...
    @property
    def Icon2x(self) -> TextureAtlas: ...
class TrackComponent(metaclass=_BoundType):
    class LoopMode(IntEnum):
        kNone = 0
        kRepeat = 1
        kPingPong = 2
        kHold = 3
    index: int
    instrument: quorvelc.types.Entity
    kHold: LoopMode
    kNone: LoopMode
    kPingPong: LoopMode
    kRepeat: LoopMode
    kinematic: bool
    loopMode: int
    monitor: bool
    muted: bool
    record: bool
    soloed: bool
    uiHeight: int
class UIState(metaclass=_BoundType):
    focusedPanel: str
    hoveredPanel: str
    isWindowMaximised: bool
    kCaption: int
    kClose: int
    kMaximise: int
    kMinimise: int
    kNone: int
    windowCaptionHeight: float
    windowCaptionLeft: float
    windowCaptionRight: float
    windowControlHovered: int
class UiInvalidation(metaclass=_BoundType):
    def bump(self, arg0: object) -> None: ...
    @property
    def execution(self) -> int: ...
    def get(self, arg0: object) -> int: ...
    @property
    def mode(self) -> int: ...
    @property
    def physics(self) -> int: ...
    @property
    def removedUnremoved(self) -> int: ...
    @property
    def selection(self) -> int: ...
    @property
    def state(self) -> int: ...
    @property
    def time(self) -> int: ...
    @property
    def topology(self) -> int: ...
    @property
    def undo(self) -> int: ...
