"""quorvelc.properties: typed reads and writes on an entity's own properties, dynamic properties, the graph's
nodes and edges, and every error text a script can meet."""
import unittest

import quorvelc as qv
from quorvelc import types as T

P = qv.properties


def plain(value):
    """Euler rotations and colours compare by identity: compare their components."""
    return tuple(value) if isinstance(value, (T.Euler, T.Color)) else value


class PropertiesModuleTest(unittest.TestCase):
    def setUp(self):
        self.marker = qv.scene.create(qv.kMarker, "propertyProbe")
        self.other = qv.scene.create(qv.kMarker, "propertyOther")

    def tearDown(self):
        for entity in (self.marker, self.other):
            qv.scene.destroy(entity)

    def test_dynamic_round_trips_table(self):
        mesh = T.Mesh()
        mesh.vertices.append(T.Vector(1, 2, 3))
        cases = [
            (qv.kBoolean, P.setBoolean, P.getBoolean, False, True),
            (qv.kInteger, P.setInteger, P.getInteger, 0, -2147483648),
            (qv.kEnum, P.setEnum, P.getEnum, 0, -32768),
            (qv.kScalar, P.setScalar, P.getScalar, 0.0, 2.5),
            (qv.kScalar3, P.setScalar3, P.getScalar3, T.Vector(0, 0, 0), T.Vector(1, 2, 3)),
            (qv.kLinear, P.setLinear, P.getLinear, 0.0, -4.0),
            (qv.kLinear3, P.setLinear3, P.getLinear3, T.Vector(0, 0, 0), T.Vector(4, 5, 6)),
            (qv.kAngular3, P.setAngular3, P.getAngular3, T.Euler(0, 0, 0), T.Euler(0.1, 0.2, 0.3)),
            (qv.kColor, P.setColor, P.getColor, None, T.Color(0.25, 0.5, 0.75)),
            (qv.kMatrix4, P.setMatrix, P.getMatrix, T.Matrix(), T.Matrix.fromTranslation(T.Vector(1, 2, 3))),
            (qv.kString, P.setString, P.getString, "", "héllo"),
            (qv.kTime, P.setTime, P.getTime, 0.0, 1.5),
            (qv.kEntity, P.setEntity, P.getEntity, None, self.other),
        ]
        for number, (kind, write, read, default, value) in enumerate(cases):
            name = "dyn%d" % number
            with self.subTest(kind=kind):
                self.assertIsNone(P.add(self.marker, name, kind))
                self.assertIs(P.getType(self.marker, name), kind)
                if default is not None:
                    self.assertEqual(plain(read(self.marker, name)), plain(default))
                self.assertIsNone(write(self.marker, name, value))
                self.assertEqual(plain(read(self.marker, name)), plain(value))
        P.add(self.marker, "dynMesh", qv.kMesh)
        P.setMesh(self.marker, "dynMesh", mesh)
        mesh.vertices.append(T.Vector(0, 0, 0))
        self.assertEqual(list(P.getMesh(self.marker, "dynMesh").vertices), [T.Vector(1, 2, 3)])
        self.assertEqual(list(P.ls(self.marker)), ["dyn%d" % n for n in range(len(cases))] + ["dynMesh"])

    def test_listing_and_types(self):
        self.assertFalse(P.ls(self.marker))
        self.assertIsInstance(P.ls(self.marker), qv.Strings)
        every = P.ls(self.marker, dynamic=False)
        self.assertIn("mass", every)
        self.assertIn("startState", every)
        self.assertIs(P.getType(self.marker, "mass"), qv.kScalar)
        self.assertIs(P.getType(self.marker, "shapeType"), qv.kEnum)
        self.assertTrue(P.hasProperty(self.marker, "mass"))
        self.assertFalse(P.hasProperty(entity=self.marker, propertyName="nothing"))
        self.assertFalse(P.hasProperty(qv.registry.null, "mass"))

    def test_template_values_and_fields(self):
        self.assertEqual(P.getScalar(self.marker, "mass"), 1.0)
        P.setScalar(self.marker, "mass", 3)
        self.assertEqual(P.getScalar(self.marker, "mass"), 3.0)
        self.assertEqual(P.getField(self.marker, "shapeType"), "Sphere")
        P.setField(self.marker, "shapeType", "Capsule")
        self.assertEqual(P.getEnum(self.marker, "shapeType"), 2)
        P.setEnum(self.marker, "shapeType", 0)
        self.assertEqual(P.getField(self.marker, "shapeType"), "Box")
        P.setEntity(self.other, "parentMarker", self.marker)
        self.assertEqual(P.getEntity(self.other, "parentMarker"), self.marker)

    def test_writes_dirty_the_node(self):
        P.setScalar(self.marker, "mass", 2.0)
        self.assertTrue(P.isDirty(entity=self.marker, propertyName="mass"))
        self.assertFalse(P.isDirty(self.marker, "nothing"))

    def test_graph_queries(self):
        def payload(node):
            found = P.getPayload(node)
            return found.entity, found.propertyName

        self.assertIs(P.connect(self.marker, "mass", self.other, "mass"), qv.kSuccess)
        outgoing = P.getOutgoing(self.marker, "mass")
        incoming = P.getIncoming(self.other, "mass")
        self.assertIsInstance(outgoing, qv.Indices)
        destination = [node for node in outgoing if payload(node) == (self.other, "mass")]
        source = [node for node in incoming if payload(node) == (self.marker, "mass")]
        self.assertEqual((len(source), len(destination)), (1, 1))
        edges = P.getEdges()
        self.assertIsInstance(edges, qv.Edges)
        self.assertIn((source[0], destination[0]), [tuple(edge) for edge in edges])
        self.assertIs(P.disconnect(self.marker, "mass", self.other, "mass"), qv.kSuccess)
        self.assertNotIn(destination[0], list(P.getOutgoing(self.marker, "mass")))
        self.assertNotIn((source[0], destination[0]), [tuple(edge) for edge in P.getEdges()])
        self.assertIs(P.connect(self.marker, "nothing", self.other, "mass"), qv.kFailure)
        self.assertIsInstance(P.getIncoming(self.marker, "nothing"), qv.Indices)
        self.assertEqual(list(P.getIncoming(self.marker, "nothing")), [])

    def test_error_texts_table(self):
        m = self.marker
        P.add(m, "taken", qv.kLinear3)
        null = qv.registry.null
        cases = [
            (lambda: P.getScalar(m, "nothing"), ValueError, "Property '%s.nothing' does not exist" % qv.scene.getName(m)),
            (lambda: P.setScalar(m, "nothing", 1.0), ValueError, "Property '%s.nothing' does not exist" % qv.scene.getName(m)),
            (lambda: P.getField(m, "nothing"), ValueError, "Property '%s.nothing' does not exist" % qv.scene.getName(m)),
            (lambda: P.getScalar(m, "shapeLength"), ValueError,
             "shapeLength is of 'kLinear' type, it was expected to be 'kScalar'"),
            (lambda: P.setScalar(m, "shapeLength", 9.0), ValueError,
             "shapeLength is of 'kLinear' type, it was expected to be 'kScalar'"),
            (lambda: P.getField(m, "mass"), ValueError, "mass is of 'kScalar' type, it was expected to be 'kEnum'"),
            (lambda: P.setField(m, "shapeType", "Pyramid"), ValueError,
             "'Pyramid' is not a field of 'shapeType': its fields are "
             "'Box', 'Sphere', 'Capsule', 'Mesh', 'Tapered Capsule'"),
            (lambda: P.add(m, "taken", qv.kLinear3), RuntimeError, "Dynamic property already exists"),
            (lambda: P.add(m, "angle", qv.kAngular), RuntimeError, "Unsupported type"),
            (lambda: P.add(m, "field", qv.kField), RuntimeError, "Unsupported type"),
            (lambda: P.add(m, "auto", qv.kAuto), RuntimeError, "Unsupported type"),
            (lambda: P.getType(m, "nothing"), ValueError, "19 is not a valid PropertyType."),
            (lambda: P.getPayload(4000000000), ValueError, "Vertex with ID [4000000000] not found in graph."),
            (lambda: P.getScalar(null, "mass"), ValueError,
             "quorvelc.properties.getScalar: entity 4294967295 has no properties"),
            (lambda: P.ls(null), ValueError, "quorvelc.properties.ls: entity 4294967295 has no properties"),
            (lambda: P.add(null, "x", qv.kScalar), ValueError,
             "quorvelc.properties.add: entity 4294967295 has no properties"),
        ]
        for call, error, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(error) as raised:
                    call()
                self.assertEqual(str(raised.exception), text)
        self.assertEqual(P.getLinear(m, "shapeLength"), 1.0)
        # A value beyond the template's limits keeps the nearest one: a radius of -5 is 0.
        P.setLinear(m, "shapeRadius", -5.0)
        self.assertEqual(P.getLinear(m, "shapeRadius"), 0.0)
        P.setLinear(m, "shapeRadius", 1.0)
        # The label error is an IndexError too, as the map lookup's was, and the value stays.
        with self.assertRaises(IndexError):
            P.setField(m, "shapeType", "Pyramid")
        self.assertEqual(P.getField(m, "shapeType"), "Sphere")
        self.assertEqual(P.getEnum(m, "shapeType"), 1)

    def test_refused_arguments_table(self):
        m = self.marker
        cases = [
            lambda: P.setBoolean(m, "collide", 1),
            lambda: P.setEnum(m, "shapeType", 40000),
            lambda: P.setInteger(m, "shapeVertexLimit", 2 ** 31),
            lambda: P.setInteger(m, "shapeVertexLimit", 1.5),
            lambda: P.setScalar3(m, "angularMass", (1, 2, 3)),
            lambda: P.getScalar(entity=m, name="mass"),
            lambda: P.getScalar(None, "mass"),
            lambda: P.getScalar(m, 5),
            lambda: P.add(m, "message", 15),
        ]
        for number, call in enumerate(cases):
            with self.subTest(case=number), self.assertRaises(TypeError):
                call()
        self.assertIs(P.getBoolean(m, "collide"), True)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
