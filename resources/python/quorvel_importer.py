"""Import machinery for the quorvel package, whose modules are embedded in the core library."""

import importlib.abc
import importlib.util
import sys

import quorvelc

PACKAGE = "quorvel"


class EmbeddedLoader(importlib.abc.Loader):
    """Runs one embedded module file in the module's namespace."""

    def __init__(self, filename):
        self.filename = filename

    def create_module(self, spec):
        return None

    def exec_module(self, module):
        source = quorvelc.resources.getString(self.filename)
        exec(compile(source, self.filename, "exec", dont_inherit=True), module.__dict__)


class EmbeddedFinder(importlib.abc.MetaPathFinder):
    """Finds quorvel and its submodules among the embedded files: a.b is a/b/__init__.py or a/b.py."""

    def find_spec(self, fullname, path=None, target=None):
        if fullname != PACKAGE and not fullname.startswith(PACKAGE + "."):
            return None
        base = fullname.replace(".", "/")
        for filename, is_package in ((base + "/__init__.py", True), (base + ".py", False)):
            if quorvelc.resources.hasFile(filename):
                return importlib.util.spec_from_loader(
                    fullname, EmbeddedLoader(filename), origin=filename, is_package=is_package)
        return None


def install():
    """Add the finder after the ordinary finders, so that a folder on sys.path can override the embedded files."""
    if not any(isinstance(finder, EmbeddedFinder) for finder in sys.meta_path):
        sys.meta_path.append(EmbeddedFinder())
