"""quorvelc.io.exportFbx end to end: a parent-child box pair written by a script and read back by a reader that is
not ours, Debian's assimp: its command line opens the file ("assimp info"), and its JSON export of what it read
("assimp export ... -f assjson") shows the meshes, bones, node tree and animation it found. Debian's python3-pyassimp
cannot take this place: its structures lag the libassimp it ships with, and it crashes on the format SDK's own files.
"""
import json
import math
import os
import subprocess
import tempfile
import unittest

import quorvelc as qv
from quorvelc import types as T

S = qv.scene
P = qv.properties

PARENT_AT = (0.0, 1.0, 0.0)
CHILD_AT = (0.5, 2.0, 0.0)
CHILD_LOCAL = tuple(c - p for c, p in zip(CHILD_AT, PARENT_AT))


def translation(at):
    return T.Matrix.fromTranslation(T.Vector(*at))


def assimp(*arguments):
    return subprocess.run(["assimp", *arguments], capture_output=True, text=True, timeout=60)


class FbxExportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.solver = S.create(qv.kSolver, "fbxSolver")
        cls.parent = S.create(qv.kMarker, "boxParent")
        cls.child = S.create(qv.kMarker, "boxChild")
        S.setParent(cls.child, cls.parent)
        for marker, at in ((cls.parent, PARENT_AT), (cls.child, CHILD_AT)):
            S.assign(marker, cls.solver)
            P.setEnum(marker, "shapeType", 0)
            P.setMatrix(marker, "originMatrix", translation(at))
            P.setMatrix(marker, "inputMatrix", translation(at))
            # The shape reaches the marker's mesh when its mesh state is evaluated, as a frame does.
            P.getInteger(marker, "meshState")
        cls.folder_holder = tempfile.TemporaryDirectory()
        cls.folder = cls.folder_holder.name

    @classmethod
    def tearDownClass(cls):
        cls.folder_holder.cleanup()

    def export(self, name, **fields):
        options = T.FBXExportOptions()
        options.startFrame = 0
        options.endFrame = 10
        options.writeEveryFrame = True
        for field, value in fields.items():
            setattr(options, field, value)
        data = qv.io.exportFbx(options)
        self.assertIsInstance(data, bytes)
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, path):
        out = path + ".json"
        result = assimp("export", path, out, "-f", "assjson")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(out) as f:
            return json.load(f)

    def test_assimp_opens_both_layer_forms(self):
        for writeToLayer in (False, True):
            path = self.export("layer%d.fbx" % writeToLayer, writeToLayer=writeToLayer)
            info = assimp("info", path)
            self.assertEqual(info.returncode, 0, info.stdout + info.stderr)
            self.assertRegex(info.stdout, r"Meshes:\s+2")
            self.assertRegex(info.stdout, r"Animations:\s+1")

    def test_meshes_bones_nodes_and_keys(self):
        scene = self.read(self.export("single_layer.fbx", writeToLayer=False))
        meshes = {mesh["name"]: mesh for mesh in scene["meshes"]}
        self.assertEqual(sorted(meshes), ["boxChild_mesh", "boxParent_mesh"])
        for name, mesh in meshes.items():
            # A box of twelve triangles; the reader gives each triangle corner a vertex of its own.
            self.assertEqual(len(mesh["faces"]), 12, name)
            vertices = len(mesh["vertices"]) // 3
            self.assertEqual(vertices, 36, name)
            self.assertEqual(len(mesh["bones"]), 1, name)
            bone = mesh["bones"][0]
            self.assertEqual(bone["name"], name[: -len("_mesh")])
            self.assertEqual(len(bone["weights"]), vertices)
            self.assertTrue(all(weight == 1.0 for _, weight in bone["weights"]))

        nodes = {}

        def walk(node, parent):
            nodes[node["name"]] = (node, parent)
            for child in node.get("children", []):
                walk(child, node["name"])

        walk(scene["rootnode"], None)
        self.assertEqual(nodes["boxChild"][1], "boxParent")
        # Rest transforms, row by row: the parent in the world, the child relative to it.
        for name, expected in (("boxParent", PARENT_AT), ("boxChild", CHILD_LOCAL)):
            m = nodes[name][0]["transformation"]
            for row in range(3):
                self.assertAlmostEqual(m[4 * row + 3], expected[row], delta=1e-6, msg=name)
                for column in range(3):
                    self.assertAlmostEqual(m[4 * row + column], 1.0 if row == column else 0.0, delta=1e-6, msg=name)

        self.assertEqual(len(scene["animations"]), 1)
        animation = scene["animations"][0]
        self.assertEqual(animation["name"], "Take 001")
        self.assertEqual(animation["tickspersecond"], 24)
        channels = {channel["name"]: channel for channel in animation["channels"]}
        self.assertEqual(sorted(channels), ["boxChild", "boxParent"])
        for name, at in (("boxParent", PARENT_AT), ("boxChild", CHILD_LOCAL)):
            for keys in (channels[name]["positionkeys"], channels[name]["rotationkeys"]):
                self.assertEqual([round(time, 6) for time, _ in keys], list(range(11)), name)
            for _, value in channels[name]["positionkeys"]:
                for axis in range(3):
                    self.assertAlmostEqual(value[axis], at[axis], delta=1e-6)

    def test_refused_options_raise(self):
        for fps in (0.0, -1.0, math.nan):
            options = T.FBXExportOptions()
            options.fps = fps
            with self.assertRaises(ValueError):
                qv.io.exportFbx(options)
        # A range the wrong way round is refused, not written as a file without animation.
        options = T.FBXExportOptions()
        options.startFrame = 10
        options.endFrame = 5
        with self.assertRaisesRegex(ValueError, "the end frame 5 is before the start frame 10"):
            qv.io.exportFbx(options)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
