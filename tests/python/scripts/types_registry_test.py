"""Enumerations, containers, records and Entity of quorvelc, registry access by name and entity item access on
the start-up scene."""
import enum
import types
import unittest

import quorvelc as qv
from quorvelc import types as T


class EnumerationTest(unittest.TestCase):
    def test_placement_table(self):
        for name in ("Vectors", "Entities", "kMarker", "kSuccess", "RaycastHit", "kInvalid", "kPoseMode"):
            self.assertTrue(hasattr(qv, name), name)
        for name in ("kPhong", "kImpulse", "kSimulationClip", "kLinear", "kFront"):
            self.assertTrue(hasattr(T, name), name)
        for module, name in ((T, "Vectors"), (qv, "kCluster2"), (T, "kNoteOn"), (qv, "kLocked")):
            self.assertFalse(hasattr(module, name), name)
        self.assertIs(qv.kNone, qv.Archetype.kNone)
        self.assertIs(qv.kMesh, qv.PropertyType.kMesh)
        self.assertEqual(qv.kMesh, 12)
        self.assertIs(qv.kInherit, qv.Behaviour.kInherit)
        self.assertIs(T.kSimulationClip, T.Default.kSimulationClip)

    def test_every_enumeration_is_what_the_functional_form_makes(self):
        # Each enumeration of the module and its submodules (nested in a class too) against the same definition
        # made by enum's functional form: members and aliases in order, values, bases, names and docstring.
        found, seen, stack = [], set(), [qv]
        while stack:
            scope = stack.pop()
            for value in list(vars(scope).values()):
                if id(value) in seen:
                    continue
                seen.add(id(value))
                if isinstance(value, types.ModuleType) and value.__name__.startswith("quorvelc"):
                    stack.append(value)
                elif isinstance(value, enum.EnumType):
                    found.append(value)
                elif isinstance(value, type) and value.__module__.startswith("quorvelc"):
                    stack.append(value)
        self.assertGreater(len(found), 40)
        for cls in found:
            with self.subTest(cls.__qualname__):
                base = enum.IntEnum if issubclass(cls, int) else enum.Enum
                definition = [(name, member.value) for name, member in cls.__members__.items()]
                reference = base(cls.__name__, definition, module=cls.__module__, qualname=cls.__qualname__)
                self.assertEqual(list(cls.__members__), list(reference.__members__))
                self.assertEqual([m.name for m in cls], [m.name for m in reference])
                self.assertEqual([m.value for m in cls], [m.value for m in reference])
                self.assertEqual(cls.__mro__[1:], reference.__mro__[1:])
                self.assertEqual((cls.__doc__, cls.__module__), (reference.__doc__, reference.__module__))
                for name, member in cls.__members__.items():
                    self.assertIsInstance(member, cls)
                    self.assertIs(cls(member.value), member)
                    self.assertIs(cls[name], member)
                    self.assertEqual(repr(member).replace(cls.__name__, "X"),
                                     repr(reference[name]).replace(cls.__name__, "X"))

    def test_aliases_and_values(self):
        self.assertIs(qv.GeometryType.kMesh, qv.GeometryType.kConvexHull)
        self.assertEqual(len(list(qv.GeometryType)), 8)
        self.assertIs(qv.GeometryType(4), qv.GeometryType.kConvexHull)
        self.assertIs(qv.kPoseMode, qv.kAnimateMode)
        self.assertEqual(qv.Mode.kAnyMode, 4294967295)
        self.assertEqual(qv.Archetype.kAny, 9223372036854775807)
        self.assertTrue(hasattr(qv.Archetype, "kCluster2"))
        self.assertNotEqual(qv.Motion.kLocked, 0)
        self.assertTrue(hasattr(T.NoteEventType, "kNoteOn"))
        self.assertEqual(str(qv.kScalar3), "Scalar3")
        self.assertEqual(str(qv.PropertyType.kAuto), "Auto")
        self.assertEqual(qv.kMarker | qv.kGroup, 6)
        self.assertEqual(type(qv.kMarker | qv.kGroup), int)

    def test_round_trips_and_refusals(self):
        cases = [
            (qv.getMode, qv.Mode),
            (lambda: qv.setContextState(qv.kRendering), qv.Status),
            (lambda: qv.unsetContextState(qv.kRendering), qv.Status),
        ]
        for call, cls in cases:
            self.assertIsInstance(call(), cls)
        self.assertIs(qv.setContextState(4), qv.kSuccess)
        qv.unsetContextState(qv.kRendering)
        for refused in (3, 4.0, "kRendering", None, True):
            with self.assertRaises(TypeError):
                qv.setContextState(refused)
        mode = qv.getMode()
        qv.setMode(qv.kBuildMode)
        self.assertIs(qv.getMode(), qv.kBuildMode)
        qv.setMode(mode)
        self.assertIs(qv.archetypes.get(qv.kAnyClip), None)
        self.assertIs(qv.archetypes.get(qv.kMarker).getArchetype(), qv.kMarker)
        self.assertEqual(qv.archetypes.get(4).getDefinition(), "qvMarker.json")
        tangent = T.Tangent(T.kFlat)
        self.assertIs(tangent.type, T.TangentType.kFlat)


