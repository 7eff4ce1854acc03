"""The symmetry switch and the live-manipulation settings of the registry context, read and written from Python:
each write reaches the live record, which a second view of it shows, and flags take strict bools only."""
import unittest

import quorvelc as qv

FLAGS = ["includePins", "ignoreContacts", "ignoreLimits", "transferOnRelease", "keyframeOnRelease", "includeFields",
         "isScrubbing"]
FLOATS = ["stiffness", "damping", "airDensity", "linearDamping", "angularDamping", "contactStiffness",
          "contactDamping", "timeScale"]


class ContextRecordFieldsTest(unittest.TestCase):
    def test_symmetry_switch(self):
        first, second = qv.registry.ctx("Symmetry"), qv.registry.ctx("Symmetry")
        self.assertFalse(first.enabled)
        first.enabled = True
        self.assertTrue(second.enabled)
        first.enabled = False
        with self.assertRaises(TypeError):
            first.enabled = 1

    def test_live_manipulator_fields(self):
        first, second = qv.registry.ctx("LiveManipulator"), qv.registry.ctx("LiveManipulator")
        for name in FLAGS:
            with self.subTest(name=name):
                before = getattr(first, name)
                setattr(first, name, not before)
                self.assertEqual(getattr(second, name), not before)
                setattr(first, name, before)
                with self.assertRaises(TypeError):
                    setattr(first, name, 0)
        for name in FLOATS:
            with self.subTest(name=name):
                before = getattr(first, name)
                setattr(first, name, 0.25)
                self.assertEqual(getattr(second, name), 0.25)
                setattr(first, name, before)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
