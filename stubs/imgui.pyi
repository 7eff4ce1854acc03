"""Type stubs of imgui, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""

from enum import IntEnum
from typing import Any, Iterator, Optional, Sequence, Tuple, overload

class _BoundType(type): ...

def AcceptDragDropPayload_PyId(type: str, flags: int = ...) -> Optional[Payload_PyId]: ...
def AlignTextToFramePadding() -> None:
    """vertically align upcoming text baseline to FramePadding.y so that it will align properly to regularly framed items (call if you have text on a line before a framed item)"""
def ArrowButton(str_id: str, dir: int) -> bool:
    """square button with an arrow shape"""
class BackendFlags_(IntEnum):
    ImGuiBackendFlags_None = 0
    ImGuiBackendFlags_HasGamepad = 1
    ImGuiBackendFlags_HasMouseCursors = 2
    ImGuiBackendFlags_HasSetMousePos = 4
    ImGuiBackendFlags_RendererHasVtxOffset = 8
def Begin(name: str, p_open: Optional[bool] = ..., flags: int = ...) -> Tuple[bool, Optional[bool]]: ...
@overload
def BeginChild(str_id: str, size: ImVec2 = ..., child_flags: int = ..., window_flags: int = ...) -> bool: ...
@overload
def BeginChild(id_: int, size: ImVec2 = ..., child_flags: int = ..., window_flags: int = ...) -> bool: ...
def BeginCombo(label: str, preview_value: str, flags: int = ...) -> bool: ...
def BeginDisabled(disabled: bool = ...) -> None: ...
def BeginDragDropSource(flags: int = ...) -> bool:
    """call after submitting an item which may be dragged. when this return true, you can call SetDragDropPayload() + EndDragDropSource()"""
def BeginDragDropTarget() -> bool:
    """call after submitting an item that may receive a payload. If this returns true, you can call AcceptDragDropPayload() + EndDragDropTarget()"""
def BeginGroup() -> None:
    """lock horizontal starting position"""
def BeginListBox(label: str, size: ImVec2 = ...) -> bool:
    """open a framed scrolling region"""
def BeginMainMenuBar() -> bool:
    """create and append to a full screen menu-bar."""
def BeginMenu(label: str, enabled: bool = ...) -> bool:
    """create a sub-menu entry. only call EndMenu() if this returns true!"""
def BeginMenuBar() -> bool:
    """append to menu-bar of current window (requires ImGuiWindowFlags_MenuBar flag set on parent window)."""
def BeginPopup(str_id: str, flags: int = ...) -> bool:
    """return true if the popup is open, and you can start outputting to it."""
def BeginPopupContextItem(str_id: Optional[str] = ..., popup_flags: int = ...) -> bool:
    """open+begin popup when clicked on last item. Use str_id==NULL to associate the popup to previous item. If you want to use that on a non-interactive item such as Text() you need to pass in an explicit ID here. read comments in .cpp!"""
def BeginPopupContextVoid(str_id: Optional[str] = ..., popup_flags: int = ...) -> bool:
    """open+begin popup when clicked in void (where there are no windows)."""
def BeginPopupContextWindow(str_id: Optional[str] = ..., popup_flags: int = ...) -> bool:
    """open+begin popup when clicked on current window."""
def BeginPopupModal(name: str, p_open: Optional[bool] = ..., flags: int = ...) -> Tuple[bool, Optional[bool]]:
    """return true if the modal is open, and you can start outputting to it."""
def BeginTabBar(str_id: str, flags: int = ...) -> bool:
    """create and append into a TabBar"""
def BeginTabItem(label: str, p_open: Optional[bool] = ..., flags: int = ...) -> Tuple[bool, Optional[bool]]:
    """create a Tab. Returns true if the Tab is selected."""
def BeginTable(str_id: str, columns: int, flags: int = ..., outer_size: ImVec2 = ..., inner_width: float = ...) -> bool: ...
def BeginTooltip() -> None:
    """begin/append a tooltip window. to create full-featured tooltip (with any kind of items)."""
def Bullet() -> None:
    """draw a small circle + keep the cursor on the same line. advance cursor x position by GetTreeNodeToLabelSpacing(), same distance that TreeNode() uses"""
def BulletText(fmt: str) -> None:
    """shortcut for Bullet()+Text()"""
def Button(label: str, size: ImVec2 = ...) -> bool:
    """button"""
class ButtonFlags_(IntEnum):
    ImGuiButtonFlags_None = 0
    ImGuiButtonFlags_MouseButtonLeft = 1
    ImGuiButtonFlags_MouseButtonRight = 2
    ImGuiButtonFlags_MouseButtonMiddle = 4
    ImGuiButtonFlags_MouseButtonMask_ = 7
def CalcItemWidth() -> float:
    """width of item given pushed settings and current cursor position. NOT necessarily the width of last item unlike most 'Item' functions."""
def CalcTextSize(text: str, text_end: Optional[str] = ..., hide_text_after_double_hash: bool = ..., wrap_width: float = ...) -> ImVec2:
    """Text Utilities"""
def Checkbox(label: str, v: bool) -> Tuple[bool, bool]: ...
def CheckboxFlags(label: str, flags: int, flags_value: int) -> Tuple[bool, int]: ...
class ChildFlags_(IntEnum):
    ImGuiChildFlags_None = 0
    ImGuiChildFlags_Borders = 1
    ImGuiChildFlags_AlwaysUseWindowPadding = 2
    ImGuiChildFlags_NavFlattened = 256
def CloseCurrentPopup() -> None:
    """manually close the popup we have begin-ed into."""
class Col_(IntEnum):
    ImGuiCol_Text = 0
    ImGuiCol_TextDisabled = 1
    ImGuiCol_WindowBg = 2
    ImGuiCol_ChildBg = 3
    ImGuiCol_PopupBg = 4
    ImGuiCol_Border = 5
    ImGuiCol_BorderShadow = 6
    ImGuiCol_FrameBg = 7
    ImGuiCol_FrameBgHovered = 8
    ImGuiCol_FrameBgActive = 9
    ImGuiCol_TitleBg = 10
    ImGuiCol_TitleBgActive = 11
    ImGuiCol_TitleBgCollapsed = 12
    ImGuiCol_MenuBarBg = 13
    ImGuiCol_ScrollbarBg = 14
    ImGuiCol_ScrollbarGrab = 15
    ImGuiCol_ScrollbarGrabHovered = 16
    ImGuiCol_ScrollbarGrabActive = 17
    ImGuiCol_CheckMark = 18
    ImGuiCol_SliderGrab = 19
    ImGuiCol_SliderGrabActive = 20
    ImGuiCol_Button = 21
    ImGuiCol_ButtonHovered = 22
    ImGuiCol_ButtonActive = 23
    ImGuiCol_Header = 24
    ImGuiCol_HeaderHovered = 25
    ImGuiCol_HeaderActive = 26
    ImGuiCol_Separator = 27
    ImGuiCol_SeparatorHovered = 28
    ImGuiCol_SeparatorActive = 29
    ImGuiCol_ResizeGrip = 30
    ImGuiCol_ResizeGripHovered = 31
    ImGuiCol_ResizeGripActive = 32
    ImGuiCol_TabHovered = 34
    ImGuiCol_Tab = 33
    ImGuiCol_TabSelected = 35
    ImGuiCol_TabDimmed = 36
    ImGuiCol_TabDimmedSelected = 37
    ImGuiCol_PlotLines = 38
    ImGuiCol_PlotLinesHovered = 39
    ImGuiCol_PlotHistogram = 40
    ImGuiCol_PlotHistogramHovered = 41
    ImGuiCol_TableHeaderBg = 42
    ImGuiCol_TableBorderStrong = 43
    ImGuiCol_TableBorderLight = 44
    ImGuiCol_TableRowBg = 45
    ImGuiCol_TableRowBgAlt = 46
    ImGuiCol_TextSelectedBg = 47
    ImGuiCol_DragDropTarget = 48
    ImGuiCol_NavHighlight = 49
    ImGuiCol_NavWindowingHighlight = 50
    ImGuiCol_NavWindowingDimBg = 51
    ImGuiCol_ModalWindowDimBg = 52
    ImGuiCol_COUNT = 53
@overload
def CollapsingHeader(label: str, p_visible: bool, flags: int = ...) -> Tuple[bool, bool]:
    """when 'p_visible != NULL': if '*p_visible==true' display an additional small close button on upper right of the header which will set the bool to false when clicked, if '*p_visible==false' don't display the header."""
@overload
def CollapsingHeader(label: str, flags: int = ...) -> bool:
    """if returning 'true' the header is open. doesn't indent nor push on ID stack. user doesn't have to call TreePop()."""
def ColorButton(desc_id: str, col: ImVec4, flags: int = ..., size: ImVec2 = ...) -> bool:
    """display a color square/button, hover for details, return true when pressed."""
def ColorConvertFloat4ToU32(in_: ImVec4) -> int: ...
def ColorConvertHsvToRgb(h: float, s: float, v: float, out_r: float, out_g: float, out_b: float) -> Tuple[float, float, float]: ...
def ColorConvertRgbToHsv(r: float, g: float, b: float, out_h: float, out_s: float, out_v: float) -> Tuple[float, float, float]: ...
def ColorConvertU32ToFloat4(in_: int) -> ImVec4: ...
def ColorEdit3(label: str, col: Sequence[float], flags: int = ...) -> Tuple[bool, list]: ...
def ColorEdit4(label: str, col: Sequence[float], flags: int = ...) -> Tuple[bool, list]: ...
class ColorEditFlags_(IntEnum):
    ImGuiColorEditFlags_None = 0
    ImGuiColorEditFlags_NoAlpha = 2
    ImGuiColorEditFlags_NoPicker = 4
    ImGuiColorEditFlags_NoOptions = 8
    ImGuiColorEditFlags_NoSmallPreview = 16
    ImGuiColorEditFlags_NoInputs = 32
    ImGuiColorEditFlags_NoTooltip = 64
    ImGuiColorEditFlags_NoLabel = 128
    ImGuiColorEditFlags_NoSidePreview = 256
    ImGuiColorEditFlags_NoDragDrop = 512
    ImGuiColorEditFlags_NoBorder = 1024
    ImGuiColorEditFlags_AlphaBar = 65536
    ImGuiColorEditFlags_AlphaPreview = 131072
    ImGuiColorEditFlags_AlphaPreviewHalf = 262144
    ImGuiColorEditFlags_HDR = 524288
    ImGuiColorEditFlags_DisplayRGB = 1048576
    ImGuiColorEditFlags_DisplayHSV = 2097152
    ImGuiColorEditFlags_DisplayHex = 4194304
    ImGuiColorEditFlags_Uint8 = 8388608
    ImGuiColorEditFlags_Float = 16777216
    ImGuiColorEditFlags_PickerHueBar = 33554432
    ImGuiColorEditFlags_PickerHueWheel = 67108864
    ImGuiColorEditFlags_InputRGB = 134217728
    ImGuiColorEditFlags_InputHSV = 268435456
    ImGuiColorEditFlags_DefaultOptions_ = 177209344
    ImGuiColorEditFlags_DisplayMask_ = 7340032
    ImGuiColorEditFlags_DataTypeMask_ = 25165824
    ImGuiColorEditFlags_PickerMask_ = 100663296
    ImGuiColorEditFlags_InputMask_ = 402653184
def ColorPicker3(label: str, col: Sequence[float], flags: int = ...) -> Tuple[bool, list]: ...
def ColorPicker4(label: str, col: Sequence[float], flags: int = ..., ref_col: Optional[Sequence[float]] = ...) -> Tuple[bool, list]: ...
def Columns(count: int = ..., id_: Optional[str] = ..., borders: bool = ...) -> None: ...
@overload
def Combo(label: str, current_item: int, items: Any, popup_max_height_in_items: int = ...) -> Tuple[bool, int]: ...
@overload
def Combo(label: str, current_item: int, items_separated_by_zeros: str, popup_max_height_in_items: int = ...) -> Tuple[bool, int]:
    """Separate items with \\0 within a string, end item-list with \\0\\0. e.g. "One\\0Two\\0Three\\0\""""
class ComboFlags_(IntEnum):
    ImGuiComboFlags_None = 0
    ImGuiComboFlags_PopupAlignLeft = 1
    ImGuiComboFlags_HeightSmall = 2
    ImGuiComboFlags_HeightRegular = 4
    ImGuiComboFlags_HeightLarge = 8
    ImGuiComboFlags_HeightLargest = 16
    ImGuiComboFlags_NoArrowButton = 32
    ImGuiComboFlags_NoPreview = 64
    ImGuiComboFlags_HeightMask_ = 30
class Cond_(IntEnum):
    ImGuiCond_None = 0
    ImGuiCond_Always = 1
    ImGuiCond_Once = 2
    ImGuiCond_FirstUseEver = 4
    ImGuiCond_Appearing = 8
class ConfigFlags_(IntEnum):
    ImGuiConfigFlags_None = 0
    ImGuiConfigFlags_NavEnableKeyboard = 1
    ImGuiConfigFlags_NavEnableGamepad = 2
    ImGuiConfigFlags_NoMouse = 16
    ImGuiConfigFlags_NoMouseCursorChange = 32
    ImGuiConfigFlags_IsSRGB = 1048576
    ImGuiConfigFlags_IsTouchScreen = 2097152
def CreateContext(shared_font_atlas: object = ...) -> None: ...
class DataType_(IntEnum):
    ImGuiDataType_S8 = 0
    ImGuiDataType_U8 = 1
    ImGuiDataType_S16 = 2
    ImGuiDataType_U16 = 3
    ImGuiDataType_S32 = 4
    ImGuiDataType_U32 = 5
    ImGuiDataType_S64 = 6
    ImGuiDataType_U64 = 7
    ImGuiDataType_Float = 8
    ImGuiDataType_Double = 9
    ImGuiDataType_COUNT = 10
def DebugCheckVersionAndDataLayout(version_str: str, sz_io: int, sz_style: int, sz_vec2: int, sz_vec4: int, sz_drawvert: int, sz_drawidx: int) -> bool: ...
def DebugStartItemPicker() -> None: ...
def DestroyContext(ctx: None = ...) -> None: ...
class Dir(IntEnum):
    ImGuiDir_None = -1
    ImGuiDir_Left = 0
    ImGuiDir_Right = 1
    ImGuiDir_Up = 2
    ImGuiDir_Down = 3
    ImGuiDir_COUNT = 4
class DragDropFlags_(IntEnum):
    ImGuiDragDropFlags_None = 0
    ImGuiDragDropFlags_SourceNoPreviewTooltip = 1
    ImGuiDragDropFlags_SourceNoDisableHover = 2
    ImGuiDragDropFlags_SourceNoHoldToOpenOthers = 4
    ImGuiDragDropFlags_SourceAllowNullID = 8
    ImGuiDragDropFlags_SourceExtern = 16
    ImGuiDragDropFlags_AcceptBeforeDelivery = 1024
    ImGuiDragDropFlags_AcceptNoDrawDefaultRect = 2048
    ImGuiDragDropFlags_AcceptNoPreviewTooltip = 4096
    ImGuiDragDropFlags_AcceptPeekOnly = 3072
def DragFloat(label: str, v: float, v_speed: float = ..., v_min: float = ..., v_max: float = ..., format: str = ..., flags: int = ...) -> Tuple[bool, float]:
    """If v_min >= v_max we have no bound"""
