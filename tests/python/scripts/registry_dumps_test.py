"""quorvelc.registry.dumps: the legacy scene document as a script sees it, parseable JSON whose animation section
is there only when asked for."""
import json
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

    def test_flags_must_be_booleans(self):
        with self.assertRaises(TypeError):
            qv.registry.dumps(1)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
