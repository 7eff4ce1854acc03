"""imgui: the ImVector_* container classes, their element kinds and their bounds."""
import unittest

import imgui

ALL = ["int", "uint", "float", "char", "uchar", "ImDrawCmd", "ImDrawChannel", "ImDrawVert", "ImVec4", "ImVec2",
       "ImDrawList_ptr", "ImFont_ptr", "ImFontGlyph", "Viewport_ptr", "Window_ptr", "ImFontConfig", "ImRect",
       "ColorMod", "GroupData", "PopupData", "ViewportP_ptr", "InputEvent", "WindowStackData",
       "TableColumnSortSpecs", "TableInstanceData", "TableTempData", "PtrOrIndex", "SettingsHandler",
       "ShrinkWidthItem", "StackLevelInfo", "TabItem", "KeyRoutingData", "ListClipperData", "ListClipperRange",
       "OldColumnData", "OldColumns", "StyleMod", "ImDrawIdx"]


class VectorTest(unittest.TestCase):
    def test_every_class_starts_empty_and_refuses_out_of_range(self):
        self.assertEqual(len(ALL), 38)
        for tag in ALL:
            with self.subTest(tag=tag):
                v = getattr(imgui, "ImVector_" + tag)()
                self.assertEqual((len(v), v.size(), v.empty()), (0, 0, True))
                self.assertEqual(list(v), [])
                with self.assertRaises(IndexError):
                    v[0]
                with self.assertRaises(IndexError):
                    v.pop_back()
                v.clear()
                v.clear_destruct()
                self.assertEqual(type(v).__doc__, "")

    def test_numbers_push_pop_iterate_and_copy(self):
        v = imgui.ImVector_int()
        v.push_back(1)
        v.push_back(2)
        v.push_front(0)
        self.assertEqual(list(v), [0, 1, 2])
        self.assertEqual((len(v), v[2]), (3, 2))
        copy = imgui.ImVector_int(v)
        copy.push_back(9)
        v.pop_back()
        self.assertEqual(list(v), [0, 1])
        self.assertEqual(list(copy), [0, 1, 2, 9])
        for index in (-1, 2, 2 ** 40):
            with self.subTest(index=index):
                with self.assertRaises((IndexError, TypeError)):
                    v[index]
        f = imgui.ImVector_float()
        f.push_back(2)
        self.assertEqual(f[0], 2.0)

    def test_element_kinds_refuse_wrong_values(self):
        cases = [
            (imgui.ImVector_int, "1"), (imgui.ImVector_uchar, 300), (imgui.ImVector_uint, -1),
            (imgui.ImVector_char, "ab"), (imgui.ImVector_char, ""), (imgui.ImVector_char, "é"),
            (imgui.ImVector_ImVec2, None), (imgui.ImVector_ImVec2, imgui.ImVec4()),
            (imgui.ImVector_ImDrawIdx, 70000), (imgui.ImVector_Window_ptr, None), (imgui.ImVector_ImRect, 0),
        ]
        for cls, value in cases:
            with self.subTest(cls=cls.__name__, value=value):
                v = cls()
                with self.assertRaises(TypeError):
                    v.push_back(value)
                with self.assertRaises(TypeError):
                    v.push_front(value)
                self.assertEqual(len(v), 0)

    def test_characters(self):
        v = imgui.ImVector_char()
        v.push_back("a")
        v.push_front("b")
        self.assertEqual(list(v), ["b", "a"])

    def test_structure_elements_refer_in_place_and_iterate_as_copies(self):
        v = imgui.ImVector_ImVec2()
        v.push_back(imgui.ImVec2(1, 2))
        v[0].x = 5
        self.assertEqual(v[0].x, 5.0)
        for item in v:
            item.x = 7
        self.assertEqual(v[0].x, 5.0)
        # An element of the vector itself pushed while the vector grows.
        for _ in range(20):
            v.push_back(v[0])
        self.assertEqual([item.x for item in v], [5.0] * 21)

    def test_docstrings(self):
        self.assertEqual(imgui.ImVector_int.clear.__doc__.splitlines()[-1], "(private API)")
        self.assertIn("(private API)\n\n Important: never called automatically! always explicit.",
                      imgui.ImVector_int.clear_destruct.__doc__)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
