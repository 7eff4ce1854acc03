"""imgui: the module's entry and argument conventions, and the vector and colour value classes."""
import math
import sys
import unittest

import imgui


def xy(v):
    return (v.x, v.y)


def xyzw(v):
    return (v.x, v.y, v.z, v.w)


def f32(value):
    import struct
    return struct.unpack("f", struct.pack("f", value))[0]


class ModuleEntryTest(unittest.TestCase):
    def test_attributes_and_a_single_module(self):
        self.assertEqual(imgui.FLT_MIN, 1.1754943508222875e-38)
        self.assertEqual(imgui.FLT_MAX, 3.4028234663852886e+38)
        self.assertIsNone(imgui.__doc__)
        import imgui as again
        self.assertIs(again, sys.modules["imgui"])
        self.assertIs(again, imgui)
        self.assertEqual(imgui.GetVersion(), "1.86")

    def test_context_functions_are_refused(self):
        for call in (lambda: imgui.CreateContext(), lambda: imgui.GetCurrentContext(),
                     lambda: imgui.SetCurrentContext(None), lambda: imgui.DestroyContext()):
            with self.assertRaisesRegex(RuntimeError, "not supported"):
                call()
        # The context survives: the style presets still reach it.
        imgui.StyleColorsDark(None)
        imgui.StyleColorsClassic()


class ImVec2Test(unittest.TestCase):
    def test_construction_and_text_form(self):
        cases = [
            (imgui.ImVec2(), (0.0, 0.0)),
            (imgui.ImVec2(0, 0), (0.0, 0.0)),
            (imgui.ImVec2(_x=1.0, _y=2.0), (1.0, 2.0)),
            (imgui.ImVec2(0.1, 0), (f32(0.1), 0.0)),
        ]
        for vector, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(xy(vector), expected)
        self.assertEqual(repr(imgui.ImVec2(1.5, -2)), "ImVec2(1.500000, -2.000000)")
        self.assertEqual(repr(imgui.ImVec2(1e-7, 0)), "ImVec2(0.000000, 0.000000)")
        self.assertTrue(repr(imgui.ImVec2(3e38, float("inf"))).endswith(", inf)"))
        for bad in (lambda: imgui.ImVec2(1), lambda: imgui.ImVec2(x=1, y=2), lambda: imgui.ImVec2("a", 1)):
            with self.assertRaises(TypeError):
                bad()

    def test_copy_is_independent(self):
        v = imgui.ImVec2(1, 2)
        w = imgui.ImVec2(v)
        w.x = 5
        self.assertEqual(v.x, 1.0)
        with self.assertRaises(AttributeError):
            imgui.ImVec2().z = 1.0

    def test_arithmetic(self):
        V = imgui.ImVec2
        cases = [
            (lambda: V(1, 2) + V(3, 4), (4.0, 6.0)),
            (lambda: V(1, 2) + 1, (2.0, 3.0)),
            (lambda: V(1, 2) - 0.5, (0.5, 1.5)),
            (lambda: V(1, 2) - V(1, 1), (0.0, 1.0)),
            (lambda: V(1, 2) * 3, (3.0, 6.0)),
            (lambda: V(4, 6) / V(2, 3), (2.0, 2.0)),
            (lambda: V(4, 6) / 2, (2.0, 3.0)),
            (lambda: V(1, 1) / 0.0, (math.inf, math.inf)),
        ]
        for compute, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(xy(compute()), expected)
        self.assertEqual(V(3, 4).length(), 5.0)
        self.assertTrue(math.isnan((V(0, 0) / 0.0).x))
        refused = [lambda: V(1, 2) * V(1, 2), lambda: 2 * V(1, 2), lambda: 1.0 + V(1, 2), lambda: V(1, 2) + "x",
                   lambda: -V(1, 2)]
        for compute in refused:
            with self.assertRaises(TypeError):
                compute()
        self.assertFalse(V(1, 2) == V(1, 2))

    def test_in_place_operators_change_the_instance_and_rebind(self):
        a = imgui.ImVec2(1, 2)
        b = a
        a += imgui.ImVec2(1, 1)
        self.assertEqual(xy(a), (2.0, 3.0))
        self.assertEqual(xy(b), (2.0, 3.0))
        self.assertIsNot(a, b)
        a -= imgui.ImVec2(1, 1)
        a /= 2
        self.assertEqual(xy(a), (0.5, 1.0))
        self.assertEqual(xy(b), (2.0, 3.0))
        c = a
        a *= 2  # no in-place product: a new instance, the first unchanged
        self.assertEqual(xy(c), (0.5, 1.0))
        self.assertEqual(xy(a), (1.0, 2.0))
        with self.assertRaises(TypeError):
            a += 1.0
        with self.assertRaises(TypeError):
            a -= 1.0
        a = a + 1.0
        self.assertEqual(xy(a), (2.0, 3.0))

    def test_indexing_stops_at_the_end(self):
        v = imgui.ImVec2(1, 2)
        self.assertEqual((v[0], v[1]), (1.0, 2.0))
        with self.assertRaises(IndexError):
            v[2]
        with self.assertRaises(TypeError):
            v[-1]
        x, y = v
        self.assertEqual((x, y), (1.0, 2.0))

    def test_docstrings(self):
        self.assertIn("(private API)", imgui.ImColor.SetHSV.__doc__)
        self.assertIn("(private API)\n\n We very rarely use this [] operator, so the assert overhead is fine.",
                      imgui.ImVec2.__getitem__.__doc__)


