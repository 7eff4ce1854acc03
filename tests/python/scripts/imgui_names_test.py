"""imgui: every name of the module's entry, value types, enumerations, containers, window, stack, layout and text
functions is bound, or listed as left out because the Dear ImGui in use lacks it (and then really absent)."""
import pathlib
import unittest

import imgui

TOOLS = pathlib.Path(__file__).resolve().parents[3] / "tools" / "imgui"

FUNCTIONS = """
CreateContext DestroyContext GetCurrentContext SetCurrentContext GetIO GetPlatformIO GetStyle NewFrame EndFrame
Render GetDrawData ShowMetricsWindow GetVersion StyleColorsDark StyleColorsLight StyleColorsClassic Begin End
BeginChild EndChild IsWindowAppearing IsWindowCollapsed IsWindowFocused IsWindowHovered GetWindowDrawList
GetWindowPos GetWindowSize GetWindowWidth GetWindowHeight SetNextWindowPos SetNextWindowSize
SetNextWindowSizeConstraints SetNextWindowContentSize SetNextWindowCollapsed SetNextWindowFocus SetNextWindowScroll
SetNextWindowBgAlpha SetWindowPos SetWindowSize SetWindowCollapsed SetWindowFocus GetScrollX GetScrollY SetScrollX
SetScrollY GetScrollMaxX GetScrollMaxY SetScrollHereX SetScrollHereY SetScrollFromPosX SetScrollFromPosY
PushFont PopFont PushStyleColor PopStyleColor PushStyleVar PushStyleVarX PushStyleVarY PopStyleVar PushItemFlag
PopItemFlag PushItemWidth PopItemWidth SetNextItemWidth CalcItemWidth PushTextWrapPos PopTextWrapPos GetFont
GetFontSize GetFontTexUvWhitePixel GetColorU32 GetStyleColorVec4 GetCursorScreenPos SetCursorScreenPos
GetContentRegionAvail GetCursorPos GetCursorPosX GetCursorPosY SetCursorPos SetCursorPosX SetCursorPosY
GetCursorStartPos Separator SameLine NewLine Spacing Dummy Indent Unindent BeginGroup EndGroup
AlignTextToFramePadding GetTextLineHeight GetTextLineHeightWithSpacing GetFrameHeight GetFrameHeightWithSpacing
PushID PopID GetID TextUnformatted Text TextColored TextDisabled TextWrapped LabelText BulletText SeparatorText
Button SmallButton InvisibleButton ArrowButton Checkbox CheckboxFlags RadioButton ProgressBar Bullet TextLink
TextLinkOpenURL Image ImageButton BeginCombo EndCombo Combo
DragFloat DragFloat2 DragFloat3 DragFloat4 DragFloatRange2 DragInt DragInt2 DragInt3 DragInt4 DragIntRange2
DragScalar DragScalarN SliderFloat SliderFloat2 SliderFloat3 SliderFloat4 SliderAngle SliderInt SliderInt2
SliderInt3 SliderInt4 SliderScalar SliderScalarN VSliderFloat VSliderInt VSliderScalar InputFloat InputFloat2
InputFloat3 InputFloat4 InputInt InputInt2 InputInt3 InputInt4 InputDouble InputScalar InputScalarN
ColorEdit3 ColorEdit4 ColorPicker3 ColorPicker4 ColorButton SetColorEditOptions TreeNode TreeNodeEx TreePush TreePop
GetTreeNodeToLabelSpacing CollapsingHeader SetNextItemOpen SetNextItemStorageID Selectable BeginMultiSelect
EndMultiSelect SetNextItemSelectionUserData IsItemToggledSelection BeginListBox EndListBox ListBox PlotLines
PlotHistogram Value
BeginMenuBar EndMenuBar BeginMainMenuBar EndMainMenuBar BeginMenu EndMenu MenuItem BeginTooltip EndTooltip
SetTooltip BeginItemTooltip SetItemTooltip BeginPopup BeginPopupModal EndPopup OpenPopup OpenPopupOnItemClick
CloseCurrentPopup BeginPopupContextItem BeginPopupContextWindow BeginPopupContextVoid IsPopupOpen BeginTable
EndTable TableNextRow TableNextColumn TableSetColumnIndex TableSetupColumn TableSetupScrollFreeze TableHeader
TableHeadersRow TableAngledHeadersRow TableGetSortSpecs TableGetColumnCount TableGetColumnIndex TableGetRowIndex
TableGetColumnName TableGetColumnFlags TableSetColumnEnabled TableGetHoveredColumn TableSetBgColor Columns
NextColumn GetColumnIndex GetColumnWidth SetColumnWidth GetColumnOffset SetColumnOffset GetColumnsCount BeginTabBar
EndTabBar BeginTabItem EndTabItem TabItemButton SetTabItemClosed LogToTTY LogToFile LogToClipboard LogFinish
LogButtons LogText
BeginDragDropSource SetDragDropPayload EndDragDropSource BeginDragDropTarget EndDragDropTarget
InputText InputTextMultiline InputTextWithHint SetDragDropPayload_PyId AcceptDragDropPayload_PyId
GetDragDropPayload_PyId
BeginDisabled EndDisabled PushClipRect PopClipRect SetItemDefaultFocus SetKeyboardFocusHere SetNextItemAllowOverlap
IsItemHovered IsItemActive IsItemFocused IsItemClicked IsItemVisible IsItemEdited IsItemActivated IsItemDeactivated
IsItemDeactivatedAfterEdit IsItemToggledOpen IsAnyItemHovered IsAnyItemActive IsAnyItemFocused GetItemID
GetItemRectMin GetItemRectMax GetItemRectSize GetMainViewport GetBackgroundDrawList GetForegroundDrawList
IsRectVisible GetTime GetFrameCount GetDrawListSharedData GetStyleColorName SetStateStorage GetStateStorage
CalcTextSize ColorConvertU32ToFloat4 ColorConvertFloat4ToU32 ColorConvertRgbToHsv ColorConvertHsvToRgb IsKeyDown
IsKeyPressed IsKeyReleased IsKeyChordPressed GetKeyPressedAmount GetKeyName SetNextFrameWantCaptureKeyboard Shortcut
SetNextItemShortcut SetItemKeyOwner IsMouseDown IsMouseClicked IsMouseReleased IsMouseDoubleClicked
GetMouseClickedCount IsMouseHoveringRect IsMousePosValid IsAnyMouseDown GetMousePos GetMousePosOnOpeningCurrentPopup
IsMouseDragging GetMouseDragDelta ResetMouseDragDelta GetMouseCursor SetMouseCursor SetNextFrameWantCaptureMouse
GetClipboardText SetClipboardText LoadIniSettingsFromDisk LoadIniSettingsFromMemory SaveIniSettingsToDisk
SaveIniSettingsToMemory DebugTextEncoding DebugFlashStyleColor DebugStartItemPicker DebugCheckVersionAndDataLayout
GetKeyIndex
""".split()

