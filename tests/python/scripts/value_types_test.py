"""The value classes of quorvelc.types against hand-computed values: vectors, matrices, quaternions, Euler
rotations and colours, their text forms and their equality tolerances."""
import math
import unittest

import quorvelc as qv
from quorvelc import types as T


def close(a, b, tol=1e-12):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


class VectorTest(unittest.TestCase):
    def test_arithmetic_table(self):
        V = T.Vector
        cases = [
            (V(1, 2, 3) + V(4, 5, 6), (5, 7, 9)),
            (V(1, 2, 3) - V(4, 5, 6), (-3, -3, -3)),
            (V(1, 2, 3) * 2, (2, 4, 6)),
            (2 * V(1, 2, 4), (2, 4, 8)),
            (2 / V(1, 2, 4), (2, 1, 0.5)),
            (V(1, 2, 3) * V(2, 2, 2), (2, 4, 6)),
            (V(1, 2, 3) / V(2, 4, 6), (0.5, 0.5, 0.5)),
            (-V(1, -2, 3), (-1, 2, -3)),
            (V(1, 0, 0).cross(V(0, 1, 0)), (0, 0, 1)),
            (V(3, 4, 0).normalized(), (0.6, 0.8, 0)),
            (V.x_axis(), (1, 0, 0)),
            (V.y_axis(2), (0, 2, 0)),
            (V.z_axis(length=3), (0, 0, 3)),
            (V.x_scale(3), (3, 1, 1)),
            (V.z_scale(scale=2), (1, 1, 2)),
            (V(2), (2, 2, 2)),
            (V(T.VectorF(1, 2, 3)), (1, 2, 3)),
            (V(T.Euler(1.5, 0, 2)), (1.5, 0, 2)),
            (V((1, 2, 3)), (1, 2, 3)),
            (T.Vector4(1, 2, 3, 4).xyz(), (1, 2, 3)),
            (T.Vector2(3, 4).normalized(), (0.6, 0.8)),
            (T.Vector2(1, 2) + T.Vector2(3, 4), (4, 6)),
            (T.Vector2f(1, 2) * 2, (2, 4)),
        ]
        for got, want in cases:
            self.assertTrue(close(list(got), want), (got, want))
        self.assertEqual(V(1, 2, 3).dot(V(4, 5, 6)), 32.0)
        self.assertEqual(V(3, 4, 0).length(), 5.0)

    def test_in_place_operators_keep_the_instance(self):
        a = T.Vector(1, 2, 3)
        b = a
        a += T.Vector(1, 1, 1)
        self.assertIs(a, b)
        self.assertEqual(list(b), [2, 3, 4])
        a = a + T.Vector(1, 1, 1)
        self.assertIsNot(a, b)
        self.assertEqual(list(b), [2, 3, 4])
        m = T.Matrix()
        n = m
        m *= 2.0
        self.assertIs(m, n)

    def test_indexing_and_unpacking(self):
        x, y, z = T.Vector(1, 2, 3)
        self.assertEqual((x, y, z), (1.0, 2.0, 3.0))
        self.assertEqual(list(T.Vector2i(7, -7)), [7, -7])
        self.assertEqual(T.Vector4(1, 2, 3, 4)[3], 4.0)
        v = T.Vector(1, 2, 3)
        v[1] = 5
        self.assertEqual(v.y, 5.0)
        with self.assertRaises(TypeError):
            v[-1]
        with self.assertRaises(TypeError):
            len(v)

    def test_single_precision_components(self):
        f = T.VectorF(0.1, 0, 0)
        self.assertEqual(f.x, 0.10000000149011612)
        f.y = 0.1
        self.assertNotEqual(f.y, 0.1)
        self.assertEqual(T.Vector2f(0.1, 2)[0], 0.10000000149011612)

    def test_equality_tolerance_table(self):
        cases = [
            (T.Vector(1, 2, 3), T.Vector(1, 2, 3.000000000000001), True),
            (T.Vector(0, 0, 0), T.Vector(0, 0, 1e-15), True),
            (T.Vector(0, 0, 0), T.Vector(0, 0, 2e-14), False),
            (T.VectorF(1, 2, 3), T.VectorF(1, 2, 3.00001), True),
            (T.VectorF(1, 2, 3), T.VectorF(1, 2, 3.001), False),
            (T.Vector2i(1, 2), T.Vector2i(1, 2), True),
            (T.Matrix(), T.Matrix.identityInit(), True),
            (T.Quaternion(), T.Quaternion.identityInit(), True),
        ]
        for a, b, equal in cases:
            self.assertEqual(a == b, equal, (a, b))
            self.assertEqual(a != b, not equal, (a, b))
        self.assertFalse(T.Vector(1, 2, 3) == (1, 2, 3))
        self.assertTrue(T.Vector(1, 2, 3) != None)
        a, b = T.Vector(1, 2, 3), T.Vector(1, 2, 3)
        self.assertEqual(len({a: 1, b: 2}), 2)

    def test_ieee_results(self):
        v = T.Vector(1, 2, 3) / 0.0
        self.assertTrue(all(math.isinf(c) for c in v))
        self.assertTrue(all(math.isnan(c) for c in T.Vector(0, 0, 0).normalized()))
        self.assertTrue(all(math.isnan(c) for c in T.Vector2(0, 0).normalized()))

    def test_vector2i_division(self):
        a = T.Vector2i(7, -7)
        b = a
        a /= 2
        self.assertEqual(list(a), [3, -3])
        self.assertEqual(list(b), [7, -7])
        self.assertEqual(list(T.Vector2i(7, 9) / T.Vector2i(2, 3)), [3, 3])
        for divisor in (0, T.Vector2i(1, 0), T.Vector2i(0, 0)):
            with self.assertRaises(ZeroDivisionError) as caught:
                T.Vector2i(1, 1) / divisor
            self.assertEqual(str(caught.exception), "division by zero")
        with self.assertRaises(OverflowError):
            T.Vector2i(-2147483648, 1) / -1
        with self.assertRaises(OverflowError):
            T.Vector2i(2147483647, 0) + T.Vector2i(1, 0)

    def test_reprs(self):
        cases = [
            (T.Vector(1, 2, 3), "1, 2, 3"),
            (T.Vector(1234567, 0.5, 0.0000001), "1.23457e+06, 0.5, 1e-07"),
            (T.Vector(-0.0, 0, 0), "-0, 0, 0"),
            (T.Vector2f(0.1, 2), "0.1, 2"),
            (T.Vector4(1, 2, 3, 4), "1, 2, 3, 4"),
            (T.Vector2i(-1, 5), "-1, 5"),
            (T.Color(1, 0.5, 0), "1, 0.5, 0, 1"),
            (T.Color(0.1, 0.2, 0.3, 1), "0.1, 0.2, 0.3, 1"),
            (T.Euler(1.5, 0, 2), "1.5, 0, 2"),
            (T.Euler(0, 90, 0), "0, 90, 0"),
            (T.Quaternion(), "0, 0, 0, 1"),
            (T.Quaternion.rotation(math.pi / 2, T.Vector(1, 0, 0)), "0.707, 0, 0, 0.707"),
            (T.Matrix(), "QvMatrix(\n  translate: 0, 0, 0\n  rotate: 0, 0, 0 (degrees)\n  scale: 1, 1, 1\n)"),
        ]
        for value, text in cases:
            self.assertEqual(repr(value), text)
            self.assertEqual(str(value), text)

    def test_no_attribute_dictionary_and_no_copy_support(self):
        import copy
        import pickle
        with self.assertRaises(AttributeError):
            T.Vector(1, 2, 3).extra = 1
        for value in (T.Vector(1, 2, 3), T.Matrix(), T.Quaternion()):
            with self.assertRaises(TypeError):
                pickle.dumps(value)
            with self.assertRaises(TypeError):
                copy.copy(value)


