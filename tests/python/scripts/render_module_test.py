"""quorvelc.render without a renderer started: its value classes and enumeration, the viewport rule of the camera
functions and their errors, the overloads that tell their arguments apart, and the frame requests."""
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


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
