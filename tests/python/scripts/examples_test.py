"""The three example scripts of examples/, each run as a user runs it, from a copy in a folder of its own so that
its JSON lands there: each finishes with one progress line per 20 frames and 200 recorded frames, and what its
character does is checked against what the script asked for.
"""
import ast
import json
import math
import os
import re
import shutil
import subprocess
import tempfile
import unittest

EXAMPLES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "examples"))
NAMES = ("falling_character", "animated_character", "pinned_character")
# Each progress line gives the frame and its time, then the hip, the lowest point, the drift and the fastest body.
PROGRESS = re.compile(r"^frame +(\d+) +\d+\.\d\d ms per frame; hip +-?\d+\.\d cm, lowest point +-?\d+\.\d cm, "
                      r"drift +\d+\.\d cm, fastest +\d+\.\d cm/s \(\w+\)$")

# The stated tolerances, in centimetres. The driven legs lag their keys by up to 3.3 cm where the swing turns
# (frames 78 and 128), so 5 cm holds every frame from the second on.
FLOOR_TOLERANCE = 15.0
STILL_TOLERANCE = 1.0
KEYED_TOLERANCE = 5.0
PIN_TOLERANCE = 2.0


def definitions(name):
    """The example's imports, functions and the named tables, run without the rest of the script."""
    path = os.path.join(EXAMPLES, name + ".py")
    with open(path, encoding="utf-8") as source:
        tree = ast.parse(source.read(), path)
    kept = [node for node in tree.body
            if isinstance(node, (ast.Import, ast.ImportFrom, ast.FunctionDef))
            or (isinstance(node, ast.Assign) and all(isinstance(t, ast.Name) and t.id.isupper() for t in node.targets))]
    namespace = {}
    exec(compile(ast.Module(kept, []), path, "exec"), namespace)
    return namespace


def distance(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


class ExamplesTest(unittest.TestCase):
    runs = {}

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        for name in NAMES:
            script = shutil.copy(os.path.join(EXAMPLES, name + ".py"), cls.folder)
            run = subprocess.run([os.readlink("/proc/self/exe"), script], capture_output=True, text=True,
                                 timeout=100, cwd=cls.folder)
            frames = None
            output = os.path.join(cls.folder, name + ".json")
            if os.path.exists(output):
                with open(output, encoding="utf-8") as recorded:
                    frames = json.load(recorded)
            cls.runs[name] = (run, frames)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_each_finishes_and_records_200_frames(self):
        for name in NAMES:
            with self.subTest(example=name):
                run, frames = self.runs[name]
                self.assertEqual(run.returncode, 0, run.stderr)
                progress = [int(m.group(1)) for m in map(PROGRESS.match, run.stdout.split("\n")) if m]
                self.assertEqual(progress, list(range(20, 201, 20)), run.stdout)
                self.assertEqual(len(frames), 200)
                markers = {body[0] for body in definitions(name)["BODIES"]}
                for frame in frames:
                    self.assertEqual(set(frame), markers)
                    for pose in frame.values():
                        self.assertEqual((len(pose["position"]), len(pose["rotation"])), (3, 4))
                        self.assertTrue(all(math.isfinite(v) for v in pose["position"] + pose["rotation"]))
                        self.assertAlmostEqual(sum(v * v for v in pose["rotation"]), 1.0, places=6)
                with open(os.path.join(EXAMPLES, name + ".py"), encoding="utf-8") as source:
                    self.assertLess(len(source.read().split("\n")) - 1, 90)

    def test_the_falling_character_comes_to_rest_on_the_floor(self):
        _, frames = self.runs["falling_character"]
        radius = definitions("falling_character")["BODIES"][0][4]
        hip = [frame["hip"]["position"] for frame in frames]
        self.assertGreaterEqual(hip[-1][1], radius - STILL_TOLERANCE)
        self.assertLessEqual(hip[-1][1], radius + FLOOR_TOLERANCE)
        self.assertLess(distance(hip[-20], hip[-1]), STILL_TOLERANCE)

    def test_the_animated_character_stays_near_its_keyed_pose(self):
        _, frames = self.runs["animated_character"]
        keyed_poses = definitions("animated_character")["keyed_poses"]
        for number, frame in enumerate(frames, 1):
            for name, matrix in keyed_poses(number).items():
                wanted = matrix.translation()
                with self.subTest(frame=number, marker=name):
                    self.assertLess(distance(frame[name]["position"], (wanted.x, wanted.y, wanted.z)), KEYED_TOLERANCE)

    def test_the_pinned_hand_stays_at_its_pin(self):
        _, frames = self.runs["pinned_character"]
        pin = definitions("pinned_character")["PIN"]
        for number, frame in enumerate(frames, 1):
            with self.subTest(frame=number):
                self.assertLess(distance(frame["rightHand"]["position"], pin), PIN_TOLERANCE)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