class ImVec4AndColorTest(unittest.TestCase):
    def test_vec4(self):
        v = imgui.ImVec4(1, 2, 3, 4)
        u = v
        v *= 2
        self.assertEqual(xyzw(u), (2.0, 4.0, 6.0, 8.0))
        v /= 2
        self.assertEqual(xyzw(v), (1.0, 2.0, 3.0, 4.0))
        self.assertEqual(xyzw(u), (2.0, 4.0, 6.0, 8.0))
        self.assertEqual(xyzw(imgui.ImVec4(imgui.ImColor(0.2, 0.4, 0.6))), (f32(0.2), f32(0.4), f32(0.6), 1.0))
        for bad in (lambda: v + v, lambda: v - v, lambda: v * v):
            with self.assertRaises(TypeError):
                bad()

    def test_colour_constructors(self):
        cases = [
            (lambda: imgui.ImColor(), (0.0, 0.0, 0.0, 0.0)),
            (lambda: imgui.ImColor(255, 0, 0), (1.0, 0.0, 0.0, 1.0)),
            (lambda: imgui.ImColor(510, 0, 0, 0), (2.0, 0.0, 0.0, 0.0)),
            (lambda: imgui.ImColor(4278190335), (1.0, 0.0, 0.0, 1.0)),
            (lambda: imgui.ImColor(rgba=0x80FF0000), (0.0, 0.0, 1.0, f32(128 / 255))),
            (lambda: imgui.ImColor(1, 0.5, 0), (1.0, 0.5, 0.0, 1.0)),
            (lambda: imgui.ImColor(imgui.ImVec4(1, 2, 3, 4)), (1.0, 2.0, 3.0, 4.0)),
            (lambda: imgui.ImColor.HSV(0.0, 1.0, 1.0), (1.0, 0.0, 0.0, 1.0)),
        ]
        for make, expected in cases:
            with self.subTest(expected=expected):
                self.assertEqual(tuple(round(c, 6) for c in xyzw(make().Value)),
                                 tuple(round(c, 6) for c in expected))
        for bad in (lambda: imgui.ImColor(-1), lambda: imgui.ImColor(2 ** 32)):
            with self.assertRaises(TypeError):
                bad()

    def test_value_field_refers_into_the_colour(self):
        c = imgui.ImColor(0, 0, 0)
        c.Value.x = 0.5
        self.assertEqual(c.Value.x, 0.5)
        c.Value = imgui.ImVec4(1, 1, 1, 1)
        self.assertEqual(xyzw(c.Value), (1.0, 1.0, 1.0, 1.0))
        c.SetHSV(0.0, 1.0, 1.0, 0.5)
        self.assertEqual(xyzw(c.Value), (1.0, 0.0, 0.0, 0.5))


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