CLASSES = ["FLT_MIN", "FLT_MAX", "ImVec2", "ImVec4", "ImColor", "ImNewWrapper"] + ["ImVector_" + tag for tag in """
int uint float char uchar ImDrawCmd ImDrawChannel ImDrawVert ImVec4 ImVec2 ImDrawList_ptr ImFont_ptr ImFontGlyph
Viewport_ptr Window_ptr ImFontConfig ImRect ColorMod GroupData PopupData ViewportP_ptr InputEvent WindowStackData
TableColumnSortSpecs TableInstanceData TableTempData PtrOrIndex SettingsHandler ShrinkWidthItem StackLevelInfo
TabItem KeyRoutingData ListClipperData ListClipperRange OldColumnData OldColumns StyleMod ImDrawIdx""".split()] + [
    "TableSortSpecs", "TableColumnSortSpecs", "Style", "TextFilter", "TextBuffer", "StoragePair", "Storage",
    "ListClipper", "Payload_PyId", "MultiSelectIO", "SelectionRequest", "SelectionBasicStorage",
    "SelectionExternalStorage", "KeyData", "IO", "InputTextCallbackData", "SizeCallbackData", "Payload",
    "OnceUponAFrame", "ImDrawCmd", "ImDrawVert", "ImDrawCmdHeader", "ImDrawChannel", "ImDrawListSplitter",
    "ImDrawList", "ImDrawData", "ImFontConfig", "ImFontGlyph", "ImFontGlyphRangesBuilder", "ImFontAtlas", "ImFont",
    "Viewport", "PlatformIO", "PlatformImeData"]

