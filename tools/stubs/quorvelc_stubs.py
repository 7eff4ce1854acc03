"""Writes the type stubs of the built-in modules quorvelc and imgui from the modules themselves, so that editors and
type checkers know them.

Run under the built program after changing a binding: `quorvelpy tools/stubs/quorvelc_stubs.py` rewrites the stub
package stubs/quorvelc/ and stubs/imgui.pyi (`--check` only tells whether they are up to date). The stubs are a package with one stub file
per submodule (quorvelc/types.pyi, quorvelc/host/__init__.pyi, ...), so a submodule's functions are module functions
to a checker. Enumerations become IntEnum or Enum classes, overloaded functions get @overload, read-only properties
@property, and a function's docstring (each overload's own) is its stub's body. Types the signatures name by their C++ spelling (classes of modules not imported yet, such as the GUI
module's ImVec2) become Any. A signature the module can only spell as `object` gets its type from RESULTS.
"""
import enum
import inspect
import os
import re
import sys

import imgui
import quorvelc

# The built-in modules a stub is written for; PACKAGE and ROOT name the one being written.
PACKAGES = (quorvelc, imgui)
PACKAGE = "quorvelc"
ROOT = quorvelc
HEADER = '"""Type stubs of {name}, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""'
BUILTINS = {"int", "float", "str", "bool", "bytes", "bytearray", "None", "object", "list", "dict", "tuple", "set",
            "complex", "type", "slice", "memoryview"}
# The names pybind11 gives its own argument types.
PYBIND = {"sequence": "Sequence[Any]", "iterable": "Iterable[Any]", "iterator": "Iterator[Any]",
          "function": "Callable[..., Any]", "handle": "Any", "capsule": "Any", "buffer": "Any", "args": "Any",
          "kwargs": "Any"}
TYPING = {"Any", "Iterator", "Iterable", "Sequence", "Callable", "Tuple", "List", "Dict", "Optional", "Union"}
# Results the bindings return as a plain object although they are always of one class: the host a script talks to
# is the installed one or, when a host application installed none, the core's own.
RESULTS = {"quorvelc.host.getInterface": "quorvelc.host.Interface",
           # The widgets' result records are registered after the classes whose draw returns them.
           "quorvelc.widgets.SliderScalar.draw": "quorvelc.widgets.SliderScalar2Rv",
           "quorvelc.widgets.SliderEnum.draw": "quorvelc.widgets.SliderEnumRv",
           "quorvelc.widgets.SliderInteger.draw": "quorvelc.widgets.SliderIntegerRv",
           "quorvelc.widgets.SliderScalar3.draw": "quorvelc.widgets.SliderScalar3Rv",
           "quorvelc.widgets.OutlinerItem.draw": "quorvelc.widgets.OutlinerItemRv",
           "quorvelc.widgets.ColorPicker.draw": "quorvelc.widgets.ColorPickerRv",
           "quorvelc.widgets.ColorPickerPopup.draw": "quorvelc.widgets.ColorPickerPopupRv",
           "quorvelc.widgets.CheckButton.getIconWidget": "quorvelc.widgets.Icon",
           "quorvelc.widgets.Note.draw": "quorvelc.widgets.NotePressState"}
# Methods a class's stub lists although they start with underscores: the operators and protocols scripts use.
DUNDERS = {"__init__", "__getitem__", "__setitem__", "__delitem__", "__len__", "__eq__", "__ne__", "__lt__", "__le__",
           "__gt__", "__ge__", "__add__", "__sub__", "__mul__", "__rmul__", "__truediv__", "__rtruediv__",
           "__floordiv__", "__neg__", "__pos__", "__iadd__", "__isub__", "__imul__", "__itruediv__", "__matmul__",
           "__repr__", "__str__", "__int__", "__float__", "__index__", "__bool__", "__contains__", "__iter__",
           "__call__", "__enter__", "__exit__", "__next__"}


def submodules(module):
    """The submodules defined inside module (not modules it merely refers to), by attribute name."""
    return {name: value for name, value in sorted(vars(module).items())
            if inspect.ismodule(value) and value.__name__ == module.__name__ + "." + name}


def all_modules(module):
    found = [module]
    for value in submodules(module).values():
        found += all_modules(value)
    return found


