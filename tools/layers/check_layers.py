#!/usr/bin/env python3
"""Fails when a file under src/ includes a header against the layer table (src/layers.txt).

Usage: check_layers.py SRC_DIR [TABLE] [--exceptions FILE]. Prints one line per offending include, "file:line: includes header (why)",
and exits 1 when there is any; 0 otherwise. Checked are the quoted includes that name a folder of the table (the
longest folder of the table their path starts with, so libs/gpu/gpu.h is libs/gpu's) and the public headers
(<quorvel/...>), each of which belongs to the folder its table line names or, without one, to the foundation;
system, third-party and same-folder includes are not layered. Every include counts: records are a layer of their
own, so a record is held to the table as any other header. A folder of the records layer holding a .cpp fails too.
The "registered" lines are held to the table as calls are: the folder whose functions a registration carries must
sit above the folder that calls through it, and runtime/main.cpp must make the registration; a registration that
main.cpp makes without a line fails. The table is read here for tools/layers/check_links.py too, which holds the
calls between the folders' objects to the same rules.

The exceptions file, shared by both checks, lists what is known to go against the table and is owned by someone,
one "folder: name" line each (# starts a comment): a header (quorvel/... or a path ending in .h) for this check,
a demangled symbol for the link check. A listed include is not reported; a listed one that no longer occurs fails
the check, so the list can only shrink.
"""
import argparse
import os
import re
import sys

# The libraries share the foundation's level: neither includes the other unless a line names it.
LEVELS = {"library": 0, "foundation": 0, "records": 1, "scene": 2, "subsystem": 3, "root": 4}
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<(quorvel/[^>]+)>)')


class Table:
    """The layer table: each folder's level and the folders of its level it uses, which folder defines what each
    public header declares, and the registrations (name, caller, provider, line number)."""

    def __init__(self, folders, public, registered=()):
        self.folders, self.public, self.registered = folders, public, list(registered)

    def may_use(self, folder, target):
        """Whether behaviour of folder may reach target: its own folder, a lower layer or a folder its line names."""
        level, uses = self.folders[folder]
        target_level = self.folders[target][0]
        return target == folder or target_level < level or (target_level == level and target in uses)

    def owner(self, header):
        """The folder a header belongs to, or None when it is not layered."""
        if header.startswith("quorvel/"):
            return self.public.get(header, "foundation")
        return self.folder_of(header)

    def folder_of(self, path):
        """The longest folder of the table that the path lies in, or None."""
        parts = path.split("/")
        for length in range(len(parts) - 1, 0, -1):
            folder = "/".join(parts[:length])
            if folder in self.folders:
                return folder
        return None


def read_table(path):
    folders, public, registered = {}, {}, []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "registered":
                if len(words) != 4:
                    raise SystemExit(f"{path}:{number}: expected 'registered name caller provider'")
                registered.append((words[1], words[2], words[3], number))
                continue
            if words[0] == "public":
                if len(words) < 3 or not all(header.startswith("quorvel/") for header in words[2:]):
                    raise SystemExit(f"{path}:{number}: expected 'public folder quorvel/header...'")
                public.update((header, words[1]) for header in words[2:])
                continue
            if len(words) < 2 or words[1] not in LEVELS:
                raise SystemExit(f"{path}:{number}: expected 'folder layer [uses...]'")
            folders[words[0]] = (LEVELS[words[1]], set(words[2:]))
    for folder, (level, uses) in folders.items():
        for used in uses:
            if used not in folders or folders[used][0] != level:
                raise SystemExit(f"{path}: {folder} uses {used}, which is not a folder of its layer")
    for header, folder in public.items():
        if folder not in folders:
            raise SystemExit(f"{path}: {header} belongs to {folder}, which is not a folder of the table")
    for name, caller, provider, number in registered:
        for folder in (caller, provider):
            if folder not in folders:
                raise SystemExit(f"{path}:{number}: {name}: {folder} is not a folder of the table")
    check_acyclic(path, folders)
    return Table(folders, public, registered)


def check_acyclic(path, folders):
    state = {}

    def visit(folder, trail):
        if state.get(folder) == "done":
            return
        if state.get(folder) == "open":
            raise SystemExit(f"{path}: the uses form a cycle: {' -> '.join(trail + [folder])}")
        state[folder] = "open"
        for used in sorted(folders[folder][1]):
            visit(used, trail + [folder])
        state[folder] = "done"

    for folder in folders:
        visit(folder, [])