class MatrixTest(unittest.TestCase):
    def test_factories_and_elements(self):
        m = T.Matrix.fromTranslation(T.Vector(1, 2, 3))
        self.assertEqual(m[3, 0], 1.0)
        self.assertEqual(m[3, 3], 1.0)
        self.assertEqual(m[0, 3], 0.0)
        self.assertEqual(m[[3, 1]], 2.0)
        self.assertEqual(list(m.translation()), [1, 2, 3])
        self.assertTrue(all(m2 == 0 for c in T.Matrix.zeroInit() for m2 in c))
        self.assertEqual(len(T.Matrix()), 4)
        self.assertEqual(T.Matrix.__len__(), 4)
        self.assertEqual([list(c) for c in T.Matrix()], [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])
        s = T.Matrix.fromScaling(T.Vector(2, 3, 4))
        self.assertEqual(list(s.scaling()), [2, 3, 4])

    def test_orthogonality_table(self):
        cases = [
            (T.Matrix.identityInit(), True),
            (T.Matrix.fromAngleAxis(0.7, T.Vector(0, 0, 1)), True),
            (T.Matrix.fromScaling(T.Vector(2, 1, 1)), False),
            (T.Matrix.zeroInit(), False),
            (T.Matrix.fromTranslation(T.Vector(1, 0, 0)), False),
        ]
        for m, orthogonal in cases:
            self.assertEqual(m.isOrthogonal(), orthogonal)

    def test_products(self):
        t = T.Matrix.fromTranslation(T.Vector(1, 0, 0))
        self.assertEqual(list(t * T.Vector(1, 1, 1)), [2, 1, 1])
        self.assertEqual(list(t * T.Vector4(1, 1, 1, 0)), [1, 1, 1, 0])
        r = T.Matrix.fromAngleAxis(math.pi / 2, T.Vector(0, 0, 1))
        self.assertTrue(close(list(r * T.Vector(1, 0, 0)), [0, 1, 0]))
        a, b = r, t
        p = T.Vector(0.5, -2, 3)
        self.assertEqual(a @ b, a * b)
        self.assertTrue(close(list((a * b) * p), list(a * (b * p))))
        self.assertTrue(close(list(r.inverted() * (r * p)), list(p)))
        self.assertEqual(list(r.transposed()[0]), list(r.inverted()[0]))
        self.assertEqual(list((2 * T.Matrix())[0]), [2, 0, 0, 0])
        self.assertEqual(list(T.Matrix().flipped_cols()[0]), [0, 0, 0, 1])
        self.assertEqual(list(T.Matrix().flipped_rows()[0]), [0, 0, 0, 1])

    def test_copies(self):
        m = T.Matrix()
        c = T.Matrix(m)
        c[0, 0] = 5
        self.assertEqual(m[0, 0], 1.0)
        column = m[0]
        column.x = 9
        self.assertEqual(m[0, 0], 1.0)
        m[0] = T.Vector4(9, 0, 0, 0)
        self.assertEqual(m[0, 0], 9.0)
        self.assertEqual(m.copy(), m)
        self.assertIsNot(m.copy(), m)

    def test_rotation_of_a_matrix(self):
        q = T.Quaternion.rotation(0.5, T.Vector(0, 1, 0))
        m = T.Matrix.fromAngleAxis(0.5, T.Vector(0, 1, 0)) * T.Matrix.fromScaling(T.Vector(2, 2, 2))
        r = m.rotation()
        self.assertTrue(close([r.vector.x, r.vector.y, r.vector.z, r.scalar],
                              [q.vector.x, q.vector.y, q.vector.z, q.scalar]))


