"""The host object from Python threads: refused off the core's thread, and a daemon thread that still calls it while
the script ends and the core shuts down neither crashes the process nor reaches the core.

Each case runs in a child quorvelpy, whose exit status and output are the outcome.
"""
import os
import subprocess
import unittest

# The threads keep calling through the end of the script and the core's shut-down, until the refusal says it has
# begun. (An exit handler joins them only because the interpreter never frees a thread still running when it ends.)
DAEMON = """
import atexit, threading, time, quorvelc
h = quorvelc.host.getInterface()
solver = h.create(quorvelc.kSolver, 'solver')
started = threading.Barrier(5)
def hammer():
    started.wait()
    while True:
        for call in (lambda: h.create(quorvelc.kMarker, 'm'), lambda: h.getInteger(solver, 'startState'),
                     lambda: h.setAbsoluteFrame(4), h.getName, h.ls):
            try:
                call()
            except RuntimeError as error:
                if 'shutting down' in str(error):
                    return
threads = [threading.Thread(target=hammer, daemon=True) for _ in range(4)]
for thread in threads:
    thread.start()
atexit.register(lambda: [thread.join() for thread in threads])
started.wait()
time.sleep(0.05)
print('script ends')
"""

AT_EXIT = """
import atexit, quorvelc
h = quorvelc.host.getInterface()
def late():
    try:
        h.create(quorvelc.kGroup, 'late')
        print('late create ran')
    except RuntimeError as error:
        print('late create:', error)
atexit.register(late)
"""


def run(code):
    return subprocess.run([os.readlink("/proc/self/exe"), "-c", code], capture_output=True, text=True, timeout=60)


class HostObjectThreadsTest(unittest.TestCase):
    def test_daemon_threads_at_script_end(self):
        for attempt in range(6):
            with self.subTest(attempt=attempt):
                outcome = run(DAEMON)
                self.assertEqual(outcome.returncode, 0, outcome.stdout + outcome.stderr)
                self.assertIn("script ends", outcome.stdout)

    def test_exit_handler_is_refused(self):
        outcome = run(AT_EXIT)
        self.assertEqual(outcome.returncode, 0, outcome.stdout + outcome.stderr)
        self.assertIn("late create: quorvelc.host.Interface.create: the core is shutting down", outcome.stdout)
        self.assertNotIn("late create ran", outcome.stdout)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
