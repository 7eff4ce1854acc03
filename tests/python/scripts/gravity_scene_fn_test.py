"""quorvelc.fn's Gravity and Scene: a job's answers before it begins, a refused job's loop that ends with the
reason in the log, showing and hiding it, the masked markers, the fade rule; a scene's recorded times, its pose
override and the arguments each refuses."""
import os
import subprocess
import unittest

import quorvelc as qv
from quorvelc import fn
from quorvelc import types as T

S = qv.scene
props = qv.properties
host = qv.host.getInterface()


class GravityFnTest(unittest.TestCase):
    def setUp(self):
        self.solver = S.create(qv.kSolver, "gravityFnSolver")
        self.marker = S.create(qv.kMarker, "gravityFnMarker")

    def tearDown(self):
        fn.Gravity.setMasked([])
        for entity in (self.marker, self.solver):
            S.destroy(entity)

    def test_fades(self):
        cases = [
            ((10, 19, 4, 8), (4, 6)),
            ((10, 9, 3, 3), (0, 0)),
            ((0, 9, -2, 5), (0, 5)),
            ((0, 9, 3, -1), (3, 0)),
            ((0, 3, 9, 9), (4, 0)),
        ]
        for arguments, fades in cases:
            with self.subTest(arguments=arguments):
                self.assertEqual(fn.Gravity.fades(*arguments), fades)
        self.assertEqual(fn.Gravity.fades(first=10, last=19, fadeIn=4, fadeOut=8), (4, 6))

    def test_a_job_before_it_begins(self):
        job = fn.Gravity(self.solver)
        self.assertTrue(job.step(5.0))
        self.assertTrue(job.step(0))
        # Done, as step says: a loop on either ends.
        self.assertTrue(job.isDone())
        self.assertEqual(job.simulatedFrame(), -1)
        self.assertEqual(job.getPoses(0), {})
        self.assertIs(job.add(self.solver), qv.kIgnored)
        self.assertIs(job.begin(), qv.kIgnored)

    def test_a_refused_job_ends_its_loop_and_says_why(self):
        # As a new user writes it, in a process of its own so that the log can be read: a track without gravity,
        # then a solver that has not computed a frame.
        code = """
import quorvelc as qv
from quorvelc import fn
solver = qv.scene.create(qv.kSolver, "solver")
marker = qv.scene.create(qv.kMarker, "marker")
qv.scene.assign(marker, solver)
track = qv.scene.create(qv.kAnimationTrack, "track")
qv.scene.assign(track, solver)
qv.properties.setEntity(track, "object", marker)
for gravity in (False, True):
    qv.properties.setBoolean(track, "gravity", gravity)
    job = fn.Gravity(solver)
    print("add", job.add(track).name, "begin", job.begin().name)
    steps = 0
    while not job.isDone() and steps < 100:
        job.step(5)
        steps += 1
    print("steps", steps)
"""
        run = subprocess.run([os.readlink("/proc/self/exe"), "-c", code], capture_output=True, text=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("add kIgnored begin kIgnored", run.stdout)
        self.assertIn("Gravity job: the track 'track' has \"gravity\" off", run.stdout)
        self.assertIn("add kSuccess begin kUninitialised", run.stdout)
        self.assertIn("Gravity job: the solver 'solver' has no computed frame to start from", run.stdout)
        self.assertEqual(run.stdout.count("steps 0"), 2, run.stdout)

    def test_show_and_hide(self):
        self.assertIs(fn.Gravity.hide(self.solver), qv.kIgnored)
        job = fn.Gravity(self.solver)
        self.assertIs(job.show(), qv.kSuccess)
        self.assertIs(job.show(), qv.kIgnored)
        self.assertIsInstance(fn.Gravity.isShownStale(self.solver), bool)
        self.assertIs(fn.Gravity.hide(self.solver), qv.kSuccess)
        self.assertIs(fn.Gravity.hide(self.solver), qv.kIgnored)
        gone = S.create(qv.kSolver, "gravityFnGone")
        orphan = fn.Gravity(gone)
        S.destroy(gone)
        self.assertIs(orphan.show(), qv.kFailure)
        self.assertIs(fn.Gravity.hide(gone), qv.kFailure)
        self.assertFalse(fn.Gravity.isShownStale(gone))

    def test_revision(self):
        revision = fn.Gravity.revision(self.solver)
        self.assertIsInstance(revision, int)
        self.assertEqual(fn.Gravity.revision(self.solver), revision)
        self.assertEqual(fn.Gravity.revision(self.marker), 0)
        props.setScalar(self.solver, "linearConstraintStiffness", 5.0)
        self.assertNotEqual(fn.Gravity.revision(self.solver), revision)

    def test_masked_markers(self):
        other = S.create(qv.kMarker, "gravityFnOther")
        try:
            fn.Gravity.setMasked([self.marker, other])
            self.assertTrue(qv.registry.has("GravityMaskedComponent", self.marker))
            self.assertTrue(qv.registry.has("GravityMaskedComponent", other))
            fn.Gravity.setMasked([other])
            self.assertFalse(qv.registry.has("GravityMaskedComponent", self.marker))
            fn.Gravity.setMasked([])
            self.assertFalse(qv.registry.has("GravityMaskedComponent", other))
        finally:
            S.destroy(other)

    def test_arguments(self):
        job = fn.Gravity(scene=self.solver)
        cases = [
            lambda: fn.Gravity(),
            lambda: fn.Gravity("gravityFnSolver"),
            lambda: job.step("fast"),
            lambda: job.getPoses(1.5),
            lambda: fn.Gravity.setMasked(self.marker),
        ]
        for call in cases:
            with self.subTest(call=call):
                with self.assertRaises(TypeError):
                    call()


class SceneFnTest(unittest.TestCase):
    def setUp(self):
        self.solver = S.create(qv.kSolver, "sceneFnSolver")
        self.marker = S.create(qv.kMarker, "sceneFnMarker")
        S.assign(self.marker, self.solver)
        self.scene = fn.Scene(self.solver)

    def tearDown(self):
        for entity in (self.marker, self.solver):
            S.destroy(entity)

    def test_not_a_solver(self):
        for entity in (self.marker, qv.registry.null):
            with self.subTest(entity=entity):
                with self.assertRaisesRegex(ValueError, "is not a solver"):
                    fn.Scene(entity)

    def test_pose_override(self):
        self.assertIs(self.scene.clearPoseOverride(), qv.kIgnored)
        self.assertIs(self.scene.setPoseOverride({self.marker: T.Matrix()}), qv.kSuccess)
        self.assertIs(self.scene.setPoseOverride({}), qv.kSuccess, "an empty dict clears")
        self.assertIs(self.scene.setPoseOverride({}), qv.kIgnored, "nothing left to clear")

        class Poses(dict):
            pass

        self.assertIs(self.scene.setPoseOverride(Poses({self.marker: T.Matrix()})), qv.kSuccess)
        self.assertIs(self.scene.clearPoseOverride(), qv.kSuccess)
        with self.assertRaises(TypeError):
            self.scene.setPoseOverride([(self.marker, T.Matrix())])
        with self.assertRaisesRegex(RuntimeError, "^std::bad_cast$"):
            self.scene.setPoseOverride({"sceneFnMarker": T.Matrix()})
        with self.assertRaisesRegex(RuntimeError, "^std::bad_cast$"):
            self.scene.setPoseOverride({self.marker: T.Matrix(), self.solver: 3})
        self.assertIs(self.scene.clearPoseOverride(), qv.kIgnored, "a refused dict applies nothing")

    def test_indices_are_not_negative(self):
        for call in (self.scene.setCurrentIndex, self.scene.touchCurrentIndex, self.scene.stage):
            with self.subTest(call=call.__name__):
                with self.assertRaises(TypeError):
                    call(-1)
        with self.assertRaises(TypeError):
            self.scene.setCurrentIndex(2 ** 64)

    def test_recorded_times(self):
        # At 64 frames per second every recorded time, and every point halfway between two, is exact.
        host.setPlaybackRate(64)
        host.setPlaybackRange(0, 100, 0, 100)
        try:
            for frame in range(1, 5):
                host.setAbsoluteFrame(frame)
                props.getInteger(self.solver, "startState")
            self.assertGreaterEqual(self.scene.getSimulationFrame(), 3)
            times = self.scene.getSimulationTimes(0, 3)
            self.assertEqual(len(times), 4)
            self.assertEqual(times, sorted(times))
            self.assertEqual(self.scene.getSimulationTime(2), times[2])
            halfway = (times[1] + times[2]) / 2
            self.assertEqual(self.scene.getSimulationFrameAt(halfway), 1, "a tie gives the earlier frame")
            self.assertEqual(self.scene.getSimulationFrameAt(halfway + 1e-9), 2)
            self.assertEqual(len(self.scene.getSimulationScales(0, 3)), 4)
        finally:
            host.setAbsoluteFrame(0)
            host.setPlaybackRate(24)

    def test_frames(self):
        self.assertIsInstance(self.scene.getCurrentFrame(), int)
        self.assertIsInstance(self.scene.getCurrentIndex(), int)
        self.assertIs(self.scene.setSimulationFrameTarget(4), qv.kSuccess)
        self.assertEqual(self.scene.getSimulationFrameTarget(), 4)
        self.assertIs(self.scene.setSimulationFrame(self.scene.getSimulationFrame()), qv.kIgnored)
        self.assertIs(self.scene.setSimulationFrame(-1), qv.kFailure)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
