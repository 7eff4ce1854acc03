# The embedded main script: runs in __main__ when the core starts. It defines the six hooks the core calls and
# ends by calling setup(). The quorvel package grows beside it as features need it.


def setup():
    """Perform one-time setup, called during QvInit"""


def tick():
    """Call on modal operators and increment animation timer"""


def update():
    """Update layout and frame state prior to drawing"""


def draw():
    """Pass immediate-mode commands to ImGui and Core"""


def flush():
    """Execute any deferred operators"""


def on_exit():
    """Do final clean up prior to Core being unloaded from memory"""


if __name__ == "__main__":
    setup()
