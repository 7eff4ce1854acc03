#!/usr/bin/env python3
"""Fails when a file under src/ includes a header against the layer table (src/layers.txt).

Usage: check_layers.py SRC_DIR [TABLE] [--exceptions FILE]. Prints one line per offending include, "file:line: includes header (why)",
and exits 1 when there is any; 0 otherwise. Checked are the quoted includes whose first path component is a folder
of the table and the public headers (<quorvel/...>), each of which belongs to the folder its table line names or,
without one, to the foundation; system, third-party and same-folder includes are not layered. The table is read
here for tools/layers/check_links.py too, which holds the calls between the folders' objects to the same rules.

The exceptions file, shared by both checks, lists what is known to go against the table and is owned by someone,
one "folder: name" line each (# starts a comment): a header (quorvel/... or a path ending in .h) for this check,
a demangled symbol for the link check. A listed include is not reported; a listed one that no longer occurs fails
the check, so the list can only shrink.
"""
import argparse
import os
import re
import sys

LEVELS = {"foundation": 0, "scene": 1, "subsystem": 2, "root": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<(quorvel/[^>]+)>)')


class Table:
    """The layer table: each folder's level and the folders of its level it uses, the record headers, and which
    folder defines what each public header declares."""

    def __init__(self, folders, records, public):
        self.folders, self.records, self.public = folders, records, public

    def may_use(self, folder, target):
        """Whether behaviour of folder may reach target: its own folder, a lower layer or a folder its line names."""
        level, uses = self.folders[folder]
        target_level = self.folders[target][0]
        return target == folder or target_level < level or (target_level == level and target in uses)

    def owner(self, header):
        """The folder a header belongs to, or None when it is not layered."""
        if header.startswith("quorvel/"):
            return self.public.get(header, "foundation")
        target = header.split("/", 1)[0]
        return target if target in self.folders else None


def read_table(path):
    folders, records, public = {}, set(), {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "record":
                records.update(words[1:])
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
    check_acyclic(path, folders)
    return Table(folders, records, public)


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


def is_record(header, records):
    return header in records or "/components/" in header or header.endswith("_records.h")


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
    level, target_level = table.folders[folder][0], table.folders[target][0]
    if is_record(header, table.records) and level >= LEVELS["scene"] and target_level <= LEVELS["subsystem"]:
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
            folder = relative.split("/", 1)[0]
            if "/" not in relative:
                continue
            if folder not in table.folders:
                problems.append(f"{relative}: folder {folder} is not in the layer table")
                continue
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
    for folder, header in sorted(set(exceptions) - seen):
        problems.append(f"{folder}: {header} is listed as an exception but no include goes against the layers: "
                        "remove it")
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
