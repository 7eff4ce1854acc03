// Small builders and comparisons for the sample tests: entities, poses, samples of a few markers, and bitwise
// comparison of tables (records here have no padding, so equal bytes mean equal fields).
#pragma once

#include "samples/packing.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/sample_records.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace SampleTest {

using Quorvel::QvTransformComponent;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

// The number goes in by a plain cast, and the comparisons below cast a key back the same way, so a
// failure message that names entity 3 means the marker made with entity(3).
inline QvEntity entity(std::uint32_t value) {
    return static_cast<QvEntity>(value);
}

// A rotation about z by the angle in degrees, then the translation.
inline Matrix4d pose(double x, double y, double z, double degrees = 0.0) {
    // The rotation must not move the position: pose(1, 0, 0, 90) stays at x = 1 and is turned in
    // place. With the factors swapped, the quarter turn would swing that position onto the y axis,
    // and tests that read x straight from the matrix would fail.
    return Matrix4d::translation({x, y, z}) *
           Matrix4d::rotationZ(Quorvel::Math::Rad<double>{degrees * std::numbers::pi / 180.0});
}

// Just the current matrix is set. The previous matrix, the velocities and the motion extras keep
// the defaults of the record, so two records made from the same pose have equal bytes.
inline QvTransformComponent record(const Matrix4d& matrix) {
    QvTransformComponent made;
    made.matrix = matrix;
    return made;
}

// Markers 1..count at x = offset + i, each turned by i degrees.
inline QvSimulationSample simulated(std::uint32_t count, double offset = 0.0) {
    QvSimulationSample sample;
    for (std::uint32_t i = 1; i <= count; ++i) {
        sample.transforms[entity(i)] = record(pose(offset + i, 1.0, 0.0, i));
        sample.rigidStates[entity(i)] = {false, false};
    }
    return sample;
}

// Markers get the same x and angle as in simulated, but y is 2 instead of 1, so the two kinds of
// sample hold different poses for one entity. Rigid, drive and limit records are defaults; joints,
// fields and clusters stay empty.
inline QvAnimationSample animated(std::uint32_t count, double offset = 0.0) {
    QvAnimationSample sample;
    for (std::uint32_t i = 1; i <= count; ++i) {
        sample.transforms[entity(i)] = record(pose(offset + i, 2.0, 0.0, i));
        sample.rigids[entity(i)] = QvRigidComponent{};
        sample.drives[entity(i)] = QvDriveComponent{};
        sample.limits[entity(i)] = QvLimitComponent{};
    }
    return sample;
}

// Stricter than comparing values: 0.0 and -0.0 differ here, while two NaNs with the same bits are
// equal. Record must hold its data inline, because a member such as a vector would be compared by
// its pointers and not by its elements.
template <class Record> bool sameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof(Record)) == 0;
}

// Same entities, and for each a bitwise equal record.
template <class Record>
::testing::AssertionResult sameTable(const Quorvel::QvSampleTable<Record>& actual,
                                     const Quorvel::QvSampleTable<Record>& expected) {
    // This check makes one loop enough. Keys are unique, so with equal sizes, finding each
    // expected key in actual rules out extra ones. Without it, actual {1, 2, 3} would pass against
    // expected {1, 2}.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " entries, expected " << expected.size();
    for (const auto& [key, value] : expected) {
        const auto found = actual.find(key);
        if (found == actual.end())
            return ::testing::AssertionFailure() << "entity " << static_cast<std::uint32_t>(key) << " missing";
        if (!sameBytes(found->second, value))
            return ::testing::AssertionFailure() << "entity " << static_cast<std::uint32_t>(key) << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Clusters need their own comparison because their records hold lists, whose bytes say nothing
// about the elements. The piece records inside are flat and go through sameBytes.
inline ::testing::AssertionResult
sameClusters(const Quorvel::QvSampleTable<Quorvel::QvClusterTransformSample>& actual,
             const Quorvel::QvSampleTable<Quorvel::QvClusterTransformSample>& expected) {
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " clusters, expected " << expected.size();
    for (const auto& [key, value] : expected) {
        const auto found = actual.find(key);
        // The order of the tests matters: the missing entry is ruled out before found is
        // dereferenced, and the piece counts are known to be equal before the loop below indexes
        // both lists.
        if (found == actual.end() || found->second.brokenConstraints != value.brokenConstraints ||
            found->second.pieceTransforms.size() != value.pieceTransforms.size())
            return ::testing::AssertionFailure() << "cluster " << static_cast<std::uint32_t>(key) << " differs";
        for (std::size_t i = 0; i < value.pieceTransforms.size(); ++i)
            if (!sameBytes(found->second.pieceTransforms[i], value.pieceTransforms[i]))
                return ::testing::AssertionFailure() << "piece " << i << " differs";
    }
    return ::testing::AssertionSuccess();
}

// Compares the two tables and leaves the state of the samples out. If the transforms differ, their
// message is returned and the clusters are not looked at.
inline ::testing::AssertionResult sameOutput(const QvOutputSample& actual, const QvOutputSample& expected) {
    if (auto transforms = sameTable(actual.transforms, expected.transforms); !transforms)
        return transforms;
    return sameClusters(actual.clusterTransforms, expected.clusterTransforms);
}

} // namespace SampleTest
