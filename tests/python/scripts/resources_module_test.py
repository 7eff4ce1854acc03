"""quorvelc.resources: the embedded files by name, as text and as bytes, and the names that are not there."""
import threading
import unittest

import quorvelc as qv

R = qv.resources


class ResourcesModuleTest(unittest.TestCase):
    def test_lookup_table(self):
        cases = [
            ("quorvel/__init__.py", True, R.getBytes("quorvel/__init__.py").decode()),
            ("quorvel.py", False, None),
            ("main.py", True, R.getBytes("main.py").decode()),
            ("", False, None),
            ("missing/file.txt", False, None),
        ]
        for name, present, text in cases:
            with self.subTest(name=name):
                self.assertIs(R.hasFile(name), present)
                if present:
                    self.assertEqual(R.getString(name), text)
                    self.assertEqual(R.getBytes(name), text.encode())
                    self.assertIsInstance(R.getBytes(name), bytes)
                else:
                    for read in (R.getString, R.getBytes):
                        with self.assertRaises(RuntimeError) as raised:
                            read(name)
                        self.assertEqual(str(raised.exception), "Embedded resource not found: " + name)

    def test_listing(self):
        names = R.ls()
        self.assertIsInstance(names, qv.Strings)
        self.assertEqual(len(set(names)), len(names))
        self.assertTrue(all(R.hasFile(name) for name in names))
        self.assertIn("quorvel_importer.py", names)
        self.assertIn("quorvel/__init__.py", names)
        self.assertNotIn("quorvel.py", names)

    def test_refused_arguments(self):
        for argument in (5, None, b"main.py"):
            for read in (R.getString, R.getBytes, R.hasFile):
                with self.subTest(argument=argument, read=read.__name__), self.assertRaises(TypeError):
                    read(argument)
        with self.assertRaises(TypeError):
            R.hasFile(name="main.py")
        # Read only up to the NUL, the name would be another file's.
        for read in (R.getString, R.getBytes, R.hasFile):
            with self.subTest(read=read.__name__), self.assertRaises(ValueError):
                read("main.py\0ignored")

    def test_readable_from_another_thread(self):
        seen = []
        worker = threading.Thread(target=lambda: seen.append(R.getString("main.py")))
        worker.start()
        worker.join()
        self.assertEqual(seen, [R.getString("main.py")])


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
