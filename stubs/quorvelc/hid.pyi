"""Type stubs of quorvelc.hid, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

from enum import IntEnum
import quorvelc
import quorvelc.types
from typing import Any, List

class _BoundType(type): ...

Key_0: KeyboardKey
Key_1: KeyboardKey
Key_2: KeyboardKey
Key_3: KeyboardKey
Key_4: KeyboardKey
Key_5: KeyboardKey
Key_6: KeyboardKey
Key_7: KeyboardKey
Key_8: KeyboardKey
Key_9: KeyboardKey
Key_A: KeyboardKey
Key_Apostrophe: KeyboardKey
Key_B: KeyboardKey
Key_Backslash: KeyboardKey
Key_Backspace: KeyboardKey
Key_C: KeyboardKey
Key_Caps_Lock: KeyboardKey
Key_Comma: KeyboardKey
Key_D: KeyboardKey
Key_Delete: KeyboardKey
Key_Down: KeyboardKey
Key_E: KeyboardKey
Key_End: KeyboardKey
Key_Enter: KeyboardKey
Key_Equal: KeyboardKey
Key_Escape: KeyboardKey
Key_F: KeyboardKey
Key_F1: KeyboardKey
Key_F10: KeyboardKey
Key_F11: KeyboardKey
Key_F12: KeyboardKey
Key_F13: KeyboardKey
Key_F14: KeyboardKey
Key_F15: KeyboardKey
Key_F16: KeyboardKey
Key_F17: KeyboardKey
Key_F18: KeyboardKey
Key_F19: KeyboardKey
Key_F2: KeyboardKey
Key_F20: KeyboardKey
Key_F21: KeyboardKey
Key_F22: KeyboardKey
Key_F23: KeyboardKey
Key_F24: KeyboardKey
Key_F25: KeyboardKey
Key_F3: KeyboardKey
Key_F4: KeyboardKey
Key_F5: KeyboardKey
Key_F6: KeyboardKey
Key_F7: KeyboardKey
Key_F8: KeyboardKey
Key_F9: KeyboardKey
Key_G: KeyboardKey
Key_Grave_Accent: KeyboardKey
Key_H: KeyboardKey
Key_Home: KeyboardKey
Key_I: KeyboardKey
Key_Insert: KeyboardKey
Key_J: KeyboardKey
Key_K: KeyboardKey
Key_Kp_0: KeyboardKey
Key_Kp_1: KeyboardKey
Key_Kp_2: KeyboardKey
Key_Kp_3: KeyboardKey
Key_Kp_4: KeyboardKey
Key_Kp_5: KeyboardKey
Key_Kp_6: KeyboardKey
Key_Kp_7: KeyboardKey
Key_Kp_8: KeyboardKey
Key_Kp_9: KeyboardKey
Key_Kp_Add: KeyboardKey
Key_Kp_Decimal: KeyboardKey
Key_Kp_Divide: KeyboardKey
Key_Kp_Enter: KeyboardKey
Key_Kp_Equal: KeyboardKey
Key_Kp_Multiply: KeyboardKey
Key_Kp_Subtract: KeyboardKey
Key_L: KeyboardKey
Key_Last: KeyboardKey
Key_Left: KeyboardKey
Key_Left_Alt: KeyboardKey
Key_Left_Bracket: KeyboardKey
Key_Left_Control: KeyboardKey
Key_Left_Shift: KeyboardKey
Key_Left_Super: KeyboardKey
Key_M: KeyboardKey
Key_Menu: KeyboardKey
Key_Minus: KeyboardKey
Key_N: KeyboardKey
Key_None: KeyboardKey
Key_Num_Lock: KeyboardKey
Key_O: KeyboardKey
Key_P: KeyboardKey
Key_Page_Down: KeyboardKey
Key_Page_Up: KeyboardKey
Key_Pause: KeyboardKey
Key_Period: KeyboardKey
Key_Print_Screen: KeyboardKey
Key_Q: KeyboardKey
Key_R: KeyboardKey
Key_Right: KeyboardKey
Key_Right_Alt: KeyboardKey
Key_Right_Bracket: KeyboardKey
Key_Right_Control: KeyboardKey
Key_Right_Shift: KeyboardKey
Key_Right_Super: KeyboardKey
Key_S: KeyboardKey
Key_Scroll_Lock: KeyboardKey
Key_Semicolon: KeyboardKey
Key_Slash: KeyboardKey
Key_Space: KeyboardKey
Key_T: KeyboardKey
Key_Tab: KeyboardKey
Key_U: KeyboardKey
Key_Unknown: KeyboardKey
Key_Up: KeyboardKey
Key_V: KeyboardKey
Key_W: KeyboardKey
Key_World_1: KeyboardKey
Key_World_2: KeyboardKey
Key_X: KeyboardKey
Key_Y: KeyboardKey
Key_Z: KeyboardKey
class KeyboardCharEvent(metaclass=_BoundType):
    def __init__(self) -> None:
        """Constructor"""
    codepoint: int
class KeyboardKey(IntEnum):
    Key_None = 0
    Key_Space = 1
    Key_Apostrophe = 2
    Key_Comma = 3
    Key_Minus = 4
    Key_Period = 5
    Key_Slash = 6
    Key_0 = 7
    Key_1 = 8
    Key_2 = 9
    Key_3 = 10
    Key_4 = 11
    Key_5 = 12
    Key_6 = 13
    Key_7 = 14
    Key_8 = 15
    Key_9 = 16
    Key_Semicolon = 17
    Key_Equal = 18
    Key_A = 19
    Key_B = 20
    Key_C = 21
    Key_D = 22
    Key_E = 23
    Key_F = 24
    Key_G = 25
    Key_H = 26
    Key_I = 27
    Key_J = 28
    Key_K = 29
    Key_L = 30
    Key_M = 31
    Key_N = 32
    Key_O = 33
    Key_P = 34
    Key_Q = 35
    Key_R = 36
    Key_S = 37
    Key_T = 38
    Key_U = 39
    Key_V = 40
    Key_W = 41
    Key_X = 42
    Key_Y = 43
    Key_Z = 44
    Key_Left_Bracket = 45
    Key_Backslash = 46
    Key_Right_Bracket = 47
    Key_Grave_Accent = 48
    Key_World_1 = 49
    Key_World_2 = 50
    Key_Escape = 51
    Key_Enter = 52
    Key_Tab = 53
    Key_Backspace = 54
    Key_Insert = 55
    Key_Delete = 56
    Key_Right = 57
    Key_Left = 58
    Key_Down = 59
    Key_Up = 60
    Key_Page_Up = 61
    Key_Page_Down = 62
    Key_Home = 63
    Key_End = 64
    Key_Caps_Lock = 65
    Key_Scroll_Lock = 66
    Key_Num_Lock = 67
    Key_Print_Screen = 68
    Key_Pause = 69
    Key_F1 = 70
    Key_F2 = 71
    Key_F3 = 72
    Key_F4 = 73
    Key_F5 = 74
    Key_F6 = 75
    Key_F7 = 76
    Key_F8 = 77
    Key_F9 = 78
    Key_F10 = 79
    Key_F11 = 80
    Key_F12 = 81
    Key_F13 = 82
    Key_F14 = 83
    Key_F15 = 84
    Key_F16 = 85
    Key_F17 = 86
    Key_F18 = 87
    Key_F19 = 88
    Key_F20 = 89
    Key_F21 = 90
    Key_F22 = 91
    Key_F23 = 92
    Key_F24 = 93
    Key_F25 = 94
    Key_Kp_0 = 95
    Key_Kp_1 = 96
    Key_Kp_2 = 97
    Key_Kp_3 = 98
    Key_Kp_4 = 99
    Key_Kp_5 = 100
    Key_Kp_6 = 101
    Key_Kp_7 = 102
    Key_Kp_8 = 103
    Key_Kp_9 = 104
    Key_Kp_Decimal = 105
    Key_Kp_Divide = 106
    Key_Kp_Multiply = 107
    Key_Kp_Subtract = 108
    Key_Kp_Add = 109
    Key_Kp_Enter = 110
    Key_Kp_Equal = 111
    Key_Left_Shift = 112
    Key_Left_Control = 113
    Key_Left_Alt = 114
    Key_Left_Super = 115
    Key_Right_Shift = 116
    Key_Right_Control = 117
    Key_Right_Alt = 118
    Key_Right_Super = 119
    Key_Menu = 120
    Key_Unknown = 121
    Key_Last = 122
class KeyboardKeyEvent(metaclass=_BoundType):
    def __init__(self) -> None:
        """Constructor"""
    key: KeyboardKey
    modifiers: int
LeftButton: MouseButton
MiddleButton: MouseButton
class MouseButton(IntEnum):
    NoButton = 1
    LeftButton = 2
    MiddleButton = 4
    RightButton = 8
    ScrollUpButton = 16
    ScrollDownButton = 32
class MouseButtonEvent(metaclass=_BoundType):
    def __init__(self) -> None:
        """Constructor"""
    button: MouseButton
    modifiers: int
    position: quorvelc.types.Vector2i
class MouseMoveEvent(metaclass=_BoundType):
    def __init__(self) -> None:
        """Constructor"""
    delta: quorvelc.types.Vector2i
    modifiers: int
    position: quorvelc.types.Vector2i
class MouseScrollEvent(metaclass=_BoundType):
    def __init__(self) -> None:
        """Constructor"""
    offset: quorvelc.types.Vector2f
NoButton: MouseButton
RightButton: MouseButton
ScrollDownButton: MouseButton
ScrollUpButton: MouseButton
def mouseRaycast() -> quorvelc.RaycastHit: ...
def onKeyboardChar(event: KeyboardCharEvent, /) -> None: ...
def onKeyboardPressed(event: KeyboardKeyEvent, /) -> None: ...
def onKeyboardReleased(event: KeyboardKeyEvent, /) -> None: ...
def onKeyboardRepeated(event: KeyboardKeyEvent, /) -> None: ...
def onMouseMoved(event: MouseMoveEvent, /) -> None: ...
def onMousePressed(event: MouseButtonEvent, /) -> None: ...
def onMouseReleased(event: MouseButtonEvent, /) -> None: ...
def onMouseScrolled(event: MouseScrollEvent, /) -> None: ...
def rectangleOverlap(corner: Any, oppositeCorner: Any, viewport: quorvelc.types.Entity = ...) -> List[quorvelc.types.Entity]:
    """Return each entity touching what is seen through a rectangle

    The rectangle spans `corner` to `oppositeCorner` of `viewport`, in
    screen positions like those of `qv.render.worldToViewport`, defaulting
    to the focused viewport. Entities whose shapes overlap the volume are
    included, not only those entirely within it."""