class Index:
    """Where each class of the module lives, so that a type named in a signature becomes a reference a stub file
    can import."""

    def __init__(self):
        self.modules = {m.__name__: m for m in all_modules(ROOT)}
        self.owners = {}  # class name -> module names defining a class of that name
        for name, module in self.modules.items():
            for attribute, value in vars(module).items():
                if isinstance(value, type) and self.home(value) == (name, attribute):
                    self.owners.setdefault(attribute, []).append(name)

    def home(self, cls):
        """(module name, qualified name) where cls is defined, when it is one of the module's classes."""
        module = getattr(cls, "__module__", "")
        if module in self.modules:
            return module, cls.__qualname__
        return None

    def split(self, dotted):
        """A dotted name starting with the package as (module, rest), the module being the longest known prefix."""
        parts = dotted.split(".")
        for cut in range(len(parts) - 1, 0, -1):
            owner = ".".join(parts[:cut])
            if owner in self.modules:
                return owner, ".".join(parts[cut:])
        return None


class StubFile:
    """The text of one stub file and the imports its references need."""

    def __init__(self, index, module_name):
        self.index = index
        self.module = module_name
        self.imports = set()
        self.typing = set()
        self.lines = []
        self.bound_type = False

    def reference(self, owner, rest):
        if owner == self.module:
            return rest
        if self.module == PACKAGE:
            return owner[len(PACKAGE) + 1:] + "." + rest
        self.imports.add("import " + owner)
        return owner + "." + rest

    def exists(self, owner, rest):
        value = self.index.modules[owner]
        for part in rest.split("."):
            value = getattr(value, part, None)
            if value is None:
                return False
        return True

    def word(self, word):
        if word in BUILTINS:
            return word
        if word in PYBIND:
            self.typing.update(re.findall(r"[A-Z][a-z]+", PYBIND[word]))
            return PYBIND[word]
        if word in TYPING:
            self.typing.add(word)
            return word
        if word == "os.PathLike":
            self.imports.add("import os")
            return word
        if word.startswith(PACKAGE + "."):
            found = self.index.split(word)
            if found and self.exists(*found):
                return self.reference(*found)
            return self.any()
        head = word.split(".")[0]
        if head in vars(self.index.modules[self.module]) and self.exists(self.module, word):
            return word
        if self.exists(PACKAGE, word) and isinstance(getattr(ROOT, head), type):
            return self.reference(PACKAGE, word)
        owners = self.index.owners.get(head, [])
        if len(owners) == 1 and self.exists(owners[0], word):
            return self.reference(owners[0], word)
        return self.any()

    def any(self):
        self.typing.add("Any")
        return "Any"

    def annotation(self, text):
        """A type as a signature prints it, made into one the stub file can name."""
        text = re.sub(r"\b(numpy\.)?float\d+\b", "float", text.strip())
        if "::" in text or "<" in text or not text:
            return self.any()
        return re.sub(r"[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*", lambda m: self.word(m.group(0)), text)

    def text(self):
        head = [HEADER.format(name=self.module), ""]
        imports = sorted(self.imports)
        if self.typing:
            imports.append("from typing import " + ", ".join(sorted(self.typing)))
        # The bound classes' metaclass (pybind11's), under a private name no script reaches.
        bound = ["class _BoundType(type): ...", ""] if self.bound_type else []
        return "\n".join(head + imports + ([""] if imports else []) + bound + self.lines) + "\n"


def signatures(function, name):
    doc = getattr(function, "__doc__", None) or ""
    found = []
    for line in doc.splitlines():
        match = re.match(r"^(?:\d+\. )?" + re.escape(name) + r"\((.*)\) -> (.*)$", line.strip())
        if match:
            found.append((match.group(1), match.group(2)))
    return found


def docstrings(function, name):
    """The docstring of each signature that signatures() finds, in the same order ("" for none): the text pybind11
    puts after each signature line."""
    doc = getattr(function, "__doc__", None) or ""
    found, current = [], None
    for line in doc.splitlines():
        stripped = line.strip()
        if re.match(r"^(?:\d+\. )?" + re.escape(name) + r"\((.*)\) -> (.*)$", stripped):
            if current is not None:
                found.append("\n".join(current).strip())
            current = []
        elif current is not None:
            current.append(line)
    if current is not None:
        found.append("\n".join(current).strip())
    return found


def docstring_lines(doc, indent):
    """A function body holding the docstring, or nothing for an empty one."""
    if not doc:
        return []
    text = doc.replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
    if text.endswith('"'):
        text = text[:-1] + '\\"'
    lines = text.splitlines()
    body = [indent + '"""' + lines[0]] + [(indent + line) if line.strip() else "" for line in lines[1:]]
    body[-1] += '"""'
    return body