class EntityTest(unittest.TestCase):
    def test_null_entity(self):
        null = T.Entity(4294967295)
        self.assertFalse(null)
        self.assertEqual(int(null), -1)
        self.assertEqual(hash(null), hash(-1))
        self.assertEqual(str(null), "")
        self.assertEqual(repr(null), "'4294967295' <invalid entity>")
        self.assertEqual(null, qv.registry.null)
        for bad in (-1, 4294967296, 1.0):
            with self.assertRaises(TypeError):
                T.Entity(bad)
        self.assertEqual(qv.registry.valid(7), qv.registry.valid(T.Entity(7)))

    def test_comparisons_on_a_marker(self):
        marker = qv.registry.create(qv.kMarker, "probe")
        self.assertEqual(repr(marker), "'probe' <%d>" % (int(marker) & 0xffffffff))
        self.assertEqual(str(marker), "probe")
        self.assertTrue(marker)
        self.assertTrue(marker == qv.kMarker)
        self.assertTrue(marker == qv.kRigidBody)
        self.assertFalse(marker == qv.kGroup)
        self.assertTrue(marker != qv.kGroup)
        self.assertFalse(marker == int(marker))
        self.assertFalse(marker == 4)
        self.assertFalse(marker == None)
        self.assertTrue(marker == T.kUnselected)
        self.assertTrue(qv.registry.isA(marker, qv.kBuffered))
        self.assertEqual(qv.registry.archetype(qv.registry.null), qv.kNone)
        self.assertEqual(qv.registry.archetypeName(qv.registry.null), "")
        self.assertEqual(qv.archetypes.fromEntity(marker).getArchetype(), qv.kMarker)
        self.assertIsNone(qv.archetypes.fromEntity(qv.registry.null))

    def test_item_access(self):
        marker = qv.registry.create(qv.kMarker, "items")
        writes = [
            ("enabled", False),
            ("mass", 2.5),
            ("shapeType", qv.kCapsule),
            ("shapeType", True),
            ("shapeVertexLimit", 64),
            ("shapeLength", 3.0),
            ("color", T.Color(0.25, 0.5, 1)),
            ("shapeExtents", T.Vector(1, 2, 3)),
            ("shapeRotation", T.Euler(0.1, 0.2, 0.3)),
            ("inputMatrix", T.Matrix.fromTranslation(T.Vector(1, 2, 3))),
        ]
        for name, value in writes:
            marker[name] = value
            got = marker[name]
            if isinstance(value, (bool, int, float)):
                self.assertEqual(got, int(value) if name == "shapeType" else value, name)
            else:
                self.assertEqual(repr(got), repr(value), name)
        self.assertIsInstance(marker["inputGeometry"], T.Mesh)
        self.assertEqual(marker["parentMarker"], qv.registry.null)
        self.assertEqual(marker["mass", qv.kScalar], 2.5)
        self.assertEqual(marker["mass", qv.kScalar, "host"], 2.5)
        self.assertIn("mass", marker)
        self.assertTrue(marker.hasProperty("mass"))
        self.assertNotIn("noSuchProperty", marker)
        marker["mass", qv.kScalar, "host"] = 4.0
        self.assertEqual(marker["mass"], 4.0)
        marker["custom"] = qv.kScalar
        self.assertIn("custom", marker)
        marker["custom"] = 1.5
        self.assertEqual(marker["custom"], 1.5)


