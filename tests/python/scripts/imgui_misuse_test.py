"""imgui: argument values, orders of calls and settings that the GUI library asserts on or crashes for. Each one is a
Python error (or, where a value only asks for what the binding does itself, no error at all), nothing of it is
changed, and the next frame works."""
import math
import os
import re
import tempfile
import unittest

import imgui
import quorvelc

NAN = float("nan")
INF = float("inf")
V = imgui.ImVec2
WHITE = 0xFFFFFFFF


def frame_still_works(test):
    imgui.NewFrame()
    imgui.Begin("after")
    imgui.Text("fine")
    imgui.Button("fine")
    imgui.End()
    imgui.Render()


class InWindow:
    """A frame with one window open; the frame ends whatever happened in it."""

    def __enter__(self):
        imgui.NewFrame()
        imgui.Begin("w")
        return self

    def __exit__(self, *exc):
        try:
            imgui.End()
        finally:
            imgui.Render()
        return False


class ArgumentRefusalTest(unittest.TestCase):
    def test_values_the_library_asserts_on_are_refused(self):
        missing = os.path.join(tempfile.gettempdir(), "no-such-folder", "gui.log")
        filter_ = imgui.TextFilter()
        cases = [
            ("SetNextWindowPos cond of two bits", lambda: imgui.SetNextWindowPos(V(0, 0), 3), ValueError),
            ("SetNextWindowSize cond -1", lambda: imgui.SetNextWindowSize(V(9, 9), -1), ValueError),
            ("SetNextWindowCollapsed cond 2**31-1", lambda: imgui.SetNextWindowCollapsed(True, 2**31 - 1), ValueError),
            ("SetWindowPos cond of two bits", lambda: imgui.SetWindowPos(V(0, 0), 5), ValueError),
            ("SetWindowSize cond of two bits", lambda: imgui.SetWindowSize(V(9, 9), 6), ValueError),
            ("SetWindowPos by name, cond 7", lambda: imgui.SetWindowPos("w", V(0, 0), 7), ValueError),
            ("SetWindowSize by name, cond 255", lambda: imgui.SetWindowSize("w", V(9, 9), 255), ValueError),
            ("SetNextItemOpen cond 3", lambda: imgui.SetNextItemOpen(True, 3), ValueError),
            ("SetScrollHereX ratio 1.5", lambda: imgui.SetScrollHereX(1.5), ValueError),
            ("SetScrollHereY ratio NaN", lambda: imgui.SetScrollHereY(NAN), ValueError),
            ("SetScrollFromPosX ratio -0.1", lambda: imgui.SetScrollFromPosX(0.0, -0.1), ValueError),
            ("SetScrollFromPosY ratio NaN", lambda: imgui.SetScrollFromPosY(0.0, NAN), ValueError),
            ("BeginChild id 0", lambda: imgui.BeginChild(0), ValueError),
            ("BeginChild with an empty id", lambda: imgui.BeginChild(""), ValueError),
            ("BeginChild with a popup's flag", lambda: imgui.BeginChild("c", window_flags=1 << 26), ValueError),
            ("Begin with an empty name", lambda: imgui.Begin(""), ValueError),
            ("Begin with a child window's flag", lambda: imgui.Begin("x", None, 1 << 24), ValueError),
            ("Begin with a tooltip's flag", lambda: imgui.Begin("x", None, 1 << 25), ValueError),
            ("Begin with navigation flattening", lambda: imgui.Begin("x", None, 1 << 23), ValueError),
            ("Begin with every flag", lambda: imgui.Begin("x", None, -1), ValueError),
            ("BeginCombo NoPreview with a preview",
             lambda: imgui.BeginCombo("c", "shown", imgui.ImGuiComboFlags_NoPreview), ValueError),
            ("BeginCombo the library's own custom preview", lambda: imgui.BeginCombo("c", "shown", 1 << 20),
             ValueError),
            ("BeginCombo two heights",
             lambda: imgui.BeginCombo("c", "", imgui.ImGuiComboFlags_HeightSmall | imgui.ImGuiComboFlags_HeightLarge),
             ValueError),
            ("ColorButton with an empty id", lambda: imgui.ColorButton("", imgui.ImVec4(1, 1, 1, 1)), ValueError),
            ("TextFilter.Draw with an empty label", lambda: filter_.Draw(""), ValueError),
            ("IsWindowHovered with an item's option",
             lambda: imgui.IsWindowHovered(imgui.ImGuiHoveredFlags_AllowWhenDisabled), ValueError),
            ("IsItemHovered with a window's option",
             lambda: imgui.IsItemHovered(imgui.ImGuiHoveredFlags_AnyWindow), ValueError),
            ("IsPopupOpen at any level by name",
             lambda: imgui.IsPopupOpen("p", imgui.ImGuiPopupFlags_AnyPopupLevel), ValueError),
            ("LogToFile a file that cannot be opened", lambda: imgui.LogToFile(-1, missing), RuntimeError),
            ("Columns 2**31-1", lambda: imgui.Columns(2**31 - 1), ValueError),
            ("Columns 65", lambda: imgui.Columns(65), ValueError),
        ]
        for name, call, error in cases:
            with self.subTest(name=name):
                with InWindow():
                    with self.assertRaises(error):
                        call()
                frame_still_works(self)

    def test_set_next_item_open_outside_a_frame(self):
        with self.assertRaises(RuntimeError):
            imgui.SetNextItemOpen(True)
        frame_still_works(self)

    def test_resize_callbacks_are_the_bindings_own(self):
        flag = imgui.ImGuiInputTextFlags_CallbackResize
        with InWindow():
            self.assertEqual(imgui.InputText("a", "text", flag), (False, "text"))
            self.assertEqual(imgui.InputTextMultiline("b", "text", V(0, 0), flag), (False, "text"))
            self.assertEqual(imgui.InputTextWithHint("c", "hint", "text", flag), (False, "text"))
        frame_still_works(self)

    def test_a_child_by_id_in_the_frames_own_window(self):
        imgui.NewFrame()
        self.assertIsInstance(imgui.BeginChild(7), bool)
        imgui.EndChild()
        imgui.Render()
        frame_still_works(self)


