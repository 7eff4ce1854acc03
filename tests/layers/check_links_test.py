#!/usr/bin/env python3
"""The link-level layer check on objects compiled here: the calls it refuses, with its message, the calls it lets
through, and its list of known exceptions.

Usage: check_links_test.py CXX NM (the build's compiler and nm, so the check reads real objects).
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "layers", "check_links.py")
CXX, NM = "c++", "nm"

TABLE = """\
foundation  foundation
records     records
scene       scene
samples     subsystem
archetypes  subsystem  samples
ui          subsystem
runtime     root
"""

# Each folder's sources; the sample buffer's header is a record, which ui may include, but its code is the
# samples subsystem's, so ui's call into it is refused.
SOURCES = {
    "foundation/text.cpp": "#include <string>\nstd::string trimmed(const std::string& s) { return s + \"!\"; }\n",
    "scene/names.cpp": ("#include <string>\nstd::string trimmed(const std::string&);\n"
                        "int nameLength(const std::string& s) { return int(trimmed(s).size()); }\n"),
    "scene/hierarchy.cpp": "#include <string>\nint nameLength(const std::string&);\nint depth() { return nameLength(\"root\"); }\n",
    "samples/packed_buffer.cpp": "namespace Quorvel { struct Buffer { int at(long) const; };\n"
                                 "int Buffer::at(long i) const { return int(i); } }\n",
    "archetypes/solver.cpp": ("namespace Quorvel { struct Buffer { int at(long) const; }; }\n"
                              "int depth();\nint step(const Quorvel::Buffer& b) { return b.at(depth()); }\n"),
    "ui/panel.cpp": "namespace Quorvel { struct Buffer { int at(long) const; }; }\n"
                    "int draw(const Quorvel::Buffer& b) { return b.at(0); }\n",
    "runtime/main.cpp": "int depth();\nint draw();\nint start() { return depth(); }\n",
}


def compile_tree(directory, sources):
    """{folder: [object]} for the sources, each object placed as CMake places an object library's."""
    objects = {}
    for path, text in sources.items():
        folder = path.split("/", 1)[0]
        source = os.path.join(directory, "src", path)
        os.makedirs(os.path.dirname(source), exist_ok=True)
        with open(source, "w") as out:
            out.write(text)
        obj = os.path.join(directory, "CMakeFiles", f"qv_{folder}.dir", "src", path + ".o")
        os.makedirs(os.path.dirname(obj), exist_ok=True)
        subprocess.run([CXX, "-std=c++20", "-c", source, "-o", obj], check=True)
        objects.setdefault(folder, []).append(obj)
    return objects


def run(objects, directory, exceptions=None, table=TABLE):
    listing = os.path.join(directory, "objects.txt")
    with open(listing, "w") as out:
        for folder, files in objects.items():
            out.write(f"{folder}: {';'.join(files)}\n")
    with open(os.path.join(directory, "layers.txt"), "w") as out:
        out.write(table)
    command = [sys.executable, CHECKER, listing, os.path.join(directory, "layers.txt"), "--nm", NM]
    if exceptions is not None:
        with open(os.path.join(directory, "exceptions.txt"), "w") as out:
            out.write(exceptions)
        command += ["--exceptions", os.path.join(directory, "exceptions.txt")]
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class LinkCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.objects = compile_tree(cls.directory.name, SOURCES)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def check(self, objects, exceptions=None):
        with tempfile.TemporaryDirectory() as scratch:
            return run(objects, scratch, exceptions)

    def test_refused_calls_name_the_caller_the_symbol_and_its_definition(self):
        code, out = self.check(self.objects)
        self.assertEqual(code, 1, out)
        self.assertEqual(out.splitlines(), [
            "ui/panel.cpp: calls Quorvel::Buffer::at(long) const, defined in samples/packed_buffer.cpp "
            "(ui does not use samples: add it to ui's line in the layer table, or reach it by an event)",
            "1 call(s) against the layers",
        ])

    def test_an_upward_call_fails(self):
        upward = dict(SOURCES)
        upward["scene/names.cpp"] = "int start();\nint nameLength() { return start(); }\n"
        upward.pop("ui/panel.cpp")
        with tempfile.TemporaryDirectory() as scratch:
            code, out = run(compile_tree(scratch, upward), scratch)
        self.assertEqual(code, 1, out)
        self.assertIn("scene/names.cpp: calls start(), defined in runtime/main.cpp (runtime is above scene)", out)

    def test_allowed_calls(self):
        # Below (scene -> foundation, runtime -> scene), within a folder (hierarchy -> names), sideways where the
        # table says (archetypes -> samples), and into the standard library, which no folder defines.
        allowed = {folder: files for folder, files in self.objects.items() if folder != "ui"}
        self.assertEqual(self.check(allowed), (0, ""))

    def test_exceptions(self):
        listed = "# owned elsewhere\nui: Quorvel::Buffer::at(long) const\n"
        self.assertEqual(self.check(self.objects, listed), (0, ""))
        stale = listed + "scene: trimmed(std::__cxx11::basic_string<char, std::char_traits<char>, " \
                         "std::allocator<char> > const&)\n"
        code, out = self.check(self.objects, stale)
        self.assertEqual(code, 1, out)
        self.assertIn("is listed as an exception but is no longer a call against the layers: remove it", out)

    def test_a_folder_the_table_does_not_know(self):
        code, out = self.check({**self.objects, "gadgets": self.objects["ui"]})
        self.assertEqual(code, 1, out)
        self.assertIn("gadgets: not a folder of the layer table", out)


if __name__ == "__main__":
    if len(sys.argv) >= 3:
        CXX, NM = sys.argv[1], sys.argv[2]
        del sys.argv[1:3]
    unittest.main()