class RegistryTest(unittest.TestCase):
    def test_start_up_scene(self):
        names = {qv.registry.name(e): qv.registry.archetypeName(e) for e in qv.registry.view("ArchetypeComponent")}
        for name, kind in (("defaultScene", "qvSolver"), ("persp", "qvCamera"), ("defaultTime", "qvGlobalTime"),
                           ("defaultSimulationTrack", "qvSimulationTrack")):
            self.assertEqual(names.get(name), kind, name)
        self.assertEqual(qv.registry.view("MaskedComponent"), [])
        self.assertTrue(all(isinstance(e, T.Entity) for e in qv.registry.view("TrackComponent")))
        self.assertEqual(qv.registry.view("NoSuchComponent"), [])

    def test_life_cycle(self):
        entity = qv.registry.create(qv.kGroup, "doomed", 5)
        size, alive = qv.registry.size(), qv.registry.alive()
        self.assertTrue(qv.registry.destroy(entity))
        self.assertFalse(qv.registry.valid(entity))
        self.assertFalse(qv.registry.destroy(entity))
        self.assertEqual(qv.registry.size(), size)
        self.assertEqual(qv.registry.alive(), alive - 1)

    def test_components_by_name(self):
        marker = qv.registry.create(qv.kMarker, "flags")
        self.assertFalse(qv.registry.has("MaskedComponent", marker))
        qv.registry.emplace("MaskedComponent", marker)
        qv.registry.emplace("MaskedComponent", marker)
        self.assertTrue(qv.registry.has("MaskedComponent", marker))
        self.assertEqual(qv.registry.view("MaskedComponent"), [])
        qv.registry.erase("MaskedComponent", marker)
        qv.registry.erase("MaskedComponent", marker)
        self.assertFalse(qv.registry.has("MaskedComponent", marker))
        qv.registry.emplace("FrozenComponent", marker)
        self.assertTrue(qv.registry.has("FrozenComponent", marker))
        qv.registry.emplace("JointComponent", marker)
        self.assertTrue(qv.registry.has("JointComponent", marker))
        self.assertTrue(qv.registry.has("MeshComponent", marker) in (True, False))
        self.assertFalse(qv.registry.has("NoSuchComponent", marker))
        self.assertFalse(qv.registry.has("JointComponent", qv.registry.null))
        with self.assertRaises(ValueError):
            qv.registry.emplace("MaskedComponent", qv.registry.null)

    def test_context_values(self):
        self.assertIs(qv.registry.ctx("Changed"), qv.registry.ctx("UiInvalidation"))
        state = qv.registry.ctx("ApplicationStateComponent")
        before = state.playbackMode
        state.playbackMode = qv.components.ApplicationStateComponent.kPingPong
        self.assertEqual(qv.registry.ctx("ApplicationStateComponent").playbackMode, 3)
        state.playbackMode = before
        context = qv.context()
        self.assertIsInstance(context.state, int)
        self.assertIsInstance(context.evaluatorHint, qv.EvaluatorHint)
        self.assertIs(context.isPlugin, False)


