// Rewinds with bodies touching, played as a host plays them: 200 frames at 60 fps, back to frame 50 and on again to
// 200. Every frame of the second run repeats the first bit for bit, every pose and velocity: the limp example
// character lying on the floor with its bodies touching one another, and a stack of five boxes.
#include "../../examples/example_character.h"

#include "qvtest/core.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

ExampleCharacter::ExampleHost host;
QV_TEST_START_CORE(&host);

using Quorvel::Math::Matrix4;
using Quorvel::Math::Vector3;

constexpr int kFrames = 200;
constexpr int kRewoundTo = 50;

struct Scene {
    const char* name;
    // Makes the scene's markers, members of the solver.
    std::function<std::vector<QvEntity>(Quorvel::Host::Interface&, QvEntity)> build;
};

// The example character, limp, its bodies touching one another (no collision group keeps them apart).
std::vector<QvEntity> limpCharacter(Quorvel::Host::Interface& core, QvEntity solver) {
    std::vector<QvEntity> markers = ExampleCharacter::buildCharacter(core, solver, false);
    for (const QvEntity marker : markers)
        core.setInteger(marker, "collisionGroup", 0, false);
    return markers;
}

// Five 20 cm boxes beside where the character stands, each a little aside from the one below and turned a little,
// dropped onto one another.
std::vector<QvEntity> boxStack(Quorvel::Host::Interface& core, QvEntity solver) {
    std::vector<QvEntity> boxes;
    for (int i = 0; i < 5; ++i) {
        const QvEntity box = QvSceneCreate(kMarker, ("box" + std::to_string(i)).c_str(), QvNull);
        QvSceneAssign(box, solver);
        const Matrix4<double> pose =
            Matrix4<double>::translation(Vector3<double>(80.0 + 1.5 * i, 11.0 + 21.0 * i, -1.0 * i)) *
            Matrix4<double>::rotation(Quorvel::Math::Rad<double>(0.05 * i), Vector3<double>(0, 1, 0));
        core.setMatrix(box, "inputMatrix", pose, false);
        core.setMatrix(box, "restMatrix", pose, false);
        core.setField(box, "shapeType", "Box", false);
        core.setLinear3(box, "shapeExtents", Vector3<double>(20, 20, 20), false);
        core.setField(box, "inputType", "Simulated", false);
        boxes.push_back(box);
    }
    return boxes;
}

struct Recorded {
    Matrix4<double> matrix;
    Vector3<double> linear;
    Vector3<double> angular;
};

std::vector<Recorded> recordedAt(QvEntity solver, const std::vector<QvEntity>& markers) {
    const auto sample = QvCurrentSimulationSample(solver);
    std::vector<Recorded> records;
    for (const QvEntity marker : markers) {
        const auto& record = sample->transforms.at(marker);
        records.push_back({record.matrix, record.linearVelocity, record.angularVelocity});
    }
    return records;
}

void computeAt(QvEntity solver, int frame) {
    QvGetHostInterface()->setAbsoluteFrame(frame);
    ASSERT_EQ(QvCompute(solver, "startState"), kSuccess) << "frame " << frame;
}

} // namespace

TEST(Rewind, SimulatingOnFromARewoundFrameRepeatsTheFirstRunBitForBit) {
    const auto both = [](Quorvel::Host::Interface& core, QvEntity solver) {
        std::vector<QvEntity> markers = limpCharacter(core, solver);
        for (const QvEntity box : boxStack(core, solver))
            markers.push_back(box);
        return markers;
    };
    const Scene scenes[] = {
        {"limp character", limpCharacter}, {"stack of five boxes", boxStack}, {"both, side by side", both}};
    for (const Scene& scene : scenes) {
        Quorvel::Host::Interface& core = *QvGetHostInterface();
        core.setPlaybackRate(60);
        core.setPlaybackRange(0, kFrames, 0, kFrames);
        const QvEntity solver = QvSceneCreate(kSolver, "rewound", QvNull);
        core.setBoolean(solver, "floorEnabled", true, false);
        core.setInteger(solver, "substeps", 4, false);
        QvSetCurrentScene(solver);
        const std::vector<QvEntity> markers = scene.build(core, solver);

        std::vector<std::vector<Recorded>> first;
        for (int frame = 0; frame <= kFrames; ++frame) {
            computeAt(solver, frame);
            first.push_back(recordedAt(solver, markers));
        }
        computeAt(solver, kRewoundTo);
        int differing = -1;
        for (int frame = kRewoundTo + 1; frame <= kFrames && differing < 0; ++frame) {
            computeAt(solver, frame);
            const std::vector<Recorded> again = recordedAt(solver, markers);
            for (std::size_t i = 0; i < markers.size() && differing < 0; ++i)
                if (std::memcmp(&again[i].matrix, &first[std::size_t(frame)][i].matrix, sizeof(Matrix4<double>)) != 0 ||
                    std::memcmp(&again[i].linear, &first[std::size_t(frame)][i].linear, sizeof(Vector3<double>)) != 0 ||
                    std::memcmp(&again[i].angular, &first[std::size_t(frame)][i].angular, sizeof(Vector3<double>)) != 0)
                    differing = frame;
        }
        EXPECT_EQ(differing, -1) << scene.name << ": the second run leaves the first at this frame";

        for (const QvEntity marker : markers)
            QvSceneDestroy(marker);
        QvSceneDestroy(solver);
    }
}
