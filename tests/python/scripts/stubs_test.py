"""The checked-in type stubs of quorvelc are the ones the module gives today: rerun tools/stubs/quorvelc_stubs.py
under quorvelpy after changing a binding."""
import importlib.util
import os

root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
spec = importlib.util.spec_from_file_location("quorvelc_stubs", os.path.join(root, "tools", "stubs",
                                                                               "quorvelc_stubs.py"))
generator = importlib.util.module_from_spec(spec)
spec.loader.exec_module(generator)

with open(generator.stub_path(), encoding="utf-8") as stub:
    checked_in = stub.read()
fresh = generator.generate()
assert checked_in == fresh, "resources/python/quorvelc.pyi is out of date: run tools/stubs/quorvelc_stubs.py"
for name in ("class types:", "    class Vector:", "    class Matrix:", "class registry:", "class math:",
             "class Archetype(IntEnum):", "def install() -> bool: ..."):
    assert ("\n" + name) in fresh, name
compile(fresh, "quorvelc.pyi", "exec")
print("1 passed, 0 failed")