class LeftOpenTest(unittest.TestCase):
    """Orders of Begin and Push calls left open: the frame's end (or the window's) unwinds them and reports them."""

    def test_calls_left_open_are_unwound(self):
        cases = [
            ("a font in a window", ["PushFont()"], "End", "PopFont"),
            ("a font at the frame's root", ["PushFont()"], "root", "PopFont"),
            ("a font by size", ["PushFont(None, 20.0)"], "Render", "PopFont"),
            ("a disabled block in a list box", ["BeginListBox('lb')", "BeginDisabled()"], "Render", "EndDisabled"),
            ("a disabled block in a tree", ["TreePush('t')", "BeginDisabled()"], "Render", "EndDisabled"),
            ("columns in a table", ["BeginTable('tb', 2)", "Columns(2)"], "Render", "Columns(1)"),
            ("columns in a tree", ["TreePush('t')", "Columns(2)"], "Render", "Columns(1)"),
            ("a window in a tab bar", ["BeginTabBar('bar')", "Begin('inner')"], "Render", "EndTabBar"),
            ("a child in a tab bar", ["BeginTabBar('bar')", "BeginChild('c')"], "Render", "EndTabBar"),
            ("a window in a tab item", ["BeginTabBar('bar')", "BeginTabItem('tab')", "Begin('inner')"], "Render",
             "EndTabItem"),
        ]
        for name, calls, end, missing in cases:
            with self.subTest(name=name):
                imgui.NewFrame()
                if end != "root":
                    imgui.Begin("w")
                for call in calls:
                    eval("imgui." + call)
                with self.assertRaisesRegex(RuntimeError, re.escape(missing)):
                    if end == "End":
                        imgui.End()
                    else:
                        imgui.Render()
                if end == "End":
                    imgui.Render()
                frame_still_works(self)

    def test_menu_bars_do_not_nest(self):
        cases = [
            ("the main menu bar twice", "BeginMainMenuBar"),
            ("a window's menu bar inside the main one", "BeginMenuBar"),
        ]
        for name, inner in cases:
            with self.subTest(name=name):
                imgui.NewFrame()
                self.assertTrue(imgui.BeginMainMenuBar())
                with self.assertRaises(RuntimeError):
                    getattr(imgui, inner)()
                imgui.EndMainMenuBar()
                imgui.Render()
                frame_still_works(self)


