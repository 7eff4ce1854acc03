"""Options that outlive a session: the package's own settings, kept as JSON in the user's folder.

The core's option operations saveOptions and loadOptions run save() and load().
"""

import json
import os

# Name to JSON value; the package's settings register their values here.
values = {}


def path():
    """~/.quorvel/options.json, or QUORVEL_OPTIONS_FILE when that is set."""
    override = os.environ.get("QUORVEL_OPTIONS_FILE")
    if override:
        return override
    return os.path.join(os.path.expanduser("~"), ".quorvel", "options.json")


def save():
    """Write every value; the file is replaced whole, so a failed save leaves the previous one."""
    target = path()
    folder = os.path.dirname(target)
    if folder:
        os.makedirs(folder, exist_ok=True)
    temporary = target + ".tmp"
    with open(temporary, "w", encoding="utf-8") as file:
        json.dump(values, file, indent=2, sort_keys=True)
        file.write("\n")
    os.replace(temporary, target)


def load():
    """Read the values back; without a file nothing changes. A file that is not a JSON object raises ValueError."""
    try:
        with open(path(), encoding="utf-8") as file:
            loaded = json.load(file)
    except FileNotFoundError:
        return
    if not isinstance(loaded, dict):
        raise ValueError("options file does not hold an object: " + path())
    values.update(loaded)
