/*
 * Runs tables of hand-worked cases through linePlaneIntersection and lineLineIntersection. The
 * plane cases separate two outcomes, the returned flag and whether the output arguments were
 * written, because a miss of the segment can still yield a point on its line. The line cases tell
 * apart results lying on the first line from midpoints, which appear once an input shrinks to a
 * point.
 */
#include "foundation/math/intersections.h"

#include "qvtest/near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Quorvel::Math;

struct PlaneCase {
    const char* name;
    Vector3d start;
    Vector3d end;
    // The expected return value: true when the crossing lies within the segment, its end included.
    bool hits;
    // Whether t and point are expected to be set; this can be true while hits is false.
    bool written;
    double t;
    Vector3d point;
};

class LinePlane : public ::testing::TestWithParam<PlaneCase> {};

// The plane z = 5; outputs start at a sentinel so that untouched ones can be seen.
TEST_P(LinePlane, MeetsThePlaneZEqualsFive) {
    const PlaneCase& c = GetParam();
    const Vector3d sentinel{-99.0};
    Vector3d point = sentinel;
    double t = -99.0;
    EXPECT_EQ(linePlaneIntersection(Vector3d::zAxis(), {0.0, 0.0, 5.0}, c.start, c.end, point, t), c.hits);
    if (c.written) {
        EXPECT_DOUBLE_EQ(t, c.t);
        EXPECT_EQ(point, c.point);
    } else {
        // Exact comparison is right here, since the value must be the very one stored before the
        // call.
        EXPECT_EQ(t, -99.0);
        EXPECT_EQ(point, sentinel);
    }
}

// t is (5 - start.z) / (end.z - start.z). From -1 to 3 that is 6 / 4 = 1.5, past the end; from 7
// to 9 it is -2 / 2 = -1, before the start. Parallel and zero-length segments make the divisor
// zero, so nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Segments, LinePlane,
    ::testing::Values(
        PlaneCase{"crossing", {1.0, 2.0, 0.0}, {1.0, 2.0, 10.0}, true, true, 0.5, {1.0, 2.0, 5.0}},
        PlaneCase{"endingOnIt", {0.0, 0.0, 1.0}, {0.0, 0.0, 5.0}, true, true, 1.0, {0.0, 0.0, 5.0}},
        PlaneCase{"lineBeyondTheEnd", {0.0, 0.0, -1.0}, {0.0, 0.0, 3.0}, false, true, 1.5, {0.0, 0.0, 5.0}},
        PlaneCase{"lineBeforeTheStart", {0.0, 0.0, 7.0}, {0.0, 0.0, 9.0}, false, true, -1.0, {0.0, 0.0, 5.0}},
        PlaneCase{"parallel", {0.0, 0.0, 0.0}, {4.0, 0.0, 0.0}, false, false, 0.0, {}},
        PlaneCase{"zeroLength", {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, false, false, 0.0, {}}),
    [](const auto& info) { return std::string{info.param.name}; });

struct LinesCase {
    const char* name;
    Vector3d a0, a1, b0, b1;
    Vector3d expected;
};

class LineLine : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineLine, ClosestPointOnTheFirstLineOrAMidpoint) {
    const LinesCase& c = GetParam();
    const Vector3d p = lineLineIntersection(c.a0, c.a1, c.b0, c.b1, 1e-6f);
    EXPECT_TRUE(QvTest::near(p, c.expected, 1e-15));
}

// The parallel case expects b0 projected onto the first line, (3, 0, 0). That lies beyond a1 = (1,
// 0, 0), so the inputs act as endless lines, not segments.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineLine,
    ::testing::Values(
        // Skew lines: the point of the first line, not the midpoint (1, 0, 0.5) between the lines.
        LinesCase{"skew", {0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {1.0, -1.0, 1.0}, {1.0, 1.0, 1.0}, {1.0, 0.0, 0.0}},
        LinesCase{"crossing", {0.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {0.5, 0.5, 0.0}},
        LinesCase{"parallel", {0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {3.0, 1.0, 0.0}, {5.0, 1.0, 0.0}, {3.0, 0.0, 0.0}},
        // a0 against the second line: midway to its projection (1, 0, 1).
        LinesCase{
            "firstIsAPoint", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {1.0, -1.0, 1.0}, {1.0, 1.0, 1.0}, {0.5, 0.0, 0.5}},
        // b0 projects onto (1, 0, 0) of the first line.
        LinesCase{
            "secondIsAPoint", {0.0, 0.0, 0.0}, {2.0, 0.0, 0.0}, {1.0, 5.0, 0.0}, {1.0, 5.0, 0.0}, {1.0, 2.5, 0.0}},
        LinesCase{
            "bothArePoints", {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {2.0, 2.0, 2.0}, {2.0, 2.0, 2.0}, {1.0, 1.0, 1.0}}),
    [](const auto& info) { return std::string{info.param.name}; });

} // namespace
