# The embedded main script. Only the six hooks the core calls live here for now; the quorvel package grows beside
# it as features need it, and this script then imports and wires it up.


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
