"""quorvelc.render without a renderer started: its value classes and enumeration, the viewport rule of the camera
functions and their errors, the overloads that tell their arguments apart and the frame requests; and the viewport
and window function sets of quorvelc.fn, with a layout node kept alive while a viewport holds it."""
import unittest

import quorvelc as qv
from quorvelc import render as R

S = qv.scene


class RenderModuleTest(unittest.TestCase):
    def test_default_values_are_empty(self):
        surface = R.SceneSurface()
        self.assertFalse(surface.valid())
        self.assertEqual((surface.handle, surface.width, surface.height), (0, 0, 0))
        self.assertEqual((surface.uv0.x, surface.uv0.y, surface.uv1.x, surface.uv1.y), (0.0, 0.0, 1.0, 1.0))
        capture = R.ImageCapture()
        self.assertFalse(capture.valid())
        self.assertEqual((capture.width, capture.height, capture.channels), (0, 0, 0))
        self.assertEqual(R.encodeToPng(capture), b"")

    def test_surface_types_are_integers(self):
        names = ["FinalImage", "Depth", "Lighting", "Shadow", "SSAO", "Normal", "Color", "Position", "KinematicMask"]
        for value, name in enumerate(names):
            with self.subTest(name=name):
                self.assertEqual(int(getattr(R.SceneSurfaceType, name)), value)

    def test_camera_functions_name_what_is_missing(self):
        window = S.create(qv.kWindow, "renderModuleWindow")
        viewport = S.create(qv.kViewport, "renderModuleViewport", window)
        doomed = S.create(qv.kViewport, "renderModuleDoomed", window)
        S.remove(doomed)
        cases = [
            ("no last viewport", qv.registry.null, "No last viewport, this is a bug"),
            ("no camera", viewport, "Invalid camera entity from viewport"),
            ("dead viewport", qv.types.Entity(0xFFFFFFF0), "Invalid viewport entity"),
        ]
        functions = [R.getViewMatrix, R.getViewInverseMatrix, R.getViewProjectionMatrix,
                     R.getViewProjectionTranspose, R.getViewNormal]
        for name, entity, message in cases:
            for function in functions:
                with self.subTest(case=name, function=function.__name__):
                    with self.assertRaisesRegex(RuntimeError, message):
                        function(entity)

    def test_overloads_and_outside_a_window(self):
        self.assertEqual(R.getViewport(3), qv.registry.null)
        self.assertEqual(R.currentWindow(), qv.registry.null)
        self.assertFalse(R.captureFromSurface().valid())
        self.assertFalse(R.captureFromSurface(R.SceneSurfaceType.Depth).valid())
        self.assertFalse(R.captureFromSurface(R.SceneSurface()).valid())
        self.assertFalse(R.getSceneSurface().valid())
        self.assertEqual(R.window(qv.registry.null), qv.kFailure)

    def test_request_frame_needs_a_reason(self):
        with self.assertRaises(TypeError):
            R.requestFrame()
        R.requestFrame("render module test")
        R.requestFrameIn(0.5, "render module test")



class ViewSetsTest(unittest.TestCase):
    def setUp(self):
        self.window = S.create(qv.kWindow, "viewSetsWindow")

    def test_window_makes_and_lists_its_viewports(self):
        w = qv.fn.Window(self.window)
        self.assertEqual(w.viewports(), [])
        third = w.getViewport(2)
        self.assertNotEqual(third, qv.registry.null)
        self.assertEqual(len(w.viewports()), 3)
        self.assertEqual(w.viewports()[2], third)
        self.assertFalse(w.ownsUi())
        dead = qv.fn.Window(qv.types.Entity(0xFFFFFFF0))
        self.assertEqual(dead.viewports(), [])
        self.assertEqual(dead.getFocusedViewport(), qv.registry.null)

    def test_a_dropped_layout_node_stays_alive_while_a_viewport_holds_it(self):
        viewport = qv.fn.Viewport(qv.fn.Window(self.window).getViewport(0))
        self.assertIsNone(viewport.getLayoutNode())
        node = qv.layout.Node()
        kept = id(node)
        viewport.setLayoutNode(node)
        del node
        self.assertEqual(id(viewport.getLayoutNode()), kept)
        viewport.setLayoutNode(None)
        self.assertIsNone(viewport.getLayoutNode())

    def test_map_to_without_a_camera_is_the_origin(self):
        import imgui  # noqa: F401  (the class of the result)
        viewport = S.create(qv.kViewport, "viewSetsLoose", self.window)
        pixel = qv.fn.Viewport(viewport).mapTo(qv.types.Vector(1, 2, 3))
        self.assertEqual((pixel.x, pixel.y), (0.0, 0.0))


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
