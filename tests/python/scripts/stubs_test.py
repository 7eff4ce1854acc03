"""The checked-in type stubs of quorvelc (stubs/quorvelc/) and imgui (stubs/imgui.pyi) are the ones the modules give
today, mypy's stubtest finds them consistent with the modules, and a script drawing with imgui type-checks against
them: rerun `quorvelpy tools/stubs/quorvelc_stubs.py` after changing a binding."""
import os
import sys

root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
sys.path.insert(0, os.path.join(root, "tools", "stubs"))
import check_stubs  # noqa: E402
import quorvelc_stubs  # noqa: E402

fresh = quorvelc_stubs.generate()
checked_in = quorvelc_stubs.written(quorvelc_stubs.stub_folder())
stale = sorted({path for path, _ in set(fresh.items()) ^ set(checked_in.items())})
assert not stale, "out of date: %s; run `quorvelpy tools/stubs/quorvelc_stubs.py`" % ", ".join(stale)
# One stub file per submodule, each submodule's functions plain module functions.
for path in ("quorvelc/__init__.pyi", "quorvelc/types.pyi", "quorvelc/scene.pyi", "quorvelc/host/__init__.pyi"):
    assert path.replace("/", os.sep) in fresh, path
assert "\ndef create(archetype: quorvelc.Archetype, name: str" in fresh[os.path.join("quorvelc", "scene.pyi")]
assert "\ndef getInterface() -> Interface: ..." in fresh[os.path.join("quorvelc", "host", "__init__.pyi")]
assert "\nfrom . import types as types" in fresh[os.path.join("quorvelc", "__init__.pyi")]

assert "\ndef Begin(name: str" in fresh["imgui.pyi"], "the imgui module has stubs of its own"
# Docstrings are carried into the stubs, and the accessors' arguments have names (positional only).
assert "\ndef getScalar(entity: quorvelc.types.Entity, name: str, /) -> float: ..." in \
    fresh[os.path.join("quorvelc", "properties.pyi")]
assert '    """Create this archetype"""' in fresh[os.path.join("quorvelc", "scene.pyi")]

assert check_stubs.main([]) == 0, "stubtest finds the stubs inconsistent with the module (its report is above)"

# A script drawing with imgui type-checks against the stubs with no error.
import mypy.api  # noqa: E402

panel = os.path.join(root, "tests", "python", "typecheck", "imgui_panel.py")
os.environ["MYPYPATH"] = os.pathsep.join([os.path.join(root, "stubs"), os.path.join(root, "resources", "python")])
report, errors, status = mypy.api.run(["--no-incremental", panel])
assert status == 0, report + errors
print("1 passed, 0 failed")
