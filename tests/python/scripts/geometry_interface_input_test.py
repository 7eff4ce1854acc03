"""quorvelc.geometry, quorvelc.ui and quorvelc.hid: the ready-made meshes, the interface services and the input
events, each with its refusals."""
import unittest

import quorvelc as qv
from quorvelc import types as T

G, UI, HID = qv.geometry, qv.ui, qv.hid


class GeometryTest(unittest.TestCase):
    def test_spheres_table(self):
        cases = [
            ((), 2 + 31 * 32, 6 * 32 * 31),
            ((2, 3), 5, 18),
            ((4, 8), 2 + 3 * 8, 6 * 8 * 3),
            ((1, 32), 0, 0),
            ((32, 2), 0, 0),
            ((0, 0), 0, 0),
        ]
        for arguments, vertices, indices in cases:
            with self.subTest(arguments=arguments):
                mesh = G.Sphere(*arguments)
                self.assertIsInstance(mesh, T.Mesh)
                self.assertEqual((len(mesh.vertices), len(mesh.indices)), (vertices, indices))
                self.assertTrue(all(abs(v.length() - 1) < 1e-12 for v in mesh.vertices))
        self.assertEqual(len(G.Sphere(rings=3, segments=4).vertices), 2 + 2 * 4)

    def test_spheres_are_independent(self):
        first, second = G.Sphere(4, 4), G.Sphere(4, 4)
        first.vertices[0] = T.Vector(5, 5, 5)
        self.assertEqual(second.vertices[0].length(), 1.0)

    def test_refused_counts(self):
        for call in (lambda: G.Sphere(-1, 8), lambda: G.Sphere(4.0, 8), lambda: G.Capsule(segments=-3),
                     lambda: G.Capsule(halfHeight="1")):
            with self.assertRaises(TypeError):
                call()

    def test_cube(self):
        mesh = G.Cube()
        self.assertIsInstance(mesh, T.Mesh)
        self.assertEqual((len(mesh.vertices), len(mesh.indices)), (24, 36))
        # Corners at -1 and +1 although the docstring says unit length, four per face, the +Z face first.
        self.assertEqual({abs(c) for v in mesh.vertices for c in (v.x, v.y, v.z)}, {1.0})
        self.assertEqual(len({(v.x, v.y, v.z) for v in mesh.vertices}), 8)
        self.assertTrue(all(v.z == 1.0 for v in list(mesh.vertices)[:4]))
        self.assertEqual(list(mesh.indices)[:12], [0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7])

    def test_capsules_table(self):
        cases = [
            ((), 2 + 16 * 32, 6 * 16 * 32, 2.0),
            ((16, 1, 16, 2.0), 514, 3072, 3.0),
            ((2, 3, 5, 0.5), 32, 180, 1.5),
            ((4, 1, 8, 0.0), 2 + 8 * 8, 6 * 8 * 8, 1.0),
            ((0, 0, 2, 1.0), 0, 0, None),
            ((0, 1, 16), 0, 0, None),
            ((16, 0, 16), 0, 0, None),
            ((16, 1, 2), 0, 0, None),
        ]
        for arguments, vertices, indices, end in cases:
            with self.subTest(arguments=arguments):
                mesh = G.Capsule(*arguments)
                self.assertIsInstance(mesh, T.Mesh)
                self.assertEqual((len(mesh.vertices), len(mesh.indices)), (vertices, indices))
                if end is None:
                    continue
                # The core's capsule: radius 1 about the X axis, the straight part from -halfHeight to halfHeight.
                half = end - 1
                xs = [v.x for v in mesh.vertices]
                self.assertAlmostEqual(min(xs), -end, places=12)
                self.assertAlmostEqual(max(xs), end, places=12)
                for v in mesh.vertices:
                    axis = min(max(v.x, -half), half)
                    self.assertAlmostEqual(((v.x - axis) ** 2 + v.y ** 2 + v.z ** 2) ** 0.5, 1.0, places=12)
                self.assertLessEqual(max(abs(v.y) for v in mesh.vertices), 1.0 + 1e-12)
        named = G.Capsule(hemisphereRings=2, cylinderRings=3, segments=5, halfHeight=0.5)
        self.assertEqual(list(named.vertices), list(G.Capsule(2, 3, 5, 0.5).vertices))

    def test_human(self):
        first, second = G.Human(), G.Human()
        self.assertIsInstance(first, T.Mesh)
        self.assertGreater(len(first.vertices), 1000)
        self.assertEqual(len(first.indices) % 3, 0)
        self.assertLess(max(first.indices), len(first.vertices))
        ys = [v.y for v in first.vertices]
        self.assertAlmostEqual(max(ys) - min(ys), 182.0, delta=1.0)
        self.assertAlmostEqual(min(ys), 0.0, delta=1e-3)
        first.vertices[0] = T.Vector(5, 5, 5)
        self.assertNotEqual(second.vertices[0], T.Vector(5, 5, 5))
        self.assertEqual(list(second.indices), list(G.Human().indices))

    def test_docstrings(self):
        self.assertEqual(G.__doc__, "Geometry to use with e.g. marker['inputGeometry']")
        self.assertTrue(G.Cube.__doc__.rstrip().endswith("A unit-length cube"))
        self.assertTrue(G.Human.__doc__.rstrip().endswith("A vanilla human, 180 cm tall"))


