#!/usr/bin/env python3
"""Fails when a folder's objects call behaviour that the layer table (src/layers.txt) does not let them reach.

Usage: check_links.py OBJECTS TABLE [--nm NM] [--exceptions FILE]. OBJECTS lists, one line per folder of the table,
"folder: object;object;..." (CMake writes it from each qv_<folder> library's objects). Every symbol a folder's
objects leave undefined and another folder's objects define is a call from the first folder to the second; it is
allowed where an include would be between two files of those folders, with no exception for records: a record
carries data only, so including one never needs a link to the folder it comes from. Symbols no folder defines (the
standard library, third-party libraries) are not layered.

Prints one line per offending symbol and object, "file: calls symbol, defined in file (why)", and exits 1 when
there is any. The exceptions file (read with check_layers.py's) names calls that are known and owned by someone, one "folder:
symbol" line each, the demangled name; a listed call is not reported, and a listed call that is no longer refused
fails the check too, so the list can only shrink.
"""
import argparse
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_layers import read_exceptions, read_table, refusal  # noqa: E402

# nm's letters for a symbol an object defines for others to link to; lower-case ones are local to their object.
DEFINED = set("TDBRGSCVWui")
UNDEFINED = set("Uvw")
# A type's run-time type information (typeinfo, its name) is data about a type known from its header: the sanitizer's
# dynamic type checks refer to it wherever a pointer to a record type is used, in code that calls nothing of it.
RUNTIME_TYPE_DATA = ("_ZTI", "_ZTS")


def read_objects(path):
    objects = {}
    with open(path, encoding="utf-8") as listing:
        for line in listing:
            folder, _, files = line.partition(":")
            if folder.strip():
                objects[folder.strip()] = [name for name in files.strip().split(";") if name]
    return objects


def symbols(nm, files):
    """{object: (defined, undefined)} of mangled names, from one nm run over the files."""
    table = {name: (set(), set()) for name in files}
    if not files:
        return table
    done = subprocess.run([nm, "-P", "-A", *files], capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{nm} failed: {done.stderr.strip()}")
    for line in done.stdout.splitlines():
        # "object: name type [value size]"; a member of an archive would read "archive[member]: ...".
        where, _, rest = line.rpartition(": ")
        words = rest.split()
        if len(words) < 2 or where not in table:
            continue
        name, kind = words[0], words[1]
        if kind in DEFINED:
            table[where][0].add(name)
        elif kind in UNDEFINED and not name.startswith(RUNTIME_TYPE_DATA):
            table[where][1].add(name)
    return table


def demangled(names, nm):
    names = sorted(names)
    filt = os.path.join(os.path.dirname(nm), "c++filt") if os.path.dirname(nm) else "c++filt"
    if not os.path.exists(filt):
        filt = shutil.which("c++filt")
    if not filt or not names:
        return {name: name for name in names}
    done = subprocess.run([filt], input="\n".join(names) + "\n", capture_output=True, text=True)
    readable = done.stdout.splitlines()
    if done.returncode != 0 or len(readable) != len(names):
        return {name: name for name in names}
    return dict(zip(names, readable))


def source_of(obj):
    """The source an object was built from, as a path below the tree's top (CMake's .dir layout), for messages."""
    path = os.path.normpath(obj).replace(os.sep, "/")
    if ".dir/" in path:
        path = path.split(".dir/", 1)[1]
    if path.endswith(".o"):
        path = path[:-2]
    return path[4:] if path.startswith("src/") else path


def check(objects, table, nm, exceptions):
    unknown = sorted(set(objects) - set(table.folders))
    if unknown:
        return [f"{folder}: not a folder of the layer table" for folder in unknown]
    per_object = symbols(nm, [name for files in objects.values() for name in files])
    definers = {}
    for folder, files in objects.items():
        for obj in files:
            for name in per_object[obj][0]:
                definers.setdefault(name, {}).setdefault(folder, obj)
    calls = []
    for folder, files in sorted(objects.items()):
        own = set().union(*(per_object[obj][0] for obj in files)) if files else set()
        for obj in sorted(files):
            for name in sorted(per_object[obj][1] - own):
                where = definers.get(name)
                if not where or any(table.may_use(folder, target) for target in where):
                    continue
                target = sorted(where, key=lambda other: (table.folders[other][0], other))[0]
                calls.append((folder, obj, name, target, where[target]))
    readable = demangled({name for _, _, name, _, _ in calls}, nm)
    problems, seen = [], set()
    for folder, obj, name, target, definer in calls:
        seen.add((folder, readable[name]))
        if (folder, readable[name]) in exceptions:
            continue
        problems.append(f"{source_of(obj)}: calls {readable[name]}, defined in {source_of(definer)} "
                        f"({refusal(folder, target, table.folders)})")
    for folder, symbol in sorted(exceptions - seen):
        problems.append(f"{folder}: {symbol} is listed as an exception but is no longer a call against the layers: remove it")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("objects")
    parser.add_argument("table")
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--exceptions")
    arguments = parser.parse_args(argv[1:])
    problems = check(read_objects(arguments.objects), read_table(arguments.table), arguments.nm,
                     read_exceptions(arguments.exceptions, headers=False))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} call(s) against the layers")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
