#!/usr/bin/env python3
"""The template check on small template folders made here: every kind of disagreement is reported, agreement and
properties the table leaves out are not."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "templates",
                       "check_template_defaults.py")

TABLE = {
    "qvKind": {
        "stiffness": {"type": "Scalar", "default": -1.0, "min": -1.0},
        "extents": {"type": "Linear3", "default": [1, 1, 1], "min": 0.01},
        "enabled": {"type": "Boolean", "default": True},
    }
}


def run(properties, table=TABLE):
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "qvKind.json"), "w") as out:
            json.dump({"properties": properties}, out)
        with open(os.path.join(folder, "table.json"), "w") as out:
            json.dump(table, out)
        done = subprocess.run([sys.executable, CHECKER, folder, os.path.join(folder, "table.json")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


AGREEING = {
    "stiffness": {"type": "Scalar", "default": -1, "min": -1},
    "extents": {"type": "Linear3", "default": [1.0, 1.0, 1.0], "min": [0.01, 0.01, 0.01]},
    "enabled": {"type": "Boolean", "default": True},
    "other": {"type": "Scalar", "default": 7.0},
}


class TemplateCheck(unittest.TestCase):
    def test_agreeing_templates_pass(self):
        code, out = run(AGREEING)
        self.assertEqual(code, 0, out)

    def test_each_disagreement_is_named(self):
        cases = [
            ("stiffness", {"type": "Scalar", "default": 1.0, "min": -1}, "qvKind.stiffness: default 1.0"),
            ("stiffness", {"type": "Integer", "default": -1, "min": -1}, "qvKind.stiffness: type 'Integer'"),
            ("stiffness", {"type": "Scalar", "default": -1, "min": 0}, "qvKind.stiffness: min 0"),
            ("extents", {"type": "Linear3", "default": [1, 1, 1], "min": [0.01, 0, 0.01]}, "qvKind.extents: min"),
            ("enabled", {"type": "Boolean", "default": 1}, "qvKind.enabled: default 1"),
            ("enabled", None, "qvKind.enabled: missing"),
        ]
        for name, entry, message in cases:
            properties = dict(AGREEING)
            if entry is None:
                del properties[name]
            else:
                properties[name] = entry
            code, out = run(properties)
            self.assertEqual(code, 1, name)
            self.assertIn(message, out)
            self.assertEqual(len(out.strip().splitlines()), 1, out)

    def test_a_missing_template_is_reported(self):
        code, out = run(AGREEING, {"qvOther": {"x": {"type": "Scalar"}}})
        self.assertEqual(code, 1)
        self.assertIn("qvOther: cannot read", out)


if __name__ == "__main__":
    unittest.main()