class InterfaceTest(unittest.TestCase):
    def test_fonts_and_placeholders(self):
        self.assertIs(UI.pushFont("NoSuchFont"), False)
        self.assertIsInstance(UI.getFont(), str)
        UI.popFont()
        UI.popFont()
        self.assertIs(UI.Console(0), False)
        self.assertIsNone(UI.ConsoleClear())
        self.assertIsNone(UI.TextEditor())
        self.assertEqual(UI.TextEditorGetText(), "")

    def test_cursor(self):
        self.assertEqual(UI.MouseCursor.kNone, -1)
        self.assertFalse(hasattr(UI, "kNone"))
        for cursor in (UI.MouseCursor.kArrowMask, UI.MouseCursor.kHand, 7, -1):
            self.assertIsNone(UI.setMouseCursor(cursor))

    def test_buffer(self):
        print("printed into the buffer")
        self.assertIn("printed into the buffer", UI.getBuffer())
        self.assertIs(UI.clearBuffer(), qv.kSuccess)
        self.assertIs(UI.clearBuffer(), qv.kFailure)
        self.assertEqual(UI.getBuffer(), "")

    def test_refusals(self):
        cases = [
            lambda: UI.pushFont(5),
            lambda: UI.pushFont(name="OpenSans"),
            lambda: UI.setMouseCursor(14),
            lambda: UI.setMouseCursor("kHand"),
            lambda: UI.Console(1.5),
            lambda: UI.DependencyGraph(None),
            lambda: UI.SceneGraph(object()),
        ]
        for number, call in enumerate(cases):
            with self.subTest(case=number), self.assertRaises(TypeError):
                call()


class InputTest(unittest.TestCase):
    def test_event_defaults_table(self):
        cases = [
            (HID.MouseButtonEvent(), {"button": HID.MouseButton.NoButton, "modifiers": 1,
                                      "position": T.Vector2i(0, 0)}),
            (HID.MouseMoveEvent(), {"modifiers": 1, "position": T.Vector2i(0, 0), "delta": T.Vector2i(0, 0)}),
            (HID.MouseScrollEvent(), {"offset": T.Vector2f(0, 0)}),
            (HID.KeyboardKeyEvent(), {"key": HID.KeyboardKey.Key_None, "modifiers": 1}),
            (HID.KeyboardCharEvent(), {"codepoint": 0}),
        ]
        for event, fields in cases:
            for name, value in fields.items():
                with self.subTest(event=type(event).__name__, field=name):
                    self.assertEqual(getattr(event, name), value)

    def test_fields_read_and_write(self):
        move = HID.MouseMoveEvent()
        move.position = T.Vector2i(3, 4)
        self.assertEqual(move.position, T.Vector2i(3, 4))
        view = move.delta
        view.x = 7
        self.assertEqual(move.delta, T.Vector2i(7, 0))
        press = HID.MouseButtonEvent()
        press.button = HID.MouseButton.RightButton
        press.button = 4
        self.assertIs(press.button, HID.MouseButton.MiddleButton)
        key = HID.KeyboardKeyEvent()
        key.key = HID.KeyboardKey.Key_Last
        self.assertEqual(key.key, 122)
        self.assertEqual((HID.KeyboardKey.Key_F25, HID.KeyboardKey.Key_Escape, len(HID.KeyboardKey)), (94, 51, 123))

    def test_delivery_and_queries(self):
        for deliver, event in ((HID.onMousePressed, HID.MouseButtonEvent()),
                               (HID.onMouseReleased, HID.MouseButtonEvent()),
                               (HID.onMouseMoved, HID.MouseMoveEvent()),
                               (HID.onMouseScrolled, HID.MouseScrollEvent()),
                               (HID.onKeyboardPressed, HID.KeyboardKeyEvent()),
                               (HID.onKeyboardReleased, HID.KeyboardKeyEvent()),
                               (HID.onKeyboardRepeated, HID.KeyboardKeyEvent()),
                               (HID.onKeyboardChar, HID.KeyboardCharEvent())):
            with self.subTest(deliver=deliver.__name__):
                self.assertIsNone(deliver(event))
        last = HID.KeyboardKeyEvent()
        last.key = HID.KeyboardKey.Key_Last
        HID.onKeyboardPressed(last)
        HID.onKeyboardReleased(last)
        hit = HID.mouseRaycast()
        self.assertEqual(hit.entity, qv.registry.null)
        self.assertIn("rectangle", HID.rectangleOverlap.__doc__)

    def test_refusals(self):
        cases = [
            lambda: HID.onMousePressed(HID.MouseMoveEvent()),
            lambda: HID.onKeyboardChar(HID.KeyboardKeyEvent()),
            lambda: HID.onMouseMoved(None),
            lambda: setattr(HID.MouseButtonEvent(), "button", 3),
            lambda: setattr(HID.MouseMoveEvent(), "position", (1, 2)),
            lambda: setattr(HID.KeyboardCharEvent(), "codepoint", -1),
        ]
        for number, call in enumerate(cases):
            with self.subTest(case=number), self.assertRaises(TypeError):
                call()


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
