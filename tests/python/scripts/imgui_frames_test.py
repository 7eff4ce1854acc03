"""imgui: windows, stacks, layout and text inside headless frames, and script misuse that must end in a Python error
rather than the library's assertion (which would end the process)."""
import unittest

import imgui


class Frame:
    """One GUI frame; the frame ends even when the body raised."""

    def __enter__(self):
        imgui.NewFrame()
        return self

    def __exit__(self, *exc):
        imgui.Render()
        return False


class WindowTest(unittest.TestCase):
    def test_begin_and_its_optional_flag(self):
        with Frame():
            self.assertEqual(imgui.Begin("Tools")[1], None)
            imgui.End()
            shown, flag = imgui.Begin("Closable", True)
            self.assertEqual(flag, True)
            self.assertIsInstance(shown, bool)
            imgui.End()
            imgui.Begin(name="Tools", flags=0)
            imgui.End()
            imgui.Begin("Tools", None, imgui.ImGuiWindowFlags_NoTitleBar)
            imgui.End()
            with self.assertRaises(TypeError):
                imgui.Begin("Tools", 1)
            self.assertIsNone(imgui.ShowMetricsWindow())
            self.assertIs(imgui.ShowMetricsWindow(True), True)

    def test_window_settings_and_queries(self):
        with Frame():
            size = imgui.ImVec2(200, 120)
            imgui.SetNextWindowSizeConstraints(size, size)
            imgui.SetNextWindowPos(imgui.ImVec2(10, 20))
            imgui.Begin("Fixed")
            self.assertEqual((imgui.GetWindowWidth(), imgui.GetWindowHeight()), (200.0, 120.0))
            self.assertEqual((imgui.GetWindowPos().x, imgui.GetWindowPos().y), (10.0, 20.0))
            imgui.SetWindowFocus()
            imgui.SetScrollY(0.0)
            self.assertEqual(imgui.GetScrollX(), 0.0)
            self.assertTrue(imgui.BeginChild("child", imgui.ImVec2(50, 50), True))
            imgui.EndChild()
            imgui.BeginChild(7, child_flags=imgui.ImGuiChildFlags_Borders)
            imgui.EndChild()
            with self.assertRaises(ValueError):
                imgui.BeginChild("resizable", imgui.ImVec2(0, 0), 1 << 2)
            imgui.End()
            with self.assertRaises(TypeError):
                imgui.SetWindowFocus(None)
            with self.assertRaises(TypeError):
                imgui.SetNextWindowCollapsed(1)

    def test_layout_ids_and_text(self):
        with Frame():
            imgui.Begin("Text")
            imgui.Text("100% %s %d literally")
            imgui.TextColored(imgui.ImVec4(1, 0, 0, 1), "red")
            imgui.TextDisabled("off")
            imgui.TextWrapped("wrapped " * 20)
            imgui.LabelText("label", "value")
            imgui.BulletText("bullet")
            imgui.TextUnformatted("raw")
            with self.assertRaises(ValueError):
                imgui.TextUnformatted("raw", "w")
            with self.assertRaises(ValueError):
                imgui.PushID("a", "b")
            first = imgui.GetID("x")
            imgui.PushID("scope")
            self.assertNotEqual(imgui.GetID("x"), first)
            imgui.PopID()
            self.assertEqual(imgui.GetID("x"), first)
            imgui.PushID(5)
            self.assertEqual(imgui.GetID("y"), imgui.GetID("y"))
            imgui.PopID()
            with self.assertRaises(TypeError):
                imgui.PushID(None)
            with self.assertRaises(TypeError):
                imgui.PushID(2 ** 31)
            before = imgui.GetCursorPosY()
            imgui.Dummy(imgui.ImVec2(10, 30))
            self.assertGreaterEqual(imgui.GetCursorPosY(), before + 30)
            imgui.SameLine()
            imgui.Indent()
            imgui.Unindent()
            imgui.BeginGroup()
            imgui.Spacing()
            imgui.EndGroup()
            imgui.Separator()
            imgui.End()

    def test_style_stacks_and_colour_queries(self):
        with Frame():
            imgui.PushStyleColor(imgui.ImGuiCol_Text, 0xFF00FF00)
            self.assertEqual(imgui.GetColorU32(imgui.ImGuiCol_Text), 0xFF00FF00)
            imgui.PopStyleColor()
            imgui.PushStyleColor(imgui.ImGuiCol_Text, imgui.ImVec4(1, 0, 0, 1))
            imgui.PushStyleVar(imgui.ImGuiStyleVar_Alpha, 0)  # an int selects the float overload
            imgui.PushStyleVar(imgui.ImGuiStyleVar_WindowPadding, imgui.ImVec2(1, 1))
            imgui.PopStyleVar(2)
            imgui.PopStyleColor(1)
            self.assertEqual(imgui.GetColorU32(col=0xFF0000FF), 0xFF0000FF)
            self.assertEqual(imgui.GetColorU32(0xFF0000FF, 0.0) >> 24, 0)
            colour = imgui.GetStyleColorVec4(imgui.ImGuiCol_Text)
            old = colour.x
            colour.x = 0.25
            self.assertEqual(imgui.GetStyleColorVec4(imgui.ImGuiCol_Text).x, 0.25)
            colour.x = old
            for call in (lambda: imgui.PushStyleColor(53, 0), lambda: imgui.PushStyleColor(-1, 0),
                         lambda: imgui.GetStyleColorVec4(99), lambda: imgui.GetColorU32(0x7F000000),
                         lambda: imgui.PushStyleVar(25, 1.0)):
                with self.assertRaises(IndexError):
                    call()
            with self.assertRaises(TypeError):
                imgui.PushStyleVar(imgui.ImGuiStyleVar_WindowPadding, 1.0)
            imgui.PushItemWidth(100)
            imgui.PopItemWidth()
            imgui.PushTextWrapPos()
            imgui.PopTextWrapPos()
            imgui.PushItemFlag(imgui.ImGuiItemFlags_NoTabStop, True)
            imgui.PopItemFlag()
            with self.assertRaises(TypeError):
                imgui.PushItemFlag(imgui.ImGuiItemFlags_NoTabStop, 1)
            imgui.PushFont()
            imgui.PopFont()
            imgui.PushFont(None, 30.0)
            imgui.PopFont()