def is_header(name):
    return name.startswith("quorvel/") or name.endswith(".h")


def read_exceptions(path, headers):
    """The (folder, name) pairs of the exceptions file that are headers (headers=True) or symbols."""
    allowed = set()
    if not path:
        return allowed
    with open(path, encoding="utf-8") as listing:
        for number, line in enumerate(listing, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            folder, colon, name = text.partition(":")
            if not colon or not name.strip():
                raise SystemExit(f"{path}:{number}: expected 'folder: header or symbol'")
            if is_header(name.strip()) == headers:
                allowed.add((folder.strip(), name.strip()))
    return allowed


def refusal(folder, target, folders):
    """Why behaviour of folder may not reach target (which table.may_use refused)."""
    if folders[target][0] > folders[folder][0]:
        return f"{target} is above {folder}"
    return f"{folder} does not use {target}: add it to {folder}'s line in the layer table, or reach it by an event"


def verdict(folder, header, table):
    """None when the include is allowed, else the reason it is not."""
    target = table.owner(header)
    if table.may_use(folder, target):
        return None
    return refusal(folder, target, table.folders)


def check(src, table, exceptions=frozenset()):
    table = read_table(table)
    problems, seen = [], set()
    for directory, subdirectories, files in os.walk(src):
        subdirectories.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".inl")):
                continue
            path = os.path.join(directory, name)
            relative = os.path.relpath(path, src).replace(os.sep, "/")
            if "/" not in relative:
                continue
            folder = table.folder_of(relative)
            if folder is None:
                problems.append(f"{relative}: folder {relative.split('/', 1)[0]} is not in the layer table")
                continue
            if name.endswith(".cpp") and table.folders[folder][0] == LEVELS["records"]:
                problems.append(f"{relative}: {folder} holds records, which are data only: its code belongs to "
                                "the folder that does the work")
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1) or match.group(2)
                    if "/" not in header or table.owner(header) is None:
                        continue
                    why = verdict(folder, header, table)
                    if why and (folder, header) in exceptions:
                        seen.add((folder, header))
                    elif why:
                        problems.append(f"{relative}:{number}: includes {header} ({why})")
    problems += check_registrations(src, table)
    for folder, header in sorted(set(exceptions) - seen):
        problems.append(f"{folder}: {header} is listed as an exception but no include goes against the layers: "
                        "remove it")
    return problems


# What runtime/main.cpp writes when it hands a lower layer functions: a context record made or replaced with
# functions in its arguments (an address or a qualified name), a hook set given to its holder, or an init given the
# address of a function.
REGISTRATION = re.compile(r"(?:emplace|insert_or_assign)<(\w+)>\(([^;]*)|\b(\w+)\s+hooks;|\b(\w+)::init\(&")


def registrations_made(text):
    made = set()
    for match in REGISTRATION.finditer(text):
        record, arguments, hooks, init = match.groups()
        if record and ("&" in arguments or "::" in arguments or match.group(0).startswith("insert_or_assign")):
            made.add(record)
        elif hooks:
            made.add(hooks)
        elif init:
            made.add(f"{init}::init")
    return made


def check_registrations(src, table):
    problems = []
    root = os.path.join(src, "runtime", "main.cpp")
    text = ""
    if os.path.exists(root):
        with open(root, encoding="utf-8", errors="replace") as source:
            text = source.read()
    made = registrations_made(text)
    for name, caller, provider, number in table.registered:
        if table.may_use(caller, provider) or not table.may_use(provider, caller):
            problems.append(f"layers.txt:{number}: {name} registers {provider}'s functions for {caller}, which is "
                            f"not above it: a registration carries calls upward only, so call {provider} directly "
                            "or move the registration")
        if name not in made:
            problems.append(f"layers.txt:{number}: {name} is not registered by runtime/main.cpp: remove the line")
    for name in sorted(made - {name for name, _, _, _ in table.registered}):
        problems.append(f"runtime/main.cpp: registers {name}, which has no 'registered' line in the layer table")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("src")
    parser.add_argument("table", nargs="?")
    parser.add_argument("--exceptions")
    arguments = parser.parse_args(argv[1:])
    table = arguments.table or os.path.join(arguments.src, "layers.txt")
    problems = check(arguments.src, table, read_exceptions(arguments.exceptions, headers=True))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
