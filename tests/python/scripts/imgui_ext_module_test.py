"""quorvelc.imgui_ext: the effect parameter records, the vertex transforms against their closed forms, the two
widgets drawn into a given list, and what every function refuses."""
import math
import unittest

import numpy
import quorvelc as qv

import imgui
from quorvelc import imgui_ext as x

V = imgui.ImVec2
WHITE = 0xFFFFFFFF


class Frame:
    """One GUI frame in one window; the frame ends even when the body raised."""

    def __enter__(self):
        imgui.GetIO().DisplaySize = V(800, 600)
        imgui.NewFrame()
        imgui.SetNextWindowPos(V(0, 0))
        imgui.SetNextWindowSize(V(300, 300))
        imgui.Begin("ext")
        return imgui.GetWindowDrawList()

    def __exit__(self, *exc):
        try:
            imgui.End()
        finally:
            imgui.Render()
        return False


def positions(draw_list):
    return [(v.pos.x, v.pos.y) for v in draw_list.VtxBuffer]


def square(draw_list, a=(0, 0), b=(10, 10)):
    draw_list.AddRectFilled(V(*a), V(*b), WHITE)


class ParamsTest(unittest.TestCase):
    def test_new_records_start_with_their_defaults(self):
        cases = [
            (x.GlowParams, {"radius": 10.0, "intensity": 1.0, "spread": 0.0, "samples": 9}),
            (x.GaussianBlurParams, {"radius": 10.0, "samples": 10}),
            (x.ColoriseParams, {"hue": 0.0, "lightness": 1.0, "saturation": 1.0}),
            (x.DropShadowParams, {"color": 0x33222222, "radius": 3.0, "samples": 16, "spread": 0.0}),
            (x.OpacityParams, {"opacity": 1.0}),
        ]
        for cls, fields in cases:
            made = cls()
            self.assertEqual({name: getattr(made, name) for name in fields}, fields, cls.__name__)
        offset = x.DropShadowParams().offset
        self.assertEqual((offset.x, offset.y), (0.0, 0.0))

    def test_fields_take_their_types_whole_range(self):
        shadow = x.DropShadowParams()
        shadow.color = 0x77000000
        self.assertEqual(shadow.color, 0x77000000)
        for bad in (-1, 2**32):
            with self.assertRaises(TypeError):
                shadow.color = bad
        with self.assertRaises(TypeError):
            shadow.samples = 2**31


class TransformTest(unittest.TestCase):
    def test_a_transform_moves_what_the_list_holds_and_nothing_drawn_later(self):
        with Frame():
            made = x.CreateDrawList()
            square(made)
            x.Translate(made, V(5, 0))
            square(made, (20, 20), (30, 30))
            self.assertEqual(positions(made), [(5, 0), (15, 0), (15, 10), (5, 10), (20, 20), (30, 20), (30, 30),
                                               (20, 30)])
            x.SubmitDrawList(made)

    def test_transforms_against_their_closed_forms(self):
        pivot = (5.0, 5.0)
        a = 0.3
        s, c = numpy.float32(math.sin(a)), numpy.float32(math.cos(a))

        def perspective_y(p, angle, distance):
            k = distance / ((p[0] - pivot[0]) * math.sin(angle) + distance)
            return (pivot[0] + (p[0] - pivot[0]) * math.cos(angle) * k, pivot[1] + (p[1] - pivot[1]) * k)

        def perspective_x(p, angle, distance):
            k = distance / ((p[1] - pivot[1]) * math.sin(angle) + distance)
            return (pivot[0] + (p[0] - pivot[0]) * k, pivot[1] + (p[1] - pivot[1]) * math.cos(angle) * k)

        cases = [
            ("Rotate by pi", lambda l: x.Rotate(l, V(*pivot), math.pi), lambda p: (10 - p[0], 10 - p[1])),
            ("Rotate", lambda l: x.Rotate(l, V(*pivot), a),
             lambda p: (5 + (p[0] - 5) * c - (p[1] - 5) * s, 5 + (p[0] - 5) * s + (p[1] - 5) * c)),
            ("Scale", lambda l: x.Scale(l, V(*pivot), V(2, -1)), lambda p: (5 + (p[0] - 5) * 2, 5 - (p[1] - 5))),
            ("PerspectiveY at 0", lambda l: x.PerspectiveYRotation(l, V(*pivot), 0.0), lambda p: p),
            ("PerspectiveY", lambda l: x.PerspectiveYRotation(l, V(*pivot), a, 40.0),
             lambda p: perspective_y(p, a, 40.0)),
            ("PerspectiveY at distance 0", lambda l: x.PerspectiveYRotation(l, V(*pivot), a, 0.0),
             lambda p: perspective_y(p, a, 0.001)),
            ("PerspectiveX", lambda l: x.PerspectiveXRotation(l, V(*pivot), a), lambda p: perspective_x(p, a, 800.0)),
        ]
        with Frame():
            for name, transform, expected in cases:
                made = x.CreateDrawList()
                square(made)
                before = positions(made)
                transform(made)
                for got, want in zip(positions(made), map(expected, before)):
                    self.assertAlmostEqual(got[0], want[0], delta=1e-3 * max(1.0, abs(want[0])), msg=name)
                    self.assertAlmostEqual(got[1], want[1], delta=1e-3 * max(1.0, abs(want[1])), msg=name)
                x.SubmitDrawList(made)


