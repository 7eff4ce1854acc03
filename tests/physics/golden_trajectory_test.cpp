// The example character's trajectory, limp and driven, landing on the floor: 200 frames at 60 fps with 4 substeps,
// every body's pose and velocity hashed every 20 frames and held to the committed hashes (qvtest/golden.h).
#include "../../examples/example_character.h"

#include "qvtest/core.h"
#include "qvtest/golden.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

namespace {

ExampleCharacter::ExampleHost host;
QV_TEST_START_CORE(&host);

constexpr int kFrames = 200;
constexpr int kEvery = 20;

// Gives one hash per sampled frame, keyed by frame number. Each call builds its own solver and
// markers and destroys them before returning, so the limp and driven runs share none of these
// entities.
std::map<int, std::uint64_t> playCharacter(bool driven) {
    Quorvel::Host::Interface& core = *QvGetHostInterface();
    core.setPlaybackRate(60);
    core.setPlaybackRange(0, kFrames, 0, kFrames);
    const QvEntity solver = QvSceneCreate(kSolver, driven ? "driven" : "limp", QvNull);
    core.setBoolean(solver, "floorEnabled", true, false);
    core.setInteger(solver, "substeps", 4, false);
    core.setInteger(solver, "positionIterations", 8, false);
    QvSetCurrentScene(solver);
    const std::vector<QvEntity> markers = ExampleCharacter::buildCharacter(core, solver, driven);
    std::map<int, std::uint64_t> hashes;
    // The end is inclusive, so 201 frames are computed in ascending order, including those that
    // are not hashed.
    for (int frame = 0; frame <= kFrames; ++frame) {
        core.setAbsoluteFrame(frame);
        EXPECT_EQ(QvCompute(solver, "startState"), kSuccess) << "frame " << frame;
        QvMainNextFrame();
        // Frame 0 passes too: the map ends with 11 entries, at 0, 20, 40 and so on up to 200.
        if (frame % kEvery != 0)
            continue;
        const auto sample = QvCurrentSimulationSample(solver);
        QvTest::TrajectoryHash hash;
        // Walks the markers in the order they were built, so the order of hashing does not depend
        // on how the sample stores its transforms.
        for (const QvEntity marker : markers) {
            const auto found = sample->transforms.find(marker);
            // EXPECT does not stop the function, so the check below is still needed to avoid
            // dereferencing the end iterator.
            EXPECT_NE(found, sample->transforms.end()) << QvSceneGetName(marker) << " at frame " << frame;
            if (found != sample->transforms.end())
                hash.add(found->second);
        }
        hashes[frame] = hash.value();
    }
    for (const QvEntity marker : markers)
        QvSceneDestroy(marker);
    QvSceneDestroy(solver);
    return hashes;
}

} // namespace

TEST(GoldenTrajectory, TheLimpExampleCharacter) {
    QvTest::expectGolden("character_limp", playCharacter(false));
}

TEST(GoldenTrajectory, TheDrivenExampleCharacter) {
    QvTest::expectGolden("character_driven", playCharacter(true));
}