# Members of the classes that the Dear ImGui in use does not have.
LEFT_OUT_MEMBERS = {
    "IO": """AddKeyEvent AddKeyAnalogEvent AddMousePosEvent AddMouseButtonEvent AddMouseWheelEvent AddMouseSourceEvent
        SetKeyEventNativeData SetAppAcceptingEvents ClearEventsQueue ClearInputMouse ConfigNavSwapGamepadButtons
        ConfigInputTrickleEventQueue ConfigInputTextEnterKeepActive ConfigScrollbarScrollByPage ConfigErrorRecovery
        ConfigErrorRecoveryEnableAssert ConfigErrorRecoveryEnableDebugLog ConfigErrorRecoveryEnableTooltip
        ConfigDebugIsDebuggerPresent ConfigDebugHighlightIdConflicts ConfigDebugBeginReturnValueOnce
        ConfigDebugBeginReturnValueLoop ConfigDebugIgnoreFocusLoss ConfigDebugIniSettings Ctx MouseSource
        MouseWheelRequestAxisSwap MouseCtrlLeftAsRightClick AppAcceptingEvents""",
    "ImDrawList": "AddEllipse AddEllipseFilled PathEllipticalArcTo AddConcavePolyFilled PathFillConcave",
    "ImDrawData": "AddDrawList OwnerViewport",
    "Viewport": "ID PlatformHandle PlatformHandleRaw",
    "InputTextCallbackData": "Ctx",
    "ImFontConfig": "RasterizerDensity",
    "ImFontAtlas": "UserData",
}

# Functions the Dear ImGui in use does not have.
LEFT_OUT_FUNCTIONS = {"GetPlatformIO", "PushStyleVarX", "PushStyleVarY", "SeparatorText", "TextLink",
                      "TextLinkOpenURL", "SetNextItemStorageID", "BeginMultiSelect", "EndMultiSelect",
                      "SetNextItemSelectionUserData", "BeginItemTooltip", "SetItemTooltip", "TableAngledHeadersRow",
                      "MultiSelectIO", "SelectionRequest", "SelectionBasicStorage", "SelectionExternalStorage",
                      "SetNextItemAllowOverlap", "IsKeyChordPressed", "GetKeyName", "Shortcut", "SetNextItemShortcut",
                      "SetItemKeyOwner", "DebugTextEncoding", "DebugFlashStyleColor", "KeyData", "PlatformIO",
                      "PlatformImeData"}


def lines(name):
    return [line for line in (TOOLS / name).read_text().splitlines() if line and not line.startswith("#")]


class NameTest(unittest.TestCase):
    def test_functions_and_classes(self):
        self.assertEqual(len(set(FUNCTIONS)), len(FUNCTIONS))
        for name in FUNCTIONS + CLASSES:
            with self.subTest(name=name):
                self.assertEqual(hasattr(imgui, name), name not in LEFT_OUT_FUNCTIONS)

    def test_left_out_members(self):
        for class_name, members in LEFT_OUT_MEMBERS.items():
            for member in members.split():
                with self.subTest(member=class_name + "." + member):
                    self.assertFalse(hasattr(getattr(imgui, class_name), member))

    def test_enumerations(self):
        left_out = set(lines("left_out_enumerators.txt"))
        for line in lines("enum_names.txt"):
            class_name, _, *members = line.split()
            with self.subTest(enumeration=class_name):
                if class_name in left_out:
                    self.assertFalse(hasattr(imgui, class_name))
                    self.assertTrue(left_out.issuperset(members))
                    for member in members:
                        self.assertFalse(hasattr(imgui, member), member)
                    continue
                cls = getattr(imgui, class_name)
                canonical = {member.name for member in cls}
                for member in members:
                    if member in left_out:
                        self.assertNotIn(member, cls.__members__)
                        self.assertFalse(hasattr(imgui, member), member)
                    else:
                        self.assertIn(member, cls.__members__)
                        self.assertEqual(hasattr(imgui, member), member in canonical, member)
                self.assertEqual(set(cls.__members__), {m for m in members if m not in left_out})


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
