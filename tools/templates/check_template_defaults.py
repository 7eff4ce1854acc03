#!/usr/bin/env python3
"""Checks every kind's property template against the table of what each property must be: its type, its default and
its range. The table (template_defaults.json beside this script) lists, per template file, the properties whose
type, default or bounds are fixed; a property the table leaves out is not checked, and a key it leaves out of an
entry is not checked either.

Usage: check_template_defaults.py TEMPLATE_DIR [TABLE]
Prints one line per disagreement and exits with 1 when there is any."""
import json
import os
import sys


def same_value(expected, actual):
    if isinstance(expected, bool) or isinstance(actual, bool):
        return expected is actual or expected == actual and type(expected) is type(actual)
    if isinstance(expected, (int, float)) and isinstance(actual, (int, float)):
        return abs(float(expected) - float(actual)) <= 1e-6 * max(1.0, abs(float(expected)))
    if isinstance(expected, list) and isinstance(actual, list):
        return len(expected) == len(actual) and all(same_value(e, a) for e, a in zip(expected, actual))
    return expected == actual


def same_bound(expected, actual):
    # A bound of one number holds for each component of a three-valued property.
    if isinstance(actual, list) and not isinstance(expected, list):
        return bool(actual) and all(same_value(expected, a) for a in actual)
    return same_value(expected, actual)


def check(template_dir, table):
    problems = []
    for name in sorted(table):
        path = os.path.join(template_dir, name + ".json")
        try:
            with open(path, encoding="utf-8") as stream:
                properties = json.load(stream).get("properties", {})
        except (OSError, ValueError) as error:
            problems.append(f"{name}: cannot read {path}: {error}")
            continue
        for prop, wanted in sorted(table[name].items()):
            found = properties.get(prop)
            if not isinstance(found, dict):
                problems.append(f"{name}.{prop}: missing")
                continue
            if "type" in wanted and str(found.get("type", "")).lower() != wanted["type"].lower():
                problems.append(f"{name}.{prop}: type {found.get('type')!r}, expected {wanted['type']!r}")
            if "default" in wanted and not same_value(wanted["default"], found.get("default")):
                problems.append(f"{name}.{prop}: default {found.get('default')!r}, expected {wanted['default']!r}")
            for bound in ("min", "max"):
                if bound in wanted and not same_bound(wanted[bound], found.get(bound)):
                    problems.append(f"{name}.{prop}: {bound} {found.get(bound)!r}, expected {wanted[bound]!r}")
    return problems


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    table_path = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "template_defaults.json")
    with open(table_path, encoding="utf-8") as stream:
        table = json.load(stream)
    problems = check(argv[1], table)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} template values differ from the table", file=sys.stderr)
        return 1
    print(f"{sum(len(v) for v in table.values())} properties of {len(table)} templates as the table says")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