class MisuseTest(unittest.TestCase):
    """Each case leaves the process alive, raises, and leaves the next frame usable."""

    def assert_frame_still_works(self):
        imgui.NewFrame()
        imgui.Begin("after")
        imgui.Text("fine")
        imgui.End()
        imgui.Render()

    def test_unbalanced_calls_raise(self):
        cases = [
            ("Begin without End", lambda: imgui.Begin("open"), RuntimeError),
            ("PushID without PopID", lambda: imgui.PushID("id"), RuntimeError),
            ("PushStyleColor without Pop", lambda: imgui.PushStyleColor(imgui.ImGuiCol_Text, 0), RuntimeError),
            ("PushStyleVar without Pop", lambda: imgui.PushStyleVar(imgui.ImGuiStyleVar_Alpha, 0.5), RuntimeError),
            ("BeginGroup without End", imgui.BeginGroup, RuntimeError),
            ("BeginChild without End", lambda: imgui.BeginChild("c"), RuntimeError),
        ]
        for name, call, error in cases:
            with self.subTest(name=name):
                imgui.NewFrame()
                call()
                with self.assertRaises(error):
                    imgui.Render()
                self.assert_frame_still_works()

    def test_unbalanced_window_contents_raise_at_end(self):
        imgui.NewFrame()
        imgui.Begin("w")
        imgui.PushID("left open")
        imgui.PushStyleColor(imgui.ImGuiCol_Text, 0)
        with self.assertRaisesRegex(RuntimeError, "PopID|PopStyleColor"):
            imgui.End()
        imgui.Render()
        self.assert_frame_still_works()

    def test_too_many_ends_and_pops_raise(self):
        cases = [
            ("End", imgui.End), ("EndChild", imgui.EndChild), ("EndGroup", imgui.EndGroup),
            ("PopID", imgui.PopID), ("PopStyleColor", imgui.PopStyleColor), ("PopStyleVar", imgui.PopStyleVar),
            ("PopFont", imgui.PopFont), ("PopItemFlag", imgui.PopItemFlag), ("PopItemWidth", imgui.PopItemWidth),
            ("PopTextWrapPos", imgui.PopTextWrapPos),
        ]
        for name, call in cases:
            with self.subTest(name=name):
                with Frame():
                    with self.assertRaises(RuntimeError):
                        call()
                    imgui.Begin("inner")
                    with self.assertRaises(RuntimeError):
                        call() if name != "End" else imgui.EndChild()
                    imgui.End()
        # A pop inside a window may not take what the enclosing level pushed.
        with Frame():
            imgui.PushStyleColor(imgui.ImGuiCol_Text, 0)
            imgui.Begin("inner")
            with self.assertRaises(RuntimeError):
                imgui.PopStyleColor()
            imgui.End()
            imgui.PopStyleColor()

    def test_frame_order(self):
        with self.assertRaises(RuntimeError):
            imgui.Text("no frame")
        with self.assertRaises(RuntimeError):
            imgui.Begin("no frame")
        with self.assertRaises(RuntimeError):
            imgui.EndFrame()
        imgui.NewFrame()
        with self.assertRaises(RuntimeError):
            imgui.NewFrame()
        imgui.EndFrame()
        imgui.Render()
        with self.assertRaises(RuntimeError):
            imgui.Render()
        self.assert_frame_still_works()


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
