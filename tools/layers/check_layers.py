#!/usr/bin/env python3
"""Fails when a file under src/ includes a header against the layer table (src/layers.txt).

Usage: check_layers.py SRC_DIR [TABLE]. Prints one line per offending include, "file:line: includes header (why)",
and exits 1 when there is any; 0 otherwise. Only quoted includes whose first path component is a folder of the
table are checked: system and third-party headers, <quorvel/...> and same-folder includes are not layered.
"""
import os
import re
import sys

LEVELS = {"foundation": 0, "scene": 1, "subsystem": 2, "root": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(path):
    folders, records = {}, set()
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] == "record":
                records.update(words[1:])
                continue
            if len(words) < 2 or words[1] not in LEVELS:
                raise SystemExit(f"{path}:{number}: expected 'folder layer [uses...]'")
            folders[words[0]] = (LEVELS[words[1]], set(words[2:]))
    for folder, (level, uses) in folders.items():
        for used in uses:
            if used not in folders or folders[used][0] != level:
                raise SystemExit(f"{path}: {folder} uses {used}, which is not a folder of its layer")
    check_acyclic(path, folders)
    return folders, records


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


def is_record(header, records):
    return header in records or "/components/" in header or header.endswith("_records.h")


def verdict(folder, header, folders, records):
    """None when the include is allowed, else the reason it is not."""
    target = header.split("/", 1)[0]
    if target == folder:
        return None
    level, uses = folders[folder]
    target_level = folders[target][0]
    if target_level < level:
        return None
    if target_level == level and target in uses:
        return None
    if is_record(header, records) and level >= LEVELS["scene"] and target_level <= LEVELS["subsystem"]:
        return None
    if target_level > level:
        return f"{target} is above {folder}"
    return f"{folder} does not use {target}: add it to {folder}'s line in the layer table, or reach it by an event"


def check(src, table):
    folders, records = read_table(table)
    problems = []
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
            if folder not in folders:
                problems.append(f"{relative}: folder {folder} is not in the layer table")
                continue
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if not match or "/" not in match.group(1):
                        continue
                    header = match.group(1)
                    if header.split("/", 1)[0] not in folders:
                        continue
                    why = verdict(folder, header, folders, records)
                    if why:
                        problems.append(f"{relative}:{number}: includes {header} ({why})")
    return problems


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    src = argv[1]
    table = argv[2] if len(argv) == 3 else os.path.join(src, "layers.txt")
    problems = check(src, table)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
