"""quorvelc.logging: records on the core's channels, their levels, and what is refused before anything is written.

The records are read from a child quorvelpy's output, where the core's channels write their lines.
"""
import os
import re
import subprocess
import unittest

import quorvelc as qv
from quorvelc import logging as log

LINE = re.compile(r"^\[\d\d:\d\d:\d\d\.\d{3}\] \[(\w+)\] \[(\w+)\] (.*)$")


def records(code):
    run = subprocess.run([os.readlink("/proc/self/exe"), "-c", "from quorvelc import logging as log\n" + code],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    found, current = [], None
    for line in run.stdout.split("\n"):
        match = LINE.match(line)
        if match:
            current = [match.group(1), match.group(2), match.group(3)]
            found.append(current)
        elif current is not None and line and not line.startswith("["):
            current[2] += "\n" + line
    return [tuple(r) for r in found if r[0] in ("Quorvel", "Python", "Solver", "Scene") and r[2].startswith("m:")]


class LoggingModuleTest(unittest.TestCase):
    def test_records_table(self):
        cases = [
            ("log.info('m: x')", [("Quorvel", "info", "m: x")]),
            ("log.warning('m: w'); log.error('m: e')", [("Quorvel", "warning", "m: w"), ("Quorvel", "error", "m: e")]),
            ("log.log(log.kError, log.kPython, 'm: one\\ntwo')", [("Python", "error", "m: one\\ntwo")]),
            # Escaped, a script's text can't write a line of its own in the core's format.
            ("log.info('m: a\\n[12:00:00.000] [Quorvel] [error] m: forged')",
             [("Quorvel", "info", "m: a\\n[12:00:00.000] [Quorvel] [error] m: forged")]),
            ("log.warning('m: \\t\\x1b[31m\\x7f\\r')", [("Quorvel", "warning", "m: \\t\\x1b[31m\\x7f\\r")]),
            ("log.log(log.kOff, log.kDefault, 'm: off')", [("Quorvel", "info", "m: off")]),
            ("log.log(4, 2, 'm: ints')", [("Solver", "error", "m: ints")]),
            ("log.setLevel(log.kOff); log.critical('m: gone')", []),
            ("log.debug('m: below')", []),
            ("log.setLevelName(log.kDebug, log.kSolver); log.log(log.kDebug, log.kSolver, 'm: s');"
             "log.log(log.kDebug, log.kScene, 'm: t')", [("Solver", "debug", "m: s")]),
        ]
        for code, expected in cases:
            with self.subTest(code=code):
                self.assertEqual(records(code), expected)

    def test_levels_and_results(self):
        before = log.getLevel(log.kScene)
        self.assertIs(log.setLevelName(log.kDebug, log.kSolver), qv.kSuccess)
        self.assertIs(log.getLevel(log.kSolver), log.kDebug)
        self.assertIs(log.getLevel(logger=log.kScene), before)
        self.assertIs(log.setLevel(level=log.kOff), qv.kSuccess)
        self.assertIs(log.getLevel(log.kScene), log.kOff)
        self.assertIs(log.setLevel(log.kInfo), qv.kSuccess)
        self.assertIs(log.getLevel(log.kScene), log.LogLevel.kInfo)
        self.assertIs(log.kWarning, log.LogLevel.kWarning)
        self.assertEqual([m.value for m in log.LogName][-1], 11)

    def test_refused_before_writing(self):
        cases = [
            lambda: log.setLevel(7),
            lambda: log.setLevel(True),
            lambda: log.setLevelName(log.kInfo, 12),
            lambda: log.getLevel("kScene"),
            lambda: log.info(5),
            lambda: log.info(b"bytes"),
            lambda: log.info(message="keyword"),
            lambda: log.log(log.kInfo, log.kPython, None),
        ]
        for number, call in enumerate(cases):
            with self.subTest(case=number), self.assertRaises(TypeError):
                call()


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
