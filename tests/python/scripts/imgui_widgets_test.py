"""imgui: widgets, trees, lists, plots, tables, menus, popups, drag and drop, text, style and the utility records
inside headless frames, and the script mistakes that must end in a Python error with the process alive."""
import unittest

import numpy
import quorvelc  # noqa: F401  (registers the string list class that Combo and ListBox convert through)

import imgui


class Frame:
    """One GUI frame in one window; the frame ends even when the body raised."""

    def __enter__(self):
        imgui.NewFrame()
        imgui.Begin("widgets")
        return self

    def __exit__(self, *exc):
        imgui.End()
        imgui.Render()
        return False


class WidgetTableTest(unittest.TestCase):
    def test_idle_results(self):
        with Frame():
            values = numpy.linspace(0.0, 1.0, 10, dtype=numpy.float32)
            cases = [
                ("Checkbox", lambda: imgui.Checkbox("a", True), (False, True)),
                ("DragFloat", lambda: imgui.DragFloat("d", 0.1), (False, 0.10000000149011612)),
                ("InputDouble", lambda: imgui.InputDouble("e", 0.1), (False, 0.1)),
                ("Combo list", lambda: imgui.Combo("c", 1, ["a", "b", "c"]), (False, 1)),
                ("Combo empty list", lambda: imgui.Combo("c0", 2, []), (False, 2)),
                ("Combo zeros", lambda: imgui.Combo("cz", 0, "x\0y\0"), (False, 0)),
                ("Combo empty str", lambda: imgui.Combo("ce", 0, ""), (False, 0)),
                ("InputText", lambda: imgui.InputText("t", "abc"), (False, "abc")),
                ("InputText NUL", lambda: imgui.InputText("tn", "a\0b"), (False, "a\0b")),
                ("InputText unicode", lambda: imgui.InputTextWithHint("th", "hint", "äß€"), (False, "äß€")),
                ("InputTextMultiline", lambda: imgui.InputTextMultiline("tm", "x\ny"), (False, "x\ny")),
                ("slider keeps an idle value", lambda: imgui.SliderFloat("s", 5.0, 0.0, 1.0), (False, 5.0)),
                ("SliderInt", lambda: imgui.SliderInt("si", 3, 0, 10), (False, 3)),
                ("ColorEdit3", lambda: imgui.ColorEdit3("col", (1, 0, 0)), (False, [1.0, 0.0, 0.0])),
                ("ColorEdit4", lambda: imgui.ColorEdit4("col4", [0, 0.5, 1, 1]), (False, [0.0, 0.5, 1.0, 1.0])),
                ("DragFloat3", lambda: imgui.DragFloat3("d3", (1, 2, 3)), (False, [1.0, 2.0, 3.0])),
                ("DragIntRange2", lambda: imgui.DragIntRange2("r", 1, 2), (False, 1, 2)),
                ("InputInt as the package calls it", lambda: (imgui.PushID("keys"), imgui.InputInt("", 7, 0, 0, 0), imgui.PopID())[1], (False, 7)),
                ("CheckboxFlags", lambda: imgui.CheckboxFlags("f", 5, 1), (False, 5)),
                ("CheckboxFlags unsigned", lambda: imgui.CheckboxFlags("fu", 2 ** 31, 1), (False, 2 ** 31)),
                ("RadioButton int", lambda: imgui.RadioButton("r2", 2, 3), (False, 2)),
                ("Selectable", lambda: imgui.Selectable("sel", False), (False, False)),
                ("CollapsingHeader visible", lambda: imgui.CollapsingHeader("h", True)[1], True),
                ("ListBox empty", lambda: imgui.ListBox("lb", 0, []), (False, 0)),
                ("PlotLines", lambda: imgui.PlotLines("p", values), None),
                ("PlotHistogram float64", lambda: imgui.PlotHistogram("ph", numpy.zeros(4)), None),
                ("PlotLines 2-D", lambda: imgui.PlotLines("p2", numpy.zeros((3, 5), numpy.float32)), None),
                ("PlotLines reversed", lambda: imgui.PlotLines("pr", values[::-1]), None),
                ("PlotLines empty", lambda: imgui.PlotLines("pe", numpy.zeros(0, numpy.float32)), None),
                ("MenuItem outside a menu", lambda: imgui.MenuItem("m", "", True), (False, True)),
                ("Value float", lambda: imgui.Value("v", 1.5, "%.2f"), None),
            ]
            for name, call, expected in cases:
                with self.subTest(name=name):
                    self.assertEqual(call(), expected)

    def test_refusals(self):
        frozen = numpy.zeros(3, numpy.float32)
        frozen.flags.writeable = False
        with Frame():
            cases = [
                ("Checkbox with an int", lambda: imgui.Checkbox("a", 1), TypeError),
                ("plot of a list", lambda: imgui.PlotLines("p", [1.0, 2.0]), TypeError),
                ("plot of a read-only array", lambda: imgui.PlotLines("p", frozen), TypeError),
                ("plot stride past the values", lambda: imgui.PlotLines("p", frozen.copy(), stride=8), ValueError),
                ("fixed array of the wrong length", lambda: imgui.DragFloat3("d", (1, 2)), TypeError),
                ("slider without bounds", lambda: imgui.SliderFloat("s", 1.0), TypeError),
                ("format None", lambda: imgui.DragFloat("d", 1.0, format=None), TypeError),
                ("format reading a pointer", lambda: imgui.DragFloat("d", 1.0, format="%s"), ValueError),
                ("format writing", lambda: imgui.SliderInt("i", 1, 0, 2, "%n"), ValueError),
                ("two conversions", lambda: imgui.InputFloat("f", 1.0, format="%f %f"), ValueError),
                ("int format for a float", lambda: imgui.DragFloat("d", 1.0, format="%d"), ValueError),
                ("Combo without terminator", lambda: imgui.Combo("c", 0, "a\0b"), ValueError),
                ("Combo non-str item", lambda: imgui.Combo("c", 0, ["a", 1]), TypeError),
                ("Selectable without state", lambda: imgui.Selectable("s"), TypeError),
                ("MenuItem shortcut None", lambda: imgui.MenuItem("m", None, False), TypeError),
                ("CollapsingHeader None", lambda: imgui.CollapsingHeader("h", None), TypeError),
                ("InputText bytes", lambda: imgui.InputText("t", b"abc"), TypeError),
                ("DragScalar data None", lambda: imgui.DragScalar("s", imgui.ImGuiDataType_Float, None), TypeError),
                ("data type out of range", lambda: imgui.InputScalarN("s", 99, frozen_capsule(), 1), ValueError),
                ("slider flags bits", lambda: imgui.SliderFloat("s", 1.0, 0.0, 2.0, "%.3f", 0x7), ValueError),
                ("two display modes", lambda: imgui.ColorEdit3(
                    "c", (0, 0, 0), imgui.ImGuiColorEditFlags_DisplayRGB | imgui.ImGuiColorEditFlags_DisplayHSV),
                 ValueError),
                ("payload outside a source", lambda: imgui.SetDragDropPayload_PyId("T", 1), RuntimeError),
                ("accept outside a target", lambda: imgui.AcceptDragDropPayload_PyId("T"), RuntimeError),
                ("table call outside a table", imgui.TableNextRow, RuntimeError),
                ("tab item outside a tab bar", lambda: imgui.BeginTabItem("t"), RuntimeError),
                ("table of no columns", lambda: imgui.BeginTable("t", 0), ValueError),
                ("context menu of a text", lambda: (imgui.Text("x"), imgui.BeginPopupContextItem()), RuntimeError),
                ("columns count", lambda: imgui.Columns(0), ValueError),
                ("column width without columns", lambda: imgui.SetColumnWidth(0, 10.0), RuntimeError),
            ]
            for name, call, error in cases:
                with self.subTest(name=name):
                    with self.assertRaises(error):
                        call()


