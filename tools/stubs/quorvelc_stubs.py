"""Writes the type stubs of the built-in module quorvelc from the module itself, so that editors complete it.

Run under the built program: `quorvelpy tools/stubs/quorvelc_stubs.py` rewrites resources/python/quorvelc.pyi.
Submodules appear as classes of the same name (quorvelc.types.Vector is `types.Vector`), enumerations as IntEnum or
Enum classes, overloaded functions with @overload. Types the signatures name by their C++ spelling (classes of
modules not imported yet, such as the GUI module's ImVec2) become Any.
"""
import enum
import inspect
import os
import re

import quorvelc

HEADER = '"""Type stubs of quorvelc, generated from the module by tools/stubs/quorvelc_stubs.py: do not edit."""\n'
BUILTIN_TYPES = {"int", "float", "str", "bool", "bytes", "None", "object", "list", "dict", "tuple", "Any",
                 "Iterator", "Iterable", "Sequence", "Callable", "os.PathLike", "Tuple", "List", "Dict"}


def signatures(function, name):
    doc = function.__doc__ or ""
    lines = [line.strip() for line in doc.splitlines()]
    found = []
    for line in lines:
        match = re.match(r"^(?:\d+\. )?" + re.escape(name) + r"\((.*)\) -> (.*)$", line)
        if match:
            found.append((match.group(1), match.group(2)))
    return found


def clean(text, known):
    text = text.replace("quorvelc.types.", "types.").replace("quorvelc.components.", "components.")
    text = text.replace("quorvelc.", "")
    text = re.sub(r"\b(numpy\.)?float\d*\b", "float", text)

    def replace(match):
        word = match.group(0)
        if word in BUILTIN_TYPES or word in known or word.split(".")[0] in known:
            return word
        return "Any"

    text = re.sub(r"[A-Za-z_][A-Za-z0-9_:<>, ]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*", lambda m: clean_word(m, replace), text)
    return text


def clean_word(match, replace):
    word = match.group(0)
    if "::" in word or "<" in word:
        return "Any"
    return re.sub(r"[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*", replace, word)


def parameters(text, known, method):
    parts = [p for p in split_top(text) if p]
    out = []
    for i, part in enumerate(parts):
        if method and i == 0:
            out.append("self")
            continue
        if part.startswith("*"):
            out.append(part.split(":")[0])
            continue
        name, _, rest = part.partition(":")
        annotation, _, default = rest.partition("=")
        entry = name.strip() + ": " + clean(annotation.strip(), known)
        if default:
            entry += " = ..."
        out.append(entry)
    return ", ".join(out)


def split_top(text):
    depth, current, parts = 0, "", []
    for char in text:
        if char in "[(<":
            depth += 1
        elif char in "])>":
            depth -= 1
        if char == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += char
    parts.append(current.strip())
    return parts


def function_lines(name, function, known, indent, kind):
    found = signatures(function, name)
    lines = []
    if not found:
        found = [("*args", "Any")] if kind != "method" else [("self, *args", "Any")]
    overloaded = len(found) > 1
    for params, result in found:
        if overloaded:
            lines.append(indent + "@overload")
        if kind == "static":
            lines.append(indent + "@staticmethod")
        method = kind == "method" and not params.startswith("*")
        text = parameters(params, known, method) if params != "self, *args" else "self, *args"
        if kind == "method" and not method and not text.startswith("self"):
            text = "self" + (", " + text if text else "")
        lines.append("%sdef %s(%s) -> %s: ..." % (indent, name, text, clean(result, known)))
    return lines


def class_lines(name, cls, known, indent):
    if isinstance(cls, enum.EnumMeta):
        base = "IntEnum" if issubclass(cls, int) else "Enum"
        lines = ["%sclass %s(%s):" % (indent, name, base)]
        for member_name, member in cls.__members__.items():
            lines.append("%s    %s = %r" % (indent, member_name, member.value))
        return lines
    bases = [b for b in cls.__bases__ if b.__module__.startswith("quorvelc")]
    base = "(%s)" % clean(bases[0].__module__ + "." + bases[0].__name__, known) if bases else ""
    lines = ["%sclass %s%s:" % (indent, name, base)]
    body = []
    for attribute, value in sorted(cls.__dict__.items()):
        if not attribute.isidentifier() or (attribute == "__hash__" and not callable(getattr(value, "__call__", None))):
            continue
        if attribute == "__hash__" and value is object.__hash__:
            continue
        if attribute.startswith("__") and attribute not in ("__init__", "__getitem__", "__setitem__", "__len__",
                                                            "__eq__", "__ne__", "__add__", "__sub__", "__mul__",
                                                            "__rmul__", "__truediv__", "__rtruediv__", "__neg__",
                                                            "__iadd__", "__isub__", "__imul__", "__itruediv__",
                                                            "__matmul__", "__repr__", "__int__", "__bool__",
                                                            "__contains__", "__iter__"):
            continue
        if isinstance(value, staticmethod):
            body += function_lines(attribute, value.__func__, known, indent + "    ", "static")
        elif isinstance(value, property):
            getter = value.fget
            result = signatures(getter, "") or signatures(getter, getter.__name__ if getter else "")
            annotation = clean(result[0][1], known) if result else "Any"
            body.append("%s    %s: %s" % (indent, attribute, annotation))
        elif isinstance(value, type):
            if attribute.isidentifier():
                body += class_lines(attribute, value, known, indent + "    ")
        elif callable(value):
            body += function_lines(attribute, value, known, indent + "    ", "method")
        elif isinstance(value, int):
            body.append("%s    %s: int" % (indent, attribute))
    return lines + (body or [indent + "    ..."])


def module_lines(module, known, indent):
    lines = []
    for name, value in sorted(vars(module).items()):
        if name.startswith("__") or not name.isidentifier():
            continue
        if inspect.ismodule(value):
            if value.__name__.startswith(module.__name__ + "."):
                lines.append("%sclass %s:" % (indent, name))
                lines += module_lines(value, known, indent + "    ") or [indent + "    ..."]
        elif isinstance(value, type):
            if value is list:
                lines.append("%s%s = list" % (indent, name))
            elif value.__module__ == module.__name__ or value.__qualname__ == name:
                lines += class_lines(name, value, known, indent)
            else:
                lines.append("%s%s = %s" % (indent, name, clean(value.__module__ + "." + value.__qualname__, known)))
        elif isinstance(value, enum.Enum):
            owner = type(value)
            path = clean(owner.__module__ + "." + owner.__qualname__, known)
            lines.append("%s%s: %s" % (indent, name, path))
        elif callable(value):
            lines += function_lines(name, value, known, indent, "function")
        else:
            lines.append("%s%s: %s" % (indent, name, clean(type(value).__module__ + "." + type(value).__qualname__,
                                                            known) if type(value).__module__ != "builtins"
                                       else type(value).__name__))
    return lines


def generate():
    known = {n for n, v in vars(quorvelc).items() if inspect.ismodule(v)}
    known.update(n for n, v in vars(quorvelc).items() if isinstance(v, type))
    known.update("types." + n for n, v in vars(quorvelc.types).items() if isinstance(v, type))
    lines = [HEADER, "from enum import Enum, IntEnum", "from typing import Any, Iterator, overload", ""]
    lines += module_lines(quorvelc, known, "")
    return "\n".join(lines) + "\n"


def stub_path():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "..", "resources", "python", "quorvelc.pyi")


if __name__ == "__main__":
    with open(stub_path(), "w", encoding="utf-8") as out:
        out.write(generate())
