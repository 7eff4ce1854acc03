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
""".split()

CLASSES = ["FLT_MIN", "FLT_MAX", "ImVec2", "ImVec4", "ImColor", "ImNewWrapper"] + ["ImVector_" + tag for tag in """
int uint float char uchar ImDrawCmd ImDrawChannel ImDrawVert ImVec4 ImVec2 ImDrawList_ptr ImFont_ptr ImFontGlyph
Viewport_ptr Window_ptr ImFontConfig ImRect ColorMod GroupData PopupData ViewportP_ptr InputEvent WindowStackData
TableColumnSortSpecs TableInstanceData TableTempData PtrOrIndex SettingsHandler ShrinkWidthItem StackLevelInfo
TabItem KeyRoutingData ListClipperData ListClipperRange OldColumnData OldColumns StyleMod ImDrawIdx""".split()]

# Functions the Dear ImGui in use does not have.
LEFT_OUT_FUNCTIONS = {"GetPlatformIO", "PushStyleVarX", "PushStyleVarY", "SeparatorText"}


def lines(name):
    return [line for line in (TOOLS / name).read_text().splitlines() if line and not line.startswith("#")]


class NameTest(unittest.TestCase):
    def test_functions_and_classes(self):
        self.assertEqual(len(set(FUNCTIONS)), len(FUNCTIONS))
        for name in FUNCTIONS + CLASSES:
            with self.subTest(name=name):
                self.assertEqual(hasattr(imgui, name), name not in LEFT_OUT_FUNCTIONS)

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