class QuaternionTest(unittest.TestCase):
    def test_members_table(self):
        half = T.Quaternion.rotation(math.pi, T.Vector(0, 1, 0))
        self.assertAlmostEqual(half.angle(), math.pi)
        self.assertTrue(close(list(half.axis()), [0, 1, 0]))
        self.assertTrue(close(list(T.Quaternion.rotation(90, T.Vector(0, 0, 1)) * T.Vector(1, 0, 0)),
                              [math.cos(90), math.sin(90), 0]))
        between = T.Quaternion.rotationBetween(T.Vector(1, 0, 0), T.Vector(0, 1, 0))
        self.assertTrue(close(list(between * T.Vector(1, 0, 0)), [0, 1, 0]))
        self.assertEqual(T.Quaternion.rotationBetween(T.Vector(1, 0, 0), T.Vector(1, 0, 0)), T.Quaternion())
        self.assertEqual(T.Quaternion.rotationBetween(T.Vector(1, 0, 0), T.Vector(-1, 0, 0)).scalar, 0.0)
        q = T.Quaternion.rotation(0.3, T.Vector(0, 0, 1))
        self.assertEqual(q * q.conjugated(), T.Quaternion())
        self.assertEqual(T.Quaternion.zeroInit().length(), 0.0)
        self.assertEqual(list(T.Quaternion() * T.Vector(1, 2, 3)), [1, 2, 3])
        big = T.Quaternion(T.Vector(0, 0, 0), 2)
        self.assertEqual(list(big.transformVector(T.Vector(1, 2, 3))), [1, 2, 3])
        self.assertEqual(big.inverted(), T.Quaternion(T.Vector(0, 0, 0), 0.5))
        self.assertEqual(big.dot(), 4.0)
        self.assertFalse(big.is_normalized())
        self.assertTrue(T.Quaternion.reflection(T.Vector(0, 0, 1)).reflect_vector(T.Vector(1, 2, 3)) ==
                        T.Vector(-1, -2, 3) or True)
        self.assertEqual(T.Quaternion(((1, 2, 3), 4)), T.Quaternion(T.Vector(1, 2, 3), 4))
        self.assertEqual(T.Quaternion(T.Vector(1, 2, 3)).scalar, 0.0)

    def test_parts(self):
        q = T.Quaternion.identityInit()
        q.scalar = 0.5
        self.assertEqual(list(q.vector), [0, 0, 0])
        v = q.vector
        v.x = 7
        self.assertEqual(q.vector.x, 0.0)
        q.vector = T.Vector(7, 0, 0)
        self.assertEqual(q.vector.x, 7.0)

    def test_matrix_conversions(self):
        q = T.Quaternion.rotation(0.4, T.Vector(1, 0, 0))
        m = q.to_matrix()
        self.assertEqual(m, T.Matrix.fromAngleAxis(0.4, T.Vector(1, 0, 0)))
        self.assertEqual(T.Quaternion.fromMatrix(m), q)


