"""quorvelc.math against hand-computed values, and its in-place edits."""
import math
import unittest

import quorvelc as qv
from quorvelc import types as T

M = qv.math


def close(a, b, tol=1e-12):
    return all(abs(x - y) <= tol for x, y in zip(a, b))


class MathModuleTest(unittest.TestCase):
    def test_measures_table(self):
        cases = [
            (M.fit(5, 0, 1, 0, 10), 0.5),
            (M.fit(20, 0, 1, 0, 10), 2.0),
            (M.dot(T.Vector(1, 2, 3), T.Vector(4, 5, 6)), 32.0),
            (M.angle(T.Vector(1, 0, 0), T.Vector(0, 1, 0)), math.pi / 2),
            (M.angle(T.Vector(2, 0, 0), T.Vector(2, 0, 0)), 0.0),
            (M.degreesToRadians(180), math.pi),
            (M.radiansToDegrees(math.pi / 2), 90.0),
            (M.distance(T.Vector(1, 2, 3), T.Vector(1, 2, 5)), 2.0),
            (M.distance(T.Vector2(0, 0), T.Vector2(3, 4)), 5.0),
        ]
        for got, want in cases:
            self.assertAlmostEqual(got, want, places=12)

    def test_transforms_table(self):
        t = T.Matrix.fromTranslation(T.Vector(1, 2, 3))
        r = T.Matrix.fromAngleAxis(math.pi / 2, T.Vector(0, 0, 1))
        q = T.Quaternion.rotation(math.pi / 2, T.Vector(0, 0, 1))
        cases = [
            (M.transformPoint(t, T.Vector(1, 1, 1)), (2, 3, 4)),
            (M.transformVector(t, T.Vector(1, 1, 1)), (1, 1, 1)),
            (M.transformVector(q, T.Vector(1, 0, 0)), (0, 1, 0)),
            (M.transformVector(T.Euler(0, 0, math.pi / 2), T.Vector(1, 0, 0)), (0, 1, 0)),
            (M.toTranslation(t), (1, 2, 3)),
            (M.scaleFromMatrix(T.Matrix.fromScaling(T.Vector(2, 3, 4))), (2, 3, 4)),
            (M.xAxis(r), (0, 1, 0)),
            (M.yAxis(r), (-1, 0, 0)),
            (M.zAxis(r), (0, 0, 1)),
            (M.normalise(T.Vector(0, 3, 4)), (0, 0.6, 0.8)),
            (M.toApplicationScale(T.Vector(2, 4, 6), 2), (1, 2, 3)),
            (M.toApplicationScale(T.Vector(2, 4, 6), 0), (0, 0, 0)),
            (M.lineLineIntersection(T.Vector(0, 0, 0), T.Vector(1, 0, 0), T.Vector(0.5, -1, 1),
                                    T.Vector(0.5, 1, 1)), (0.5, 0, 0)),
            (M.centroid(box(T.Vector(0, 0, 0), T.Vector(2, 4, 6))), (1, 2, 3)),
        ]
        for got, want in cases:
            self.assertTrue(close(list(got), want), (got, want))
        self.assertTrue(close(list(M.rotation(r) * T.Vector(1, 0, 0)), [0, 1, 0]))
        self.assertTrue(close(list(M.rotation(T.Vector(1, 0, 0), T.Vector(0, 2, 0)) * T.Vector(1, 0, 0)), [0, 1, 0]))
        self.assertEqual(M.toMatrix(q), r)
        self.assertEqual(M.invert(t), T.Matrix.fromTranslation(T.Vector(-1, -2, -3)))
        self.assertTrue(M.isEqual(T.Vector(1, 2, 3), T.Vector(1, 2, 3.05), 0.1))
        self.assertTrue(M.isZero(T.Vector(0, 0, 5e-7)))
        self.assertFalse(M.isZero(T.Vector(0, 0, 5e-6)))
        self.assertTrue(M.isZero(value=T.Vector(0.05, 0, 0), tolerance=0.1))
        self.assertTrue(M.anyLessThanZero(T.Vector(1, -1, 1)))
        self.assertTrue(M.contains(box(T.Vector(0, 0, 0), T.Vector(1, 1, 1)), T.Vector(0.5, 0.5, 0.5)))
        self.assertFalse(M.contains(box(T.Vector(0, 0, 0), T.Vector(1, 1, 1)), T.Vector(1, 0.5, 0.5)))
        look = M.lookAt(T.Vector(1, 2, 3), T.Vector(0, 0, 5), T.Vector(0, 1, 0))
        self.assertTrue(close(list(M.xAxis(look)), [0, 0, 1]))
        self.assertTrue(close(list(M.toTranslation(look)), [1, 2, 3]))

    def test_in_place_edits(self):
        m = T.Matrix()
        result = M.setTranslation(m, T.Vector(1, 2, 3))
        self.assertEqual(list(m.translation()), [1, 2, 3])
        self.assertEqual(result, m)
        self.assertIsNot(result, m)
        result[3] = T.Vector4(0, 0, 0, 1)
        self.assertEqual(list(m.translation()), [1, 2, 3])
        M.preTranslate(m, T.Vector(1, 0, 0))
        self.assertEqual(list(m.translation()), [2, 2, 3])
        M.postTranslate(m, T.Vector(0, 1, 0))
        self.assertEqual(list(m.translation()), [2, 3, 3])
        M.setScale(m, T.Vector(2, 2, 2))
        self.assertTrue(close(list(m.scaling()), [2, 2, 2]))
        b = box(T.Vector(0, 0, 0), T.Vector(1, 1, 1))
        moved = M.transform(b, T.Matrix.fromTranslation(T.Vector(1, 0, 0)))
        self.assertEqual(list(b.minPos), [1, 0, 0])
        self.assertTrue(moved == b)

    def test_line_plane_intersection(self):
        hit, point, t = M.linePlaneIntersection(T.Vector(0, 0, 1), T.Vector(0, 0, 0), T.Vector(0, 0, -1),
                                                T.Vector(0, 0, 1))
        self.assertEqual((hit, list(point), t), (True, [0, 0, 0], 0.5))
        hit, point, t = M.linePlaneIntersection(T.Vector(0, 0, 1), T.Vector(0, 0, 0), T.Vector(1, 0, 1),
                                                T.Vector(2, 0, 1))
        self.assertEqual((hit, list(point)), (False, [0, 0, 0]))
        hit, point, t = M.linePlaneIntersection(T.Vector(0, 0, 1), T.Vector(0, 0, 0), T.Vector(0, 0, 3),
                                                T.Vector(0, 0, 2))
        self.assertFalse(hit)
        self.assertEqual(list(point), [0, 0, 0])
        self.assertGreater(t, 1)

    def test_gui_vectors_need_the_gui_module(self):
        with self.assertRaises(TypeError):
            M.toImVec2(T.Vector(1, 2, 3))


def box(low, high):
    b = T.BoundingBox()
    b.minPos = low
    b.maxPos = high
    return b


if __name__ == "__main__":
    unittest.main(argv=["quorvelpy"])
