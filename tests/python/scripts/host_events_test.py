"""The event bridge's handler lists, hosts written in Python and installed into the core, the default host's
refusals, and the registry context's live records."""
import gc
import json
import os
import tempfile
import unittest
import weakref

import quorvelc as qv
from quorvelc import types as T


class PropertyHost(qv.host.Interface):
    """Answers property reads and writes and playback from its own tables; counts every call."""

    def __init__(self):
        super().__init__()
        self.values = {}
        self.frame = 0
        self.calls = []

    def getName(self):
        return "PropertyHost"

    def hasProperty(self, entity, name):
        return (int(entity), name) in self.values

    def getType(self, entity, name):
        return qv.kScalar

    def getScalar(self, entity, name):
        self.calls.append(("getScalar", name))
        return self.values[(int(entity), name)]

    def setScalar(self, entity, name, value, undoable):
        self.calls.append(("setScalar", name))
        self.values[(int(entity), name)] = value
        return qv.kSuccess

    def getBoolean(self, entity, name):
        return True

    def setAbsoluteFrame(self, frame):
        self.frame = frame

    def getAbsoluteFrame(self):
        return self.frame

    def saveScene(self, fname):
        self.calls.append(("saveScene", fname))
        return qv.kSuccess


class HandlerTest(unittest.TestCase):
    def setUp(self):
        qv.install()

    def tearDown(self):
        qv.uninstall()

    def test_before_install_and_unknown_names(self):
        qv.uninstall()
        with self.assertRaisesRegex(RuntimeError, r"Unknown handler 'preRender', have you called `quorvelc.install\(\)`\?"):
            qv.handlers.preRender
        self.assertIsNone(qv.handlers.__path__)
        self.assertFalse(qv.installed())
        self.assertTrue(qv.install())
        self.assertFalse(qv.install())
        with self.assertRaisesRegex(RuntimeError, "Unknown handler 'foo'"):
            qv.handlers.foo

    def test_a_raising_handler_does_not_stop_the_next(self):
        # Each row: the list, and how a script makes the core send its event.
        marker = qv.registry.create(qv.kMarker, "eventProbe")
        host = qv.host.getInterface()
        rows = [
            ("optionSet", lambda: host.setIntegerOption("eventProbe", 1), ("eventProbe",)),
            ("selectionChanged", lambda: host.select(marker), ()),
        ]
        for name, send, expected in rows:
            with self.subTest(name=name):
                order = []

                def raising(*args):
                    order.append("raising")
                    raise ValueError("first handler fails")

                getattr(qv.handlers, name)[:] = [raising, lambda *args: order.append(args)]
                send()
                self.assertEqual(order, ["raising", expected])
                getattr(qv.handlers, name)[:] = []

    def test_graph_events_reach_the_lists_at_the_frame_step(self):
        order = []

        def raising():
            order.append("raising")
            raise KeyError("first handler fails")

        qv.handlers.topologyChanged[:] = [raising, lambda: order.append("counting")]
        qv.registry.create(qv.kMarker, "graphProbe")
        qv.nextFrame()
        # Both graphs changed; each delivers once.
        self.assertGreater(len(order), 0)
        self.assertEqual(order, ["raising", "counting"] * (len(order) // 2))

    def test_only_the_record_lists_are_called(self):
        seen = []
        lists = qv.handlers.optionSet
        qv.handlers.optionSet = [lambda name: seen.append("rebound")]
        lists.append(lambda name: lists.append(lambda n: seen.append("late")))
        host = qv.host.getInterface()
        host.setBooleanOption("probe", True)
        self.assertEqual(seen, [])
        host.setBooleanOption("probe", True)
        self.assertEqual(seen, ["late"])

    def test_reinstall_gives_new_empty_lists(self):
        old = qv.handlers.optionSet
        old.append(lambda name: self.fail("a list of an earlier install was called"))
        qv.uninstall()
        qv.install()
        self.assertEqual(len(qv.handlers.optionSet), 0)
        self.assertIsNot(qv.handlers.optionSet, old)
        qv.host.getInterface().setIntegerOption("probe", 2)

    def test_uninstall_refuses_when_an_attribute_was_deleted(self):
        del qv.handlers.userEvent
        with self.assertRaises(AttributeError):
            qv.uninstall()
        self.assertTrue(qv.installed())
        # The attributes before it in the uninstall order are gone, those after it stay.
        deleted = ["attributeSet", "optionSet", "saveState", "restoreState", "evaluateStartState",
                   "evaluateCurrentState", "evaluateMembers", "selectionChanged", "parseInputGeometry",
                   "executeCommand", "userEvent"]
        present = vars(qv.handlers)
        self.assertEqual([name for name in deleted if name in present], [])
        self.assertIn("rendererInitialised", present)
        for name in deleted:
            setattr(qv.handlers, name, [])


class DefaultHostTest(unittest.TestCase):
    def test_refusals_and_texts(self):
        host = qv.host.getInterface()
        self.assertEqual(host.getName(), "Core")
        self.assertIs(host, qv.host.getInterface())
        with self.assertRaisesRegex(ValueError, "^Cancelled$"):
            host.requestFile()
        self.assertEqual(host.openScene("any.qv"), qv.registry.null)
        self.assertFalse(host.undo())
        self.assertIs(host.setReferences(qv.registry.null, "x", ["a"]), qv.kIgnored)
        with self.assertRaisesRegex(ValueError, r"^setClipboardImage\(\) expects bytes or bytearray$"):
            host.setClipboardImage(memoryview(b"png"))
        self.assertIs(host.setClipboardImage(bytearray(b"png")), qv.kIgnored)
        marker = qv.registry.create(qv.kMarker, "doomed")
        qv.registry.destroy(marker)
        with self.assertRaisesRegex(RuntimeError, "^Invalid entity$"):
            host.getBoolean(marker, "enabled")
        for call in (lambda: qv.host.setInterface(None), lambda: host.getKeyframes(entity=marker),
                     lambda: host.newScene(1), lambda: host.message("x", 99)):
            with self.assertRaises(TypeError):
                call()
        self.assertIs(qv.host.getInterface(), host)
        self.assertEqual(list(host.getKeyframes(marker)), [])
        self.assertEqual(qv.host.RequestFileOptions.kExisting, 8)


class PythonHostTest(unittest.TestCase):
    def setUp(self):
        self.core = qv.host.getInterface()

    def tearDown(self):
        qv.host.setInterface(self.core)

    def test_answers_reads_writes_and_playback_for_the_core(self):
        host = PropertyHost()
        qv.host.setInterface(host)
        self.assertIs(qv.host.getInterface(), host)
        marker = qv.registry.create(qv.kMarker, "hosted")
        host.values[(int(marker), "mass")] = 2.5
        self.assertEqual(marker["mass"], 2.5)
        marker["mass"] = 4.0
        self.assertEqual(host.values[(int(marker), "mass")], 4.0)
        self.assertEqual(host.calls, [("getScalar", "mass"), ("setScalar", "mass")])
        qv.host.Interface.setAbsoluteFrame(host, 12)
        self.assertEqual(qv.host.Interface.getAbsoluteFrame(host), 12)

    def test_save_is_the_cores_own(self):
        host = PropertyHost()
        qv.host.setInterface(host)
        path = os.path.join(tempfile.mkdtemp(), "scene.json")
        # The core writes its own scene document, asking the installed host only what the document needs; the
        # Python method of the fixed operation is never called.
        self.assertIs(qv.host.Interface.saveScene(host, path), qv.kSuccess)
        with open(path) as file:
            self.assertEqual(json.load(file)["schema"], "quorvel-1.0")
        self.assertEqual(host.calls, [])

    def test_missing_method_and_reentry(self):
        class Partial(qv.host.Interface):
            def getReferences(self, entity, name):
                return super().getReferences(entity, name)

            def getName(self):
                return super().getName()

        host = Partial()
        qv.host.setInterface(host)
        with self.assertRaisesRegex(RuntimeError, r"^nanobind::detail::get_trampoline\('getName\(\)'\): "
                                    r"tried to call a pure virtual function!$"):
            qv.host.Interface.getName(host)
        with self.assertRaisesRegex(RuntimeError, r"^nanobind::detail::get_trampoline\('__main__.Partial::undo\(\)'\)"
                                    r": tried to call a pure virtual function!$"):
            qv.host.Interface.undo(host)
        self.assertEqual(list(qv.host.Interface.getReferences(host, qv.registry.null, "x")), [])
        self.assertIs(qv.host.Interface.setReferences(host, qv.registry.null, "x", []), qv.kIgnored)

    def test_results_convert_strictly(self):
        class Loose(qv.host.Interface):
            def undo(self):
                return 1

            def clear(self):
                return None

            def getEnum(self, entity, name):
                return 40000

            def getInteger(self, entity, name):
                return 2.5

            def getScalar(self, entity, name):
                return 2

        host = Loose()
        qv.host.setInterface(host)
        base = qv.host.Interface
        for call in (lambda: base.undo(host), lambda: base.clear(host), lambda: base.getEnum(host, 1, "x"),
                     lambda: base.getInteger(host, 1, "x")):
            with self.assertRaises((RuntimeError, TypeError)):
                call()
        self.assertEqual(base.getScalar(host, 1, "x"), 2.0)

    def test_kept_alive_while_installed_then_released(self):
        qv.host.setInterface(PropertyHost())
        gc.collect()
        first = weakref.ref(qv.host.getInterface())
        self.assertEqual(qv.host.Interface.getName(first()), "PropertyHost")
        replacement = PropertyHost()
        qv.host.setInterface(replacement)
        gc.collect()
        self.assertIsNone(first())
        self.assertIs(qv.host.getInterface(), replacement)
        qv.host.setInterface(self.core)
        self.assertEqual(qv.host.getInterface().getName(), "Core")
        replacement = weakref.ref(replacement)
        gc.collect()
        self.assertIsNone(replacement())


class LiveRecordTest(unittest.TestCase):
    def test_views_follow_the_core(self):
        invalidation = qv.registry.ctx("UiInvalidation")
        before = [invalidation.get(change) for change in qv.UiChange]
        invalidation.bump(qv.UiChange.Execution)
        after = [invalidation.get(change) for change in qv.UiChange]
        self.assertEqual([b - a for a, b in zip(before, after)], [0, 0, 0, 0, 1, 0, 0, 0, 0])
        self.assertEqual(invalidation.execution, after[4])
        with self.assertRaises(TypeError):
            invalidation.bump(9)

        state = qv.registry.ctx("ApplicationStateComponent")
        with self.assertRaisesRegex(ValueError, "^playbackMode must be one of kStop, kReturn, kLoop, kPingPong or kIgnore$"):
            state.playbackMode = 5
        state.playbackMode = state.kLoop
        self.assertEqual(state.playbackMode, 2)

        unit = qv.registry.ctx("LinearUnit")
        unit.label = "m"
        self.assertEqual(qv.registry.ctx("LinearUnit").label, "m")
        with self.assertRaises(TypeError):
            unit.label = 3
        self.assertEqual(unit.label, "m")

        symmetry = qv.registry.ctx("Symmetry")
        center = symmetry.center
        symmetry.center.x = 7.0
        self.assertEqual(center.x, 7.0)
        center.x = 0.0

        selection = qv.registry.ctx("Selection")
        marker = qv.registry.create(qv.kMarker, "selected")
        qv.host.getInterface().select(marker)
        lead = selection.lead
        self.assertEqual(lead, marker)
        qv.host.getInterface().select(qv.registry.create(qv.kMarker, "other"))
        self.assertEqual(lead, marker)
        self.assertNotEqual(selection.lead, marker)

        with self.assertRaises(TypeError):
            qv.components.Symmetry()
        with self.assertRaises(AttributeError):
            qv.registry.ctx("Manipulator").hovered = marker
        self.assertIs(qv.components.TrackComponent.kHold, qv.components.TrackComponent.LoopMode.kHold)
        self.assertEqual(qv.components.TrackComponent.kHold, 3)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