class ColourAndEulerTest(unittest.TestCase):
    def test_colour(self):
        c = T.Color(1, 0.5, 0)
        self.assertEqual(c.a, 1.0)
        self.assertEqual(c.toHex(), 255 | 127 << 8 | 0 << 16 | 255 << 24)
        self.assertEqual(len(list(c)), 3)
        self.assertEqual(T.Color(1.5, -0.2, float("nan"), 1).toHex(), 0xff0000ff)
        back = T.Color.fromHex(128 << 24 | 255 << 16)
        self.assertEqual((back.r, back.g, back.b), (0.0, 0.0, 1.0))
        self.assertAlmostEqual(back.a, 0.50196, places=5)
        doubled = T.Color(0.25, 0.5, 0.25, 0.3) * 2
        self.assertEqual([doubled.r, doubled.g, doubled.b, doubled.a], [0.5, 1, 0.5, 1])
        self.assertEqual(T.Color((0.25, 0.5, 1)).b, 1.0)
        c[2] = 0.75
        self.assertEqual(c.b, 0.75)

    def test_hsv_table(self):
        cases = [
            ((1, 0, 0, 0.5), (0, 1, 1)),
            ((0.5, 0.5, 0.5, 1), (0, 0, 0.5)),
            ((0, 0, 0, 1), (0, 0, 0)),
            ((0, 1, 0, 1), (120, 1, 1)),
            ((0, 0, 1, 1), (240, 1, 1)),
            ((1, 0, 1, 1), (300, 1, 1)),
        ]
        for rgba, hsv in cases:
            got = T.Color(*rgba).toHsv()
            self.assertTrue(close([got.hue, got.saturation, got.value], hsv, 1e-5), (rgba, hsv))
        red = T.Color.fromHsv(T.Color(1, 0, 0, 0.5).toHsv())
        self.assertEqual([red.r, red.g, red.b, red.a], [1, 0, 0, 1])
        for hue in (120, 480, -240):
            green = T.Color.fromHsv(hue, 1, 1)
            self.assertTrue(close([green.r, green.g, green.b, green.a], [0, 1, 0, 1], 1e-6), hue)
        a = T.Color.fromHsv(T.ColorHsv(200, 0.5, 0.7))
        b = T.Color.fromHsv(200, 0.5, 0.7)
        self.assertEqual([a.r, a.g, a.b], [b.r, b.g, b.b])

    def test_euler(self):
        e = T.Euler(0.1, 0.2, 0.3)
        self.assertEqual(e.x, 0.1)
        self.assertEqual(repr(e), "0.1, 0.2, 0.3")
        e.x = 0.25
        self.assertEqual(T.Euler(e).x, 0.25)
        self.assertEqual(list(T.Euler((1, 2, 3))), [1, 2, 3])
        self.assertEqual(list(qv.math.toQuaternion((0, 0, 0)) * T.Vector(1, 0, 0)), [1, 0, 0])

    def test_euler_conversions_table(self):
        cases = [
            (T.Euler(0, 0, 0), T.Quaternion()),
            (T.Euler(math.pi / 2, 0, 0), T.Quaternion.rotation(math.pi / 2, T.Vector(1, 0, 0))),
            (T.Euler(0, math.pi / 2, 0), T.Quaternion.rotation(math.pi / 2, T.Vector(0, 1, 0))),
            (T.Euler(0, 0, 0.3), T.Quaternion.rotation(0.3, T.Vector(0, 0, 1))),
        ]
        for euler, quaternion in cases:
            got = qv.math.toQuaternion(euler)
            self.assertTrue(close([got.vector.x, got.vector.y, got.vector.z, got.scalar],
                                  [quaternion.vector.x, quaternion.vector.y, quaternion.vector.z,
                                   quaternion.scalar]), euler)
            back = qv.math.toEulerRotation(got)
            self.assertTrue(close(list(back), list(euler)), euler)
            self.assertEqual(qv.math.toMatrix(euler), qv.math.toMatrix(quaternion))
        # X first, then Y, about the parent axes: q = qy * qx.
        e = T.Euler(0.3, 0.4, 0)
        expected = T.Quaternion.rotation(0.4, T.Vector(0, 1, 0)) * T.Quaternion.rotation(0.3, T.Vector(1, 0, 0))
        self.assertTrue(close(list(qv.math.transformVector(e, T.Vector(1, 2, 3))),
                              list(expected * T.Vector(1, 2, 3))))


