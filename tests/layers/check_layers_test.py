#!/usr/bin/env python3
"""The layer check on small trees made here: what it refuses, with its message, and what it lets through."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "layers", "check_layers.py")

TABLE = """\
libs/gpu    library
foundation  foundation
records     records
scene       scene
samples     subsystem
archetypes  subsystem  samples
ui          subsystem
runtime     root
public runtime quorvel/scene.h
public libs/gpu quorvel/gpu_instance.h
registered QvFrameStep foundation runtime
registered QvTemplateLoader scene archetypes
"""

# The composition root of the small trees, making the table's two registrations.
MAIN = ("void start() {\n    ctx.emplace<QvFrameStep>(&Main::nextFrame);\n"
        "    ctx.emplace<QvTemplateLoader>(&loadTemplate);\n    ctx.emplace<QvSelection>();\n}\n")


def run(files, table=TABLE, exceptions=None):
    with tempfile.TemporaryDirectory() as src:
        with open(os.path.join(src, "layers.txt"), "w") as out:
            out.write(table)
        command = [sys.executable, CHECKER, src]
        if exceptions is not None:
            with open(os.path.join(src, "exceptions.txt"), "w") as out:
                out.write(exceptions)
            command += ["--exceptions", os.path.join(src, "exceptions.txt")]
        files = {"runtime/main.cpp": MAIN, **files}
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
            with open(os.path.join(src, path), "w") as out:
                out.write(text)
        done = subprocess.run(command, capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class LayerCheck(unittest.TestCase):
    def test_an_upward_include_fails_naming_the_file_line_and_header(self):
        code, out = run({"scene/modes.cpp": '#include "scene/modes.h"\n#include "ui/manipulator/manipulator.h"\n'})
        self.assertEqual(code, 1)
        self.assertIn("scene/modes.cpp:2: includes ui/manipulator/manipulator.h (ui is above scene)", out)

    def test_refusals(self):
        cases = {
            "sideways behaviour not declared": (
                {"ui/panel.cpp": '#include "samples/sampler.h"\n'},
                "ui/panel.cpp:1: includes samples/sampler.h (ui does not use samples"),
            "foundation reaching the scene": (
                {"foundation/graph/graph.cpp": '#include "scene/names.h"\n'},
                "includes scene/names.h (scene is above foundation)"),
            "a record from the foundation": (
                {"foundation/a.cpp": '#include "records/solver.h"\n'},
                "(records is above foundation)"),
            "a record reaching up into the scene": (
                {"records/solver.h": '#include "scene/properties/property.h"\n'},
                "records/solver.h:1: includes scene/properties/property.h (scene is above records)"),
            "a record including a subsystem's header, counted like any include": (
                {"records/joint.h": '#include "samples/sampler.h"\n'},
                "(samples is above records)"),
            "code in the records layer": (
                {"records/joint.cpp": "\n"},
                "records/joint.cpp: records holds records, which are data only"),
            "a library reaching the foundation": (
                {"libs/gpu/gpu.cpp": '#include "foundation/logging.h"\n'},
                "libs/gpu/gpu.cpp:1: includes foundation/logging.h (libs/gpu does not use foundation"),
            "the foundation reaching a library it does not name": (
                {"foundation/a.cpp": '#include "libs/gpu/gpu.h"\n'},
                "(foundation does not use libs/gpu"),
            "anything into the composition root": (
                {"ui/a.cpp": '#include "runtime/main.h"\n'},
                "(runtime is above ui)"),
            "a public header counted as its folder's": (
                {"ui/a.cpp": '#include <quorvel/types.h>\n#include <quorvel/scene.h>\n'},
                "ui/a.cpp:2: includes quorvel/scene.h (runtime is above ui)"),
            "a folder the table does not know": (
                {"gadgets/a.cpp": "\n"},
                "gadgets/a.cpp: folder gadgets is not in the layer table"),
        }
        for name, (files, message) in cases.items():
            with self.subTest(name):
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_allowed_includes(self):
        code, out = run({
            "scene/a.cpp": '#include "foundation/math/math.h"\n#include "records/solver.h"\n'
                           '#include "records/packed_buffer.h"\n#include "records/ui_records.h"\n',
            "records/solver.h": '#include "records/joint.h"\n#include <quorvel/types.h>\n#include <vector>\n',
            "archetypes/solver.cpp": '#include "samples/sampler.h"\n#include "scene/archetype_base.h"\n',
            "runtime/other.cpp": '#include "ui/panel.h"\n#include "archetypes/solver.h"\n',
            "ui/a.cpp": '#include "records/joint.h"\n#include <quorvel/types.h>\n#include "local.h"\n'
                        '#include "libs/gpu/gpu.h"\n',
            "libs/gpu/gpu.cpp": '#include "libs/gpu/gpu.h"\n#include <quorvel/gpu_instance.h>\n#include <vulkan/vulkan.h>\n',
        })
        self.assertEqual((code, out), (0, ""))

    def test_registrations(self):
        cases = {
            "an upward registration: a lower folder's functions handed to a higher one": (
                TABLE + "registered QvSampleStep archetypes foundation\n",
                MAIN.replace("}\n", "    ctx.emplace<QvSampleStep>(&Samples::step);\n}\n"),
                "QvSampleStep registers foundation's functions for archetypes, which is not above it"),
            "a registration where a direct call is allowed": (
                TABLE + "registered QvSampleStep archetypes samples\n",
                MAIN.replace("}\n", "    ctx.emplace<QvSampleStep>(&Samples::step);\n}\n"),
                "QvSampleStep registers samples's functions for archetypes, which is not above it"),
            "a line main.cpp does not register": (
                TABLE + "registered QvGone scene ui\n", MAIN,
                "QvGone is not registered by runtime/main.cpp: remove the line"),
            "a registration without its line": (
                TABLE, MAIN.replace("}\n", "    FrameRequests::init(&Host::wake);\n}\n"),
                "runtime/main.cpp: registers FrameRequests::init, which has no 'registered' line"),
            "a hook set without its line": (
                TABLE, MAIN.replace("}\n", "    QvGraphHooks hooks;\n}\n"),
                "runtime/main.cpp: registers QvGraphHooks, which has no 'registered' line"),
        }
        for name, (table, main, message) in cases.items():
            with self.subTest(name):
                code, out = run({"runtime/main.cpp": main}, table)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_exceptions(self):
        files = {"ui/a.cpp": "#include <quorvel/scene.h>\n"}
        # A symbol's line is the link check's and means nothing here.
        listed = "# owned elsewhere\nui: quorvel/scene.h\nui: Quorvel::draw()\n"
        self.assertEqual(run(files, exceptions=listed), (0, ""))
        code, out = run(files, exceptions=listed + "ui: ui/panel.h\n")
        self.assertEqual(code, 1, out)
        self.assertIn("ui: ui/panel.h is listed as an exception but no include goes against the layers", out)

    def test_a_public_line_naming_no_folder_is_refused(self):
        code, out = run({}, TABLE + "public gadgets quorvel/gadget.h\n")
        self.assertNotEqual(code, 0)
        self.assertIn("quorvel/gadget.h belongs to gadgets, which is not a folder of the table", out)

    def test_a_table_whose_uses_form_a_cycle_is_refused(self):
        table = TABLE.replace("ui          subsystem", "ui          subsystem  archetypes").replace(
            "archetypes  subsystem  samples", "archetypes  subsystem  samples ui")
        code, out = run({}, table)
        self.assertNotEqual(code, 0)
        self.assertIn("cycle", out)


if __name__ == "__main__":
    unittest.main()