class WidgetTest(unittest.TestCase):
    def test_widgets_draw_into_the_given_list_and_return_what_they_edit(self):
        with Frame() as window:
            made = x.CreateDrawList()
            own = len(window.VtxBuffer)
            self.assertEqual(x.InputTextWithHint(made, "##hinted", "type here", "abc"), (False, "abc"))
            changed, colour = x.ColorPicker3(made, "##picker", qv.types.Color(1, 0, 0, 0.25), 0)
            self.assertFalse(changed)
            self.assertEqual((colour.r, colour.g, colour.b, colour.a), (1, 0, 0, 0.25))
            self.assertGreater(len(made.VtxBuffer), 0)
            self.assertEqual(len(window.VtxBuffer), own, "the window's own list got nothing")
            x.SubmitDrawList(made)


class RefusalTest(unittest.TestCase):
    def test_none_and_wrong_classes_raise_type_error_before_drawing(self):
        with Frame() as window:
            made = x.CreateDrawList()
            own = len(window.VtxBuffer)
            calls = [
                lambda: x.Translate(None, V(1, 1)),
                lambda: x.Translate(3, V(1, 1)),
                lambda: x.Translate(made, None),
                lambda: x.Rotate(made, None, 1.0),
                lambda: x.Scale(made, V(0, 0), None),
                lambda: x.SubmitDrawList(None),
                lambda: x.SubmitDrawList(made, 5),
                lambda: x.ColorPicker3(made, "c", None, 0),
                lambda: x.InputTextWithHint(made, "l", "h", None),
                lambda: x.ActivateItemByID(-1),
                lambda: x.SetNavActivateID(2**32),
            ]
            for call in calls:
                with self.assertRaises(TypeError):
                    call()
            self.assertEqual((len(window.VtxBuffer), len(made.VtxBuffer)), (own, 0), "nothing was drawn")
            x.SubmitDrawList(made)

    def test_a_submitted_object_refuses_further_use(self):
        with Frame():
            made = x.CreateDrawList()
            x.SubmitDrawList(made)
            for use in (lambda: made.AddLine(V(0, 0), V(1, 1), WHITE), lambda: x.Translate(made, V(1, 0)),
                        lambda: x.SubmitDrawList(made)):
                with self.assertRaises(RuntimeError):
                    use()

    def test_focus_helpers_ignore_identifier_zero(self):
        with Frame():
            x.MoveInputTextCursorToEnd(0)
            x.SetNavActivateID(0)
            x.ActivateItemByID(0)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
