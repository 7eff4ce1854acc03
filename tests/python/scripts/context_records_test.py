"""The registry context's records as quorvelc.registry.ctx hands them out: every name gives the live record in its
class, the interface state and the texture table are read and written in the core through any view of them, and a
view kept until the core shuts down raises instead of reading the record."""
import os
import subprocess
import tempfile
import unittest

import quorvelc as qv
from quorvelc import components as C

ctx = qv.registry.ctx

NAMES = [
    ("Selection", C.Selection),
    ("ApplicationStateComponent", C.ApplicationStateComponent),
    ("LiveManipulator", C.LiveManipulator),
    ("Symmetry", C.Symmetry),
    ("Manipulator", C.Manipulator),
    ("UiInvalidation", C.UiInvalidation),
    ("Changed", C.UiInvalidation),
    ("UIState", C.UIState),
    ("RenderStateComponent", C.RenderStateComponent),
    ("LinearUnit", C.LinearUnit),
    ("CurrentFile", C.CurrentFile),
    ("_Textures", C.Textures),
]

# In the context, but without a Python class.
UNCONVERTIBLE = ["MouseDevice", "UpAxisIndex", "FeatureFlags", "Telemetry"]

# Each write goes through a view that is dropped at once; the read is a new view of the record.
UI_STATE_WRITES = [
    ("windowControlHovered", C.UIState.kClose, 3),
    ("windowControlHovered", -7, -7),
    ("windowControlHovered", 2**31 - 1, 2**31 - 1),
    ("focusedPanel", "Outliner", "Outliner"),
    ("hoveredPanel", "Timeline", "Timeline"),
    ("isWindowMaximised", True, True),
    ("windowCaptionHeight", 0.1, 0.1),
    ("windowCaptionLeft", 12, 12.0),
    ("windowCaptionRight", -1e300, -1e300),
]

UI_STATE_REFUSED = [
    ("windowControlHovered", 2**31),
    ("windowControlHovered", 1.5),
    ("focusedPanel", 3),
    ("isWindowMaximised", 1),
    ("windowCaptionHeight", "high"),
]

ATLAS_WRITES = [
    ("Icon1x", "size", "x", 1024.0),
    ("Icon1x", "cellSize", "y", 21.0),
    ("Icon2x", "padding", "x", 25.0),
    ("Icon2x", "size", "y", 0.5),
]

# Run in a core of its own: every read happens in an exit handler, while the core shuts down.
AFTER_SHUT_DOWN = """
import atexit, os
import quorvelc as qv
kept = {name: qv.registry.ctx(name) for name in %r}
atlas = kept["_Textures"].Icon1x
reads = [
    lambda: kept["Selection"].lead,
    lambda: kept["ApplicationStateComponent"].playbackMode,
    lambda: kept["LiveManipulator"].includePins,
    lambda: kept["Symmetry"].center,
    lambda: kept["Manipulator"].active,
    lambda: kept["UiInvalidation"].bump(qv.UiChange.Time),
    lambda: kept["Changed"].selection,
    lambda: kept["UIState"].focusedPanel,
    lambda: setattr(kept["UIState"], "hoveredPanel", "late"),
    lambda: kept["RenderStateComponent"].api,
    lambda: kept["LinearUnit"].label,
    lambda: kept["CurrentFile"].path,
    lambda: kept["_Textures"].Icon2x,
    lambda: atlas.handle,
    lambda: atlas.size,
]
def report():
    seen = []
    for read in reads:
        try:
            read()
            seen.append("read")
        except RuntimeError as error:
            seen.append(str(error))
    with open(os.environ["QV_CONTEXT_REPORT"], "w") as out:
        out.write("\\n".join(seen))
atexit.register(report)
""" % ([name for name, _ in NAMES],)

SHUT_DOWN_TEXTS = [
    "Selection.lead", "ApplicationStateComponent.playbackMode", "LiveManipulator.includePins", "Symmetry.center",
    "Manipulator.active", "UiInvalidation.bump", "UiInvalidation.selection", "UIState.focusedPanel",
    "UIState.hoveredPanel", "RenderStateComponent.api", "LinearUnit.label", "CurrentFile.path", "Textures.Icon2x",
    "TextureAtlas.handle", "TextureAtlas.size",
]


class ContextRecordTest(unittest.TestCase):
    def test_every_name_gives_the_live_record_of_its_class(self):
        for name, cls in NAMES:
            with self.subTest(name=name):
                self.assertIs(type(ctx(name)), cls)
                # No copy: while one object views the record, every lookup gives that object.
                self.assertIs(ctx(name), ctx(name))
                with self.assertRaises(TypeError):
                    cls()
        for name in UNCONVERTIBLE:
            with self.subTest(name=name), self.assertRaisesRegex(RuntimeError, "^std::bad_cast$"):
                ctx(name)

    def test_interface_state(self):
        controls = (C.UIState.kNone, C.UIState.kMinimise, C.UIState.kMaximise, C.UIState.kClose, C.UIState.kCaption)
        self.assertEqual(controls, (0, 1, 2, 3, 4))
        self.assertIs(type(C.UIState.kCaption), int)
        for name, value, stored in UI_STATE_WRITES:
            with self.subTest(name=name, value=value):
                setattr(ctx("UIState"), name, value)
                self.assertEqual(getattr(ctx("UIState"), name), stored)
        state = ctx("UIState")
        for name, value in UI_STATE_REFUSED:
            with self.subTest(name=name, value=value):
                before = getattr(state, name)
                with self.assertRaises(TypeError):
                    setattr(state, name, value)
                self.assertEqual(getattr(ctx("UIState"), name), before)

    def test_texture_table(self):
        textures = ctx("_Textures")
        self.assertIs(type(textures.Icon1x), C.TextureAtlas)
        self.assertIsInstance(textures.Icon2x.handle, int)
        for atlas, field, axis, value in ATLAS_WRITES:
            with self.subTest(atlas=atlas, field=field, axis=axis):
                setattr(getattr(getattr(ctx("_Textures"), atlas), field), axis, value)
                self.assertEqual(getattr(getattr(getattr(ctx("_Textures"), atlas), field), axis), value)
        # A view outlives the objects it was read through, and keeps following the record.
        cell = ctx("_Textures").Icon2x.cellSize
        ctx("_Textures").Icon2x.cellSize.y = 42.0
        self.assertEqual(cell.y, 42.0)
        atlas = textures.Icon1x
        for target, name in ((textures, "Icon1x"), (atlas, "handle"), (atlas, "size")):
            with self.subTest(name=name), self.assertRaises(AttributeError):
                setattr(target, name, getattr(target, name))

    def test_views_kept_past_shut_down_raise(self):
        with tempfile.TemporaryDirectory() as folder:
            report = os.path.join(folder, "report")
            # The report's path goes through the environment: how a program places its own arguments after "-c"
            # in sys.argv is its own business.
            run = subprocess.run([os.readlink("/proc/self/exe"), "-c", AFTER_SHUT_DOWN],
                                 capture_output=True, text=True, env=dict(os.environ, QV_CONTEXT_REPORT=report))
            self.assertEqual(run.returncode, 0, run.stderr)
            with open(report, encoding="utf-8") as seen:
                lines = seen.read().split("\n")
        self.assertEqual(lines, ["quorvelc.components.%s: the core is shutting down" % name
                                 for name in SHUT_DOWN_TEXTS])


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