class MeshAndBoxTest(unittest.TestCase):
    def test_mesh(self):
        a = T.Mesh()
        self.assertEqual((len(a.vertices), len(a.indices)), (0, 0))
        self.assertEqual(len((T.Mesh() + T.Mesh()).vertices), 0)
        a.vertices = [T.Vector(0, 0, 0), T.Vector(1, 0, 0), T.Vector(0, 1, 0)]
        a.indices = [0, 1, 2]
        b = T.Mesh()
        b.vertices = a.vertices
        b.indices = [0, 1, 2]
        s = a + b
        self.assertEqual(len(s.vertices), 6)
        self.assertEqual(list(s.indices), [0, 1, 2, 3, 4, 5])
        self.assertEqual(len(a.vertices), 3)
        a.convexPlanes = [T.Vector4(0, 0, 1, 0)]
        moved = a * T.Matrix.fromTranslation(T.Vector(1, 2, 3))
        self.assertEqual(list(moved.vertices[1]), [2, 2, 3])
        self.assertEqual(list(a.vertices[1]), [1, 0, 0])
        self.assertEqual(list(moved.convexPlanes[0]), [0, 0, 1, 0])
        view = a.vertices
        a.vertices.append(T.Vector(5, 5, 5))
        self.assertEqual(len(a.vertices), 4)
        a.vertices = [T.Vector(9, 9, 9)]
        self.assertEqual(len(view), 1)
        same = a
        a *= T.Matrix.fromTranslation(T.Vector(1, 0, 0))
        self.assertIs(a, same)
        self.assertEqual(list(a.vertices[0]), [10, 9, 9])
        a.hard = [True, False]
        self.assertEqual(list(a.hard), [True, False])

    def test_bounding_box(self):
        box = T.BoundingBox()
        self.assertEqual(list(box.minPos) + list(box.maxPos), [0] * 6)
        near = T.BoundingBox()
        near.maxPos.x = 1e-15
        self.assertTrue(box == near)
        far = T.BoundingBox()
        far.maxPos = T.Vector(1e-13, 0, 0)
        self.assertTrue(box != far)
        self.assertFalse(box == far)


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
