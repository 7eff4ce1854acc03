"""Type stubs of quorvelc.logging, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

from enum import IntEnum
import quorvelc

class LogLevel(IntEnum):
    kTrace = 0
    kDebug = 1
    kInfo = 2
    kWarning = 3
    kError = 4
    kCritical = 5
    kOff = 6
class LogName(IntEnum):
    kDefault = 0
    kScene = 1
    kSolver = 2
    kMarker = 3
    kEvaluation = 4
    kDG = 5
    kProperties = 6
    kManipulatorSystem = 7
    kPhysicsSystem = 8
    kHost = 9
    kPython = 10
    kAnimSystem = 11
def critical(arg0: object) -> None: ...
def debug(arg0: object) -> None: ...
def error(arg0: object) -> None: ...
def getLevel(logger: object) -> object: ...
def info(arg0: object) -> None: ...
kAnimSystem: LogName
kCritical: LogLevel
kDG: LogName
kDebug: LogLevel
kDefault: LogName
kError: LogLevel
kEvaluation: LogName
kHost: LogName
kInfo: LogLevel
kManipulatorSystem: LogName
kMarker: LogName
kOff: LogLevel
kPhysicsSystem: LogName
kProperties: LogName
kPython: LogName
kScene: LogName
kSolver: LogName
kTrace: LogLevel
kWarning: LogLevel
def log(level: object, logger: object, message: object) -> None: ...
def setLevel(level: object) -> quorvelc.Status: ...
def setLevelName(level: object, logger: object) -> quorvelc.Status: ...
def trace(arg0: object) -> None: ...
def warning(arg0: object) -> None: ...