class SettingsTest(unittest.TestCase):
    def test_style_values_the_frame_start_asserts_on_are_refused(self):
        style = imgui.GetStyle()
        cases = [
            ("Alpha", 2.0), ("Alpha", NAN), ("WindowMinSize", V(0, 0)), ("CurveTessellationTol", 0.0),
            ("CircleTessellationMaxError", -1.0), ("WindowMenuButtonPosition", imgui.ImGuiDir_Up),
        ]
        for field, value in cases:
            with self.subTest(field=field, value=value):
                before = getattr(style, field)
                before = (before.x, before.y) if isinstance(before, V) else before
                with InWindow():
                    with self.assertRaises(ValueError):
                        setattr(style, field, value)
                after = getattr(style, field)
                self.assertEqual((after.x, after.y) if isinstance(after, V) else after, before)
                frame_still_works(self)
        size = style.WindowMinSize.x
        with self.assertRaises(ValueError):
            style.ScaleAllSizes(0.01)
        self.assertEqual(style.WindowMinSize.x, size)
        frame_still_works(self)

    def test_what_setters_cannot_see_stops_the_next_frame_until_mended(self):
        style = imgui.GetStyle()
        io = imgui.GetIO()
        cases = [
            ("a style vector written in place", lambda: setattr(style.WindowMinSize, "x", 0.0),
             lambda: setattr(style.WindowMinSize, "x", 32.0), "WindowMinSize"),
            ("a key map entry out of range", lambda: io.KeyMap.__setitem__(0, 9999),
             lambda: io.KeyMap.__setitem__(0, 258), "KeyMap"),
        ]
        for name, spoil, mend, named in cases:
            with self.subTest(name=name):
                spoil()
                with self.assertRaisesRegex(RuntimeError, named):
                    imgui.NewFrame()
                mend()
                frame_still_works(self)

    def test_modifiers_change_only_between_frames(self):
        io = imgui.GetIO()
        for field, value in (("KeyCtrl", True), ("KeyShift", True), ("KeyAlt", True), ("KeySuper", True),
                             ("KeyMods", 3)):
            with self.subTest(field=field):
                before = getattr(io, field)
                with InWindow():
                    with self.assertRaises(RuntimeError):
                        setattr(io, field, value)
                    self.assertEqual(getattr(io, field), before)
                frame_still_works(self)
        io.KeyCtrl = True
        frame_still_works(self)
        io.KeyCtrl = False
        frame_still_works(self)

    def test_a_modifier_key_pressed_inside_a_frame_is_refused(self):
        event = quorvelc.hid.KeyboardKeyEvent()
        event.key = quorvelc.hid.KeyboardKey.Key_Left_Control
        for deliver in (quorvelc.hid.onKeyboardPressed, quorvelc.hid.onKeyboardReleased):
            with self.subTest(deliver=deliver.__name__):
                with InWindow():
                    with self.assertRaises(RuntimeError):
                        deliver(event)
                    self.assertFalse(imgui.GetIO().KeyCtrl)
                frame_still_works(self)
        quorvelc.hid.onKeyboardPressed(event)
        quorvelc.hid.onKeyboardReleased(event)
        frame_still_works(self)


