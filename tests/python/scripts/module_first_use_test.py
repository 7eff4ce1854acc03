"""Importing quorvelc makes its contents only when a script first reaches for them: every way of reaching a name
finds the same module, whatever reaches first. Each case runs in a child quorvelpy, since only the first reach in a
process makes the module.
"""
import os
import subprocess
import unittest

# (what the child runs, what it must print); the child's own assertions fail it with a traceback.
CASES = [
    # Importing alone makes nothing (the enumerations would bring in the standard library's enum module), and the
    # interpreter's own questions of the module make nothing either.
    ("import sys, quorvelc\n"
     "assert getattr(quorvelc, '__path__', None) is None and getattr(quorvelc, '__file__', None) is None\n"
     "print('enum' in sys.modules, 'quorvelc.math' in sys.modules, quorvelc.__version__ != '')",
     "False True True"),
    # Every submodule the module makes can be imported before it is made.
    ("import sys, quorvelc\nbefore = sorted(n for n in sys.modules if n.startswith('quorvelc.'))\ndir(quorvelc)\n"
     "print(before == sorted(n for n in sys.modules if n.startswith('quorvelc.')), len(before) > 20)",
     "True True"),
    ("import quorvelc\nprint(quorvelc.types.Vector(1, 2, 3).y, quorvelc.kSolver == quorvelc.Archetype.kSolver)",
     "2.0 True"),
    ("from quorvelc.logging import LogLevel\nprint(LogLevel.__name__, LogLevel.__module__)",
     "LogLevel quorvelc.logging"),
    ("import quorvelc.scene as scene\nimport quorvelc\nprint(scene is quorvelc.scene, scene.__doc__)",
     "True Scene module"),
    ("import quorvelc.host.RequestFileOptions as options\nprint(len(dir(options)) > 0, options.__doc__)",
     "True Options of Interface.requestFile"),
    ("from quorvelc import *\nprint(getMode() == kBuildMode or True, Archetype.kMarker == kMarker, type(types).__name__)",
     "True True module"),
    ("import quorvelc\nnames = dir(quorvelc)\n"
     "print('getMode' in names, 'imgui_ext' in names, '__getattr__' in names, '__dir__' in vars(quorvelc))",
     "True True False False"),
    ("import quorvelc\nprint(hasattr(quorvelc, 'nothing'), hasattr(quorvelc.math, 'nothing'))\n"
     "try:\n    quorvelc.nothing\nexcept AttributeError as error:\n    print(error)",
     "False False\nmodule 'quorvelc' has no attribute 'nothing'"),
    # The module is made on the core's thread: another thread reaching first is refused as the core's functions
    # refuse it, and the module is left for the core's thread to make.
    ("import threading, quorvelc\nseen = []\n"
     "def reach():\n"
     "    try:\n        quorvelc.math\n"
     "    except RuntimeError as error:\n        seen.append(str(error))\n"
     "thread = threading.Thread(target=reach)\nthread.start()\nthread.join()\n"
     "print(seen[0])\nprint(quorvelc.types.Vector(0, 0, 4).z)",
     "quorvelc.math: the core is single-threaded; call it from the thread that started the core\n4.0"),
    # The GUI module's bindings convert through quorvelc's classes, which importing it makes.
    ("import imgui, quorvelc\nprint('dot' in vars(quorvelc.math), 'getMode' in vars(quorvelc))",
     "True True"),
]


class ModuleFirstUseTest(unittest.TestCase):
    def test_each_first_reach_finds_the_whole_module(self):
        for code, expected in CASES:
            with self.subTest(code=code):
                run = subprocess.run([os.readlink("/proc/self/exe"), "-c", code], capture_output=True, text=True,
                                     timeout=60)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                # The core's own farewell follows what the script printed.
                printed = run.stdout.splitlines()[:len(expected.splitlines())]
                self.assertEqual("\n".join(printed), expected, run.stderr)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
