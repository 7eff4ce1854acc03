"""quorvelc.render without a renderer started: its value classes and enumeration, the viewport rule of the camera
functions and their errors, the overloads that tell their arguments apart and the frame requests; and the viewport
and window function sets of quorvelc.fn, with a layout node kept alive while a viewport holds it; and the renderer
function set, whose submissions land in the viewport's own draw lists and whose defaults and neutral results hold
without a GPU."""
import math
import unittest

import quorvelc as qv
from quorvelc import render as R

S = qv.scene
T = qv.types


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


class RendererSetTest(unittest.TestCase):
    def setUp(self):
        window = S.create(qv.kWindow, "rendererSetWindow")
        self.viewport = qv.fn.Window(window).getViewport(0)
        self.other = qv.fn.Window(window).getViewport(1)
        self.renderer = qv.fn.Renderer(self.viewport)
        self.renderer.clear()

    def counts(self, renderer):
        return {int(t): renderer.itemCount(t) for t in T.RenderTechnique}

    def test_a_submitted_item_lands_in_the_viewports_lists(self):
        self.assertEqual(self.renderer.submitBox(T.Matrix(), T.Vector(1, 2, 3), T.ShadedStyle()), qv.kSuccess)
        # Another renderer over the same viewport reads the same lists; one over another viewport reads its own.
        self.assertEqual(sum(self.counts(qv.fn.Renderer(self.viewport)).values()), 1)
        self.assertEqual(sum(self.counts(qv.fn.Renderer(self.other)).values()), 0)

    def test_edge_cases(self):
        r = self.renderer
        stroke = T.StrokeStyle()
        loose = S.create(qv.kMarker, "rendererSetLoose")  # in no solver, so its scene is unknown
        red = T.Color(1, 0, 0, 1)
        cases = [
            ("arc picks its own segment count", lambda: r.submitArc(T.Matrix(), 1.0, 0.0, math.pi, stroke),
             qv.kSuccess),
            ("arc with zero segments", lambda: r.submitArc(T.Matrix(), 1.0, 0.0, math.pi, stroke, numSegments=0),
             qv.kSuccess),
            ("arc with equal angles", lambda: r.submitArc(T.Matrix(), 1.0, 0.5, 0.5, stroke), qv.kIgnored),
            ("arc beyond the most segments", lambda: r.submitArc(T.Matrix(), 1.0, 0.0, 1.0, stroke, 65537),
             qv.kFailure),
            ("outline with entity and colour only", lambda: r.submitOutline(loose, red), qv.kSceneError),
            ("outline with the defaults spelt out", lambda: r.submitOutline(loose, red, 2.0, False), qv.kSceneError),
            ("highlight with entity only", lambda: r.submitHighlight(loose), qv.kIgnored),
            ("highlight with the defaults spelt out", lambda: r.submitHighlight(loose, T.Color(1, 1, 1, 1), 0.4),
             qv.kIgnored),
            ("surface before any render", lambda: r.getSurface().valid(), False),
            ("surface of a cache without an image", lambda: (r.cacheSurface(False), r.getSurface().valid())[1],
             False),
            ("lines without points", lambda: r.submitLines([], stroke), qv.kIgnored),
        ]
        for name, call, expected in cases:
            with self.subTest(case=name):
                self.assertEqual(call(), expected)

    def test_defaults_are_the_documented_ones(self):
        cases = [
            ("submitArc", "numSegments: int = 0"),
            ("submitAnnulus", "numSegments: int = 0"),
            ("submitOutline", "thickness: float = 2, combined: bool = False)"),
            ("submitOutlineAt", "thickness: float = 2, combined: bool = False, group: int = 0)"),
            ("submitHighlight", "color: quorvelc.types.Color = Color(1, 1, 1, 1), amount: float = 0.4)"),
            ("submitOnionSkin", "ghosts: bool = True, outlines: bool = False, thickness: float = 2)"),
            ("getSurface", "type: SceneSurfaceType = <SceneSurfaceType.FinalImage: 0>)"),
        ]
        for name, defaults in cases:
            with self.subTest(method=name):
                self.assertIn(defaults, getattr(qv.fn.Renderer, name).__doc__.splitlines()[0])

    def test_clear_empties_every_technique(self):
        r = self.renderer
        r.submitBox(T.Matrix(), T.Vector(1, 1, 1), T.ShadedStyle())
        r.submitSphere(T.Vector(0, 0, 0), 1.0, T.WireframeStyle())
        r.submitCone(T.Vector(0, 1, 0), T.Vector(0, 0, 0), 0.5, T.FillStyle())
        r.submitCone(T.Matrix(), 0.5, 1.0, T.MatteStyle())
        self.assertGreaterEqual(sum(1 for n in self.counts(r).values() if n), 2)
        self.assertEqual(r.clear(), qv.kSuccess)
        self.assertEqual(self.counts(r), {int(t): 0 for t in T.RenderTechnique})

    def test_a_dead_viewport_gives_neutral_results(self):
        dead = qv.fn.Renderer(T.Entity(0xFFFFFFF0))
        stroke = T.StrokeStyle()
        cases = [
            ("render", dead.render, qv.kInvalid),
            ("clear", dead.clear, qv.kInvalid),
            ("itemCount", lambda: dead.itemCount(T.RenderTechnique.kShaded), 0),
            ("getSurface", lambda: dead.getSurface().valid(), False),
            ("submitLine", lambda: dead.submitLine(T.Vector(0, 0, 0), T.Vector(1, 0, 0), stroke), qv.kInvalid),
            ("submitSphere", lambda: dead.submitSphere(T.Vector(0, 0, 0), 1.0, T.ShadedStyle()), qv.kInvalid),
        ]
        for name, call, expected in cases:
            with self.subTest(method=name):
                self.assertEqual(call(), expected)

    def test_wrong_argument_types(self):
        r = self.renderer
        cases = [
            ("a fill style for a line", lambda: r.submitLine(T.Vector(0, 0, 0), T.Vector(1, 0, 0), T.FillStyle())),
            ("a tuple for a vector", lambda: r.submitSphere((0, 0, 0), 1.0, T.ShadedStyle())),
            ("a keyword for the viewport", lambda: qv.fn.Renderer(entity=self.viewport)),
        ]
        for name, call in cases:
            with self.subTest(case=name):
                with self.assertRaises(TypeError):
                    call()


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
