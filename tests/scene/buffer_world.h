// Solvers with hand-filled sample buffers, time records and settings, and markers with the matrix records their
// creation gives, for the tests of matrix reads, boxes and the mirror search.
#pragma once

#include "records/geometry_description.h"
#include "records/packed_buffer.h"
#include "records/solver.h"
#include "records/transform_records.h"
#include "samples/packing.h"
#include "scene/connections.h"
#include "scene_world.h"

#include "qvtest/near.h"

#include <quorvel/math/fuzzy.h>
#include <quorvel/math/matrix.h>

#include <cmath>
#include <numbers>
#include <type_traits>
#include <unordered_map>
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

// Within 1e-9, the tolerance of the scene's matrix and box tests.
inline ::testing::AssertionResult near(const Matrix4d& actual, const Matrix4d& expected) {
    return QvTest::near(actual, expected, 1e-9);
}
inline ::testing::AssertionResult near(const Vector3d& actual, const Vector3d& expected) {
    return QvTest::near(actual, expected, 1e-9);
}

struct BufferDrive {
    bool worldspace{false};
    Matrix4d target;
};

// What a recorded frame holds for the scene's reads: a world matrix per entity and, in animation frames, the drive
// records of pin constraints and end effectors. Unwritten frames are stored in state kInitialised.
struct Sample {
    bool written{true};
    std::unordered_map<QvEntity, Matrix4d> transforms;
    std::unordered_map<QvEntity, BufferDrive> drives;
};

template <class Buffer> Buffer& buffer(QvEntity solver) {
    return QvRegistry.get_or_emplace<Buffer>(solver);
}

// The buffer's own sample of the description. Each record carries a previous matrix, which packing keeps whole, so
// that the reads see every matrix bit for bit rather than rounded to single precision.
template <class Buffer> typename Buffer::SampleType recorded(const Sample& description) {
    typename Buffer::SampleType sample;
    for (const auto& [entity, matrix] : description.transforms) {
        Quorvel::QvTransformComponent& record = sample.transforms[entity];
        record.matrix = matrix;
        record.previousMatrix = Matrix4d::scaling({2, 2, 2});
    }
    if constexpr (std::is_same_v<typename Buffer::SampleType, QvAnimationSample>) {
        for (const auto& [entity, drive] : description.drives) {
            QvDriveComponent& record = sample.drives[entity];
            record.worldspace = drive.worldspace;
            record.target = drive.target;
        }
    }
    return sample;
}

// Replaces the buffer's frames with these samples, the current index at `current`.
template <class Buffer> void fill(QvEntity solver, const std::vector<Sample>& samples, std::uint64_t current = 0) {
    Buffer& frames = buffer<Buffer>(solver);
    frames.reset(0, nullptr, QvSampleState::kInitialised);
    typename Buffer::PayloadRef previous;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        previous = Quorvel::Packing::pack(recorded<Buffer>(samples[i]), previous);
        frames.assign(i, previous, samples[i].written ? QvSampleState::kActive : QvSampleState::kInitialised);
    }
    frames.currentIndex = current;
}

inline Sample transforms(std::initializer_list<std::pair<const QvEntity, Matrix4d>> entries, bool written = true) {
    Sample sample;
    sample.written = written;
    sample.transforms = entries;
    return sample;
}

class BufferWorld : public World {
protected:
    // A solver as scene creation makes it (time record, settings, rest matrix, empty buffers), at the scene scale.
    static QvEntity solver(const std::string& name, float sceneScale = 1.0f) {
        const QvEntity entity = make(kSolver, name);
        QvRegistry.get<QvSolverComponent>(entity).sceneScale = sceneScale;
        return entity;
    }

    // A marker as scene creation makes it (identity scale, origin and rest records, a shape), member of the solver
    // when one is given.
    static QvEntity shaped(const std::string& name, QvEntity scene = QvNull) {
        const QvEntity entity = make(kMarker, name);
        if (scene != QvNull)
            Quorvel::Scene::assign(entity, scene);
        return entity;
    }
};

} // namespace SceneTest
