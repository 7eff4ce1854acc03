// The example character's layout with its bodies touching one another (no collision group keeps them apart), on the
// default compliant contacts, played as a host plays it at 60 fps with 4 substeps: limp, it comes to rest; driven,
// it stands still; leaned before the drop, it falls without gaining energy.
#include "../../examples/example_character.h"

#include "foundation/registry/globals.h"
#include "physics/bullet/physics_world.h"
#include "records/physics_handles.h"

#include "qvtest/body_energy.h"
#include "qvtest/core.h"

#include <quorvel/quorvel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Quorvel;

namespace {

ExampleCharacter::ExampleHost host;
QV_TEST_START_CORE(&host);

constexpr int kFps = 60;

struct Frame {
    // Of the fastest body, cm/s.
    double fastest{0.0};
    // Kinetic and potential energy of every body (joules; the floor at height 0).
    double energy{0.0};
};

Frame measure(const std::vector<QvEntity>& markers, double gravity) {
    Frame frame;
    for (const QvEntity marker : markers) {
        const btRigidBody& body = QvTest::bodyOf(marker);
        frame.energy += QvTest::energyOf(body, btVector3(0, btScalar(-gravity), 0));
        frame.fastest = std::max(frame.fastest, double(body.getLinearVelocity().length()) * 100.0);
    }
    return frame;
}

// Frames 0 to the last of the character built at the origin, turned by lean degrees about the axis through the floor
// under its feet before it drops.
std::vector<Frame> play(bool driven, double lean, const Math::Vector3<double>& axis, int frames) {
    Host::Interface& core = *QvGetHostInterface();
    core.setPlaybackRate(kFps);
    core.setPlaybackRange(0, frames, 0, frames);
    const QvEntity solver = QvSceneCreate(kSolver, driven ? "driven" : "limp", QvNull);
    core.setBoolean(solver, "floorEnabled", true, false);
    core.setInteger(solver, "substeps", 4, false);
    QvSetCurrentScene(solver);
    const std::vector<QvEntity> markers = ExampleCharacter::buildCharacter(core, solver, driven);
    const Math::Matrix4<double> turn =
        Math::Matrix4<double>::rotation(Math::Rad<double>(lean * ExampleCharacter::kDegrees), axis);
    for (const QvEntity marker : markers) {
        core.setInteger(marker, "collisionGroup", 0, false);
        const Math::Matrix4<double> pose = turn * core.getMatrix(marker, "restMatrix");
        core.setMatrix(marker, "inputMatrix", pose, false);
        core.setMatrix(marker, "restMatrix", pose, false);
    }
    std::vector<Frame> played;
    for (int frame = 0; frame <= frames; ++frame) {
        core.setAbsoluteFrame(frame);
        EXPECT_EQ(QvCompute(solver, "startState"), kSuccess) << "frame " << frame;
        QvMainNextFrame();
        played.push_back(measure(markers, 9.82));
    }
    for (const QvEntity marker : markers)
        QvSceneDestroy(marker);
    QvSceneDestroy(solver);
    return played;
}

// The fastest any body moves from the frame on, and the frame it does.
std::pair<double, int> fastestFrom(const std::vector<Frame>& played, int from) {
    std::pair<double, int> most{0.0, from};
    for (int frame = from; frame < int(played.size()); ++frame)
        if (played[std::size_t(frame)].fastest > most.first)
            most = {played[std::size_t(frame)].fastest, frame};
    return most;
}

} // namespace

TEST(CharacterSelfContact, LimpItComesToRest) {
    const std::vector<Frame> played = play(false, 0.0, {1, 0, 0}, 10 * kFps);
    const auto [fastest, at] = fastestFrom(played, 6 * kFps);
    EXPECT_LT(fastest, 1.0) << "cm/s at frame " << at;
}

TEST(CharacterSelfContact, DrivenItStandsStill) {
    const std::vector<Frame> played = play(true, 0.0, {1, 0, 0}, 10 * kFps);
    const auto [fastest, at] = fastestFrom(played, 2 * kFps);
    EXPECT_LT(fastest, 1.0) << "cm/s at frame " << at;
}

// Leaned by as little as a degree, the limp character once gained energy on its own contacts until bodies flew off
// at 40 to 80 m/s.
TEST(CharacterSelfContact, LeanedBeforeTheDropItFallsWithoutGainingEnergy) {
    struct Lean {
        double degrees;
        const char* way;
        Math::Vector3<double> axis;
    };
    const Lean leans[] = {{1, "forwards", {1, 0, 0}}, {3, "forwards", {1, 0, 0}}, {10, "forwards", {1, 0, 0}},
                          {1, "sideways", {0, 0, 1}}, {3, "sideways", {0, 0, 1}}, {10, "sideways", {0, 0, 1}}};
    for (const Lean& lean : leans) {
        const std::vector<Frame> played = play(false, lean.degrees, lean.axis, 6 * kFps);
        const auto [fastest, at] = fastestFrom(played, 3 * kFps);
        EXPECT_LT(fastest, 100.0) << lean.degrees << " degrees " << lean.way << ": cm/s at frame " << at;
        const double start = played.front().energy;
        double most = start;
        int mostAt = 0;
        for (int frame = 1; frame < int(played.size()); ++frame)
            if (played[std::size_t(frame)].energy > most)
                most = played[std::size_t(frame)].energy, mostAt = frame;
        // Single precision keeps a body's height to a micrometre.
        EXPECT_LE(most - start, 1e-6 * start) << lean.degrees << " degrees " << lean.way << ": at frame " << mostAt;
    }
}