def split_top(text):
    depth, current, parts, quote = 0, "", [], None
    for char in text:
        if quote:
            quote = None if char == quote else quote
        elif char in "'\"":
            quote = char
        elif char in "[(<":
            depth += 1
        elif char in "])>":
            depth -= 1
        if char == "," and depth == 0 and not quote:
            parts.append(current.strip())
            current = ""
        else:
            current += char
    parts.append(current.strip())
    return [p for p in parts if p]


def parameters(stub, text, method, name):
    out = []
    for i, part in enumerate(split_top(text)):
        if method and i == 0:
            out.append("self")
            continue
        # Comparisons take any object (pybind11 answers NotImplemented for other types), as object's do.
        if name in ("__eq__", "__ne__") and i == 1:
            out.append(part.partition(":")[0].strip() + ": object")
            continue
        if part.startswith("*") or part == "/":
            out.append(part.split(":")[0].strip())
            continue
        name, _, rest = part.partition(":")
        annotation, _, default = rest.partition("=")
        entry = name.strip() + ": " + stub.annotation(annotation)
        if default:
            entry += " = ..."
        out.append(entry)
    if method and not out:
        out.append("self")
    return ", ".join(out)


def redefined(cls, name, function):
    """Whether a base class of cls binds name with other parameters or another result than function has."""
    own = [(re.sub(r"^self(: [^,]*)?(, )?", "", params), result) for params, result in signatures(function, name)]
    for base in cls.__mro__[1:]:
        if base is object or name not in vars(base) or name.startswith("__"):
            continue
        theirs = [(re.sub(r"^self(: [^,]*)?(, )?", "", params), result)
                  for params, result in signatures(vars(base)[name], name)]
        return theirs != own
    return False


def override_ignored(line):
    if "# type: ignore[" in line:
        return line.replace("# type: ignore[", "# type: ignore[override, ", 1)
    return line + "  # type: ignore[override]"


def function_lines(stub, name, function, indent, kind, qualified):
    found = signatures(function, name)
    if not found and name == "__init__":
        # The class has no Python constructor: pybind11's placeholder raises TypeError.
        return []
    if not found:
        found = [("*args: Any, **kwargs: Any", "Any")]
        stub.typing.add("Any")
    docs = docstrings(function, name)
    docs += [""] * (len(found) - len(docs))
    made = []
    for (params, result), doc in zip(found, docs):
        if params.startswith("*args: Any"):
            text = ("self, " if kind == "method" else "") + params
        else:
            text = parameters(stub, params, kind == "method", name)
        if qualified in RESULTS:
            result = stub.word(RESULTS[qualified])
        elif name == "__init__":
            result = "None"
        elif name in ("__repr__", "__str__") and result.strip() == "object":
            # Text, as object's own: a binding that takes any arguments still gives a string.
            result = "str"
        elif re.match(r"__i[a-z]+__$", name) and result.strip() == "object":
            # An in-place operator of a bound class hands back the object itself.
            result = qualified.rsplit(".", 1)[0].rsplit(".", 1)[-1]
        else:
            result = stub.annotation(result)
        # Overloads that differ only in types a stub cannot name (or in comparisons' object) are one signature.
        if all((text, result) != (t, r) for t, r, _ in made):
            made.append((text, result, doc))
    lines = []
    seen = []
    for text, result, doc in made:
        if len(made) > 1:
            lines.append(indent + "@overload")
            stub.typing.add("overload")
        if kind == "static":
            lines.append(indent + "@staticmethod")
        # An overload taking ints after one taking floats in the same places is one a checker never picks (an int
        # is a float to it); the module still tries it, so it stays, and the checker is told that it is meant.
        widened = re.sub(r"\bint\b", "float", text)
        unreachable = "  # type: ignore[misc]" if len(made) > 1 and widened in seen else ""
        seen.append(widened)
        body = docstring_lines(doc, indent + "    ")
        if body:
            lines.append("%sdef %s(%s) -> %s:%s" % (indent, name, text, result, unreachable))
            lines += body
        else:
            lines.append("%sdef %s(%s) -> %s: ...%s" % (indent, name, text, result, unreachable))
    return lines