def frozen_capsule():
    storage = imgui.Storage()
    storage.SetVoidPtr(1, imgui.StoragePair.__init__.__self__ and _capsule())
    return storage.GetVoidPtr(1)


def _capsule():
    import ctypes
    _capsule.buffer = ctypes.create_string_buffer(8)
    make = ctypes.pythonapi.PyCapsule_New
    make.restype = ctypes.py_object
    make.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
    return make(ctypes.addressof(_capsule.buffer), b"nb_handle", None)


class ScalarTest(unittest.TestCase):
    def test_scalar_pointers_edit_the_callers_memory(self):
        with Frame():
            data = _capsule()
            self.assertFalse(imgui.DragScalar("s", imgui.ImGuiDataType_S32, data))
            self.assertFalse(imgui.InputScalar("i", imgui.ImGuiDataType_Double, data, format="%.2f"))
            with self.assertRaises(TypeError):
                imgui.SliderScalar("s", imgui.ImGuiDataType_S32, data, None, data)


class StructureTest(unittest.TestCase):
    def test_trees_tables_menus_popups_tabs(self):
        with Frame():
            self.assertTrue(imgui.TreeNodeEx("open", imgui.ImGuiTreeNodeFlags_DefaultOpen))
            imgui.TreeNode("id", "100% shown")
            imgui.TreePop()
            self.assertTrue(imgui.BeginTable("t", 2, imgui.ImGuiTableFlags_Sortable))
            imgui.TableSetupColumn("one")
            imgui.TableSetupColumn("two", user_id=7)
            imgui.TableHeadersRow()
            self.assertEqual(imgui.TableGetColumnCount(), 2)
            self.assertEqual(imgui.TableGetColumnName(1), "two")
            imgui.TableNextRow()
            self.assertTrue(imgui.TableSetColumnIndex(1))
            with self.assertRaises(IndexError):
                imgui.TableSetColumnIndex(2)
            with self.assertRaises(IndexError):
                imgui.TableGetColumnName(5)
            specs = imgui.TableGetSortSpecs()
            self.assertIsInstance(specs, imgui.TableSortSpecs)
            imgui.EndTable()
            self.assertIsNone(imgui.TableGetSortSpecs())
            imgui.OpenPopup("menu")
            self.assertTrue(imgui.BeginPopup("menu"))
            self.assertEqual(imgui.MenuItem("item", "Ctrl+I", False), (False, False))
            imgui.EndPopup()
            self.assertEqual(imgui.BeginPopupModal("modal"), (False, None))
            if imgui.BeginTabBar("tabs"):
                shown, still_open = imgui.BeginTabItem("tab", True)
                self.assertIs(still_open, True)
                if shown:
                    imgui.EndTabItem()
                imgui.EndTabBar()
            imgui.BeginTooltip()
            imgui.EndTooltip()
            imgui.SetTooltip("50% done")
            imgui.Columns(2, "cols")
            imgui.NextColumn()
            self.assertEqual(imgui.GetColumnsCount(), 2)
            imgui.Columns()
            clipper = imgui.ListClipper()
            clipper.Begin(100)
            seen = 0
            while clipper.Step():
                seen += clipper.DisplayEnd - clipper.DisplayStart
                for _ in range(clipper.DisplayStart, clipper.DisplayEnd):
                    imgui.Text("row")
            self.assertGreater(seen, 0)
            self.assertIsNone(clipper.TempData)

    def test_unbalanced_pairs_raise_and_the_process_lives(self):
        # End() recovers what is open inside its window; a popup or tooltip window is not End()'s to end, so it
        # stays open until the frame's end recovers it too.
        cases = [
            ("table", lambda: imgui.BeginTable("t", 1), False),
            ("popup", lambda: (imgui.OpenPopup("p"), imgui.BeginPopup("p")), True),
            ("tree", lambda: imgui.TreeNodeEx("n", imgui.ImGuiTreeNodeFlags_DefaultOpen), False),
            ("tab bar", lambda: imgui.BeginTabBar("b"), False),
            ("tooltip", imgui.BeginTooltip, True),
            ("list clip", lambda: imgui.ListClipper().Begin(10), False),
            ("table with an open id", lambda: (imgui.BeginTable("t2", 1), imgui.PushID("x")), False),
        ]
        for name, begin, owns_window in cases:
            with self.subTest(name=name):
                imgui.NewFrame()
                imgui.Begin("w")
                begin()
                with self.assertRaises(RuntimeError):
                    imgui.End()
                if owns_window:
                    with self.assertRaises(RuntimeError):
                        imgui.Render()
                else:
                    imgui.Render()
                imgui.NewFrame()
                begin()
                with self.assertRaises(RuntimeError):
                    imgui.Render()
                with Frame():
                    imgui.Text("still fine")

    def test_wrong_ends_raise(self):
        with Frame():
            for end in (imgui.EndTable, imgui.EndPopup, imgui.TreePop, imgui.EndTabBar, imgui.EndTooltip,
                        imgui.EndCombo, imgui.EndMenu, imgui.EndListBox, imgui.EndDragDropSource,
                        imgui.EndDragDropTarget, imgui.EndMainMenuBar, imgui.EndMenuBar, imgui.EndTabItem):
                with self.subTest(end=end.__name__):
                    with self.assertRaises(RuntimeError):
                        end()
            imgui.BeginTable("t", 1)
            with self.assertRaises(RuntimeError):
                imgui.TreePop()
            imgui.PushID("inner")
            imgui.TreePush("x")
            with self.assertRaises(RuntimeError):
                imgui.EndTable()
            imgui.TreePop()
            with self.assertRaisesRegex(RuntimeError, "PopID"):
                imgui.EndTable()
            imgui.OpenPopup("p")
            imgui.BeginPopup("p")
            with self.assertRaises(RuntimeError):
                imgui.End()
            imgui.EndPopup()


