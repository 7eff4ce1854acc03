"""Options that outlive a session: the package's own settings, kept as JSON in the user's folder.

The core's option operations saveOptions and loadOptions run save() and load().
"""

import json
import os
import stat

# Name to JSON value; the package's settings register their values here.
values = {}


def path():
    """~/.quorvel/options.json, or QUORVEL_OPTIONS_FILE when that is set."""
    override = os.environ.get("QUORVEL_OPTIONS_FILE")
    if override:
        return override
    return os.path.join(os.path.expanduser("~"), ".quorvel", "options.json")


def save():
    """Write every value; the file is replaced whole, so a failed save leaves the previous one.

    The text goes to a new file of its own beside the target, so nothing planted at a fixed temporary name is
    written through and two sessions saving at once each replace the file whole. A target that exists and is not a
    regular file (after following links) is refused with OSError: replacing a device, FIFO or socket with a file
    would break whatever uses it.
    """
    import tempfile  # only here: it brings in shutil and random, which nothing else of the package needs

    target = path()
    folder = os.path.dirname(target)
    if folder:
        os.makedirs(folder, exist_ok=True)
    try:
        mode = os.stat(target).st_mode
    except FileNotFoundError:
        mode = None
    if mode is not None and not stat.S_ISREG(mode):
        raise OSError("options file is not a regular file: " + target)
    descriptor, temporary = tempfile.mkstemp(prefix=os.path.basename(target) + ".", suffix=".tmp", dir=folder or None)
    try:
        with os.fdopen(descriptor, "w", encoding="utf-8") as file:
            json.dump(values, file, indent=2, sort_keys=True)
            file.write("\n")
            file.flush()
            os.fsync(file.fileno())
        if mode is not None:
            os.chmod(temporary, stat.S_IMODE(mode))
        os.replace(temporary, target)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise


def load():
    """Read the values back; without a file nothing changes. A file that is not a JSON object raises ValueError.

    Only a regular file is read (OSError otherwise): it is opened without blocking, as a FIFO would hang the read.
    """
    try:
        descriptor = os.open(path(), os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    except FileNotFoundError:
        return
    with os.fdopen(descriptor, encoding="utf-8") as file:
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            raise OSError("options file is not a regular file: " + path())
        loaded = json.load(file)
    if not isinstance(loaded, dict):
        raise ValueError("options file does not hold an object: " + path())
    values.update(loaded)