def sequence_element(stub, cls):
    """The element type of a class that Python iterates through __getitem__ with an int (until IndexError) although
    it has no __iter__, as the vectors and quaternions do: a checker knows iteration only from __iter__."""
    if "__iter__" in cls.__dict__ or "__getitem__" not in cls.__dict__:
        return None
    for params, result in signatures(cls.__dict__["__getitem__"], "__getitem__"):
        taken = split_top(params)
        if len(taken) == 2 and taken[1].partition(":")[2].strip() == "int":
            return stub.annotation(result)
    return None


def narrower(in_place, regular, name):
    """Whether the plain operator accepts argument types the one in place does not."""
    if regular is None:
        return False
    taken = {params.split(",", 1)[-1] for params, _ in signatures(in_place, name)}
    plain = {params.split(",", 1)[-1] for params, _ in signatures(regular, name.replace("__i", "__", 1))}
    return bool(plain - taken)


def property_type(stub, value):
    getter = value.fget
    found = signatures(getter, "") if getter else []
    if getter and not found:
        found = signatures(getter, getattr(getter, "__name__", ""))
    return stub.annotation(found[0][1]) if found else stub.any()


def enum_lines(name, cls, indent, stub):
    base = "IntEnum" if issubclass(cls, int) else "Enum"
    stub.imports.add("from enum import " + base)
    lines = ["%sclass %s(%s):" % (indent, name, base)]
    for member_name, member in cls.__members__.items():
        lines.append("%s    %s = %r" % (indent, member_name, member.value))
    return lines


def class_lines(stub, name, cls, indent, qualified):
    if isinstance(cls, enum.EnumMeta):
        return enum_lines(name, cls, indent, stub)
    bases = [b for b in cls.__bases__ if b.__module__.startswith(PACKAGE)]
    base = "(%s)" % stub.word(bases[0].__module__ + "." + bases[0].__qualname__) if bases else ""
    if not bases and type(cls) is not type:
        stub.bound_type = True
        base = "(metaclass=_BoundType)"
    lines = ["%sclass %s%s:" % (indent, name, base)]
    body = []
    inner = indent + "    "
    for attribute, value in sorted(cls.__dict__.items()):
        if not attribute.isidentifier() or (attribute.startswith("__") and attribute not in DUNDERS):
            continue
        if isinstance(value, staticmethod):
            body += function_lines(stub, attribute, value.__func__, inner, "static", qualified + "." + attribute)
        elif isinstance(value, property):
            annotation = property_type(stub, value)
            if value.fset is None:
                body += [inner + "@property", "%sdef %s(self) -> %s: ..." % (inner, attribute, annotation)]
            else:
                body.append("%s%s: %s" % (inner, attribute, annotation))
        elif isinstance(value, type):
            body += class_lines(stub, attribute, value, inner, qualified + "." + attribute)
        elif callable(value):
            lines_of = function_lines(stub, attribute, value, inner, "method", qualified + "." + attribute)
            regular = re.match(r"__i([a-z]+)__$", attribute)
            if regular and narrower(value, cls.__dict__.get("__%s__" % regular.group(1)), attribute):
                # The operator in place takes fewer types than the plain one (Matrix *= float, Matrix * Vector):
                # true of the module, and a pattern the checker refuses in a class's own definition.
                lines_of = [line + "  # type: ignore[misc]" if " def " in line else line for line in lines_of]
            if redefined(cls, attribute, value):
                # A widget's draw takes what it shows and answers with what the user did: true of the module, and
                # a method the checker holds to its base class's signature.
                lines_of = [override_ignored(line) if " def " in line else line for line in lines_of]
            body += lines_of
        elif isinstance(value, (bool, int, float, str)):
            body.append("%s%s: %s" % (inner, attribute, type(value).__name__))
    element = sequence_element(stub, cls)
    if element:
        stub.typing.add("Iterator")
        body.append("%sdef __iter__(self) -> Iterator[%s]: ...  # iterated by indexing" % (inner, element))
    return lines + (body or [inner + "..."])


def value_type(stub, value):
    kind = type(value)
    if kind in (list, dict, tuple, set):
        stub.typing.add("Any")
        return "%s[%s]" % (kind.__name__, "Any, Any" if kind is dict else ("Any, ..." if kind is tuple else "Any"))
    if kind.__module__ == "builtins":
        return kind.__name__
    return stub.word(kind.__module__ + "." + kind.__qualname__)


