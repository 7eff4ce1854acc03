"""Checks the type stubs of quorvelc and imgui against the modules themselves with mypy's stubtest, so that a binding changed
without regenerating the stubs (or a stub edited by hand) fails: a name missing on either side, a function where the
module has a class or a submodule, a read-only property typed as writable, an enumeration member missing.

Run under the built program: `quorvelpy tools/stubs/check_stubs.py [STUB_FOLDER]` (default: the checked-in stubs/);
the exit status is stubtest's, 0 when the stubs match. mypy comes from Debian's python3-mypy.
"""
import inspect
import os
import sys
import tempfile

import quorvelc

# What stubtest sees at run time that a stub cannot or should not say.
ALLOWED = [
    # pybind11's marker of module-local container bindings, on every bound vector and map class.
    r"(quorvelc|imgui)\..*\.__pybind11_module_local_v\d+_.*__",
    # The views of bound maps, registered under names that are no identifiers ("KeysView[str]").
    r"quorvelc\.(ItemsView|KeysView|ValuesView)\[.*\]",
]


def declared_differently():
    """Members the stubs declare otherwise than the run time has them, on purpose: classes without a Python
    constructor leave __init__ out (at run time pybind11's placeholder takes any arguments and raises TypeError), and
    classes that Python iterates by indexing declare the __iter__ a checker needs (the generator's rule)."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import quorvelc_stubs

    base = type(quorvelc.types.Vector)
    found = []

    def walk(owner, path):
        for name, value in vars(owner).items():
            if inspect.ismodule(value) and value.__name__ == path + "." + name:
                walk(value, value.__name__)
            elif isinstance(value, type) and isinstance(value, base) and name.isidentifier():
                # A constructor the module binds is a function; pybind11's placeholder is the type's slot.
                # Under a base class that binds one, the stub's class inherits that constructor, which stubtest
                # finds compatible with the placeholder.
                inherited = any(type(vars(b).get("__init__")).__name__ not in ("wrapper_descriptor", "NoneType")
                                for b in value.__mro__[1:] if isinstance(b, base))
                if type(vars(value).get("__init__")).__name__ == "wrapper_descriptor" and not inherited:
                    found.append(r"%s\.%s\.__init__" % (path.replace(".", r"\."), name))
                if quorvelc_stubs.sequence_element(stub, value):
                    found.append(r"%s\.%s\.__iter__" % (path.replace(".", r"\."), name))
                walk(value, path + "." + name)

    for package in quorvelc_stubs.PACKAGES:
        quorvelc_stubs.PACKAGE, quorvelc_stubs.ROOT = package.__name__, package
        stub = quorvelc_stubs.StubFile(quorvelc_stubs.Index(), package.__name__)
        walk(package, package.__name__)
    quorvelc_stubs.PACKAGE, quorvelc_stubs.ROOT = "quorvelc", quorvelc
    return found


def main(arguments):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.abspath(arguments[0]) if arguments else os.path.normpath(os.path.join(here, "..", "..", "stubs"))
    # The handler lists exist once the event bridge is installed. The submodule answers every name starting with
    # "__" with None, __all__ included, which `from quorvelc.handlers import *` (how stubtest imports) cannot take:
    # its public names are its lists.
    quorvelc.install()
    quorvelc.handlers.__all__ = sorted(n for n in vars(quorvelc.handlers) if not n.startswith("_"))

    with tempfile.TemporaryDirectory() as work:
        allowlist = os.path.join(work, "allowlist.txt")
        with open(allowlist, "w", encoding="utf-8") as out:
            out.write("\n".join(ALLOWED + declared_differently()) + "\n")
        # mypy searches the working folder too, where a source tree's own stubs/ would be found a second time.
        previous = os.getcwd()
        os.chdir(work)
        os.environ["MYPYPATH"] = folder
        try:
            import mypy.stubtest

            options = mypy.stubtest.parse_options(["--concise", "--allowlist", allowlist, "quorvelc", "imgui"])
            return mypy.stubtest.test_stubs(options)
        finally:
            os.chdir(previous)


def script_arguments():
    """The arguments after the script's path: quorvelpy keeps its own path in sys.argv[0]."""
    words = sys.argv[1:]
    if words and os.path.abspath(words[0]) == os.path.abspath(__file__):
        words = words[1:]
    return words


if __name__ == "__main__":
    raise SystemExit(main(script_arguments()))