def DragFloat2(label: str, v: Sequence[float], v_speed: float = ..., v_min: float = ..., v_max: float = ..., format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def DragFloat3(label: str, v: Sequence[float], v_speed: float = ..., v_min: float = ..., v_max: float = ..., format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def DragFloat4(label: str, v: Sequence[float], v_speed: float = ..., v_min: float = ..., v_max: float = ..., format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def DragFloatRange2(label: str, v_current_min: float, v_current_max: float, v_speed: float = ..., v_min: float = ..., v_max: float = ..., format: str = ..., format_max: Optional[str] = ..., flags: int = ...) -> Tuple[bool, float, float]: ...
def DragInt(label: str, v: int, v_speed: float = ..., v_min: int = ..., v_max: int = ..., format: str = ..., flags: int = ...) -> Tuple[bool, int]:
    """If v_min >= v_max we have no bound"""
def DragInt2(label: str, v: Sequence[int], v_speed: float = ..., v_min: int = ..., v_max: int = ..., format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def DragInt3(label: str, v: Sequence[int], v_speed: float = ..., v_min: int = ..., v_max: int = ..., format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def DragInt4(label: str, v: Sequence[int], v_speed: float = ..., v_min: int = ..., v_max: int = ..., format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def DragIntRange2(label: str, v_current_min: int, v_current_max: int, v_speed: float = ..., v_min: int = ..., v_max: int = ..., format: str = ..., format_max: Optional[str] = ..., flags: int = ...) -> Tuple[bool, int, int]: ...
def DragScalar(label: str, data_type: int, p_data: Any, v_speed: float = ..., p_min: Optional[Any] = ..., p_max: Optional[Any] = ..., format: Optional[str] = ..., flags: int = ...) -> bool: ...
def DragScalarN(label: str, data_type: int, p_data: Any, components: int, v_speed: float = ..., p_min: Optional[Any] = ..., p_max: Optional[Any] = ..., format: Optional[str] = ..., flags: int = ...) -> bool: ...
def Dummy(size: ImVec2) -> None:
    """add a dummy item of given size. unlike InvisibleButton(), Dummy() won't take the mouse click or be navigable into."""
def End() -> None: ...
def EndChild() -> None: ...
def EndCombo() -> None:
    """only call EndCombo() if BeginCombo() returns true!"""
def EndDisabled() -> None: ...
def EndDragDropSource() -> None:
    """only call EndDragDropSource() if BeginDragDropSource() returns true!"""
def EndDragDropTarget() -> None:
    """only call EndDragDropTarget() if BeginDragDropTarget() returns true!"""
def EndFrame() -> None:
    """ends the Dear ImGui frame. automatically called by Render(). If you don't need to render data (skipping rendering) you may call EndFrame() without Render()... but you'll have wasted CPU already! If you don't need to render, better to not create any windows and not call NewFrame() at all!"""
def EndGroup() -> None:
    """unlock horizontal starting position + capture the whole group bounding box into one "item" (so you can use IsItemHovered() or layout primitives such as SameLine() on whole group, etc.)"""
def EndListBox() -> None:
    """only call EndListBox() if BeginListBox() returned true!"""
def EndMainMenuBar() -> None:
    """only call EndMainMenuBar() if BeginMainMenuBar() returns true!"""
def EndMenu() -> None:
    """only call EndMenu() if BeginMenu() returns true!"""
def EndMenuBar() -> None:
    """only call EndMenuBar() if BeginMenuBar() returns true!"""
def EndPopup() -> None:
    """only call EndPopup() if BeginPopupXXX() returns true!"""
def EndTabBar() -> None:
    """only call EndTabBar() if BeginTabBar() returns true!"""
def EndTabItem() -> None:
    """only call EndTabItem() if BeginTabItem() returns true!"""
def EndTable() -> None:
    """only call EndTable() if BeginTable() returns true!"""
def EndTooltip() -> None: ...
FLT_MAX: float
FLT_MIN: float
class FocusedFlags_(IntEnum):
    ImGuiFocusedFlags_None = 0
    ImGuiFocusedFlags_ChildWindows = 1
    ImGuiFocusedFlags_RootWindow = 2
    ImGuiFocusedFlags_AnyWindow = 4
    ImGuiFocusedFlags_NoPopupHierarchy = 8
    ImGuiFocusedFlags_RootAndChildWindows = 3
def GetBackgroundDrawList() -> ImDrawList:
    """this draw list will be the first rendering one. Useful to quickly draw shapes/text behind dear imgui contents."""
def GetClipboardText() -> Optional[str]: ...
@overload
def GetColorU32(idx: int, alpha_mul: float = ...) -> int:
    """retrieve given style color with style alpha applied and optional extra alpha multiplier, packed as a 32-bit value suitable for ImDrawList"""
@overload
def GetColorU32(col: ImVec4) -> int:
    """retrieve given color with style alpha applied, packed as a 32-bit value suitable for ImDrawList"""
@overload
def GetColorU32(col: int, alpha_mul: float = ...) -> int:
    """retrieve given color with style alpha applied, packed as a 32-bit value suitable for ImDrawList"""
def GetColumnIndex() -> int:
    """get current column index"""
def GetColumnOffset(column_index: int = ...) -> float:
    """get position of column line (in pixels, from the left side of the contents region). pass -1 to use current column, otherwise 0..GetColumnsCount() inclusive. column 0 is typically 0.0f"""
def GetColumnWidth(column_index: int = ...) -> float:
    """get column width (in pixels). pass -1 to use current column"""
def GetColumnsCount() -> int: ...
def GetContentRegionAvail() -> ImVec2:
    """== GetContentRegionMax() - GetCursorPos()"""
def GetCurrentContext() -> None: ...
def GetCursorPos() -> ImVec2:
    """cursor position in window coordinates (relative to window position)"""
def GetCursorPosX() -> float:
    """(some functions are using window-relative coordinates, such as: GetCursorPos, GetCursorStartPos, GetContentRegionMax, GetWindowContentRegion* etc."""
def GetCursorPosY() -> float:
    """other functions such as GetCursorScreenPos or everything in ImDrawList::"""
def GetCursorScreenPos() -> ImVec2:
    """cursor position in absolute coordinates (useful to work with ImDrawList API). generally top-left == GetMainViewport()->Pos == (0,0) in single viewport mode, and bottom-right == GetMainViewport()->Pos+Size == io.DisplaySize in single-viewport mode."""
def GetCursorStartPos() -> ImVec2:
    """initial cursor position in window coordinates"""
def GetDragDropPayload_PyId() -> Optional[Payload_PyId]: ...
def GetDrawData() -> ImDrawData:
    """valid after Render() and until the next call to NewFrame(). this is what you have to render."""
def GetDrawListSharedData() -> object:
    """you may use this when creating your own ImDrawList instances."""
def GetFont() -> ImFont:
    """get current font"""
def GetFontSize() -> float:
    """get current font size (= height in pixels) of current font with current scale applied"""
def GetFontTexUvWhitePixel() -> ImVec2:
    """get UV coordinate for a while pixel, useful to draw custom shapes via the ImDrawList API"""
def GetForegroundDrawList() -> ImDrawList:
    """this draw list will be the last rendered one. Useful to quickly draw shapes/text over dear imgui contents."""
def GetFrameCount() -> int:
    """get global imgui frame count. incremented by 1 every frame."""
def GetFrameHeight() -> float:
    """~ FontSize + style.FramePadding.y * 2"""
def GetFrameHeightWithSpacing() -> float:
    """~ FontSize + style.FramePadding.y * 2 + style.ItemSpacing.y (distance in pixels between 2 consecutive lines of framed widgets)"""
@overload
def GetID(str_id: str) -> int:
    """calculate unique ID (hash of whole ID stack + given parameter). e.g. if you want to query into ImGuiStorage yourself"""
@overload
def GetID(str_id_begin: str, str_id_end: str) -> int: ...
@overload
def GetID(ptr_id: Any) -> int: ...
@overload
def GetID(int_id: int) -> int: ...
def GetIO() -> Any:
    """access the IO structure (mouse/keyboard/gamepad inputs, time, various configuration options/flags)"""
def GetItemID() -> int: ...
def GetItemRectMax() -> ImVec2:
    """get lower-right bounding rectangle of the last item (screen space)"""
def GetItemRectMin() -> ImVec2:
    """get upper-left bounding rectangle of the last item (screen space)"""
def GetItemRectSize() -> ImVec2:
    """get size of last item"""
def GetKeyIndex(imgui_key: int) -> int:
    """map ImGuiKey_* values into user's key index. == io.KeyMap[key]"""
def GetKeyPressedAmount(key_index: int, repeat_delay: float, rate: float) -> int:
    """uses provided repeat rate/delay. return a count, most often 0 or 1 but might be >1 if RepeatRate is small enough that DeltaTime > RepeatRate"""
def GetMainViewport() -> Viewport:
    """return primary/default viewport. This can never be NULL."""
def GetMouseClickedCount(button: int) -> int:
    """return the number of successive mouse-clicks at the time where a click happen (otherwise 0)."""
def GetMouseCursor() -> int:
    """get desired cursor type, reset in ImGui::NewFrame(), this is updated during the frame. valid before Render(). If you use software rendering by setting io.MouseDrawCursor ImGui will render those for you"""
def GetMouseDragDelta(button: int = ..., lock_threshold: float = ...) -> ImVec2:
    """return the delta from the initial clicking position while the mouse button is pressed or was just released. This is locked and return 0.0 until the mouse moves past a distance threshold at least once (if lock_threshold < -1.0, uses io.MouseDraggingThreshold)"""
def GetMousePos() -> ImVec2:
    """shortcut to ImGui::GetIO().MousePos provided by user, to be consistent with other calls"""
def GetMousePosOnOpeningCurrentPopup() -> ImVec2:
    """retrieve mouse position at the time of opening popup we have BeginPopup() into (helper to avoid user backing that value themselves)"""
def GetScrollMaxX() -> float:
    """get maximum scrolling amount ~~ ContentSize.x - WindowSize.x - DecorationsSize.x"""
def GetScrollMaxY() -> float:
    """get maximum scrolling amount ~~ ContentSize.y - WindowSize.y - DecorationsSize.y"""
def GetScrollX() -> float:
    """get scrolling amount [0 .. GetScrollMaxX()]"""
def GetScrollY() -> float:
    """get scrolling amount [0 .. GetScrollMaxY()]"""
def GetStateStorage() -> Any: ...
def GetStyle() -> Any:
    """access the Style structure (colors, sizes). Always use PushStyleCol(), PushStyleVar() to modify style mid-frame!"""
def GetStyleColorName(idx: int) -> str:
    """get a string corresponding to the enum value (for display, saving, etc.)."""
def GetStyleColorVec4(idx: int) -> ImVec4:
    """retrieve style color as stored in ImGuiStyle structure. use to feed back into PushStyleColor(), otherwise use GetColorU32() to get style color with style alpha baked in."""
def GetTextLineHeight() -> float:
    """~ FontSize"""
def GetTextLineHeightWithSpacing() -> float:
    """~ FontSize + style.ItemSpacing.y (distance in pixels between 2 consecutive lines of text)"""
def GetTime() -> float:
    """get global imgui time. incremented by io.DeltaTime every frame."""
def GetTreeNodeToLabelSpacing() -> float:
    """horizontal distance preceding label when using TreeNode*() or Bullet() == (g.FontSize + style.FramePadding.x*2) for a regular unframed TreeNode"""
def GetVersion() -> str:
    """get the compiled version string e.g. "1.80 WIP" (essentially the value for IMGUI_VERSION from the compiled version of imgui.cpp)"""
def GetWindowDrawList() -> ImDrawList:
    """get draw list associated to the current window, to append your own drawing primitives"""
def GetWindowHeight() -> float:
    """get current window height (shortcut for GetWindowSize().y)"""
def GetWindowPos() -> ImVec2:
    """get current window position in screen space (useful if you want to do your own drawing via the DrawList API)"""
def GetWindowSize() -> ImVec2:
    """get current window size"""
def GetWindowWidth() -> float:
    """get current window width (shortcut for GetWindowSize().x)"""
class HoveredFlags_(IntEnum):
    ImGuiHoveredFlags_None = 0
    ImGuiHoveredFlags_ChildWindows = 1
    ImGuiHoveredFlags_RootWindow = 2
    ImGuiHoveredFlags_AnyWindow = 4
    ImGuiHoveredFlags_NoPopupHierarchy = 8
    ImGuiHoveredFlags_AllowWhenBlockedByPopup = 32
    ImGuiHoveredFlags_AllowWhenBlockedByActiveItem = 128
    ImGuiHoveredFlags_AllowWhenDisabled = 512
    ImGuiHoveredFlags_AllowWhenOverlapped = 256
    ImGuiHoveredFlags_RectOnly = 416
    ImGuiHoveredFlags_RootAndChildWindows = 3
class IO(metaclass=_BoundType):
    def AddFocusEvent(self, focused: bool) -> None:
        """Notifies Dear ImGui when hosting platform windows lose or gain input focus"""
    def AddInputCharacter(self, c: int) -> None:
        """Queue new character input"""
    def AddInputCharacterUTF16(self, c: int) -> None:
        """Queue new character input from an UTF-16 character, it can be a surrogate"""
    def AddInputCharactersUTF8(self, str: str) -> None:
        """Queue new characters input from an UTF-8 string"""
    AppFocusLost: bool
    BackendFlags: int
    BackendLanguageUserData: Any
    @property
    def BackendPlatformName(self) -> Optional[str]: ...
    BackendPlatformUserData: Any
    @property
    def BackendRendererName(self) -> Optional[str]: ...
    BackendRendererUserData: Any
    def ClearInputKeys(self) -> None:
        """[Internal] Release all keys"""
    ConfigDragClickToInputText: bool
    ConfigFlags: int
    ConfigInputTextCursorBlink: bool
    ConfigMacOSXBehaviors: bool
    ConfigMemoryCompactTimer: float
    ConfigWindowsMoveFromTitleBarOnly: bool
    ConfigWindowsResizeFromEdges: bool
    DeltaTime: float
    DisplayFramebufferScale: ImVec2
    DisplaySize: ImVec2
    FontAllowUserScaling: bool
    FontDefault: ImFont
    @property
    def Fonts(self) -> ImFontAtlas: ...
    Framerate: float
    IniSavingRate: float
    InputQueueCharacters: ImVector_ImDrawIdx
    InputQueueSurrogate: int
    KeyAlt: bool
    KeyCtrl: bool
    KeyMap: Any
    KeyMods: int
    KeyRepeatDelay: float
    KeyRepeatRate: float
    KeyShift: bool
    KeySuper: bool
    KeysDown: Any
    MetricsActiveWindows: int
    MetricsRenderIndices: int
    MetricsRenderVertices: int
    MetricsRenderWindows: int
    MouseClicked: Any
    MouseClickedCount: Any
    MouseClickedLastCount: Any
    MouseClickedTime: Any
    MouseDelta: ImVec2
    MouseDoubleClickMaxDist: float
    MouseDoubleClickTime: float
    MouseDoubleClicked: Any
    MouseDown: Any
    MouseDownDuration: Any
    MouseDownDurationPrev: Any
    MouseDownOwned: Any
    MouseDownOwnedUnlessPopupClose: Any
    MouseDragMaxDistanceSqr: Any
    MouseDragThreshold: float
    MouseDrawCursor: bool
    MousePos: ImVec2
    MousePosPrev: ImVec2
    MouseReleased: Any
    MouseWheel: float
    MouseWheelH: float
    NavActive: bool
    NavVisible: bool
    PenPressure: float
    UserData: Any
    WantCaptureKeyboard: bool
    WantCaptureMouse: bool
    WantCaptureMouseUnlessPopupClose: bool
    WantSaveIniSettings: bool
    WantSetMousePos: bool
    WantTextInput: bool
    def __init__(self) -> None: ...
class ImColor(metaclass=_BoundType):
    @staticmethod
    def HSV(h: float, s: float, v: float, a: float = ...) -> ImColor:
        """(private API)"""
    def SetHSV(self, h: float, s: float, v: float, a: float = ...) -> None:
        """(private API)"""
    Value: ImVec4
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, r: float, g: float, b: float, a: float = ...) -> None: ...
    @overload
    def __init__(self, col: ImVec4) -> None: ...
    @overload
    def __init__(self, r: int, g: int, b: int, a: int = ...) -> None: ...  # type: ignore[misc]
    @overload
    def __init__(self, rgba: int) -> None: ...
class ImDrawChannel(metaclass=_BoundType):
    _CmdBuffer: ImVector_ImDrawCmd
    _IdxBuffer: ImVector_ImDrawIdx
    def __init__(self, arg0: ImVector_ImDrawCmd, arg1: ImVector_ImDrawIdx) -> None: ...
class ImDrawCmd(metaclass=_BoundType):
    ClipRect: ImVec4
    ElemCount: int
    def GetTexID(self) -> int:
        """(private API)"""
    IdxOffset: int
    UserCallbackData: Any
    VtxOffset: int
    def __init__(self) -> None:
        """Also ensure our padding fields are zeroed"""
class ImDrawCmdHeader(metaclass=_BoundType):
    ClipRect: ImVec4
    VtxOffset: int
    def __init__(self, arg0: ImVec4, arg1: int) -> None: ...
class ImDrawData(metaclass=_BoundType):
    def Clear(self) -> None:
        """(private API)

         The ImDrawList are owned by ImGuiContext!"""
    @property
    def CmdLists(self) -> ImVector_ImDrawList_ptr: ...
    @property
    def CmdListsCount(self) -> int: ...
    def DeIndexAllBuffers(self) -> None:
        """Helper to convert all buffers from indexed to non-indexed, in case you cannot render indexed. Note: this is slow and most likely a waste of resources. Always prefer indexed rendering!"""
    DisplayPos: ImVec2
    DisplaySize: ImVec2
    FramebufferScale: ImVec2
    def ScaleClipRects(self, fb_scale: ImVec2) -> None:
        """Helper to scale the ClipRect field of each ImDrawCmd. Use if your final output buffer is at a different scale than Dear ImGui expects, or if there is a difference between your window resolution and framebuffer resolution."""
    TotalIdxCount: int
    TotalVtxCount: int
    Valid: bool
    def __init__(self) -> None:
        """Functions"""
class ImDrawFlags_(IntEnum):
    ImDrawFlags_None = 0
    ImDrawFlags_Closed = 1
    ImDrawFlags_RoundCornersTopLeft = 16
    ImDrawFlags_RoundCornersTopRight = 32
    ImDrawFlags_RoundCornersBottomLeft = 64
    ImDrawFlags_RoundCornersBottomRight = 128
    ImDrawFlags_RoundCornersNone = 256
    ImDrawFlags_RoundCornersTop = 48
    ImDrawFlags_RoundCornersBottom = 192
    ImDrawFlags_RoundCornersLeft = 80
    ImDrawFlags_RoundCornersRight = 160
    ImDrawFlags_RoundCornersAll = 240
    ImDrawFlags_RoundCornersDefault_ = 240
    ImDrawFlags_RoundCornersMask_ = 496
ImDrawFlags_Closed: ImDrawFlags_
ImDrawFlags_None: ImDrawFlags_
ImDrawFlags_RoundCornersAll: ImDrawFlags_
ImDrawFlags_RoundCornersBottom: ImDrawFlags_
ImDrawFlags_RoundCornersBottomLeft: ImDrawFlags_
ImDrawFlags_RoundCornersBottomRight: ImDrawFlags_
ImDrawFlags_RoundCornersLeft: ImDrawFlags_
ImDrawFlags_RoundCornersMask_: ImDrawFlags_
ImDrawFlags_RoundCornersNone: ImDrawFlags_
ImDrawFlags_RoundCornersRight: ImDrawFlags_
ImDrawFlags_RoundCornersTop: ImDrawFlags_
ImDrawFlags_RoundCornersTopLeft: ImDrawFlags_
ImDrawFlags_RoundCornersTopRight: ImDrawFlags_
class ImDrawList(metaclass=_BoundType):
    def AddBezierCubic(self, p1: ImVec2, p2: ImVec2, p3: ImVec2, p4: ImVec2, col: int, thickness: float, num_segments: int = ...) -> None:
        """Cubic Bezier (4 control points)"""
    def AddBezierQuadratic(self, p1: ImVec2, p2: ImVec2, p3: ImVec2, col: int, thickness: float, num_segments: int = ...) -> None:
        """Quadratic Bezier (3 control points)"""
    def AddCircle(self, center: ImVec2, radius: float, col: int, num_segments: int = ..., thickness: float = ...) -> None: ...
    def AddCircleFilled(self, center: ImVec2, radius: float, col: int, num_segments: int = ...) -> None: ...
    def AddConvexPolyFilled(self, arg0: tuple, arg1: int, arg2: int) -> None: ...
    def AddDrawCmd(self) -> None:
        """This is useful if you need to forcefully create a new draw call (to allow for dependent rendering / blending). Otherwise primitives are merged into the same draw-call as much as possible"""
    def AddImage(self, user_texture_id: int, p_min: ImVec2, p_max: ImVec2, uv_min: ImVec2 = ..., uv_max: ImVec2 = ..., col: int = ...) -> None: ...
    def AddImageQuad(self, user_texture_id: int, p1: ImVec2, p2: ImVec2, p3: ImVec2, p4: ImVec2, uv1: ImVec2 = ..., uv2: ImVec2 = ..., uv3: ImVec2 = ..., uv4: ImVec2 = ..., col: int = ...) -> None: ...
    def AddImageRounded(self, user_texture_id: int, p_min: ImVec2, p_max: ImVec2, uv_min: ImVec2, uv_max: ImVec2, col: int, rounding: float, flags: int = ...) -> None: ...
    def AddLine(self, p1: ImVec2, p2: ImVec2, col: int, thickness: float = ...) -> None: ...
    def AddNgon(self, center: ImVec2, radius: float, col: int, num_segments: int, thickness: float = ...) -> None: ...
    def AddNgonFilled(self, center: ImVec2, radius: float, col: int, num_segments: int) -> None: ...
    def AddPolyline(self, arg0: tuple, arg1: int, arg2: int, arg3: float, arg4: int) -> None: ...
    def AddQuad(self, p1: ImVec2, p2: ImVec2, p3: ImVec2, p4: ImVec2, col: int, thickness: float = ...) -> None: ...
    def AddQuadFilled(self, p1: ImVec2, p2: ImVec2, p3: ImVec2, p4: ImVec2, col: int) -> None: ...
    def AddRect(self, p_min: ImVec2, p_max: ImVec2, col: int, rounding: float = ..., thickness: float = ..., flags: int = ...) -> None:
        """a: upper-left, b: lower-right (== upper-left + size)"""
    def AddRectFilled(self, p_min: ImVec2, p_max: ImVec2, col: int, rounding: float = ..., flags: int = ...) -> None:
        """a: upper-left, b: lower-right (== upper-left + size)"""
    def AddRectFilledMultiColor(self, p_min: ImVec2, p_max: ImVec2, col_upr_left: int, col_upr_right: int, col_bot_right: int, col_bot_left: int) -> None: ...
    @overload
    def AddText(self, pos: ImVec2, col: int, text_begin: str, text_end: Optional[str] = ...) -> None: ...
    @overload
    def AddText(self, font: ImFont, font_size: float, pos: ImVec2, col: int, text_begin: str, text_end: Optional[str] = ..., wrap_width: float = ..., cpu_fine_clip_rect: Optional[ImVec4] = ...) -> None: ...
    def AddTriangle(self, p1: ImVec2, p2: ImVec2, p3: ImVec2, col: int, thickness: float = ...) -> None: ...
    def AddTriangleFilled(self, p1: ImVec2, p2: ImVec2, p3: ImVec2, col: int) -> None: ...
    def ChannelsMerge(self) -> None:
        """(private API)"""
    def ChannelsSetCurrent(self, n: int) -> None:
        """(private API)"""
    def ChannelsSplit(self, count: int) -> None:
        """(private API)"""
    def CloneOutput(self) -> ImDrawList:
        """Create a clone of the CmdBuffer/IdxBuffer/VtxBuffer."""
    CmdBuffer: ImVector_ImDrawCmd
    def CmdCount(self) -> int: ...
    def FadeVerts(self, arg0: int, arg1: int, arg2: float, arg3: ImVec2, arg4: ImVec2, arg5: ImVec2) -> None: ...
    Flags: int
    def GetClipRectMax(self) -> ImVec2:
        """(private API)"""
    def GetClipRectMin(self) -> ImVec2:
        """(private API)"""
    IdxBuffer: ImVector_ImDrawIdx
    def PathArcTo(self, center: ImVec2, radius: float, a_min: float, a_max: float, num_segments: int = ...) -> None: ...
    def PathArcToFast(self, center: ImVec2, radius: float, a_min_of_12: int, a_max_of_12: int) -> None:
        """Use precomputed angles for a 12 steps circle"""
    def PathBezierCubicCurveTo(self, p2: ImVec2, p3: ImVec2, p4: ImVec2, num_segments: int = ...) -> None:
        """Cubic Bezier (4 control points)"""
    def PathBezierQuadraticCurveTo(self, p2: ImVec2, p3: ImVec2, num_segments: int = ...) -> None:
        """Quadratic Bezier (3 control points)"""
    def PathClear(self) -> None:
        """(private API)"""
    def PathFillConvex(self, col: int) -> None:
        """(private API)

         Note: Anti-aliased filling requires points to be in clockwise order."""
    def PathLineTo(self, pos: ImVec2) -> None:
        """(private API)"""
    def PathLineToMergeDuplicate(self, pos: ImVec2) -> None:
        """(private API)"""
    def PathRect(self, rect_min: ImVec2, rect_max: ImVec2, rounding: float = ..., flags: int = ...) -> None: ...
    def PathStroke(self, col: int, thickness: float = ..., flags: int = ...) -> None:
        """(private API)"""
    def PopClipRect(self) -> None: ...
    def PrimQuadUV(self, a: ImVec2, b: ImVec2, c: ImVec2, d: ImVec2, uv_a: ImVec2, uv_b: ImVec2, uv_c: ImVec2, uv_d: ImVec2, col: int) -> None: ...
    def PrimRect(self, a: ImVec2, b: ImVec2, col: int) -> None:
        """Axis aligned rectangle (composed of two triangles)"""
    def PrimRectUV(self, a: ImVec2, b: ImVec2, uv_a: ImVec2, uv_b: ImVec2, col: int) -> None: ...
    def PrimReserve(self, idx_count: int, vtx_count: int) -> None: ...
    def PrimUnreserve(self, idx_count: int, vtx_count: int) -> None: ...
    def PrimVtx(self, pos: ImVec2, uv: ImVec2, col: int) -> None:
        """(private API)

         Write vertex with unique index"""
    def PrimWriteIdx(self, idx: int) -> None:
        """(private API)"""
    def PrimWriteVtx(self, pos: ImVec2, uv: ImVec2, col: int) -> None:
        """(private API)"""
    def PushClipRect(self, clip_rect_min: ImVec2, clip_rect_max: ImVec2, intersect_with_current_clip_rect: bool = ...) -> None:
        """Render-level scissoring. This is passed down to your render function but not used for CPU-side coarse clipping. Prefer using higher-level ImGui::PushClipRect() to affect logic (hit-testing and widget culling)"""
    def PushClipRectFullScreen(self) -> None: ...
    VtxBuffer: ImVector_ImDrawVert
    def VtxCount(self) -> int: ...
    def _CalcCircleAutoSegmentCount(self, radius: float) -> int: ...
    def _ClearFreeMemory(self) -> None: ...
    @property
    def _ClipRectStack(self) -> ImVector_ImVec4: ...
    _CmdHeader: object
    _Data: object
    _FringeScale: float
    @property
    def _IdxWritePtr(self) -> Optional[int]: ...
    def _OnChangedClipRect(self) -> None: ...
    def _OnChangedVtxOffset(self) -> None: ...
    @property
    def _OwnerName(self) -> Optional[str]: ...
    _Path: ImVector_ImVec2
    def _PathArcToFastEx(self, center: ImVec2, radius: float, a_min_sample: int, a_max_sample: int, a_step: int) -> None: ...
    def _PathArcToN(self, center: ImVec2, radius: float, a_min: float, a_max: float, num_segments: int) -> None: ...
    def _PopUnusedDrawCmd(self) -> None: ...
    def _ResetForNewFrame(self) -> None: ...
    @property
    def _Splitter(self) -> object: ...
    def _TryMergeDrawCmds(self) -> None: ...
    _VtxCurrentIdx: int
    @property
    def _VtxWritePtr(self) -> Optional[ImDrawVert]: ...
    def __init__(self, shared_data: Any) -> None:
        """If you want to create ImDrawList instances, pass them ImGui::GetDrawListSharedData() or create and use your own ImDrawListSharedData (so you can use ImDrawList without ImGui)"""
class ImDrawListFlags_(IntEnum):
    ImDrawListFlags_None = 0
    ImDrawListFlags_AntiAliasedLines = 1
    ImDrawListFlags_AntiAliasedLinesUseTex = 2
    ImDrawListFlags_AntiAliasedFill = 4
    ImDrawListFlags_AllowVtxOffset = 8
ImDrawListFlags_AllowVtxOffset: ImDrawListFlags_
ImDrawListFlags_AntiAliasedFill: ImDrawListFlags_
ImDrawListFlags_AntiAliasedLines: ImDrawListFlags_
ImDrawListFlags_AntiAliasedLinesUseTex: ImDrawListFlags_
ImDrawListFlags_None: ImDrawListFlags_
class ImDrawListSplitter(metaclass=_BoundType):
    def Clear(self) -> None:
        """(private API)

         Do not clear Channels[] so our allocations are reused next frame"""
    def ClearFreeMemory(self) -> None: ...
    def Merge(self, draw_list: ImDrawList) -> None: ...
    def SetCurrentChannel(self, draw_list: ImDrawList, channel_idx: int) -> None: ...
    def Split(self, draw_list: ImDrawList, count: int) -> None: ...
    _Channels: ImVector_ImDrawChannel
    _Count: int
    _Current: int
    def __init__(self) -> None:
        """(private API)"""
class ImDrawVert(metaclass=_BoundType):
    def __init__(self, arg0: ImVec2, arg1: ImVec2, arg2: int) -> None: ...
    col: int
    pos: ImVec2
    uv: ImVec2
class ImFont(metaclass=_BoundType):
    def AddRemapChar(self, dst: int, src: int) -> None:
        """Makes 'dst' character/glyph points to 'src' character/glyph. Currently needs to be called AFTER fonts have been built."""
    def ClearOutputData(self) -> None: ...
    EllipsisChar: int
    FallbackChar: int
    def GetDebugName(self) -> str:
        """(private API)"""
    def IsGlyphRangeUnused(self, c_begin: int, c_last: int) -> bool: ...
    def IsLoaded(self) -> bool:
        """(private API)"""
    def RenderChar(self, draw_list: ImDrawList, size: float, pos: ImVec2, col: int, c: int, cpu_fine_clip: Optional[ImVec4] = ...) -> None: ...
    def RenderText(self, draw_list: ImDrawList, size: float, pos: ImVec2, col: int, clip_rect: ImVec4, text_begin: str, text_end: Optional[str], wrap_width: float = ..., cpu_fine_clip: int = ...) -> None: ...
    def __init__(self) -> None:
        """Methods"""
class ImFontAtlas(metaclass=_BoundType):
    def AddFont(self, font_cfg: ImFontConfig) -> ImFont: ...
    def AddFontDefault(self, font_cfg: ImFontConfig = ...) -> ImFont: ...
    def Clear(self) -> None:
        """Clear all input and output."""
    def ClearFonts(self) -> None:
        """Clear output font data (glyphs storage, UV coordinates)."""
    def ClearInputData(self) -> None:
        """Clear input data (all ImFontConfig structures including sizes, TTF data, glyph ranges, etc.) = all the data used to build the texture and fonts."""
    def ClearTexData(self) -> None:
        """Clear output texture data (CPU side). Saves RAM once the texture has been copied to graphics memory."""
    Flags: int
    @property
    def Fonts(self) -> ImVector_ImFont_ptr: ...
    Locked: bool
    TexGlyphPadding: int
    TexPixelsUseColors: bool
    TexUvScale: ImVec2
    TexUvWhitePixel: ImVec2
    def __init__(self) -> None: ...
class ImFontAtlasFlags_(IntEnum):
    ImFontAtlasFlags_None = 0
    ImFontAtlasFlags_NoPowerOfTwoHeight = 1
    ImFontAtlasFlags_NoMouseCursors = 2
    ImFontAtlasFlags_NoBakedLines = 4
ImFontAtlasFlags_NoBakedLines: ImFontAtlasFlags_
ImFontAtlasFlags_NoMouseCursors: ImFontAtlasFlags_
ImFontAtlasFlags_NoPowerOfTwoHeight: ImFontAtlasFlags_
ImFontAtlasFlags_None: ImFontAtlasFlags_
class ImFontConfig(metaclass=_BoundType):
    DstFont: ImFont
    EllipsisChar: int
    FontData: Any
    FontDataOwnedByAtlas: bool
    FontDataSize: int
    FontNo: int
    GlyphMaxAdvanceX: float
    GlyphMinAdvanceX: float
    GlyphOffset: ImVec2
    MergeMode: bool
    OversampleH: int
    OversampleV: int
    PixelSnapH: bool
    RasterizerMultiply: float
    SizePixels: float
    def __init__(self) -> None: ...
class ImFontGlyph(metaclass=_BoundType):
    U0: float
    U1: float
    V0: float
    V1: float
    X0: float
    X1: float
    Y0: float
    Y1: float
    def __init__(self, arg0: float, arg1: float, arg2: float, arg3: float, arg4: float, arg5: float, arg6: float, arg7: float, arg8: float) -> None: ...
class ImFontGlyphRangesBuilder(metaclass=_BoundType):
    def AddChar(self, c: int) -> None:
        """(private API)

         Add character"""
    def AddText(self, text: str, text_end: Optional[str] = ...) -> None:
        """Add string (each character of the UTF-8 string are added)"""
    def BuildRanges(self, out_ranges: ImVector_ImDrawIdx) -> None:
        """Output new ranges"""
    def Clear(self) -> None:
        """(private API)"""
    def GetBit(self, n: int) -> bool:
        """(private API)

         Get bit n in the array"""
    def SetBit(self, n: int) -> None:
        """(private API)

         Set bit n in the array"""
    UsedChars: ImVector_uint
    def __init__(self) -> None: ...
ImGuiBackendFlags_HasGamepad: BackendFlags_
ImGuiBackendFlags_HasMouseCursors: BackendFlags_
ImGuiBackendFlags_HasSetMousePos: BackendFlags_
ImGuiBackendFlags_None: BackendFlags_
ImGuiBackendFlags_RendererHasVtxOffset: BackendFlags_
ImGuiButtonFlags_MouseButtonLeft: ButtonFlags_
ImGuiButtonFlags_MouseButtonMask_: ButtonFlags_
ImGuiButtonFlags_MouseButtonMiddle: ButtonFlags_
ImGuiButtonFlags_MouseButtonRight: ButtonFlags_
ImGuiButtonFlags_None: ButtonFlags_
ImGuiChildFlags_AlwaysUseWindowPadding: ChildFlags_
ImGuiChildFlags_Borders: ChildFlags_
ImGuiChildFlags_NavFlattened: ChildFlags_
ImGuiChildFlags_None: ChildFlags_
ImGuiCol_Border: Col_
ImGuiCol_BorderShadow: Col_
ImGuiCol_Button: Col_
ImGuiCol_ButtonActive: Col_
ImGuiCol_ButtonHovered: Col_
ImGuiCol_COUNT: Col_
ImGuiCol_CheckMark: Col_
ImGuiCol_ChildBg: Col_
ImGuiCol_DragDropTarget: Col_
ImGuiCol_FrameBg: Col_
ImGuiCol_FrameBgActive: Col_
ImGuiCol_FrameBgHovered: Col_
ImGuiCol_Header: Col_
ImGuiCol_HeaderActive: Col_
ImGuiCol_HeaderHovered: Col_
ImGuiCol_MenuBarBg: Col_
ImGuiCol_ModalWindowDimBg: Col_
ImGuiCol_NavHighlight: Col_
ImGuiCol_NavWindowingDimBg: Col_
ImGuiCol_NavWindowingHighlight: Col_
ImGuiCol_PlotHistogram: Col_
ImGuiCol_PlotHistogramHovered: Col_
ImGuiCol_PlotLines: Col_
ImGuiCol_PlotLinesHovered: Col_
ImGuiCol_PopupBg: Col_
ImGuiCol_ResizeGrip: Col_
ImGuiCol_ResizeGripActive: Col_
ImGuiCol_ResizeGripHovered: Col_
ImGuiCol_ScrollbarBg: Col_
ImGuiCol_ScrollbarGrab: Col_
ImGuiCol_ScrollbarGrabActive: Col_
ImGuiCol_ScrollbarGrabHovered: Col_
ImGuiCol_Separator: Col_
ImGuiCol_SeparatorActive: Col_
ImGuiCol_SeparatorHovered: Col_
ImGuiCol_SliderGrab: Col_
ImGuiCol_SliderGrabActive: Col_
ImGuiCol_Tab: Col_
ImGuiCol_TabDimmed: Col_
ImGuiCol_TabDimmedSelected: Col_
ImGuiCol_TabHovered: Col_
ImGuiCol_TabSelected: Col_
ImGuiCol_TableBorderLight: Col_
ImGuiCol_TableBorderStrong: Col_
ImGuiCol_TableHeaderBg: Col_
ImGuiCol_TableRowBg: Col_
ImGuiCol_TableRowBgAlt: Col_
ImGuiCol_Text: Col_
ImGuiCol_TextDisabled: Col_
ImGuiCol_TextSelectedBg: Col_
ImGuiCol_TitleBg: Col_
ImGuiCol_TitleBgActive: Col_
ImGuiCol_TitleBgCollapsed: Col_
ImGuiCol_WindowBg: Col_
ImGuiColorEditFlags_AlphaBar: ColorEditFlags_
ImGuiColorEditFlags_AlphaPreview: ColorEditFlags_
ImGuiColorEditFlags_AlphaPreviewHalf: ColorEditFlags_
ImGuiColorEditFlags_DataTypeMask_: ColorEditFlags_
ImGuiColorEditFlags_DefaultOptions_: ColorEditFlags_
ImGuiColorEditFlags_DisplayHSV: ColorEditFlags_
ImGuiColorEditFlags_DisplayHex: ColorEditFlags_
ImGuiColorEditFlags_DisplayMask_: ColorEditFlags_
ImGuiColorEditFlags_DisplayRGB: ColorEditFlags_
ImGuiColorEditFlags_Float: ColorEditFlags_
ImGuiColorEditFlags_HDR: ColorEditFlags_
ImGuiColorEditFlags_InputHSV: ColorEditFlags_
ImGuiColorEditFlags_InputMask_: ColorEditFlags_
ImGuiColorEditFlags_InputRGB: ColorEditFlags_
ImGuiColorEditFlags_NoAlpha: ColorEditFlags_
ImGuiColorEditFlags_NoBorder: ColorEditFlags_
ImGuiColorEditFlags_NoDragDrop: ColorEditFlags_
ImGuiColorEditFlags_NoInputs: ColorEditFlags_
ImGuiColorEditFlags_NoLabel: ColorEditFlags_
ImGuiColorEditFlags_NoOptions: ColorEditFlags_
ImGuiColorEditFlags_NoPicker: ColorEditFlags_
ImGuiColorEditFlags_NoSidePreview: ColorEditFlags_
ImGuiColorEditFlags_NoSmallPreview: ColorEditFlags_
ImGuiColorEditFlags_NoTooltip: ColorEditFlags_
ImGuiColorEditFlags_None: ColorEditFlags_
ImGuiColorEditFlags_PickerHueBar: ColorEditFlags_
ImGuiColorEditFlags_PickerHueWheel: ColorEditFlags_
ImGuiColorEditFlags_PickerMask_: ColorEditFlags_
ImGuiColorEditFlags_Uint8: ColorEditFlags_
ImGuiComboFlags_HeightLarge: ComboFlags_
ImGuiComboFlags_HeightLargest: ComboFlags_
ImGuiComboFlags_HeightMask_: ComboFlags_
ImGuiComboFlags_HeightRegular: ComboFlags_
ImGuiComboFlags_HeightSmall: ComboFlags_
ImGuiComboFlags_NoArrowButton: ComboFlags_
ImGuiComboFlags_NoPreview: ComboFlags_
ImGuiComboFlags_None: ComboFlags_
ImGuiComboFlags_PopupAlignLeft: ComboFlags_
ImGuiCond_Always: Cond_
ImGuiCond_Appearing: Cond_
ImGuiCond_FirstUseEver: Cond_
ImGuiCond_None: Cond_
ImGuiCond_Once: Cond_
ImGuiConfigFlags_IsSRGB: ConfigFlags_
ImGuiConfigFlags_IsTouchScreen: ConfigFlags_
ImGuiConfigFlags_NavEnableGamepad: ConfigFlags_
ImGuiConfigFlags_NavEnableKeyboard: ConfigFlags_
ImGuiConfigFlags_NoMouse: ConfigFlags_
ImGuiConfigFlags_NoMouseCursorChange: ConfigFlags_
ImGuiConfigFlags_None: ConfigFlags_
ImGuiDataType_COUNT: DataType_
ImGuiDataType_Double: DataType_
ImGuiDataType_Float: DataType_
ImGuiDataType_S16: DataType_
ImGuiDataType_S32: DataType_
ImGuiDataType_S64: DataType_
ImGuiDataType_S8: DataType_
ImGuiDataType_U16: DataType_
ImGuiDataType_U32: DataType_
ImGuiDataType_U64: DataType_
ImGuiDataType_U8: DataType_
ImGuiDir_COUNT: Dir
ImGuiDir_Down: Dir
ImGuiDir_Left: Dir
ImGuiDir_None: Dir
ImGuiDir_Right: Dir
ImGuiDir_Up: Dir
ImGuiDragDropFlags_AcceptBeforeDelivery: DragDropFlags_
ImGuiDragDropFlags_AcceptNoDrawDefaultRect: DragDropFlags_
ImGuiDragDropFlags_AcceptNoPreviewTooltip: DragDropFlags_
ImGuiDragDropFlags_AcceptPeekOnly: DragDropFlags_
ImGuiDragDropFlags_None: DragDropFlags_
ImGuiDragDropFlags_SourceAllowNullID: DragDropFlags_
ImGuiDragDropFlags_SourceExtern: DragDropFlags_
ImGuiDragDropFlags_SourceNoDisableHover: DragDropFlags_
ImGuiDragDropFlags_SourceNoHoldToOpenOthers: DragDropFlags_
ImGuiDragDropFlags_SourceNoPreviewTooltip: DragDropFlags_
ImGuiFocusedFlags_AnyWindow: FocusedFlags_
ImGuiFocusedFlags_ChildWindows: FocusedFlags_
ImGuiFocusedFlags_NoPopupHierarchy: FocusedFlags_
ImGuiFocusedFlags_None: FocusedFlags_
ImGuiFocusedFlags_RootAndChildWindows: FocusedFlags_
ImGuiFocusedFlags_RootWindow: FocusedFlags_
ImGuiHoveredFlags_AllowWhenBlockedByActiveItem: HoveredFlags_
ImGuiHoveredFlags_AllowWhenBlockedByPopup: HoveredFlags_
ImGuiHoveredFlags_AllowWhenDisabled: HoveredFlags_
ImGuiHoveredFlags_AllowWhenOverlapped: HoveredFlags_
ImGuiHoveredFlags_AnyWindow: HoveredFlags_
ImGuiHoveredFlags_ChildWindows: HoveredFlags_
ImGuiHoveredFlags_NoPopupHierarchy: HoveredFlags_
ImGuiHoveredFlags_None: HoveredFlags_
ImGuiHoveredFlags_RectOnly: HoveredFlags_
ImGuiHoveredFlags_RootAndChildWindows: HoveredFlags_
ImGuiHoveredFlags_RootWindow: HoveredFlags_
ImGuiInputTextFlags_AllowTabInput: InputTextFlags_
ImGuiInputTextFlags_AlwaysOverwrite: InputTextFlags_
ImGuiInputTextFlags_AutoSelectAll: InputTextFlags_
ImGuiInputTextFlags_CallbackAlways: InputTextFlags_
ImGuiInputTextFlags_CallbackCharFilter: InputTextFlags_
ImGuiInputTextFlags_CallbackCompletion: InputTextFlags_
ImGuiInputTextFlags_CallbackEdit: InputTextFlags_
ImGuiInputTextFlags_CallbackHistory: InputTextFlags_
ImGuiInputTextFlags_CallbackResize: InputTextFlags_
ImGuiInputTextFlags_CharsDecimal: InputTextFlags_
ImGuiInputTextFlags_CharsHexadecimal: InputTextFlags_
ImGuiInputTextFlags_CharsNoBlank: InputTextFlags_
ImGuiInputTextFlags_CharsScientific: InputTextFlags_
ImGuiInputTextFlags_CharsUppercase: InputTextFlags_
ImGuiInputTextFlags_CtrlEnterForNewLine: InputTextFlags_
ImGuiInputTextFlags_EnterReturnsTrue: InputTextFlags_
ImGuiInputTextFlags_NoHorizontalScroll: InputTextFlags_
ImGuiInputTextFlags_NoUndoRedo: InputTextFlags_
ImGuiInputTextFlags_None: InputTextFlags_
ImGuiInputTextFlags_Password: InputTextFlags_
ImGuiInputTextFlags_ReadOnly: InputTextFlags_
ImGuiItemFlags_ButtonRepeat: ItemFlags_
ImGuiItemFlags_NoNav: ItemFlags_
ImGuiItemFlags_NoNavDefaultFocus: ItemFlags_
ImGuiItemFlags_NoTabStop: ItemFlags_
ImGuiItemFlags_None: ItemFlags_
ImGuiKey_A: Key
ImGuiKey_Backspace: Key
ImGuiKey_C: Key
ImGuiKey_COUNT: Key
ImGuiKey_Delete: Key
ImGuiKey_DownArrow: Key
ImGuiKey_End: Key
ImGuiKey_Enter: Key
ImGuiKey_Escape: Key
ImGuiKey_Home: Key
ImGuiKey_Insert: Key
ImGuiKey_LeftArrow: Key
ImGuiKey_PageDown: Key
ImGuiKey_PageUp: Key
ImGuiKey_RightArrow: Key
ImGuiKey_Space: Key
ImGuiKey_Tab: Key
ImGuiKey_UpArrow: Key
ImGuiKey_V: Key
ImGuiKey_X: Key
ImGuiKey_Y: Key
ImGuiKey_Z: Key
ImGuiMouseButton_COUNT: MouseButton_
ImGuiMouseButton_Left: MouseButton_
ImGuiMouseButton_Middle: MouseButton_
ImGuiMouseButton_Right: MouseButton_
ImGuiMouseCursor_Arrow: MouseCursor_
ImGuiMouseCursor_COUNT: MouseCursor_
ImGuiMouseCursor_Hand: MouseCursor_
ImGuiMouseCursor_None: MouseCursor_
ImGuiMouseCursor_NotAllowed: MouseCursor_
ImGuiMouseCursor_ResizeAll: MouseCursor_
ImGuiMouseCursor_ResizeEW: MouseCursor_
ImGuiMouseCursor_ResizeNESW: MouseCursor_
ImGuiMouseCursor_ResizeNS: MouseCursor_
ImGuiMouseCursor_ResizeNWSE: MouseCursor_
ImGuiMouseCursor_TextInput: MouseCursor_
ImGuiPopupFlags_AnyPopup: PopupFlags_
ImGuiPopupFlags_AnyPopupId: PopupFlags_
ImGuiPopupFlags_AnyPopupLevel: PopupFlags_
ImGuiPopupFlags_MouseButtonMask_: PopupFlags_
ImGuiPopupFlags_MouseButtonMiddle: PopupFlags_
ImGuiPopupFlags_MouseButtonRight: PopupFlags_
ImGuiPopupFlags_NoOpenOverExistingPopup: PopupFlags_
ImGuiPopupFlags_NoOpenOverItems: PopupFlags_
ImGuiPopupFlags_None: PopupFlags_
ImGuiSelectableFlags_AllowDoubleClick: SelectableFlags_
ImGuiSelectableFlags_AllowOverlap: SelectableFlags_
ImGuiSelectableFlags_Disabled: SelectableFlags_
ImGuiSelectableFlags_NoAutoClosePopups: SelectableFlags_
ImGuiSelectableFlags_None: SelectableFlags_
ImGuiSelectableFlags_SpanAllColumns: SelectableFlags_
ImGuiSliderFlags_AlwaysClamp: SliderFlags_
ImGuiSliderFlags_InvalidMask_: SliderFlags_
ImGuiSliderFlags_Logarithmic: SliderFlags_
ImGuiSliderFlags_NoInput: SliderFlags_
ImGuiSliderFlags_NoRoundToFormat: SliderFlags_
ImGuiSliderFlags_None: SliderFlags_
ImGuiSortDirection_Ascending: SortDirection
ImGuiSortDirection_Descending: SortDirection
ImGuiSortDirection_None: SortDirection
ImGuiStyleVar_Alpha: StyleVar_
ImGuiStyleVar_ButtonTextAlign: StyleVar_
ImGuiStyleVar_COUNT: StyleVar_
ImGuiStyleVar_CellPadding: StyleVar_
ImGuiStyleVar_ChildBorderSize: StyleVar_
ImGuiStyleVar_ChildRounding: StyleVar_
ImGuiStyleVar_DisabledAlpha: StyleVar_
ImGuiStyleVar_FrameBorderSize: StyleVar_
ImGuiStyleVar_FramePadding: StyleVar_
ImGuiStyleVar_FrameRounding: StyleVar_
ImGuiStyleVar_GrabMinSize: StyleVar_
ImGuiStyleVar_GrabRounding: StyleVar_
ImGuiStyleVar_IndentSpacing: StyleVar_
ImGuiStyleVar_ItemInnerSpacing: StyleVar_
ImGuiStyleVar_ItemSpacing: StyleVar_
ImGuiStyleVar_PopupBorderSize: StyleVar_
ImGuiStyleVar_PopupRounding: StyleVar_
ImGuiStyleVar_ScrollbarRounding: StyleVar_
ImGuiStyleVar_ScrollbarSize: StyleVar_
ImGuiStyleVar_SelectableTextAlign: StyleVar_
ImGuiStyleVar_TabRounding: StyleVar_
ImGuiStyleVar_WindowBorderSize: StyleVar_
ImGuiStyleVar_WindowMinSize: StyleVar_
ImGuiStyleVar_WindowPadding: StyleVar_
ImGuiStyleVar_WindowRounding: StyleVar_
ImGuiStyleVar_WindowTitleAlign: StyleVar_
ImGuiTabBarFlags_AutoSelectNewTabs: TabBarFlags_
ImGuiTabBarFlags_FittingPolicyMask_: TabBarFlags_
ImGuiTabBarFlags_FittingPolicyResizeDown: TabBarFlags_
ImGuiTabBarFlags_FittingPolicyScroll: TabBarFlags_
ImGuiTabBarFlags_NoCloseWithMiddleMouseButton: TabBarFlags_
ImGuiTabBarFlags_NoTabListScrollingButtons: TabBarFlags_
ImGuiTabBarFlags_NoTooltip: TabBarFlags_
ImGuiTabBarFlags_None: TabBarFlags_
ImGuiTabBarFlags_Reorderable: TabBarFlags_
ImGuiTabBarFlags_TabListPopupButton: TabBarFlags_
ImGuiTabItemFlags_Leading: TabItemFlags_
ImGuiTabItemFlags_NoCloseWithMiddleMouseButton: TabItemFlags_
ImGuiTabItemFlags_NoPushId: TabItemFlags_
ImGuiTabItemFlags_NoReorder: TabItemFlags_
ImGuiTabItemFlags_NoTooltip: TabItemFlags_
ImGuiTabItemFlags_None: TabItemFlags_
ImGuiTabItemFlags_SetSelected: TabItemFlags_
ImGuiTabItemFlags_Trailing: TabItemFlags_
ImGuiTabItemFlags_UnsavedDocument: TabItemFlags_
ImGuiTableBgTarget_CellBg: TableBgTarget_
ImGuiTableBgTarget_None: TableBgTarget_
ImGuiTableBgTarget_RowBg0: TableBgTarget_
ImGuiTableBgTarget_RowBg1: TableBgTarget_
ImGuiTableColumnFlags_DefaultHide: TableColumnFlags_
ImGuiTableColumnFlags_DefaultSort: TableColumnFlags_
ImGuiTableColumnFlags_Disabled: TableColumnFlags_
ImGuiTableColumnFlags_IndentDisable: TableColumnFlags_
ImGuiTableColumnFlags_IndentEnable: TableColumnFlags_
ImGuiTableColumnFlags_IndentMask_: TableColumnFlags_
ImGuiTableColumnFlags_IsEnabled: TableColumnFlags_
ImGuiTableColumnFlags_IsHovered: TableColumnFlags_
ImGuiTableColumnFlags_IsSorted: TableColumnFlags_
ImGuiTableColumnFlags_IsVisible: TableColumnFlags_
ImGuiTableColumnFlags_NoClip: TableColumnFlags_
ImGuiTableColumnFlags_NoDirectResize_: TableColumnFlags_
ImGuiTableColumnFlags_NoHeaderLabel: TableColumnFlags_
ImGuiTableColumnFlags_NoHeaderWidth: TableColumnFlags_
ImGuiTableColumnFlags_NoHide: TableColumnFlags_
ImGuiTableColumnFlags_NoReorder: TableColumnFlags_
ImGuiTableColumnFlags_NoResize: TableColumnFlags_
ImGuiTableColumnFlags_NoSort: TableColumnFlags_
ImGuiTableColumnFlags_NoSortAscending: TableColumnFlags_
ImGuiTableColumnFlags_NoSortDescending: TableColumnFlags_
ImGuiTableColumnFlags_None: TableColumnFlags_
ImGuiTableColumnFlags_PreferSortAscending: TableColumnFlags_
ImGuiTableColumnFlags_PreferSortDescending: TableColumnFlags_
ImGuiTableColumnFlags_StatusMask_: TableColumnFlags_
ImGuiTableColumnFlags_WidthFixed: TableColumnFlags_
ImGuiTableColumnFlags_WidthMask_: TableColumnFlags_
ImGuiTableColumnFlags_WidthStretch: TableColumnFlags_
ImGuiTableFlags_Borders: TableFlags_
ImGuiTableFlags_BordersH: TableFlags_
ImGuiTableFlags_BordersInner: TableFlags_
ImGuiTableFlags_BordersInnerH: TableFlags_
ImGuiTableFlags_BordersInnerV: TableFlags_
ImGuiTableFlags_BordersOuter: TableFlags_
ImGuiTableFlags_BordersOuterH: TableFlags_
ImGuiTableFlags_BordersOuterV: TableFlags_
ImGuiTableFlags_BordersV: TableFlags_
ImGuiTableFlags_ContextMenuInBody: TableFlags_
ImGuiTableFlags_Hideable: TableFlags_
ImGuiTableFlags_NoBordersInBody: TableFlags_
ImGuiTableFlags_NoBordersInBodyUntilResize: TableFlags_
ImGuiTableFlags_NoClip: TableFlags_
ImGuiTableFlags_NoHostExtendX: TableFlags_
ImGuiTableFlags_NoHostExtendY: TableFlags_
ImGuiTableFlags_NoKeepColumnsVisible: TableFlags_
ImGuiTableFlags_NoPadInnerX: TableFlags_
ImGuiTableFlags_NoPadOuterX: TableFlags_
ImGuiTableFlags_NoSavedSettings: TableFlags_
ImGuiTableFlags_None: TableFlags_
ImGuiTableFlags_PadOuterX: TableFlags_
ImGuiTableFlags_PreciseWidths: TableFlags_
ImGuiTableFlags_Reorderable: TableFlags_
ImGuiTableFlags_Resizable: TableFlags_
ImGuiTableFlags_RowBg: TableFlags_
ImGuiTableFlags_ScrollX: TableFlags_
ImGuiTableFlags_ScrollY: TableFlags_
ImGuiTableFlags_SizingFixedFit: TableFlags_
ImGuiTableFlags_SizingFixedSame: TableFlags_
ImGuiTableFlags_SizingMask_: TableFlags_
ImGuiTableFlags_SizingStretchProp: TableFlags_
ImGuiTableFlags_SizingStretchSame: TableFlags_
ImGuiTableFlags_SortMulti: TableFlags_
ImGuiTableFlags_SortTristate: TableFlags_
ImGuiTableFlags_Sortable: TableFlags_
ImGuiTableRowFlags_Headers: TableRowFlags_
ImGuiTableRowFlags_None: TableRowFlags_
ImGuiTreeNodeFlags_AllowOverlap: TreeNodeFlags_
ImGuiTreeNodeFlags_Bullet: TreeNodeFlags_
ImGuiTreeNodeFlags_CollapsingHeader: TreeNodeFlags_
ImGuiTreeNodeFlags_DefaultOpen: TreeNodeFlags_
ImGuiTreeNodeFlags_FramePadding: TreeNodeFlags_
ImGuiTreeNodeFlags_Framed: TreeNodeFlags_
ImGuiTreeNodeFlags_Leaf: TreeNodeFlags_
ImGuiTreeNodeFlags_NavLeftJumpsBackHere: TreeNodeFlags_
ImGuiTreeNodeFlags_NoAutoOpenOnLog: TreeNodeFlags_
ImGuiTreeNodeFlags_NoTreePushOnOpen: TreeNodeFlags_
ImGuiTreeNodeFlags_None: TreeNodeFlags_
ImGuiTreeNodeFlags_OpenOnArrow: TreeNodeFlags_
ImGuiTreeNodeFlags_OpenOnDoubleClick: TreeNodeFlags_
ImGuiTreeNodeFlags_Selected: TreeNodeFlags_
ImGuiTreeNodeFlags_SpanAvailWidth: TreeNodeFlags_
ImGuiTreeNodeFlags_SpanFullWidth: TreeNodeFlags_
ImGuiViewportFlags_IsPlatformMonitor: ViewportFlags_
ImGuiViewportFlags_IsPlatformWindow: ViewportFlags_
ImGuiViewportFlags_None: ViewportFlags_
ImGuiViewportFlags_OwnedByApp: ViewportFlags_
ImGuiWindowFlags_AlwaysAutoResize: WindowFlags_
ImGuiWindowFlags_AlwaysHorizontalScrollbar: WindowFlags_
ImGuiWindowFlags_AlwaysVerticalScrollbar: WindowFlags_
ImGuiWindowFlags_ChildMenu: WindowFlags_
ImGuiWindowFlags_ChildWindow: WindowFlags_
ImGuiWindowFlags_HorizontalScrollbar: WindowFlags_
ImGuiWindowFlags_MenuBar: WindowFlags_
ImGuiWindowFlags_Modal: WindowFlags_
ImGuiWindowFlags_NoBackground: WindowFlags_
ImGuiWindowFlags_NoBringToFrontOnFocus: WindowFlags_
ImGuiWindowFlags_NoCollapse: WindowFlags_
ImGuiWindowFlags_NoDecoration: WindowFlags_
ImGuiWindowFlags_NoFocusOnAppearing: WindowFlags_
ImGuiWindowFlags_NoInputs: WindowFlags_
ImGuiWindowFlags_NoMouseInputs: WindowFlags_
ImGuiWindowFlags_NoMove: WindowFlags_
ImGuiWindowFlags_NoNav: WindowFlags_
ImGuiWindowFlags_NoNavFocus: WindowFlags_
ImGuiWindowFlags_NoNavInputs: WindowFlags_
ImGuiWindowFlags_NoResize: WindowFlags_
ImGuiWindowFlags_NoSavedSettings: WindowFlags_
ImGuiWindowFlags_NoScrollWithMouse: WindowFlags_
ImGuiWindowFlags_NoScrollbar: WindowFlags_
ImGuiWindowFlags_NoTitleBar: WindowFlags_
ImGuiWindowFlags_None: WindowFlags_
ImGuiWindowFlags_Popup: WindowFlags_
ImGuiWindowFlags_Tooltip: WindowFlags_
ImGuiWindowFlags_UnsavedDocument: WindowFlags_
class ImNewWrapper(metaclass=_BoundType):
    def __init__(self) -> None: ...
class ImVec2(metaclass=_BoundType):
    @overload
    def __add__(self, arg0: ImVec2) -> ImVec2:
        """Add an ImVec2"""
    @overload
    def __add__(self, arg0: float) -> ImVec2:
        """Add a float"""
    def __getitem__(self, idx: int) -> float:
        """(private API)

         We very rarely use this [] operator, so the assert overhead is fine."""
    def __iadd__(self, arg0: ImVec2) -> ImVec2:  # type: ignore[misc]
        """Add an ImVec2"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, _x: float, _y: float) -> None: ...
    @overload
    def __init__(self, arg0: ImVec2) -> None: ...
    def __isub__(self, arg0: ImVec2) -> ImVec2: ...  # type: ignore[misc]
    @overload
    def __itruediv__(self, arg0: ImVec2) -> ImVec2:
        """Divide an ImVec2"""
    @overload
    def __itruediv__(self, arg0: float) -> ImVec2:
        """Divide an ImVec2"""
    def __mul__(self, arg0: float) -> ImVec2:
        """Multiply an ImVec2"""
    def __repr__(self) -> str:
        """String representation of the ImVec2"""
    @overload
    def __sub__(self, arg0: float) -> ImVec2:
        """Subtract a float"""
    @overload
    def __sub__(self, arg0: ImVec2) -> ImVec2: ...
    @overload
    def __truediv__(self, arg0: ImVec2) -> ImVec2:
        """Divide an ImVec2"""
    @overload
    def __truediv__(self, arg0: float) -> ImVec2:
        """Divide an ImVec2"""
    def length(self) -> float:
        """Length of a ImVec2"""
    x: float
    y: float
    def __iter__(self) -> Iterator[float]: ...  # iterated by indexing
class ImVec4(metaclass=_BoundType):
    def __imul__(self, arg0: float) -> ImVec4: ...
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, _x: float, _y: float, _z: float, _w: float) -> None: ...
    @overload
    def __init__(self, col: ImColor) -> None: ...
    def __mul__(self, arg0: float) -> ImVec4: ...
    def __truediv__(self, arg0: float) -> ImVec4: ...
    w: float
    x: float
    y: float
    z: float
class ImVector_ColorMod(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ColorMod) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_GroupData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_GroupData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImDrawChannel(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImDrawChannel) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImDrawChannel) -> None:
        """(private API)"""
    def push_front(self, v: ImDrawChannel) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImDrawCmd(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImDrawCmd) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImDrawCmd) -> None:
        """(private API)"""
    def push_front(self, v: ImDrawCmd) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImDrawIdx(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImDrawIdx) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: int) -> None:
        """(private API)"""
    def push_front(self, v: int) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImDrawList_ptr(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImDrawList_ptr) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImDrawList) -> None:
        """(private API)"""
    def push_front(self, v: ImDrawList) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImDrawVert(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImDrawVert) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImDrawVert) -> None:
        """(private API)"""
    def push_front(self, v: ImDrawVert) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImFontConfig(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImFontConfig) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImFontConfig) -> None:
        """(private API)"""
    def push_front(self, v: ImFontConfig) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImFontGlyph(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImFontGlyph) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImFontGlyph) -> None:
        """(private API)"""
    def push_front(self, v: ImFontGlyph) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImFont_ptr(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImFont_ptr) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImFont) -> None:
        """(private API)"""
    def push_front(self, v: ImFont) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImRect(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImRect) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImVec2(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImVec2) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImVec2) -> None:
        """(private API)"""
    def push_front(self, v: ImVec2) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ImVec4(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ImVec4) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: ImVec4) -> None:
        """(private API)"""
    def push_front(self, v: ImVec4) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_InputEvent(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_InputEvent) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_KeyRoutingData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_KeyRoutingData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ListClipperData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ListClipperData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ListClipperRange(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ListClipperRange) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_OldColumnData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_OldColumnData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_OldColumns(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_OldColumns) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_PopupData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_PopupData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_PtrOrIndex(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_PtrOrIndex) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_SettingsHandler(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_SettingsHandler) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ShrinkWidthItem(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ShrinkWidthItem) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_StackLevelInfo(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_StackLevelInfo) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_StyleMod(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_StyleMod) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_TabItem(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_TabItem) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_TableColumnSortSpecs(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_TableColumnSortSpecs) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: TableColumnSortSpecs) -> None:
        """(private API)"""
    def push_front(self, v: TableColumnSortSpecs) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_TableInstanceData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_TableInstanceData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_TableTempData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_TableTempData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_ViewportP_ptr(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_ViewportP_ptr) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_Viewport_ptr(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_Viewport_ptr) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Viewport) -> None:
        """(private API)"""
    def push_front(self, v: Viewport) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_WindowStackData(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_WindowStackData) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_Window_ptr(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_Window_ptr) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: Any) -> None:
        """(private API)"""
    def push_front(self, v: Any) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_char(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_char) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: str) -> None:
        """(private API)"""
    def push_front(self, v: str) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_float(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_float) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: float) -> None:
        """(private API)"""
    def push_front(self, v: float) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_int(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_int) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: int) -> None:
        """(private API)"""
    def push_front(self, v: int) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_uchar(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_uchar) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: int) -> None:
        """(private API)"""
    def push_front(self, v: int) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
class ImVector_uint(metaclass=_BoundType):
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    @overload
    def __init__(self) -> None: ...
    @overload
    def __init__(self, src: ImVector_uint) -> None: ...
    def __iter__(self) -> Iterator: ...
    def __len__(self) -> int: ...
    def clear(self) -> None:
        """(private API)"""
    def clear_destruct(self) -> None:
        """(private API)

         Important: never called automatically! always explicit."""
    def empty(self) -> bool:
        """(private API)"""
    def pop_back(self) -> None:
        """(private API)"""
    def push_back(self, v: int) -> None:
        """(private API)"""
    def push_front(self, v: int) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
def Image(user_texture_id: int, image_size: ImVec2, uv0: ImVec2 = ..., uv1: ImVec2 = ..., tint_col: ImVec4 = ..., border_col: ImVec4 = ...) -> None: ...
def ImageButton(user_texture_id: int, image_size: ImVec2, uv0: ImVec2 = ..., uv1: ImVec2 = ..., frame_padding: int = ..., bg_col: ImVec4 = ..., tint_col: ImVec4 = ...) -> bool:
    """<0 frame_padding uses default frame padding settings. 0 for no padding"""
def Indent(indent_w: float = ...) -> None:
    """move content position toward the right, by indent_w, or style.IndentSpacing if indent_w <= 0"""
def InputDouble(label: str, v: float, step: float = ..., step_fast: float = ..., format: str = ..., flags: int = ...) -> Tuple[bool, float]: ...
def InputFloat(label: str, v: float, step: float = ..., step_fast: float = ..., format: str = ..., flags: int = ...) -> Tuple[bool, float]: ...
def InputFloat2(label: str, v: Sequence[float], format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def InputFloat3(label: str, v: Sequence[float], format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def InputFloat4(label: str, v: Sequence[float], format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def InputInt(label: str, v: int, step: int = ..., step_fast: int = ..., flags: int = ...) -> Tuple[bool, int]: ...
def InputInt2(label: str, v: Sequence[int], flags: int = ...) -> Tuple[bool, list]: ...
def InputInt3(label: str, v: Sequence[int], flags: int = ...) -> Tuple[bool, list]: ...
def InputInt4(label: str, v: Sequence[int], flags: int = ...) -> Tuple[bool, list]: ...
def InputScalar(label: str, data_type: int, p_data: Any, p_step: Optional[Any] = ..., p_step_fast: Optional[Any] = ..., format: Optional[str] = ..., flags: int = ...) -> bool: ...
def InputScalarN(label: str, data_type: int, p_data: Any, components: int, p_step: Optional[Any] = ..., p_step_fast: Optional[Any] = ..., format: Optional[str] = ..., flags: int = ...) -> bool: ...
def InputText(label: str, str: str, flags: int = ...) -> Tuple[bool, str]: ...
class InputTextCallbackData(metaclass=_BoundType):
    @property
    def Buf(self) -> Optional[str]: ...
    BufDirty: bool
    BufSize: int
    BufTextLen: int
    def ClearSelection(self) -> None:
        """(private API)"""
    CursorPos: int
    def DeleteChars(self, pos: int, bytes_count: int) -> None: ...
    EventChar: int
    EventFlag: int
    EventKey: object
    Flags: int
    def HasSelection(self) -> bool:
        """(private API)"""
    def InsertChars(self, pos: int, text: str, text_end: Optional[str] = ...) -> None: ...
    def SelectAll(self) -> None:
        """(private API)"""
    SelectionEnd: int
    SelectionStart: int
    UserData: Any
    def __init__(self) -> None: ...
class InputTextFlags_(IntEnum):
    ImGuiInputTextFlags_None = 0
    ImGuiInputTextFlags_CharsDecimal = 1
    ImGuiInputTextFlags_CharsHexadecimal = 2
    ImGuiInputTextFlags_CharsScientific = 131072
    ImGuiInputTextFlags_CharsUppercase = 4
    ImGuiInputTextFlags_CharsNoBlank = 8
    ImGuiInputTextFlags_AllowTabInput = 1024
    ImGuiInputTextFlags_EnterReturnsTrue = 32
    ImGuiInputTextFlags_CtrlEnterForNewLine = 2048
    ImGuiInputTextFlags_ReadOnly = 16384
    ImGuiInputTextFlags_Password = 32768
    ImGuiInputTextFlags_AlwaysOverwrite = 8192
    ImGuiInputTextFlags_AutoSelectAll = 16
    ImGuiInputTextFlags_NoHorizontalScroll = 4096
    ImGuiInputTextFlags_NoUndoRedo = 65536
    ImGuiInputTextFlags_CallbackCompletion = 64
    ImGuiInputTextFlags_CallbackHistory = 128
    ImGuiInputTextFlags_CallbackAlways = 256
    ImGuiInputTextFlags_CallbackCharFilter = 512
    ImGuiInputTextFlags_CallbackResize = 262144
    ImGuiInputTextFlags_CallbackEdit = 524288
def InputTextMultiline(label: str, str: str, size: ImVec2 = ..., flags: int = ...) -> Tuple[bool, str]: ...
def InputTextWithHint(label: str, hint: str, str: str, flags: int = ...) -> Tuple[bool, str]: ...
def InvisibleButton(str_id: str, size: ImVec2, flags: int = ...) -> bool:
    """flexible button behavior without the visuals, frequently useful to build custom behaviors using the public api (along with IsItemActive, IsItemHovered, etc.)"""
def IsAnyItemActive() -> bool:
    """is any item active?"""
def IsAnyItemFocused() -> bool:
    """is any item focused?"""
def IsAnyItemHovered() -> bool:
    """is any item hovered?"""
def IsAnyMouseDown() -> bool:
    """is any mouse button held?"""
def IsItemActivated() -> bool:
    """was the last item just made active (item was previously inactive)."""
def IsItemActive() -> bool:
    """is the last item active? (e.g. button being held, text field being edited. This will continuously return True while holding mouse button on an item. Items that don't interact will always return False)"""
def IsItemClicked(mouse_button: int = ...) -> bool:
    """is the last item hovered and mouse clicked on? (**)  == IsMouseClicked(mouse_button) && IsItemHovered()Important. (**) this it NOT equivalent to the behavior of e.g. Button(). Read comments in function definition."""
def IsItemDeactivated() -> bool:
    """was the last item just made inactive (item was previously active). Useful for Undo/Redo patterns with widgets that requires continuous editing."""
def IsItemDeactivatedAfterEdit() -> bool:
    """was the last item just made inactive and made a value change when it was active? (e.g. Slider/Drag moved). Useful for Undo/Redo patterns with widgets that requires continuous editing. Note that you may get False positives (some widgets such as Combo()/ListBox()/Selectable() will return True even when clicking an already selected item)."""
def IsItemEdited() -> bool:
    """did the last item modify its underlying value this frame? or was pressed? This is generally the same as the "bool" return value of many widgets."""
def IsItemFocused() -> bool:
    """is the last item focused for keyboard/gamepad navigation?"""
def IsItemHovered(flags: int = ...) -> bool:
    """is the last item hovered? (and usable, aka not blocked by a popup, etc.). See ImGuiHoveredFlags for more options."""
def IsItemToggledOpen() -> bool:
    """was the last item open state toggled? set by TreeNode()."""
def IsItemToggledSelection() -> bool:
    """Was the last item selection toggled? (after Selectable(), TreeNode() etc. We only returns toggle _event_ in order to handle clipping correctly)"""
def IsItemVisible() -> bool:
    """is the last item visible? (items may be out of sight because of clipping/scrolling)"""
def IsKeyDown(user_key_index: int) -> bool:
    """is key being held. == io.KeysDown[user_key_index]."""
def IsKeyPressed(user_key_index: int, repeat: bool = ...) -> bool:
    """was key pressed (went from !Down to Down)? if repeat=True, uses io.KeyRepeatDelay / KeyRepeatRate"""
def IsKeyReleased(user_key_index: int) -> bool:
    """was key released (went from Down to !Down)?"""
def IsMouseClicked(button: int, repeat: bool = ...) -> bool:
    """did mouse button clicked? (went from !Down to Down). Same as GetMouseClickedCount() == 1."""
def IsMouseDoubleClicked(button: int) -> bool:
    """did mouse button double-clicked? Same as GetMouseClickedCount() == 2. (note that a double-click will also report IsMouseClicked() == True)"""
def IsMouseDown(button: int) -> bool:
    """is mouse button held?"""
def IsMouseDragging(button: int, lock_threshold: float = ...) -> bool:
    """is mouse dragging? (if lock_threshold < -1.0, uses io.MouseDraggingThreshold)"""
def IsMouseHoveringRect(r_min: ImVec2, r_max: ImVec2, clip: bool = ...) -> bool:
    """is mouse hovering given bounding rect (in screen space). clipped by current clipping settings, but disregarding of other consideration of focus/window ordering/popup-block."""
def IsMousePosValid(mouse_pos: Optional[ImVec2] = ...) -> bool:
    """by convention we use (-FLT_MAX,-FLT_MAX) to denote that there is no mouse available"""
def IsMouseReleased(button: int) -> bool:
    """did mouse button released? (went from Down to !Down)"""
def IsPopupOpen(str_id: str, flags: int = ...) -> bool:
    """return true if the popup is open."""
@overload
def IsRectVisible(size: ImVec2) -> bool:
    """test if rectangle (of given size, starting from cursor position) is visible / not clipped."""
@overload
def IsRectVisible(rect_min: ImVec2, rect_max: ImVec2) -> bool:
    """test if rectangle (in screen space) is visible / not clipped. to perform coarse clipping on user's side."""
def IsWindowAppearing() -> bool: ...
def IsWindowCollapsed() -> bool: ...
def IsWindowFocused(flags: int = ...) -> bool:
    """is current window focused? or its root/child, depending on flags. see flags for options."""
def IsWindowHovered(flags: int = ...) -> bool:
    """is current window hovered (and typically: not blocked by a popup/modal)? see flags for options. NB: If you are trying to check whether your mouse should be dispatched to imgui or to your app, you should use the 'io.WantCaptureMouse' boolean for that! Please read the FAQ!"""
class ItemFlags_(IntEnum):
    ImGuiItemFlags_None = 0
    ImGuiItemFlags_NoTabStop = 1
    ImGuiItemFlags_NoNav = 8
    ImGuiItemFlags_NoNavDefaultFocus = 16
    ImGuiItemFlags_ButtonRepeat = 2
class Key(IntEnum):
    ImGuiKey_Tab = 0
    ImGuiKey_LeftArrow = 1
    ImGuiKey_RightArrow = 2
    ImGuiKey_UpArrow = 3
    ImGuiKey_DownArrow = 4
    ImGuiKey_PageUp = 5
    ImGuiKey_PageDown = 6
    ImGuiKey_Home = 7
    ImGuiKey_End = 8
    ImGuiKey_Insert = 9
    ImGuiKey_Delete = 10
    ImGuiKey_Backspace = 11
    ImGuiKey_Space = 12
    ImGuiKey_Enter = 13
    ImGuiKey_Escape = 14
    ImGuiKey_A = 16
    ImGuiKey_C = 17
    ImGuiKey_V = 18
    ImGuiKey_X = 19
    ImGuiKey_Y = 20
    ImGuiKey_Z = 21
    ImGuiKey_COUNT = 22
def LabelText(label: str, fmt: str) -> None:
    """display text+label aligned the same way as value+label widgets"""
def ListBox(label: str, current_item: int, items: Any, height_in_items: int = ...) -> Tuple[bool, int]: ...
class ListClipper(metaclass=_BoundType):
    def Begin(self, items_count: int, items_height: float = ...) -> None: ...
    DisplayEnd: int
    DisplayStart: int
    def End(self) -> None:
        """Automatically called on the last call of Step() that returns false."""
    def IncludeItemByIndex(self, item_index: int) -> None: ...
    def IncludeItemsByIndex(self, item_begin: int, item_end: int) -> None:
        """item_end is exclusive e.g. use (42, 42+1) to make item 42 never clipped."""
    ItemsCount: int
    ItemsHeight: float
    StartPosY: float
    def Step(self) -> bool:
        """Call until it returns false. The DisplayStart/DisplayEnd fields will be set and you can process/draw those items."""
    @property
    def TempData(self) -> Any: ...
    def __init__(self) -> None: ...
def LoadIniSettingsFromDisk(ini_filename: str) -> None:
    """call after CreateContext() and before the first call to NewFrame(). NewFrame() automatically calls LoadIniSettingsFromDisk(io.IniFilename)."""
def LoadIniSettingsFromMemory(ini_data: str, ini_size: int = ...) -> None:
    """call after CreateContext() and before the first call to NewFrame() to provide .ini data from your own data source."""
def LogButtons() -> None:
    """helper to display buttons for logging to tty/file/clipboard"""
def LogFinish() -> None:
    """stop logging (close file, etc.)"""
def LogText(fmt: str) -> None:
    """pass text data straight to log (without being displayed)"""
def LogToClipboard(auto_open_depth: int = ...) -> None:
    """start logging to OS clipboard"""
def LogToFile(auto_open_depth: int = ..., filename: Optional[str] = ...) -> None:
    """start logging to file"""
def LogToTTY(auto_open_depth: int = ...) -> None:
    """start logging to tty (stdout)"""
def MenuItem(label: str, shortcut: str, p_selected: bool, enabled: bool = ...) -> Tuple[bool, bool]:
    """return true when activated + toggle (*p_selected) if p_selected != NULL"""
class MouseButton_(IntEnum):
    ImGuiMouseButton_Left = 0
    ImGuiMouseButton_Right = 1
    ImGuiMouseButton_Middle = 2
    ImGuiMouseButton_COUNT = 5
class MouseCursor_(IntEnum):
    ImGuiMouseCursor_None = -1
    ImGuiMouseCursor_Arrow = 0
    ImGuiMouseCursor_TextInput = 1
    ImGuiMouseCursor_ResizeAll = 2
    ImGuiMouseCursor_ResizeNS = 3
    ImGuiMouseCursor_ResizeEW = 4
    ImGuiMouseCursor_ResizeNESW = 5
    ImGuiMouseCursor_ResizeNWSE = 6
    ImGuiMouseCursor_Hand = 7
    ImGuiMouseCursor_NotAllowed = 8
    ImGuiMouseCursor_COUNT = 9
def NewFrame() -> None:
    """start a new Dear ImGui frame, you can submit any command from this point until Render()/EndFrame()."""
def NewLine() -> None:
    """undo a SameLine() or force a new line when in an horizontal-layout context."""
def NextColumn() -> None:
    """next column, defaults to current row or next row if the current row is finished"""
class OnceUponAFrame(metaclass=_BoundType):
    RefFrame: int
    def __bool__(self) -> bool: ...
    def __init__(self) -> None: ...
@overload
def OpenPopup(str_id: str, popup_flags: int = ...) -> None:
    """call to mark popup as open (don't call every frame!)."""
@overload
def OpenPopup(id_: int, popup_flags: int = ...) -> None:
    """id overload to facilitate calling from nested stacks"""
def OpenPopupOnItemClick(str_id: Optional[str] = ..., popup_flags: int = ...) -> None:
    """helper to open popup when clicked on last item. Default to ImGuiPopupFlags_MouseButtonRight == 1. (note: actually triggers on the mouse _released_ event to be consistent with popup behaviors)"""
class Payload(metaclass=_BoundType):
    def Clear(self) -> None:
        """(private API)"""
    Data: Any
    DataFrameCount: int
    DataSize: int
    Delivery: bool
    def IsDataType(self, type: str) -> bool:
        """(private API)"""
    def IsDelivery(self) -> bool:
        """(private API)"""
    def IsPreview(self) -> bool:
        """(private API)"""
    Preview: bool
    SourceId: int
    SourceParentId: int
    def __init__(self) -> None: ...
class Payload_PyId(metaclass=_BoundType):
    DataId: int
    Type: str
    def __init__(self, arg0: int, arg1: str) -> None: ...
def PlotHistogram(label: str, values: Any[float], values_offset: int = ..., overlay_text: Optional[str] = ..., scale_min: float = ..., scale_max: float = ..., graph_size: ImVec2 = ..., stride: int = ...) -> None: ...
def PlotLines(label: str, values: Any[float], values_offset: int = ..., overlay_text: Optional[str] = ..., scale_min: float = ..., scale_max: float = ..., graph_size: ImVec2 = ..., stride: int = ...) -> None: ...
def PopClipRect() -> None: ...
def PopFont() -> None: ...
def PopID() -> None:
    """pop from the ID stack."""
def PopItemFlag() -> None: ...
def PopItemWidth() -> None: ...
def PopStyleColor(count: int = ...) -> None: ...
def PopStyleVar(count: int = ...) -> None: ...
def PopTextWrapPos() -> None: ...
class PopupFlags_(IntEnum):
    ImGuiPopupFlags_None = 0
    ImGuiPopupFlags_MouseButtonLeft = 0
    ImGuiPopupFlags_MouseButtonRight = 1
    ImGuiPopupFlags_MouseButtonMiddle = 2
    ImGuiPopupFlags_MouseButtonMask_ = 31
    ImGuiPopupFlags_NoOpenOverExistingPopup = 32
    ImGuiPopupFlags_NoOpenOverItems = 64
    ImGuiPopupFlags_AnyPopupId = 128
    ImGuiPopupFlags_AnyPopupLevel = 256
    ImGuiPopupFlags_AnyPopup = 384
def ProgressBar(fraction: float, size_arg: ImVec2 = ..., overlay: Optional[str] = ...) -> None: ...
def PushClipRect(clip_rect_min: ImVec2, clip_rect_max: ImVec2, intersect_with_current_clip_rect: bool) -> None: ...
def PushFont(font: ImFont = ..., font_size_base_unscaled: Optional[float] = ...) -> None:
    """use None as a shortcut to push default font"""
@overload
def PushID(str_id: str) -> None:
    """push string into the ID stack (will hash string)."""
@overload
def PushID(str_id_begin: str, str_id_end: str) -> None:
    """push string into the ID stack (will hash string)."""
@overload
def PushID(ptr_id: Any) -> None:
    """push pointer into the ID stack (will hash pointer)."""
@overload
def PushID(int_id: int) -> None:
    """push integer into the ID stack (will hash integer)."""
def PushItemFlag(option: int, enabled: bool) -> None: ...
def PushItemWidth(item_width: float) -> None:
    """push width of items for common large "item+label" widgets. >0.0f: width in pixels, <0.0f align xx pixels to the right of window (so -FLT_MIN always align width to the right side)."""
@overload
def PushStyleColor(idx: int, col: int) -> None:
    """modify a style color. always use this if you modify the style after NewFrame()."""
@overload
def PushStyleColor(idx: int, col: ImVec4) -> None: ...
@overload
def PushStyleVar(idx: int, val: float) -> None:
    """modify a style float variable. always use this if you modify the style after NewFrame()."""
@overload
def PushStyleVar(idx: int, val: ImVec2) -> None:
    """modify a style ImVec2 variable. always use this if you modify the style after NewFrame()."""
def PushTextWrapPos(wrap_local_pos_x: float = ...) -> None:
    """push word-wrapping position for Text*() commands. < 0.0f: no wrapping; 0.0f: wrap to end of window (or column); > 0.0f: wrap at 'wrap_pos_x' position in window local space"""
@overload
def RadioButton(label: str, active: bool) -> bool:
    """use with e.g. if (RadioButton("one", my_value==1)) { my_value = 1; }"""
@overload
def RadioButton(label: str, v: int, v_button: int) -> Tuple[bool, int]:
    """shortcut to handle the above pattern when value is an integer"""
def Render() -> None:
    """ends the Dear ImGui frame, finalize the draw data. You can then get call GetDrawData()."""
def ResetMouseDragDelta(button: int = ...) -> None: ...
def SameLine(offset_from_start_x: float = ..., spacing: float = ...) -> None:
    """call between widgets or groups to layout them horizontally. X position given in window coordinates."""
def SaveIniSettingsToDisk(ini_filename: str) -> None:
    """this is automatically called (if io.IniFilename is not empty) a few seconds after any modification that should be reflected in the .ini file (and also by DestroyContext)."""
def SaveIniSettingsToMemory() -> Optional[str]:
    """return a zero-terminated string with the .ini data which you can save by your own mean. call when io.WantSaveIniSettings is set, then save data by your own mean and clear io.WantSaveIniSettings."""
def Selectable(label: str, p_selected: bool, flags: int = ..., size: ImVec2 = ...) -> Tuple[bool, bool]:
    """"bool* p_selected" point to the selection state (read-write), as a convenient helper."""
class SelectableFlags_(IntEnum):
    ImGuiSelectableFlags_None = 0
    ImGuiSelectableFlags_NoAutoClosePopups = 1
    ImGuiSelectableFlags_SpanAllColumns = 2
    ImGuiSelectableFlags_AllowDoubleClick = 4
    ImGuiSelectableFlags_Disabled = 8
    ImGuiSelectableFlags_AllowOverlap = 16
def Separator() -> None:
    """separator, generally horizontal. inside a menu bar or in horizontal layout mode, this becomes a vertical separator."""
def SetClipboardText(text: str) -> None: ...
def SetColorEditOptions(flags: int) -> None:
    """initialize current options (generally on application startup) if you want to select a default format, picker type, etc. User will be able to change many settings, unless you pass the _NoOptions flag to your calls."""
def SetColumnOffset(column_index: int, offset_x: float) -> None:
    """set position of column line (in pixels, from the left side of the contents region). pass -1 to use current column"""
def SetColumnWidth(column_index: int, width: float) -> None:
    """set column width (in pixels). pass -1 to use current column"""
def SetCurrentContext(ctx: object) -> None: ...
def SetCursorPos(local_pos: ImVec2) -> None:
    """are using the main, absolute coordinate system."""
def SetCursorPosX(local_x: float) -> None:
    """GetWindowPos() + GetCursorPos() == GetCursorScreenPos() etc.)"""
def SetCursorPosY(local_y: float) -> None: ...
def SetCursorScreenPos(pos: ImVec2) -> None:
    """cursor position in absolute coordinates"""
def SetDragDropPayload(type: str, data: Any, sz: int, cond: int = ...) -> bool:
    """type is a user defined string of maximum 32 characters. Strings starting with '_' are reserved for dear imgui internal types. Data is copied and held by imgui."""
def SetDragDropPayload_PyId(type: str, dataId: int, cond: int = ...) -> bool:
    """Notes about drag and drop payloads:
    - The native library's payload functions take a buffer of any size and copy it: any kind of object can
      travel from a source to a target by its bytes.
    - That cannot be reproduced in Python, where objects are not plain bytes.
    - The Python versions therefore carry one integer id per payload, for example id(object), together with
      the payload's type text (at most 31 characters here).
    - Keep the object the id stands for somewhere else, for example in a dictionary keyed by the id, and look
      it up when AcceptDragDropPayload_PyId() delivers the id.
    - AcceptDragDropPayload_PyId() and GetDragDropPayload_PyId() return a Payload_PyId record, or None.
    - They return None as well for a payload that does not hold exactly one id (8 bytes), such as one set
      by a native drag source."""
def SetItemDefaultFocus() -> None:
    """make last item the default focused item of a window."""
def SetKeyboardFocusHere(offset: int = ...) -> None:
    """focus keyboard on the next widget. Use positive 'offset' to access sub components of a multiple component widget. Use -1 to access previous widget."""
def SetMouseCursor(cursor_type: int) -> None:
    """set desired cursor type"""
def SetNextFrameWantCaptureKeyboard(want_capture_keyboard: bool) -> None:
    """attention: misleading name! manually override io.WantCaptureKeyboard flag next frame (said flag is entirely left for your application to handle). e.g. force capture keyboard when your widget is being hovered. This is equivalent to setting "io.WantCaptureKeyboard = want_capture_keyboard_value"; after the next NewFrame() call."""
def SetNextFrameWantCaptureMouse(want_capture_mouse: bool) -> None:
    """attention: misleading name! manually override io.WantCaptureMouse flag next frame (said flag is entirely left for your application to handle). This is equivalent to setting "io.WantCaptureMouse = want_capture_mouse_value;" after the next NewFrame() call."""
def SetNextItemOpen(is_open: bool, cond: int = ...) -> None:
    """set next TreeNode/CollapsingHeader open state."""
def SetNextItemWidth(item_width: float) -> None:
    """set width of the _next_ common large "item+label" widget. >0.0f: width in pixels, <0.0f align xx pixels to the right of window (so -FLT_MIN always align width to the right side)"""
def SetNextWindowBgAlpha(alpha: float) -> None:
    """set next window background color alpha. helper to easily override the Alpha component of ImGuiCol_WindowBg/ChildBg/PopupBg. you may also use ImGuiWindowFlags_NoBackground."""
def SetNextWindowCollapsed(collapsed: bool, cond: int = ...) -> None:
    """set next window collapsed state. call before Begin()"""
def SetNextWindowContentSize(size: ImVec2) -> None:
    """set next window content size (~ scrollable client area, which enforce the range of scrollbars). Not including window decorations (title bar, menu bar, etc.) nor WindowPadding. set an axis to 0.0f to leave it automatic. call before Begin()"""
def SetNextWindowFocus() -> None:
    """set next window to be focused / top-most. call before Begin()"""
def SetNextWindowPos(pos: ImVec2, cond: int = ..., pivot: ImVec2 = ...) -> None:
    """set next window position. call before Begin(). use pivot=(0.5f,0.5f) to center on given point, etc."""
def SetNextWindowScroll(scroll: ImVec2) -> None:
    """Use -1.0f on one axis to leave as-is"""
def SetNextWindowSize(size: ImVec2, cond: int = ...) -> None:
    """set next window size. set axis to 0.0f to force an auto-fit on this axis. call before Begin()"""
def SetNextWindowSizeConstraints(size_min: ImVec2, size_max: ImVec2) -> None:
    """set next window size limits. use -1,-1 on either X/Y axis to preserve the current size. Sizes will be rounded down. Use callback to apply non-trivial programmatic constraints."""
def SetScrollFromPosX(local_x: float, center_x_ratio: float = ...) -> None:
    """adjust scrolling amount to make given position visible. Generally GetCursorStartPos() + offset to compute a valid position."""
def SetScrollFromPosY(local_y: float, center_y_ratio: float = ...) -> None:
    """adjust scrolling amount to make given position visible. Generally GetCursorStartPos() + offset to compute a valid position."""
def SetScrollHereX(center_x_ratio: float = ...) -> None:
    """adjust scrolling amount to make current cursor position visible. center_x_ratio=0.0: left, 0.5: center, 1.0: right. When using to make a "default/current item" visible, consider using SetItemDefaultFocus() instead."""
def SetScrollHereY(center_y_ratio: float = ...) -> None:
    """adjust scrolling amount to make current cursor position visible. center_y_ratio=0.0: top, 0.5: center, 1.0: bottom. When using to make a "default/current item" visible, consider using SetItemDefaultFocus() instead."""
def SetScrollX(scroll_x: float) -> None:
    """set scrolling amount [0 .. GetScrollMaxX()]"""
def SetScrollY(scroll_y: float) -> None:
    """set scrolling amount [0 .. GetScrollMaxY()]"""
def SetStateStorage(storage: object) -> None:
    """replace current window storage with our own (if you want to manipulate it yourself, typically clear subsection of it)"""
def SetTabItemClosed(tab_or_docked_window_label: str) -> None:
    """notify TabBar or Docking system of a closed tab/window ahead (useful to reduce visual flicker on reorderable tab bars). For tab-bar: call after BeginTabBar() and before Tab submissions. Otherwise call with a window name."""
def SetTooltip(fmt: str) -> None:
    """set a text-only tooltip, typically use with ImGui::IsItemHovered(). override any previous call to SetTooltip()."""
@overload
def SetWindowCollapsed(collapsed: bool, cond: int = ...) -> None:
    """(not recommended) set current window collapsed state. prefer using SetNextWindowCollapsed()."""
@overload
def SetWindowCollapsed(name: str, collapsed: bool, cond: int = ...) -> None:
    """set named window collapsed state"""
@overload
def SetWindowFocus() -> None:
    """(not recommended) set current window to be focused / top-most. prefer using SetNextWindowFocus()."""
@overload
def SetWindowFocus(name: str) -> None:
    """set named window to be focused / top-most. use NULL to remove focus."""
@overload
def SetWindowPos(pos: ImVec2, cond: int = ...) -> None:
    """(not recommended) set current window position - call within Begin()/End(). prefer using SetNextWindowPos(), as this may incur tearing and side-effects."""
@overload
def SetWindowPos(name: str, pos: ImVec2, cond: int = ...) -> None:
    """set named window position."""
@overload
def SetWindowSize(size: ImVec2, cond: int = ...) -> None:
    """(not recommended) set current window size - call within Begin()/End(). set to ImVec2(0, 0) to force an auto fit. prefer using SetNextWindowSize(), as this may incur tearing and minor side-effects."""
@overload
def SetWindowSize(name: str, size: ImVec2, cond: int = ...) -> None:
    """set named window size. set axis to 0.0f to force an auto-fit on this axis."""
def ShowMetricsWindow(p_open: Optional[bool] = ...) -> Optional[bool]:
    """create Metrics/Debugger window. display Dear ImGui internals: windows, draw commands, various internal state, etc."""
class SizeCallbackData(metaclass=_BoundType):
    CurrentSize: ImVec2
    DesiredSize: ImVec2
    Pos: ImVec2
    UserData: Any
    def __init__(self, arg0: ImVec2, arg1: ImVec2, arg2: ImVec2) -> None: ...
def SliderAngle(label: str, v_rad: float, v_degrees_min: float = ..., v_degrees_max: float = ..., format: str = ..., flags: int = ...) -> Tuple[bool, float]: ...
class SliderFlags_(IntEnum):
    ImGuiSliderFlags_None = 0
    ImGuiSliderFlags_Logarithmic = 32
    ImGuiSliderFlags_NoRoundToFormat = 64
    ImGuiSliderFlags_NoInput = 128
    ImGuiSliderFlags_AlwaysClamp = 16
    ImGuiSliderFlags_InvalidMask_ = 1879048207
def SliderFloat(label: str, v: float, v_min: float, v_max: float, format: str = ..., flags: int = ...) -> Tuple[bool, float]:
    """adjust format to decorate the value with a prefix or a suffix for in-slider labels or unit display."""
def SliderFloat2(label: str, v: Sequence[float], v_min: float, v_max: float, format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def SliderFloat3(label: str, v: Sequence[float], v_min: float, v_max: float, format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def SliderFloat4(label: str, v: Sequence[float], v_min: float, v_max: float, format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def SliderInt(label: str, v: int, v_min: int, v_max: int, format: str = ..., flags: int = ...) -> Tuple[bool, int]: ...
def SliderInt2(label: str, v: Sequence[int], v_min: int, v_max: int, format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def SliderInt3(label: str, v: Sequence[int], v_min: int, v_max: int, format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def SliderInt4(label: str, v: Sequence[int], v_min: int, v_max: int, format: str = ..., flags: int = ...) -> Tuple[bool, list]: ...
def SliderScalar(label: str, data_type: int, p_data: Any, p_min: Any, p_max: Any, format: Optional[str] = ..., flags: int = ...) -> bool: ...
def SliderScalarN(label: str, data_type: int, p_data: Any, components: int, p_min: Any, p_max: Any, format: Optional[str] = ..., flags: int = ...) -> bool: ...
def SmallButton(label: str) -> bool:
    """button with FramePadding=(0,0) to easily embed within text"""
class SortDirection(IntEnum):
    ImGuiSortDirection_None = 0
    ImGuiSortDirection_Ascending = 1
    ImGuiSortDirection_Descending = 2
def Spacing() -> None:
    """add vertical spacing."""
class Storage(metaclass=_BoundType):
    def BuildSortByKey(self) -> None:
        """For quicker full rebuild of a storage (instead of an incremental one), you may add all your contents and then sort once."""
    def Clear(self) -> None:
        """(private API)"""
    def GetBool(self, key: int, default_val: bool = ...) -> bool: ...
    def GetBoolRef(self, key: int, default_val: bool = ...) -> bool: ...
    def GetFloat(self, key: int, default_val: float = ...) -> float: ...
    def GetFloatRef(self, key: int, default_val: float = ...) -> float: ...
    def GetInt(self, key: int, default_val: int = ...) -> int: ...
    def GetIntRef(self, key: int, default_val: int = ...) -> int: ...
    def GetVoidPtr(self, key: int) -> Any:
        """default_val is None"""
    def SetAllInt(self, val: int) -> None:
        """Use on your own storage if you know only integer are being stored (open/close all tree nodes)"""
    def SetBool(self, key: int, val: bool) -> None: ...
    def SetFloat(self, key: int, val: float) -> None: ...
    def SetInt(self, key: int, val: int) -> None: ...
    def SetVoidPtr(self, key: int, val: Any) -> None: ...
    def __init__(self) -> None: ...
class StoragePair(metaclass=_BoundType):
    @overload
    def __init__(self, _key: int, _val_i: int) -> None: ...
    @overload
    def __init__(self, _key: int, _val_f: float) -> None: ...
    @overload
    def __init__(self, _key: int, _val_p: Any) -> None: ...
    key: int
class Style(metaclass=_BoundType):
    Alpha: float
    AntiAliasedFill: bool
    AntiAliasedLines: bool
    AntiAliasedLinesUseTex: bool
    ButtonTextAlign: ImVec2
    CellPadding: ImVec2
    ChildBorderSize: float
    ChildRounding: float
    CircleTessellationMaxError: float
    ColorButtonPosition: object
    Colors: list
    ColumnsMinSpacing: float
    CurveTessellationTol: float
    DisabledAlpha: float
    DisplaySafeAreaPadding: ImVec2
    DisplayWindowPadding: ImVec2
    FrameBorderSize: float
    FramePadding: ImVec2
    FrameRounding: float
    GrabMinSize: float
    GrabRounding: float
    IndentSpacing: float
    ItemInnerSpacing: ImVec2
    ItemSpacing: ImVec2
    LogSliderDeadzone: float
    MouseCursorScale: float
    PopupBorderSize: float
    PopupRounding: float
    def ScaleAllSizes(self, scale_factor: float) -> None: ...
    ScrollbarRounding: float
    ScrollbarSize: float
    SelectableTextAlign: ImVec2
    TabBorderSize: float
    TabMinWidthForCloseButton: float
    TabRounding: float
    TouchExtraPadding: ImVec2
    WindowBorderSize: float
    WindowMenuButtonPosition: object
    WindowMinSize: ImVec2
    WindowPadding: ImVec2
    WindowRounding: float
    WindowTitleAlign: ImVec2
    def __init__(self) -> None: ...
def StyleColorsClassic(dst: object = ...) -> None:
    """classic imgui style"""
def StyleColorsDark(dst: object = ...) -> None:
    """new, recommended style (default)"""
def StyleColorsLight(dst: object = ...) -> None:
    """best used with borders and a custom, thicker font"""
class StyleVar_(IntEnum):
    ImGuiStyleVar_Alpha = 0
    ImGuiStyleVar_DisabledAlpha = 1
    ImGuiStyleVar_WindowPadding = 2
    ImGuiStyleVar_WindowRounding = 3
    ImGuiStyleVar_WindowBorderSize = 4
    ImGuiStyleVar_WindowMinSize = 5
    ImGuiStyleVar_WindowTitleAlign = 6
    ImGuiStyleVar_ChildRounding = 7
    ImGuiStyleVar_ChildBorderSize = 8
    ImGuiStyleVar_PopupRounding = 9
    ImGuiStyleVar_PopupBorderSize = 10
    ImGuiStyleVar_FramePadding = 11
    ImGuiStyleVar_FrameRounding = 12
    ImGuiStyleVar_FrameBorderSize = 13
    ImGuiStyleVar_ItemSpacing = 14
    ImGuiStyleVar_ItemInnerSpacing = 15
    ImGuiStyleVar_IndentSpacing = 16
    ImGuiStyleVar_CellPadding = 17
    ImGuiStyleVar_ScrollbarSize = 18
    ImGuiStyleVar_ScrollbarRounding = 19
    ImGuiStyleVar_GrabMinSize = 20
    ImGuiStyleVar_GrabRounding = 21
    ImGuiStyleVar_TabRounding = 22
    ImGuiStyleVar_ButtonTextAlign = 23
    ImGuiStyleVar_SelectableTextAlign = 24
    ImGuiStyleVar_COUNT = 25
class TabBarFlags_(IntEnum):
    ImGuiTabBarFlags_None = 0
    ImGuiTabBarFlags_Reorderable = 1
    ImGuiTabBarFlags_AutoSelectNewTabs = 2
    ImGuiTabBarFlags_TabListPopupButton = 4
    ImGuiTabBarFlags_NoCloseWithMiddleMouseButton = 8
    ImGuiTabBarFlags_NoTabListScrollingButtons = 16
    ImGuiTabBarFlags_NoTooltip = 32
    ImGuiTabBarFlags_FittingPolicyResizeDown = 64
    ImGuiTabBarFlags_FittingPolicyScroll = 128
    ImGuiTabBarFlags_FittingPolicyMask_ = 192
    ImGuiTabBarFlags_FittingPolicyDefault_ = 64
def TabItemButton(label: str, flags: int = ...) -> bool:
    """create a Tab behaving like a button. return true when clicked. cannot be selected in the tab bar."""
class TabItemFlags_(IntEnum):
    ImGuiTabItemFlags_None = 0
    ImGuiTabItemFlags_UnsavedDocument = 1
    ImGuiTabItemFlags_SetSelected = 2
    ImGuiTabItemFlags_NoCloseWithMiddleMouseButton = 4
    ImGuiTabItemFlags_NoPushId = 8
    ImGuiTabItemFlags_NoTooltip = 16
    ImGuiTabItemFlags_NoReorder = 32
    ImGuiTabItemFlags_Leading = 64
    ImGuiTabItemFlags_Trailing = 128
class TableBgTarget_(IntEnum):
    ImGuiTableBgTarget_None = 0
    ImGuiTableBgTarget_RowBg0 = 1
    ImGuiTableBgTarget_RowBg1 = 2
    ImGuiTableBgTarget_CellBg = 3
class TableColumnFlags_(IntEnum):
    ImGuiTableColumnFlags_None = 0
    ImGuiTableColumnFlags_Disabled = 1
    ImGuiTableColumnFlags_DefaultHide = 2
    ImGuiTableColumnFlags_DefaultSort = 4
    ImGuiTableColumnFlags_WidthStretch = 8
    ImGuiTableColumnFlags_WidthFixed = 16
    ImGuiTableColumnFlags_NoResize = 32
    ImGuiTableColumnFlags_NoReorder = 64
    ImGuiTableColumnFlags_NoHide = 128
    ImGuiTableColumnFlags_NoClip = 256
    ImGuiTableColumnFlags_NoSort = 512
    ImGuiTableColumnFlags_NoSortAscending = 1024
    ImGuiTableColumnFlags_NoSortDescending = 2048
    ImGuiTableColumnFlags_NoHeaderLabel = 4096
    ImGuiTableColumnFlags_NoHeaderWidth = 8192
    ImGuiTableColumnFlags_PreferSortAscending = 16384
    ImGuiTableColumnFlags_PreferSortDescending = 32768
    ImGuiTableColumnFlags_IndentEnable = 65536
    ImGuiTableColumnFlags_IndentDisable = 131072
    ImGuiTableColumnFlags_IsEnabled = 16777216
    ImGuiTableColumnFlags_IsVisible = 33554432
    ImGuiTableColumnFlags_IsSorted = 67108864
    ImGuiTableColumnFlags_IsHovered = 134217728
    ImGuiTableColumnFlags_WidthMask_ = 24
    ImGuiTableColumnFlags_IndentMask_ = 196608
    ImGuiTableColumnFlags_StatusMask_ = 251658240
    ImGuiTableColumnFlags_NoDirectResize_ = 1073741824
class TableColumnSortSpecs(metaclass=_BoundType):
    ColumnIndex: int
    ColumnUserID: int
    SortDirection: object
    SortOrder: int
    def __init__(self) -> None: ...
class TableFlags_(IntEnum):
    ImGuiTableFlags_None = 0
    ImGuiTableFlags_Resizable = 1
    ImGuiTableFlags_Reorderable = 2
    ImGuiTableFlags_Hideable = 4
    ImGuiTableFlags_Sortable = 8
    ImGuiTableFlags_NoSavedSettings = 16
    ImGuiTableFlags_ContextMenuInBody = 32
    ImGuiTableFlags_RowBg = 64
    ImGuiTableFlags_BordersInnerH = 128
    ImGuiTableFlags_BordersOuterH = 256
    ImGuiTableFlags_BordersInnerV = 512
    ImGuiTableFlags_BordersOuterV = 1024
    ImGuiTableFlags_BordersH = 384
    ImGuiTableFlags_BordersV = 1536
    ImGuiTableFlags_BordersInner = 640
    ImGuiTableFlags_BordersOuter = 1280
    ImGuiTableFlags_Borders = 1920
    ImGuiTableFlags_NoBordersInBody = 2048
    ImGuiTableFlags_NoBordersInBodyUntilResize = 4096
    ImGuiTableFlags_SizingFixedFit = 8192
    ImGuiTableFlags_SizingFixedSame = 16384
    ImGuiTableFlags_SizingStretchProp = 24576
    ImGuiTableFlags_SizingStretchSame = 32768
    ImGuiTableFlags_NoHostExtendX = 65536
    ImGuiTableFlags_NoHostExtendY = 131072
    ImGuiTableFlags_NoKeepColumnsVisible = 262144
    ImGuiTableFlags_PreciseWidths = 524288
    ImGuiTableFlags_NoClip = 1048576
    ImGuiTableFlags_PadOuterX = 2097152
    ImGuiTableFlags_NoPadOuterX = 4194304
    ImGuiTableFlags_NoPadInnerX = 8388608
    ImGuiTableFlags_ScrollX = 16777216
    ImGuiTableFlags_ScrollY = 33554432
    ImGuiTableFlags_SortMulti = 67108864
    ImGuiTableFlags_SortTristate = 134217728
    ImGuiTableFlags_SizingMask_ = 57344
def TableGetColumnCount() -> int:
    """return number of columns (value passed to BeginTable)"""
def TableGetColumnFlags(column_n: int = ...) -> int:
    """return column flags so you can query their Enabled/Visible/Sorted/Hovered status flags. Pass -1 to use current column."""
def TableGetColumnIndex() -> int:
    """return current column index."""
def TableGetColumnName(column_n: int = ...) -> Optional[str]:
    """return "" if column didn't have a name declared by TableSetupColumn(). Pass -1 to use current column."""
def TableGetHoveredColumn() -> int:
    """May use (TableGetColumnFlags() & ImGuiTableColumnFlags_IsHovered) instead. Return hovered column. return -1 when table is not hovered. return columns_count if the unused space at the right of visible columns is hovered."""
def TableGetRowIndex() -> int:
    """return current row index."""
def TableGetSortSpecs() -> Any:
    """get latest sort specs for the table (NULL if not sorting).  Lifetime: don't hold on this pointer over multiple frames or past any subsequent call to BeginTable()."""
def TableHeader(label: str) -> None:
    """submit one header cell manually (rarely used)"""
def TableHeadersRow() -> None:
    """submit all headers cells based on data provided to TableSetupColumn() + submit context menu"""
def TableNextColumn() -> bool:
    """append into the next column (or first column of next row if currently in last column). Return true when column is visible."""
def TableNextRow(row_flags: int = ..., min_row_height: float = ...) -> None:
    """append into the first cell of a new row."""
class TableRowFlags_(IntEnum):
    ImGuiTableRowFlags_None = 0
    ImGuiTableRowFlags_Headers = 1
def TableSetBgColor(target: int, color: int, column_n: int = ...) -> None:
    """change the color of a cell, row, or column. See ImGuiTableBgTarget_ flags for details."""
def TableSetColumnEnabled(column_n: int, v: bool) -> None:
    """change user accessible enabled/disabled state of a column. Set to false to hide the column. User can use the context menu to change this themselves (right-click in headers, or right-click in columns body with ImGuiTableFlags_ContextMenuInBody)"""
def TableSetColumnIndex(column_n: int) -> bool:
    """append into the specified column. Return true when column is visible."""
def TableSetupColumn(label: str, flags: int = ..., init_width_or_weight: float = ..., user_id: int = ...) -> None: ...
def TableSetupScrollFreeze(cols: int, rows: int) -> None:
    """lock columns/rows so they stay visible when scrolled."""
class TableSortSpecs(metaclass=_BoundType):
    @property
    def Specs(self) -> Any: ...
    SpecsCount: int
    SpecsDirty: bool
    def __init__(self) -> None: ...
def Text(fmt: str) -> None:
    """formatted text"""
class TextBuffer(metaclass=_BoundType):
    Buf: ImVector_char
    def __getitem__(self, i: int) -> object:
        """(private API)"""
    def __init__(self) -> None: ...
    def append(self, str: str, str_end: Optional[str] = ...) -> None: ...
    def appendf(self, fmt: str) -> None: ...
    def clear(self) -> None:
        """(private API)"""
    def empty(self) -> bool:
        """(private API)"""
    def reserve(self, capacity: int) -> None:
        """(private API)"""
    def size(self) -> int:
        """(private API)"""
    def __iter__(self) -> Iterator[object]: ...  # iterated by indexing
def TextColored(col: ImVec4, fmt: str) -> None:
    """shortcut for PushStyleColor(ImGuiCol_Text, col); Text(fmt, ...); PopStyleColor();"""
def TextDisabled(fmt: str) -> None:
    """shortcut for PushStyleColor(ImGuiCol_Text, style.Colors[ImGuiCol_TextDisabled]); Text(fmt, ...); PopStyleColor();"""
class TextFilter(metaclass=_BoundType):
    def Build(self) -> None: ...
    def Clear(self) -> None:
        """(private API)"""
    CountGrep: int
    def Draw(self, label: str = ..., width: float = ...) -> bool:
        """Helper calling InputText+Build"""
    def IsActive(self) -> bool:
        """(private API)"""
    def PassFilter(self, text: str, text_end: Optional[str] = ...) -> bool: ...
    class TextRange(metaclass=_BoundType):
        @overload
        def __init__(self) -> None: ...
        @overload
        def __init__(self, arg0: str, arg1: str) -> None: ...
        @property
        def b(self) -> Optional[str]: ...
        @property
        def e(self) -> Optional[str]: ...
        def empty(self) -> bool:
            """(private API)"""
    def __init__(self, default_filter: str = ...) -> None: ...
def TextUnformatted(text: str, text_end: Optional[str] = ...) -> None:
    """raw text without formatting. Roughly equivalent to Text("%s", text) but: A) doesn't require null terminated string if 'text_end' is specified, B) it's faster, no memory copy is done, no buffer size limits, recommended for long chunks of text."""
def TextWrapped(fmt: str) -> None:
    """shortcut for PushTextWrapPos(0.0f); Text(fmt, ...); PopTextWrapPos();. Note that this won't work on an auto-resizing window if there's no other widgets to extend the window width, yoy may need to set a size using SetNextWindowSize()."""
@overload
def TreeNode(label: str) -> bool: ...
@overload
def TreeNode(str_id: str, fmt: str) -> bool:
    """helper variation to easily decorelate the id from the displayed string. Read the FAQ about why and how to use ID. to align arbitrary text at the same level as a TreeNode() you can use Bullet()."""
@overload
def TreeNode(ptr_id: Any, fmt: str) -> bool:
    """\""""
@overload
def TreeNodeEx(label: str, flags: int = ...) -> bool: ...
@overload
def TreeNodeEx(str_id: str, flags: int, fmt: str) -> bool: ...
@overload
def TreeNodeEx(ptr_id: Any, flags: int, fmt: str) -> bool: ...
class TreeNodeFlags_(IntEnum):
    ImGuiTreeNodeFlags_None = 0
    ImGuiTreeNodeFlags_Selected = 1
    ImGuiTreeNodeFlags_Framed = 2
    ImGuiTreeNodeFlags_AllowOverlap = 4
    ImGuiTreeNodeFlags_NoTreePushOnOpen = 8
    ImGuiTreeNodeFlags_NoAutoOpenOnLog = 16
    ImGuiTreeNodeFlags_DefaultOpen = 32
    ImGuiTreeNodeFlags_OpenOnDoubleClick = 64
    ImGuiTreeNodeFlags_OpenOnArrow = 128
    ImGuiTreeNodeFlags_Leaf = 256
    ImGuiTreeNodeFlags_Bullet = 512
    ImGuiTreeNodeFlags_FramePadding = 1024
    ImGuiTreeNodeFlags_SpanAvailWidth = 2048
    ImGuiTreeNodeFlags_SpanFullWidth = 4096
    ImGuiTreeNodeFlags_NavLeftJumpsBackHere = 8192
    ImGuiTreeNodeFlags_CollapsingHeader = 26
def TreePop() -> None:
    """~ Unindent()+PopId()"""
@overload
def TreePush(str_id: str) -> None:
    """~ Indent()+PushId(). Already called by TreeNode() when returning true, but you can call TreePush/TreePop yourself if desired."""
@overload
def TreePush(ptr_id: Any) -> None:
    """\""""
def Unindent(indent_w: float = ...) -> None:
    """move content position back to the left, by indent_w, or style.IndentSpacing if indent_w <= 0"""
def VSliderFloat(label: str, size: ImVec2, v: float, v_min: float, v_max: float, format: str = ..., flags: int = ...) -> Tuple[bool, float]: ...
def VSliderInt(label: str, size: ImVec2, v: int, v_min: int, v_max: int, format: str = ..., flags: int = ...) -> Tuple[bool, int]: ...
def VSliderScalar(label: str, size: ImVec2, data_type: int, p_data: Any, p_min: Any, p_max: Any, format: Optional[str] = ..., flags: int = ...) -> bool: ...
@overload
def Value(prefix: str, b: bool) -> None: ...
@overload
def Value(prefix: str, v: int) -> None: ...
@overload
def Value(prefix: str, v: float, float_format: Optional[str] = ...) -> None: ...
class Viewport(metaclass=_BoundType):
    Flags: int
    def GetCenter(self) -> ImVec2:
        """(private API)"""
    def GetWorkCenter(self) -> ImVec2:
        """(private API)"""
    Pos: ImVec2
    Size: ImVec2
    WorkPos: ImVec2
    WorkSize: ImVec2
    def __init__(self) -> None: ...
class ViewportFlags_(IntEnum):
    ImGuiViewportFlags_None = 0
    ImGuiViewportFlags_IsPlatformWindow = 1
    ImGuiViewportFlags_IsPlatformMonitor = 2
    ImGuiViewportFlags_OwnedByApp = 4
class WindowFlags_(IntEnum):
    ImGuiWindowFlags_None = 0
    ImGuiWindowFlags_NoTitleBar = 1
    ImGuiWindowFlags_NoResize = 2
    ImGuiWindowFlags_NoMove = 4
    ImGuiWindowFlags_NoScrollbar = 8
    ImGuiWindowFlags_NoScrollWithMouse = 16
    ImGuiWindowFlags_NoCollapse = 32
    ImGuiWindowFlags_AlwaysAutoResize = 64
    ImGuiWindowFlags_NoBackground = 128
    ImGuiWindowFlags_NoSavedSettings = 256
    ImGuiWindowFlags_NoMouseInputs = 512
    ImGuiWindowFlags_MenuBar = 1024
    ImGuiWindowFlags_HorizontalScrollbar = 2048
    ImGuiWindowFlags_NoFocusOnAppearing = 4096
    ImGuiWindowFlags_NoBringToFrontOnFocus = 8192
    ImGuiWindowFlags_AlwaysVerticalScrollbar = 16384
    ImGuiWindowFlags_AlwaysHorizontalScrollbar = 32768
    ImGuiWindowFlags_NoNavInputs = 262144
    ImGuiWindowFlags_NoNavFocus = 524288
    ImGuiWindowFlags_UnsavedDocument = 1048576
    ImGuiWindowFlags_NoNav = 786432
    ImGuiWindowFlags_NoDecoration = 43
    ImGuiWindowFlags_NoInputs = 786944
    ImGuiWindowFlags_ChildWindow = 16777216
    ImGuiWindowFlags_Tooltip = 33554432
    ImGuiWindowFlags_Popup = 67108864
    ImGuiWindowFlags_Modal = 134217728
    ImGuiWindowFlags_ChildMenu = 268435456
class _InPlace(metaclass=_BoundType):
    def __add__(self, *args) -> object: ...
    def __getitem__(self, *args) -> object: ...
    def __iadd__(self, *args) -> _InPlace: ...
    def __imul__(self, *args) -> _InPlace: ...
    def __isub__(self, *args) -> _InPlace: ...
    def __itruediv__(self, *args) -> _InPlace: ...
    def __mul__(self, *args) -> object: ...
    def __neg__(self, *args) -> object: ...
    def __repr__(self, *args) -> str: ...
    def __setitem__(self, *args) -> object: ...
    def __sub__(self, *args) -> object: ...
    def __truediv__(self, *args) -> object: ...