def module_stub(index, module):
    stub = StubFile(index, module.__name__)
    for name, value in sorted(vars(module).items()):
        if name == "__version__" and isinstance(value, str):
            stub.lines.append("__version__: str")
        if name.startswith("__") or not name.isidentifier():
            continue
        qualified = module.__name__ + "." + name
        if inspect.ismodule(value):
            if value.__name__ == qualified:
                stub.imports.add("from . import %s as %s" % (name, name))
            continue
        if isinstance(value, type):
            home = index.home(value)
            if home == (module.__name__, name):
                stub.lines += class_lines(stub, name, value, "", qualified)
            elif home is not None:
                owner, rest = home
                if "." in rest:
                    stub.lines.append("%s = %s" % (name, stub.reference(owner, rest)))
                elif owner == module.__name__:
                    stub.lines.append("%s = %s" % (name, rest))
                else:
                    source = "." + owner[len(module.__name__) + 1:] if owner.startswith(module.__name__ + ".") \
                        else owner
                    stub.imports.add("from %s import %s as %s" % (source, rest, name) if rest == name else
                                     "from %s import %s" % (source, rest))
                    if rest != name:
                        stub.lines.append("%s = %s" % (name, rest))
            elif value.__module__ == "builtins":
                stub.lines.append("%s = %s" % (name, value.__name__))
            else:
                stub.lines.append("%s: Any" % name)
                stub.typing.add("Any")
        elif isinstance(value, enum.Enum):
            stub.lines.append("%s: %s" % (name, value_type(stub, value)))
        elif callable(value):
            stub.lines += function_lines(stub, name, value, "", "function", qualified)
        elif module is getattr(ROOT, "handlers", None) and isinstance(value, list):
            stub.typing.update(("Any", "Callable"))
            stub.lines.append("%s: list[Callable[..., Any]]" % name)
        else:
            stub.lines.append("%s: %s" % (name, value_type(stub, value)))
    return stub.text()


def generate():
    """Every stub file as {path relative to the stub folder: text}."""
    # The handler lists exist once the event bridge is installed, which is how scripts use them.
    installed_here = quorvelc.install()
    try:
        return stub_files()
    finally:
        if installed_here:
            quorvelc.uninstall()


def stub_files():
    global PACKAGE, ROOT
    files = {}
    for ROOT in PACKAGES:
        PACKAGE = ROOT.__name__
        files.update(package_files())
    PACKAGE, ROOT = PACKAGES[0].__name__, PACKAGES[0]
    return files


def package_files():
    index = Index()
    files = {}
    for name, module in index.modules.items():
        parts = name.split(".")
        path = os.path.join(*parts, "__init__.pyi") if submodules(module) else \
            os.path.join(*parts[:-1], parts[-1] + ".pyi")
        files[path] = module_stub(index, module)
    return files


def stub_folder():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "stubs"))


def written(folder):
    """The stub files under folder, as generate() gives them."""
    found = {}
    for package in PACKAGES:
        paths = [os.path.join(folder, package.__name__ + ".pyi")]
        for root, _, names in os.walk(os.path.join(folder, package.__name__)):
            paths += [os.path.join(root, name) for name in names if name.endswith(".pyi")]
        for path in paths:
            if os.path.isfile(path):
                with open(path, encoding="utf-8") as stub:
                    found[os.path.relpath(path, folder)] = stub.read()
    return found


def main(arguments):
    folder = stub_folder()
    fresh = generate()
    if "--check" in arguments:
        stale = sorted(set(fresh.items()) ^ set(written(folder).items()))
        if stale:
            print("out of date: %s; run `quorvelpy tools/stubs/quorvelc_stubs.py`" %
                  ", ".join(sorted({path for path, _ in stale})))
            return 1
        print("the stubs in %s are up to date" % folder)
        return 0
    for path in written(folder):
        if path not in fresh:
            os.remove(os.path.join(folder, path))
    for path, text in fresh.items():
        target = os.path.join(folder, path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as out:
            out.write(text)
    print("wrote %d stub files to %s" % (len(fresh), folder))
    return 0


def script_arguments():
    """The arguments after the script's path: quorvelpy keeps its own path in sys.argv[0]."""
    words = sys.argv[1:]
    if words and os.path.abspath(words[0]) == os.path.abspath(__file__):
        words = words[1:]
    return words


if __name__ == "__main__":
    raise SystemExit(main(script_arguments()))