class ContainerAndRecordTest(unittest.TestCase):
    def test_containers_table(self):
        cases = [
            (qv.Vectors, [T.Vector(1, 2, 3)]),
            (qv.Integers, [1, -2]),
            (qv.Uints, [1, 2]),
            (qv.Indices, [1, 2]),
            (qv.Enums, [1, -2]),
            (qv.Strings, ["a", "b"]),
            (qv.Bools, [True, False]),
            (qv.Planes, [T.Vector4(1, 2, 3, 4)]),
            (qv.Colors, [T.Color(1, 0, 0)]),
            (qv.Edges, [(1, 2)]),
            (qv.Paths, ["/tmp"]),
        ]
        for cls, items in cases:
            made = cls(items)
            self.assertEqual(len(made), len(items), cls)
            made.append(made[0])
            self.assertEqual(len(made), len(items) + 1, cls)
            del made[-1]
            self.assertEqual(len(made), len(items), cls)
        targets = qv.ClipTargets()
        self.assertEqual((len(targets), 5 in targets, list(targets)), (0, False, []))
        with self.assertRaises(KeyError):
            targets[5]
        self.assertEqual(len(qv.ClipChannels()), 0)
        self.assertEqual(qv.Entities(), [])
        self.assertIs(qv.Entities, list)
        # A failed conversion inside a binding is a RuntimeError; a wrong argument type is a TypeError.
        with self.assertRaises(RuntimeError):
            qv.Uints([-1])
        with self.assertRaises(TypeError):
            qv.Uints(5)

    def test_records(self):
        self.assertFalse(T.Rect2D().contains.__doc__ is None)
        shaded = T.ShadedStyle()
        self.assertEqual((shaded.lightingMode, shaded.castShadow, shaded.receiveShadow, shaded.backfaceCulling,
                          shaded.thickness), (T.kPhong, True, True, True, 1.0))
        stroke = T.StrokeStyle()
        self.assertEqual((stroke.combined, repr(stroke.color)), (False, "1, 1, 1, 1"))
        wire = T.WireframeStyle()
        self.assertIsInstance(wire, T.RenderStyle)
        wire.layer = T.kFront
        self.assertIs(wire.layer, T.kFront)
        with self.assertRaises(TypeError):
            wire.hiddenLines = 1
        options = T.FBXExportOptions()
        self.assertEqual([options.startFrame, options.endFrame, options.fps, options.includeMeshes,
                          options.includeMaterials, options.includeAnimation, options.writeEveryFrame,
                          options.writeToLayer], [-1, -1, 24.0, True, True, True, False, True])
        key = T.MatrixKey(1.0, T.Matrix())
        self.assertEqual((key.tanIn.type, key.tanOut.type), (T.kLinear, T.kLinear))
        key.tanIn = T.Tangent(T.kStep)
        self.assertEqual((key.tanIn.type, key.tanOut.type), (T.kStep, T.kLinear))
        flat = T.Tangent(T.kFlat)
        self.assertEqual((flat.x, flat.y), (0.0, 0.0))
        with self.assertRaises(AttributeError):
            flat.type = T.kStep
        hit = qv.physics.raycast(qv.registry.null, T.Vector(0, 0, 0), T.Vector(0, 0, 1))
        hit.position.x = 3
        self.assertEqual(hit.position.x, 3.0)
        with self.assertRaises(AttributeError):
            hit.position = T.Vector(0, 0, 0)
        event = T.WindowEvent()
        self.assertEqual((event.type, event.shift, int(event.hitEntity), list(event.mousePosition)),
                         ("", False, -1, [0, 0]))
        for cls in (T.CameraTarget, T.WindowResizeEvent, qv.components.Context, T.Archetype, T.Property,
                    T.ClipCurve, T.RenderStyle):
            with self.assertRaises(TypeError):
                cls()
        self.assertEqual(list(T.Sequencer(qv.registry.null).update(1.0)), [])

    def test_a_scripts_sequencer_plays_a_clips_notes(self):
        clip = qv.scene.create(qv.Archetype.kSimulationClip, "scriptClip")
        note = qv.scene.create(qv.Archetype.kNote, "scriptNote")
        self.assertIs(qv.scene.assign(note, clip), qv.kSuccess)
        qv.properties.setInteger(note, "start", 10)
        qv.properties.setInteger(note, "end", 20)
        # The sequencer reads the note's record, which pulling the note's start state fills.
        self.assertEqual(qv.properties.getInteger(note, "startState"), 0)
        sequencer = T.Sequencer(clip)
        N = T.NoteEventType
        played = []
        for time in (9.999, 10.0, 15.0, 20.0, 20.5, 21.0):
            events = list(sequencer.update(time))
            self.assertTrue(all(e.clip == clip and e.note == note and e.time == time for e in events))
            self.assertTrue(all(e.timestamp >= 0 for e in events))
            played.append([e.type for e in events])
        self.assertEqual(played, [[], [N.kNoteOn], [N.kValueChange], [N.kValueChange], [N.kNoteOff], []])
        qv.scene.remove(note)
        qv.scene.remove(clip)


class TopLevelTest(unittest.TestCase):
    def test_top_level(self):
        self.assertEqual(qv.__version__, "2026.12.17")
        self.assertFalse(qv.uninstall())
        self.assertTrue(qv.install())
        self.assertFalse(qv.install())
        self.assertTrue(qv.installed())
        self.assertTrue(qv.uninstall())
        self.assertFalse(qv.installed())
        self.assertIn(qv.upAxis(), ("y", "z"))
        self.assertIs(qv.nextFrame(), qv.kSuccess)
        self.assertIsInstance(qv.getTick(), int)
        self.assertIs(qv.isNavigating(), False)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
