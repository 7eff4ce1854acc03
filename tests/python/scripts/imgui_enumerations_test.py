"""imgui: the enumerations as IntEnum classes at the GUI library's own values, exported into the module."""
import enum
import unittest

import imgui


class EnumerationTest(unittest.TestCase):
    def test_classes_are_int_enums_named_without_the_library_prefix(self):
        for name in ("WindowFlags_", "Dir", "Key", "Col_", "StyleVar_", "ImDrawFlags_", "ImDrawListFlags_",
                     "ImFontAtlasFlags_", "ViewportFlags_", "ChildFlags_"):
            with self.subTest(name=name):
                cls = getattr(imgui, name)
                self.assertTrue(issubclass(cls, enum.IntEnum))
                self.assertEqual(cls.__module__, "imgui")
                self.assertEqual(cls.__qualname__, name)

    def test_text_forms_and_values(self):
        self.assertEqual(str(imgui.ImGuiDir_Left), "Dir.ImGuiDir_Left")
        self.assertEqual(repr(imgui.ImGuiDir_Left), "Dir.ImGuiDir_Left")
        self.assertEqual(int(imgui.ImGuiDir_Left), 0)
        cases = [
            ("ImGuiDir_None", -1), ("ImGuiMouseCursor_None", -1), ("ImGuiWindowFlags_NoTitleBar", 1),
            ("ImGuiSliderFlags_InvalidMask_", 0x7000000F), ("ImGuiCol_COUNT", 53), ("ImGuiStyleVar_COUNT", 25),
            ("ImDrawFlags_Closed", 1), ("ImDrawFlags_RoundCornersAll", 240), ("ImGuiKey_Escape", 14),
            ("ImGuiTableColumnFlags_NoDirectResize_", 1 << 30),
        ]
        for name, value in cases:
            with self.subTest(name=name):
                self.assertEqual(getattr(imgui, name), value)
                self.assertEqual(type(getattr(imgui, name)).__module__, "imgui")

    def test_members_combine_into_plain_ints(self):
        combined = imgui.ImGuiWindowFlags_NoTitleBar | imgui.ImGuiWindowFlags_NoResize
        self.assertEqual(combined, 3)
        self.assertIs(type(combined), int)

    def test_docstrings_come_from_the_header(self):
        self.assertEqual(imgui.ImGuiWindowFlags_NoTitleBar.__doc__, "Disable title-bar")
        self.assertEqual(imgui.ImGuiWindowFlags_None.__doc__, "")
        self.assertEqual(imgui.ImGuiCol_Text.__doc__, "")
        self.assertEqual(imgui.WindowFlags_.__doc__, "Flags for ImGui::Begin()")

    def test_lookup_by_value_and_refusal_of_non_members(self):
        self.assertIs(imgui.Dir(0), imgui.ImGuiDir_Left)
        with self.assertRaises(ValueError):
            imgui.Dir(7)
        with self.assertRaises(ValueError):
            imgui.Col_(54)

    def test_aliases_stay_in_their_class(self):
        # 1.86 gives RoundCornersDefault_ the value of RoundCornersAll.
        self.assertIn("ImDrawFlags_RoundCornersDefault_", imgui.ImDrawFlags_.__members__)
        self.assertEqual(imgui.ImDrawFlags_.ImDrawFlags_RoundCornersDefault_, imgui.ImDrawFlags_RoundCornersAll)
        self.assertFalse(hasattr(imgui, "ImDrawFlags_RoundCornersDefault_"))
        names = [member.name for member in imgui.ImDrawFlags_]
        self.assertNotIn("ImDrawFlags_RoundCornersDefault_", names)
        self.assertEqual(len(imgui.ImDrawFlags_), len(names))

    def test_renamed_members_take_the_library_values(self):
        self.assertEqual(imgui.ImGuiCol_TabSelected, 35)
        self.assertEqual(imgui.ImGuiSelectableFlags_NoAutoClosePopups, 1)
        self.assertEqual(imgui.ImGuiChildFlags_Borders, 1)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
