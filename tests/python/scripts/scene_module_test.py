"""quorvelc.scene: the current scene and its frames, names, creation and flags, membership, hierarchy, selection,
transforms, graphs and the members-dirty flags, with the adapters' own refusals."""
import os
import tempfile
import unittest

import quorvelc as qv
from quorvelc import types as T

S = qv.scene


class SceneModuleTest(unittest.TestCase):
    def setUp(self):
        self.solver = S.create(qv.kSolver, "sceneSolver")
        self.hip = S.create(qv.kMarker, "sceneHip")
        self.knee = S.create(qv.kMarker, "sceneKnee")

    def tearDown(self):
        S.deselectAll()
        for entity in (self.knee, self.hip, self.solver):
            S.destroy(entity)

    def test_current_scene_and_frames(self):
        current = S.getCurrent()
        self.assertIsInstance(current, T.Entity)
        self.assertEqual(S.getCurrentFrame(), S.getCurrentFrame(current))
        self.assertEqual(S.getCurrentFrame(scene=current), S.getCurrentFrame())
        self.assertIsInstance(S.getSimulationFrame(), int)
        self.assertIsInstance(S.getCurrentIndex(), int)
        self.assertIs(S.setCurrent(self.hip), qv.kFailure)
        self.assertEqual(S.getCurrent(), current)
        with self.assertRaises(TypeError):
            S.setCurrentIndex(3)
        with self.assertRaises(TypeError):
            S.setCurrentIndex(-1, self.solver)
        self.assertIsInstance(S.setCurrentIndex(index=0, scene=self.solver), qv.Status)
        # A scene that is not a solver is refused by the core, not read blindly.
        self.assertIs(S.setCurrentFrame(3, self.hip), qv.kFailure)
        self.assertEqual(S.getCurrentFrame(self.hip), 0)

    def test_names_table(self):
        doomed = S.create(qv.kMarker, "sceneDoomed")
        S.destroy(doomed)
        cases = [
            ((self.hip, ""), qv.kFailure, "sceneHip"),
            ((doomed, "revived"), qv.kFailure, None),
            ((qv.registry.null, "nobody"), qv.kFailure, None),
            ((self.hip, "sceneThigh"), qv.kSuccess, "sceneThigh"),
            ((self.knee, "sceneThigh"), qv.kSuccess, None),
        ]
        for (entity, name), status, after in cases:
            with self.subTest(name=name):
                self.assertIs(S.setName(entity, name), status)
                if after is not None:
                    self.assertEqual(S.getName(entity), after)
        self.assertNotEqual(S.getName(self.knee), "sceneThigh")
        self.assertTrue(S.getName(self.knee).startswith("sceneThigh"))
        self.assertEqual(S.findByName("sceneThigh"), self.hip)
        self.assertEqual(S.findByName("sceneThigh", qv.kSolver), qv.registry.null)
        self.assertEqual(S.getName(qv.registry.null), "<Missing QvNameComponent>")
        self.assertEqual(S.getPath(qv.registry.null), "<Missing QvNameComponent>")
        self.assertEqual(S.getShortestPath(qv.registry.null), "<Missing QvNameComponent>")

    def test_listing_and_defaults(self):
        everything = S.ls()
        self.assertIsInstance(everything, list)
        self.assertIn(self.hip, everything)
        self.assertTrue(all(not S.isDefault(e) for e in everything))
        scene = S.getDefault(T.Default.kScene)
        self.assertTrue(S.isDefault(scene))
        self.assertNotIn(scene, everything)
        self.assertIn(scene, S.ls(defaults=True))
        self.assertEqual(set(S.ls(qv.kMarker)) & {self.hip, self.solver}, {self.hip})
        for key in T.Default:
            with self.subTest(key=key):
                try:
                    self.assertTrue(S.isDefault(S.getDefault(key)))
                except IndexError:
                    pass
        with self.assertRaises(TypeError):
            S.ls(defaults=1)

    def test_flags_table(self):
        e = self.knee
        cases = [
            (S.valid, True), (S.invalid, False), (S.removed, False), (S.isEnabled, True), (S.enabled, True),
            (S.isDisabled, False), (S.disabled, False), (S.isDefault, False), (S.isInternal, False),
            (S.isTransient, False),
        ]
        for query, value in cases:
            with self.subTest(query=query.__name__):
                self.assertIs(query(e), value)
        self.assertIs(S.setEnabled(e, False), qv.kSuccess)
        self.assertTrue(S.isDisabled(e))
        self.assertIs(S.setEnabled(entity=e), qv.kSuccess)
        self.assertTrue(S.isEnabled(e))
        self.assertIs(S.remove(e), qv.kSuccess)
        self.assertTrue(S.removed(e))
        self.assertIs(S.unremove(e), qv.kSuccess)
        self.assertFalse(S.removed(e))
        S.setInternal(e)
        self.assertTrue(S.isInternal(e))
        S.setTransient(entity=e)
        self.assertTrue(S.isTransient(e))
        with self.assertRaises(TypeError):
            S.valid(None)
        with self.assertRaises(TypeError):
            S.valid(entity=e)

    def test_membership_hierarchy_and_dirty_flags(self):
        S.unsetMembersDirty(self.solver, qv.kAll)
        self.assertFalse(S.isMembersDirty(self.solver, qv.kUiOutliner))
        self.assertIs(S.assign(member=self.hip, of=self.solver), qv.kSuccess)
        self.assertIs(S.assign(self.knee, self.solver), qv.kSuccess)
        self.assertTrue(S.isMemberOf(self.hip, self.solver))
        self.assertTrue(S.isMembersDirty(self.solver, qv.kUiOutliner))
        S.unsetMembersDirty(self.solver, qv.kUiOutliner)
        self.assertFalse(S.isMembersDirty(self.solver, qv.kUiOutliner))
        self.assertTrue(S.isMembersDirty(self.solver, qv.kBuffer | qv.kUiProperties))
        S.setMembersDirty(self.solver, qv.kUiOutliner)
        self.assertTrue(S.isMembersDirty(self.solver, qv.kUiOutliner))
        S.setMembersDirty(self.hip, qv.kAll)
        self.assertFalse(S.isMembersDirty(self.hip, qv.kAll))
        with self.assertRaises(TypeError):
            S.isMembersDirty(self.solver, "kAll")

        self.assertEqual(set(S.findMembers(self.solver, qv.kMarker)), {self.hip, self.knee})
        self.assertIn(self.solver, S.getScenes(self.hip))
        self.assertIs(S.setParent(self.knee, self.hip), qv.kSuccess)
        self.assertEqual(S.getParent(child=self.knee), self.hip)
        self.assertEqual(S.getChildren(self.hip), [self.knee])
        self.assertEqual(S.getRoot(self.knee), self.hip)
        self.assertTrue(S.isRoot(self.hip))
        self.assertEqual(S.findBranch(self.hip, True)[0], self.hip)
        self.assertIs(S.unassign(self.knee, self.solver), qv.kSuccess)
        self.assertFalse(S.isMemberOf(self.knee, self.solver))

    def test_selection(self):
        self.assertIs(S.select(self.hip), qv.kSuccess)
        self.assertIs(S.select(self.knee, append=True), qv.kSuccess)
        self.assertEqual(set(S.getSelection()), {self.hip, self.knee})
        self.assertIs(S.getSelectionState(self.knee), T.SelectionState.kLead)
        self.assertIs(S.deselect(self.knee), qv.kSuccess)
        self.assertEqual(S.getSelection(qv.kMarker), [self.hip])
        self.assertIs(S.setSelection((self.knee,)), qv.kSuccess)
        self.assertEqual(S.getSelection(), [self.knee])
        self.assertIs(S.deselectAll(), qv.kSuccess)
        self.assertEqual(S.getSelection(), [])

    def test_transforms_and_scale(self):
        v = S.toRenderScale(T.Vector(1, 2, 3), self.solver)
        m = S.toRenderScale(T.Matrix(), self.solver)
        self.assertIsInstance(v, T.Vector)
        self.assertIsInstance(m, T.Matrix)
        self.assertIsInstance(S.toPhysicalScale(position=T.Vector(1, 2, 3), scene=self.solver), T.Vector)
        self.assertIsInstance(S.toPhysicalScale(mtx=T.Matrix(), scene=self.solver), T.Matrix)
        self.assertEqual(S.toPhysicalScale(v, self.solver), T.Vector(1, 2, 3))
        for read in (S.animationMatrix, S.simulationMatrix, S.outputMatrix):
            with self.subTest(read=read.__name__):
                self.assertEqual(read(self.knee, self.solver), T.Matrix())
        # A destroyed entity is an error, not a pose at the origin.
        gone = S.create(qv.kMarker, "gone")
        S.assign(gone, self.solver)
        S.destroy(gone)
        for name in ("animationMatrix", "simulationMatrix", "outputMatrix"):
            with self.subTest(read=name):
                with self.assertRaisesRegex(ValueError, "^quorvelc.scene.%s: entity %d is not alive$" % (name, int(gone))):
                    getattr(S, name)(gone, self.solver)
        with self.assertRaisesRegex(ValueError, "is not alive"):
            S.finalMatrix(gone)
        self.assertIsInstance(S.finalMatrix(self.hip), T.Matrix)
        self.assertIsInstance(S.getPivot(self.hip), T.Vector)
        self.assertIsInstance(S.computeBoundingBox(self.hip), T.BoundingBox)
        with self.assertRaises(TypeError):
            S.toRenderScale((1, 2, 3), self.solver)

    def test_graphs_to_dot(self):
        with tempfile.TemporaryDirectory() as folder:
            for graph in (qv.kDependencyGraph, qv.kSceneGraph):
                path = os.path.join(folder, "%s.dot" % graph.name)
                with self.subTest(graph=graph):
                    self.assertIs(S.toDot(path, graph), qv.kSuccess)
                    with open(path, encoding="utf-8") as dot:
                        self.assertIn("digraph", dot.read())
            self.assertIs(S.toDot(os.path.join(folder, "cut\0off.dot"), qv.kSceneGraph), qv.kFailure)
            self.assertEqual(sorted(os.listdir(folder)), ["kDependencyGraph.dot", "kSceneGraph.dot"])
        with self.assertRaises(TypeError):
            S.toDot(b"/tmp/x.dot", qv.kSceneGraph)

    def test_property_names_with_a_nul_are_refused(self):
        # The core would read such a name only up to the NUL, and its warnings would carry the rest.
        cases = [
            ("connect", lambda: S.connect(self.hip, "translate\0x", self.knee, "translate")),
            ("connect to", lambda: S.connect(self.hip, "translate", self.knee, "translate\0x")),
            ("disconnect", lambda: S.disconnect(self.hip, "translate\0x", self.knee, "translate")),
            ("getIncoming", lambda: S.getIncoming(self.knee, "translate\0x")),
            ("getOutgoing", lambda: S.getOutgoing(self.hip, "translate\0x")),
            ("getInputConnection", lambda: S.getInputConnection(self.knee, "translate\0x")),
            ("getOutputConnection", lambda: S.getOutputConnection(self.hip, "translate\0x")),
        ]
        for name, call in cases:
            with self.subTest(name=name):
                with self.assertRaisesRegex(ValueError, "NUL"):
                    call()
                self.assertEqual(S.getInputConnection(self.knee, "translate"), qv.types.Entity(0xFFFFFFFF))


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
