"""quorvelc.fn's timeline classes: a clip keyed and read from a script, a track's clips at a time, a buffer's view,
and the ValueError of an entity without the component each class needs."""
import unittest

import quorvelc as qv
from quorvelc import fn
from quorvelc import types as T

S = qv.scene


class TimelineFnTest(unittest.TestCase):
    def setUp(self):
        self.solver = S.create(qv.kSolver, "fnSolver")
        self.track = S.create(qv.kAnimationTrack, "fnTrack")
        self.clip = S.create(qv.kAnimationClip, "fnClip")
        self.marker = S.create(qv.kMarker, "fnMarker")
        S.assign(self.clip, self.track)
        S.assign(self.marker, self.clip)

    def tearDown(self):
        for entity in (self.marker, self.clip, self.track, self.solver):
            S.destroy(entity)

    def test_clip_keys(self):
        clip = fn.Clip(self.clip)
        self.assertIs(clip.setKeyframe(self.marker, "mass", 1.0, 2.0), qv.kSuccess)
        self.assertIs(clip.setKeyframe(self.marker, "inputMatrix", 2.0, T.Matrix()), qv.kSuccess)
        self.assertEqual(clip.getKeyTimes("inputMatrix"), [2.0])
        self.assertTrue(clip.hasKeyframe(self.marker, "mass", 1.0))
        self.assertEqual(clip.evaluate(self.marker, "mass", 1.0), 2.0)
        self.assertFalse(clip.hasTarget(self.solver))
        stranger = S.create(qv.kMarker, "fnStranger")
        try:
            self.assertIs(clip.setKeyframe(stranger, "mass", 1.0, 2.0), qv.kFailure)
        finally:
            S.destroy(stranger)
        # A misspelt property is told, not keyed.
        self.assertIs(clip.setKeyframe(self.marker, "nope", 1.0, 2.0), qv.kFailure)
        self.assertIs(clip.setKeyframe(self.marker, "nope", 1.0, T.Matrix()), qv.kFailure)
        self.assertEqual(clip.getKeyTimes("nope"), [])
        with self.assertRaises(IndexError):
            clip.getTarget(self.solver)
        with self.assertRaisesRegex(ValueError, "^nothing does not exist$"):
            clip.evaluate(self.marker, "nothing", 1.0)
        with self.assertRaisesRegex(ValueError, "^Out of range$"):
            clip.evaluate(self.marker, "friction", 1.0, 1)
        self.assertEqual(clip.getInterpolation(self.marker, "nothing", 3).tanIn.type, T.TangentType.kLinear)
        self.assertEqual(len(clip.getTargets()), 1)
        self.assertIsInstance(clip.evaluatePose(1.0), dict)

    def test_track_and_buffer(self):
        qv.properties.setInteger(self.clip, "end", 100)
        self.assertEqual(fn.Track(self.track).ls(5.0), [self.clip])
        self.assertIsInstance(fn.Track(self.track).revision(), int)
        buffer = fn.Buffer(self.solver, T.BufferType.kOutput)
        self.assertIsInstance(buffer.isEmpty(), bool)
        self.assertIsInstance(buffer.getSampleState(0), qv.SampleState)
        with self.assertRaises(TypeError):
            buffer.getSampleState(-1)

    def test_wrong_entities_raise(self):
        cases = [
            (lambda: fn.Clip(self.marker), "is not a clip"),
            (lambda: fn.Clip(qv.registry.null), "is not a clip"),
            (lambda: fn.Track(self.clip), "is not a track"),
            (lambda: fn.Buffer(self.marker, T.BufferType.kSimulation), "has no buffer of that type"),
        ]
        for make, text in cases:
            with self.subTest(text=text):
                with self.assertRaisesRegex(ValueError, text):
                    make()


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