class DrawListLimitsTest(unittest.TestCase):
    def test_sizes_and_radii_beyond_what_the_library_takes_are_refused(self):
        cases = [
            ("AddNgon 2**31-1 segments", lambda d: d.AddNgon(V(9, 9), 5.0, WHITE, 2**31 - 1), ValueError),
            ("AddNgonFilled 2**20 segments", lambda d: d.AddNgonFilled(V(9, 9), 5.0, WHITE, 1 << 20), ValueError),
            ("AddCircle 2**31-1 segments", lambda d: d.AddCircle(V(9, 9), 5.0, WHITE, 2**31 - 1), ValueError),
            ("AddBezierCubic 2**19 segments",
             lambda d: d.AddBezierCubic(V(0, 0), V(1, 1), V(2, 2), V(3, 3), WHITE, 1.0, 1 << 19), ValueError),
            ("AddBezierQuadratic 2**19 segments",
             lambda d: d.AddBezierQuadratic(V(0, 0), V(1, 1), V(2, 2), WHITE, 1.0, 1 << 19), ValueError),
            ("PathArcTo 2**31-1 segments", lambda d: d.PathArcTo(V(9, 9), 5.0, 0.0, 1.0, 2**31 - 1), ValueError),
            ("PathArcToFast past the int range", lambda d: d.PathArcToFast(V(9, 9), 5.0, 2**31 - 1, 2**31 - 1),
             ValueError),
            ("AddCircle radius NaN", lambda d: d.AddCircle(V(9, 9), NAN, WHITE), ValueError),
            ("AddCircleFilled radius infinite", lambda d: d.AddCircleFilled(V(9, 9), INF, WHITE), ValueError),
            ("AddCircle radius 1e30", lambda d: d.AddCircle(V(9, 9), 1e30, WHITE), ValueError),
            ("PathArcTo radius NaN", lambda d: d.PathArcTo(V(9, 9), NAN, 0.0, 1.0), ValueError),
            ("PathArcToFast radius NaN", lambda d: d.PathArcToFast(V(9, 9), NAN, 0, 12), ValueError),
            ("_CalcCircleAutoSegmentCount NaN", lambda d: d._CalcCircleAutoSegmentCount(NAN), ValueError),
            ("AddRect rounded with a NaN corner", lambda d: d.AddRect(V(NAN, 0), V(9, 9), WHITE, 2.0), ValueError),
            ("AddRectFilled rounded with a NaN corner", lambda d: d.AddRectFilled(V(0, NAN), V(9, 9), WHITE, 2.0),
             ValueError),
            ("PathRect rounded with a NaN corner", lambda d: d.PathRect(V(NAN, NAN), V(9, 9), 2.0), ValueError),
            ("AddImageRounded with a NaN corner",
             lambda d: d.AddImageRounded(1, V(NAN, 0), V(9, 9), V(0, 0), V(1, 1), WHITE, 2.0), ValueError),
            ("ChannelsSplit 2**31-1", lambda d: d.ChannelsSplit(2**31 - 1), ValueError),
            ("PathBezierCubicCurveTo with no path", lambda d: d.PathBezierCubicCurveTo(V(1, 1), V(2, 2), V(3, 3)),
             RuntimeError),
            ("PathBezierQuadraticCurveTo with no path", lambda d: d.PathBezierQuadraticCurveTo(V(1, 1), V(2, 2)),
             RuntimeError),
            ("AddPolyline of 2**19 points", lambda d: d.AddPolyline((V(0, 0),) * (1 << 19), 1 << 19, WHITE, 1.0, 0),
             ValueError),
        ]
        for name, call, error in cases:
            with self.subTest(name=name):
                with InWindow():
                    drawing = imgui.GetWindowDrawList()
                    before = drawing.VtxCount()
                    with self.assertRaises(error):
                        call(drawing)
                    self.assertEqual(drawing.VtxCount(), before)
                frame_still_works(self)

    def test_a_path_longer_than_a_primitive_takes_no_more_drawing(self):
        with InWindow():
            drawing = imgui.GetWindowDrawList()
            for i in range(300000):
                drawing.PathLineTo(V(i % 100, i // 100))
            with self.assertRaisesRegex(RuntimeError, "PathClear"):
                drawing.PathStroke(WHITE, 100.0)
            with self.assertRaisesRegex(RuntimeError, "PathClear"):
                drawing.AddLine(V(0, 0), V(9, 9), WHITE)
            drawing.PathClear()
            drawing.AddLine(V(0, 0), V(9, 9), WHITE)
        frame_still_works(self)

    def test_radii_just_above_zero_draw_the_smallest_circle(self):
        # Each rounds up to the library's segment count for radius 0, which it then divides by.
        cases = [
            ("AddCircle just above half a pixel", lambda d: d.AddCircle(V(9, 9), 0.5000001, WHITE)),
            ("AddCircleFilled a ten-millionth", lambda d: d.AddCircleFilled(V(9, 9), 1e-7, WHITE)),
            ("PathArcToFast a ten-millionth", lambda d: d.PathArcToFast(V(9, 9), 1e-7, 0, 12)),
            ("PathArcTo a ten-millionth", lambda d: d.PathArcTo(V(9, 9), 1e-7, 0.0, math.pi)),
            ("AddRect rounded by a ten-millionth", lambda d: d.AddRect(V(0, 0), V(9, 9), WHITE, 1e-7)),
            ("AddRectFilled whose rounding the width cuts to almost nothing",
             lambda d: d.AddRectFilled(V(0, 0), V(2.0000002, 9), WHITE, 5.0)),
        ]
        for name, call in cases:
            with self.subTest(name=name):
                with InWindow():
                    drawing = imgui.GetWindowDrawList()
                    call(drawing)
                    drawing.PathClear()
                frame_still_works(self)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
