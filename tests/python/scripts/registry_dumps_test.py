"""quorvelc.registry.dumps: the legacy scene document as a script sees it, parseable JSON whose animation section
is there only when asked for, holding what the script set even before the first computed frame, as the default
host's saveScene does."""
import json
import os
import tempfile
import unittest

import quorvelc as qv


class RegistryDumps(unittest.TestCase):
    def test_the_document_parses_and_only_asks_add_animation(self):
        plain = json.loads(qv.registry.dumps())
        self.assertEqual(plain["schema"], "quorvel-1.0")
        self.assertNotIn("animation", plain)
        self.assertEqual(plain["ui"]["filename"], "Memory")
        self.assertEqual(plain["info"]["entitiesCount"], len(plain["entities"]))
        animated = json.loads(qv.registry.dumps(includeAnimation=True))
        self.assertIn("animation", animated)

    def test_a_save_holds_what_was_set_before_and_after_a_frame(self):
        solver = qv.scene.create(qv.kSolver, "dumpsSolver")
        marker = qv.scene.create(qv.kMarker, "dumpsMarker")
        qv.scene.assign(marker, solver)
        qv.properties.setField(marker, "shapeType", "Capsule")
        qv.properties.setLinear(marker, "shapeRadius", 10)

        def shape(text):
            members = json.loads(text)["entities"][str(int(marker))]["components"]
            return members["GeometryDescriptionComponent"]["members"]

        def saved():
            with tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "scene.json")
                self.assertEqual(qv.host.getInterface().saveScene(path), qv.kSuccess)
                with open(path) as file:
                    return file.read()

        for text in (qv.registry.dumps(), saved()):
            self.assertEqual((shape(text)["type"], shape(text)["radius"]), ("Capsule", 10.0))
        qv.properties.getInteger(solver, "startState")
        qv.properties.setLinear(marker, "shapeRadius", 20)
        for text in (qv.registry.dumps(), saved()):
            self.assertEqual(shape(text)["radius"], 20.0)
        qv.scene.destroy(marker)
        qv.scene.destroy(solver)

    def test_flags_must_be_booleans(self):
        with self.assertRaises(TypeError):
            qv.registry.dumps(1)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
