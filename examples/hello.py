# What the core does from Python so far. Run it with: build/quorvelpy examples/hello.py
import quorvelc as qv
from quorvelc import logging as log

print("Quorvel", qv.__version__, "- up axis", qv.upAxis())

# The context state is a set of bits; quorvelpy starts the core with kExecutingScript (8).
state = qv.context().state
print("context state:", state, "(executing a script)" if state & 8 else "")

# A code string runs in the main globals, like anything else the core hands to Python.
source = "total = sum(range(1, 11))"
exec(compile(source, "<string>", "exec"), globals())
print(source, "->", globals()["total"])

# Each frame step runs the package's tick hook and counts one tick.
before = qv.getTick()
qv.nextFrame()
print("frames stepped:", qv.getTick() - before)

# Messages go to the core's log channels, with the core's own line pattern.
log.info("hello from Python")
log.log(log.kWarning, log.kPython, "a warning on the Python channel")
