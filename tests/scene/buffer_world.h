// Solvers with hand-filled sample buffers, time records and settings, and entities with the matrix records their
// kinds will emplace, for the tests of matrix reads, boxes and the mirror search.
#pragma once

#include "archetypes/components/geometry_description.h"
#include "archetypes/components/solver.h"
#include "archetypes/components/transform_records.h"
#include "samples/packed_buffer.h"
#include "scene/buffer_samples.h"
#include "scene/connections.h"
#include "scene_world.h"

#include <quorvel/math/fuzzy.h>
#include <quorvel/math/matrix.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace SceneTest {

using Quorvel::Math::Matrix4d;
using Quorvel::Math::Vector3d;

inline Matrix4d translation(double x, double y, double z) {
    return Matrix4d::translation({x, y, z});
}

inline Matrix4d rotationZ(double degrees) {
    return Matrix4d::rotationZ(Quorvel::Math::Rad<double>{degrees * std::numbers::pi / 180.0});
}

inline double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Element by element within 1e-9, with the whole matrices printed on failure.
inline ::testing::AssertionResult near(const Matrix4d& actual, const Matrix4d& expected) {
    for (std::size_t column = 0; column < 4; ++column)
        for (std::size_t row = 0; row < 4; ++row)
            if (std::abs(actual[column][row] - expected[column][row]) > 1e-9) {
                auto failure = ::testing::AssertionFailure();
                failure << "column " << column << " row " << row << ": " << actual[column][row]
                        << " != " << expected[column][row];
                return failure;
            }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult near(const Vector3d& actual, const Vector3d& expected) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > 1e-9)
            return ::testing::AssertionFailure()
                   << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") != (" << expected[0] << ", "
                   << expected[1] << ", " << expected[2] << ")";
    return ::testing::AssertionSuccess();
}

using Sample = Quorvel::Scene::BufferSample;

template <class Buffer> Buffer& buffer(QvEntity solver) {
    return QvRegistry.get_or_emplace<Buffer>(solver);
}

// Replaces the buffer's frames with these samples, the current index at `current`.
template <class Buffer> void fill(QvEntity solver, std::vector<Sample> samples, std::uint64_t current = 0) {
    Buffer& frames = buffer<Buffer>(solver);
    frames.frames.clear();
    for (Sample& sample : samples)
        frames.frames.push_back({Quorvel::Scene::makeBufferSample(std::move(sample)), QvSampleState::kActive});
    frames.currentIndex = current;
}

inline Sample transforms(std::initializer_list<std::pair<const QvEntity, Matrix4d>> entries, bool written = true) {
    Sample sample;
    sample.written = written ? 1 : 0;
    sample.transforms = entries;
    return sample;
}

class BufferWorld : public World {
protected:
    // A solver with a time record, settings and empty buffers.
    static QvEntity solver(const std::string& name, float sceneScale = 1.0f) {
        const QvEntity entity = make(kSolver, name);
        QvRegistry.emplace_or_replace<QvTimeComponent>(entity);
        QvRegistry.emplace_or_replace<QvSolverComponent>(entity).sceneScale = sceneScale;
        QvRegistry.emplace_or_replace<QvRestComponent>(entity);
        QvRegistry.emplace_or_replace<QvAnimationBufferComponent>(entity);
        QvRegistry.emplace_or_replace<QvSimulationBufferComponent>(entity);
        QvRegistry.emplace_or_replace<QvOutputBufferComponent>(entity);
        return entity;
    }

    // A marker with identity scale, origin and rest records and a shape, member of the solver when one is given.
    static QvEntity shaped(const std::string& name, QvEntity scene = QvNull) {
        const QvEntity entity = make(kMarker, name);
        QvRegistry.emplace_or_replace<QvScaleComponent>(entity);
        QvRegistry.emplace_or_replace<QvOriginComponent>(entity);
        QvRegistry.emplace_or_replace<QvRestComponent>(entity);
        QvRegistry.emplace_or_replace<QvGeometryDescriptionComponent>(entity);
        if (scene != QvNull)
            Quorvel::Scene::assign(entity, scene);
        return entity;
    }
};

} // namespace SceneTest
