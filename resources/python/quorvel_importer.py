"""Import machinery for the quorvel package, whose modules are embedded in the core library.

It is installed in every start-up, so it imports only the small front of the interpreter's own import machinery
(importlib.machinery and importlib._abc): importlib.abc would bring in importlib.resources, pathlib, typing,
tempfile and shutil, and the core module quorvelc brings in enum, which together cost more than the rest of the
start-up. The loader derives from the Loader class that importlib.abc itself re-exports (it lives in
importlib._abc), so it is still an importlib.abc.Loader; the finder is a plain class with the methods
importlib.abc.MetaPathFinder would give it, and it imports quorvelc, whose resources it reads, when a quorvel module
is first asked for.
"""

import sys
import warnings
from importlib._abc import Loader
from importlib.machinery import ModuleSpec

PACKAGE = "quorvel"


class EmbeddedLoader(Loader):
    """Runs one embedded module file in the module's namespace."""

    def __init__(self, filename):
        self.filename = filename

    def create_module(self, spec):
        return None

    def exec_module(self, module):
        import quorvelc

        source = quorvelc.resources.getString(self.filename)
        exec(compile(source, self.filename, "exec", dont_inherit=True), module.__dict__)


class EmbeddedFinder:
    """Finds quorvel and its submodules among the embedded files: a.b is a/b/__init__.py or a/b.py."""

    def find_spec(self, fullname, path=None, target=None):
        if fullname != PACKAGE and not fullname.startswith(PACKAGE + "."):
            return None
        import quorvelc

        base = fullname.replace(".", "/")
        for filename, is_package in ((base + "/__init__.py", True), (base + ".py", False)):
            if quorvelc.resources.hasFile(filename):
                return ModuleSpec(fullname, EmbeddedLoader(filename), origin=filename, is_package=is_package)
        return None

    def find_module(self, fullname, path):
        """The deprecated entry point, answered from find_spec as importlib.abc.MetaPathFinder answers it."""
        warnings.warn("MetaPathFinder.find_module() is deprecated since Python 3.4 in favor of "
                      "MetaPathFinder.find_spec() and is slated for removal in Python 3.12",
                      DeprecationWarning, stacklevel=2)
        found = self.find_spec(fullname, path)
        return found.loader if found is not None else None

    def invalidate_caches(self):
        """Nothing is cached; importlib.invalidate_caches() calls this."""


def install():
    """Add the finder after the ordinary finders, so that a folder on sys.path can override the embedded files."""
    if not any(isinstance(finder, EmbeddedFinder) for finder in sys.meta_path):
        sys.meta_path.append(EmbeddedFinder())