class RecordTest(unittest.TestCase):
    def test_style(self):
        style = imgui.GetStyle()
        colours = style.Colors
        self.assertEqual(len(colours), 53)
        old = imgui.ImVec4(colours[0].x, colours[0].y, colours[0].z, colours[0].w)
        colours[0].x = 0.5
        self.assertEqual(style.Colors[0].x, old.x)
        colours[0] = imgui.ImVec4(1, 0, 0, 1)
        style.Colors = colours + [imgui.ImVec4()] * 5
        self.assertEqual(imgui.GetStyle().Colors[0].y, 0.0)
        with self.assertRaises(ValueError):
            style.Colors = colours[:52]
        with self.assertRaises(TypeError):
            style.Colors = tuple(colours)
        broken = list(colours)
        broken[10] = "red"
        with self.assertRaises(RuntimeError):
            style.Colors = broken
        colours[0] = old
        style.Colors = colours
        padding = style.WindowPadding
        style.WindowPadding = imgui.ImVec2(5, 5)
        self.assertEqual(padding.x, 5.0)
        style.WindowMenuButtonPosition = imgui.ImGuiDir_Right
        self.assertIs(style.WindowMenuButtonPosition, imgui.ImGuiDir_Right)
        style.WindowMenuButtonPosition = imgui.ImGuiDir_Left
        with self.assertRaises(TypeError):
            style.AntiAliasedFill = 1
        fresh = imgui.Style()
        fresh.ScaleAllSizes(2.0)
        self.assertNotEqual(fresh.WindowPadding.x, imgui.Style().WindowPadding.x)

    def test_sort_spec_records(self):
        specs = imgui.TableSortSpecs()
        self.assertEqual((specs.Specs, specs.SpecsCount, specs.SpecsDirty), (None, 0, False))
        column = imgui.TableColumnSortSpecs()
        self.assertIs(column.SortDirection, imgui.ImGuiSortDirection_None)
        column.SortDirection = 2
        self.assertIs(column.SortDirection, imgui.ImGuiSortDirection_Descending)
        for bad in (3, "x", True):
            with self.assertRaises(TypeError):
                column.SortDirection = bad
        with self.assertRaises(AttributeError):
            specs.Specs = column

    def test_storage_text_buffer_filter_and_ranges(self):
        buffer = imgui.TextBuffer()
        self.assertEqual((buffer.size(), buffer.empty()), (0, True))
        with self.assertRaises(IndexError):
            buffer[0]
        buffer.appendf("50%")
        self.assertEqual(buffer.size(), 3)
        self.assertEqual(buffer[2], "%")
        self.assertEqual(buffer[3], "\0")
        for index in (4, -1):
            with self.assertRaises(IndexError):
                buffer[index]
        with self.assertRaises(ValueError):
            buffer.append("x", "y")
        buffer.append("é")
        with self.assertRaises(UnicodeDecodeError):
            buffer[3]
        storage = imgui.Storage()
        self.assertEqual(storage.GetInt(5, 7), 7)
        self.assertEqual(storage.GetInt(5), 0)
        self.assertEqual(storage.GetIntRef(5, 7), 7)
        self.assertEqual(storage.GetInt(5), 7)
        storage.SetBool(1, True)
        self.assertEqual(storage.GetInt(1), 1)
        self.assertIsNone(storage.GetVoidPtr(9))
        with self.assertRaises(TypeError):
            storage.SetVoidPtr(9, None)
        self.assertEqual([imgui.StoragePair(3, v).key for v in (1, 1.5)], [3, 3])
        with self.assertRaises(TypeError):
            imgui.StoragePair(-1, 1)
        text_filter = imgui.TextFilter("keep,-drop")
        self.assertTrue(text_filter.IsActive())
        self.assertEqual(text_filter.CountGrep, 1)
        self.assertTrue(text_filter.PassFilter("keep this"))
        self.assertFalse(text_filter.PassFilter("drop only"))
        with self.assertRaises(ValueError):
            text_filter.PassFilter("keep", "p")
        empty = imgui.TextFilter.TextRange()
        self.assertEqual((empty.b, empty.e, empty.empty()), (None, None, True))
        kept = imgui.TextFilter.TextRange("first" + str(len("x")), "second")
        import gc
        gc.collect()
        self.assertEqual((kept.b, kept.e, kept.empty()), ("first1", "second", False))

    def test_payload_ids(self):
        record = imgui.Payload_PyId(7, "X")
        self.assertEqual((record.DataId, record.Type), (7, "X"))
        with self.assertRaises(TypeError):
            imgui.Payload_PyId(dataId=7, type="X")
        with self.assertRaises(TypeError):
            imgui.Payload_PyId(-1, "X")
        self.assertIsNone(imgui.GetDragDropPayload_PyId())


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
