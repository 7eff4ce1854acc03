"""The stub check fails on stubs that disagree with the module: a copy of the checked-in stubs with one mismatch of
each kind a stale or hand-edited stub shows, each of which stubtest must name."""
import contextlib
import io
import os
import re
import shutil
import sys
import tempfile

root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
sys.path.insert(0, os.path.join(root, "tools", "stubs"))
import check_stubs  # noqa: E402

# file, what the checked-in text says, what the broken copy says instead, the error stubtest must report.
MISMATCHES = [
    ("scene.pyi", r"\ndef getCurrent\(\) -> [^\n]*", "\ndef getCurrentScene() -> quorvelc.types.Entity: ...",
     [r"quorvelc\.scene\.getCurrent is not present in stub",
      r"quorvelc\.scene\.getCurrentScene is not present at runtime"]),
    # The shape stubs had once: a submodule written as a class of the module above it.
    ("__init__.pyi", r"\nfrom \. import resources as resources",
     "\nclass resources:\n    @staticmethod\n    def ls() -> list[str]: ...", [r"quorvelc\.resources is not a type"]),
    ("https.pyi", r"    @property\n    def done\(self\) -> bool: \.\.\.", "    done: bool",
     [r"quorvelc\.https\.Download\.done is read-only at runtime but not in the stub"]),
    ("__init__.pyi", r"\n    kPiece = 2048\n", "\n", [r"quorvelc\.Archetype\.kPiece is not present in stub"]),
]

with tempfile.TemporaryDirectory() as work:
    broken = os.path.join(work, "stubs")
    shutil.copytree(os.path.join(root, "stubs"), broken)
    for name, pattern, replacement, _ in MISMATCHES:
        path = os.path.join(broken, "quorvelc", name)
        with open(path, encoding="utf-8") as stub:
            text = stub.read()
        changed, count = re.subn(pattern, lambda _: replacement, text, count=1)
        assert count == 1, "%s no longer holds %r: update this test's mismatches" % (name, pattern)
        with open(path, "w", encoding="utf-8") as stub:
            stub.write(changed)
    report = io.StringIO()
    with contextlib.redirect_stdout(report), contextlib.redirect_stderr(report):
        status = check_stubs.main([broken])

text = report.getvalue()
assert status != 0, "the check passed stubs that disagree with the module:\n" + text
for _, _, _, expected in MISMATCHES:
    for error in expected:
        assert re.search(error, text), "stubtest did not report %r:\n%s" % (error, text)
print("1 passed, 0 failed")
