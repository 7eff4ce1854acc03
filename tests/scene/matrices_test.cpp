// Matrix reads from components and sample buffers, the final matrix with its failure statuses, and the scale
// conversions, against hand-computed values.
#include "scene/matrices.h"

#include "buffer_world.h"
#include "scene/connections.h"
#include "scene/current_scene.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/modes.h"
#include "scene/scale_conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Quorvel;
using namespace SceneTest;

namespace {

class Matrices : public BufferWorld {};

// A component read that can't be answered gives the identity with kFailure, whether the entity
// lacks the record (bare) or is null.
TEST_F(Matrices, ComponentMatricesAndTheirFailures) {
    const QvEntity marker = shaped("marker");
    QvRegistry.get<QvScaleComponent>(marker).matrix = Matrix4d::scaling({2, 3, 4});
    QvRegistry.get<QvOriginComponent>(marker).matrix = translation(1, 2, 3);
    const QvEntity bare = make(kCharacter, "bare");

    // Starts at a value none of the reads below is expected to give, so a status that is never
    // written fails the check.
    QvStatus status = kIgnored;
    EXPECT_TRUE(near(Scene::scaleMatrix(marker, &status), Matrix4d::scaling({2, 3, 4})));
    EXPECT_EQ(status, kSuccess);
    EXPECT_TRUE(near(Scene::originMatrix(marker, &status), translation(1, 2, 3)));
    EXPECT_EQ(status, kSuccess);
    EXPECT_TRUE(near(Scene::scaleMatrix(bare, &status), Matrix4d{}));
    EXPECT_EQ(status, kFailure);
    EXPECT_TRUE(near(Scene::originMatrix(QvNull, &status), Matrix4d{}));
    EXPECT_EQ(status, kFailure);
    EXPECT_TRUE(near(Scene::scaleMatrix(bare), Matrix4d{}));
    EXPECT_TRUE(near(Scene::pivot(bare), Vector3d{}));
}

// A solver's own rest comes from its QvRestComponent, while a member's rest is frame 0 of the
// scene's animation buffer. The buffer starts empty, so the first read of the marker fails and is
// repeated after the fill.
TEST_F(Matrices, RestMatricesComeFromTheRecordOrTheFirstAnimationFrame) {
    const QvEntity scene = solver("scene");
    QvRegistry.get<QvRestComponent>(scene).matrix = translation(0, 5, 0);
    const QvEntity marker = shaped("marker", scene);
    const QvEntity other = shaped("other", scene);
    QvStatus status = kIgnored;

    EXPECT_TRUE(near(Scene::restMatrix(scene, scene, &status), translation(0, 5, 0)));
    EXPECT_EQ(status, kSuccess);

    clearLog();
    EXPECT_TRUE(near(Scene::restMatrix(marker, scene, &status), Matrix4d{}));
    EXPECT_EQ(status, kFailure);
    EXPECT_TRUE(logged("[warning] Buffer was empty"));

    // Two samples with 1 as the last argument: animationMatrix reads the second one (x = 2), while
    // restMatrix keeps to the first (x = 1).
    fill<QvAnimationBufferComponent>(
        scene, {transforms({{marker, translation(1, 0, 0)}}), transforms({{marker, translation(2, 0, 0)}})}, 1);
    EXPECT_TRUE(near(Scene::restMatrix(marker, scene, &status), translation(1, 0, 0)));
    EXPECT_EQ(status, kSuccess);
    EXPECT_TRUE(near(Scene::animationMatrix(marker, scene, &status), translation(2, 0, 0)));
    EXPECT_EQ(status, kSuccess);

    clearLog();
    // other is in the scene but in neither sample, so this is a missing entry in a filled buffer,
    // which has its own message, unlike the empty buffer above.
    EXPECT_TRUE(near(Scene::restMatrix(other, scene, &status), Matrix4d{}));
    EXPECT_EQ(status, kFailure);
    EXPECT_TRUE(logged("[warning] Entity " + textOf(other) + " did not exist in buffer @ 0"));
    // One warning per read; the sample's members are listed for debugging only.
    EXPECT_EQ(lines.str().find("[warning]"), lines.str().rfind("[warning]")) << lines.str();
    EXPECT_TRUE(logged("[debug] These entities existed @ 0:"));
    EXPECT_TRUE(logged("[debug]  - " + textOf(marker)));
}

TEST_F(Matrices, ADestroyedEntityHasNoMatrixInAnyBufferAndIsToldSo) {
    const QvEntity scene = solver("scene");
    const QvEntity marker = shaped("marker", scene);
    const std::vector<Sample> frames = {transforms({{marker, translation(1, 0, 0)}})};
    fill<QvAnimationBufferComponent>(scene, frames);
    fill<QvSimulationBufferComponent>(scene, frames);
    fill<QvOutputBufferComponent>(scene, frames);
    const std::string text = std::to_string(static_cast<std::uint32_t>(marker));
    Scene::destroyNow(marker);
    using Read = Matrix4d (*)(QvEntity, QvEntity, QvStatus*);
    const Read reads[] = {&Scene::animationMatrix, &Scene::simulationMatrix, &Scene::outputMatrix, &Scene::restMatrix};
    for (const Read read : reads) {
        clearLog();
        QvStatus status = kSuccess;
        EXPECT_TRUE(near(read(marker, scene, &status), Matrix4d{}));
        EXPECT_EQ(status, kInvalid);
        EXPECT_TRUE(logged("[error] Entity " + text + " is not alive, so it has no matrix")) << lines.str();
        // The entity is checked before its buffer: a line about a buffer would blame the samples
        // for what is the entity's state.
        EXPECT_FALSE(logged("Buffer")) << lines.str();
    }
}

// The matrix is returned by value. Were it a reference into a sample, the refill and the reset to
// no frames would change it or leave it dangling.
TEST_F(Matrices, AMatrixReadIsACopyThatOutlivesTheBuffer) {
    const QvEntity scene = solver("scene");
    const QvEntity marker = shaped("marker", scene);
    fill<QvAnimationBufferComponent>(scene, {transforms({{marker, translation(1, 2, 3)}})});

    const Matrix4d read = Scene::restMatrix(marker, scene);
    fill<QvAnimationBufferComponent>(scene, {transforms({{marker, translation(7, 7, 7)}})});
    buffer<QvAnimationBufferComponent>(scene).reset(0, nullptr, QvSampleState::kInitialised);

    EXPECT_TRUE(near(read, translation(1, 2, 3)));
}

// The rest here is a move of 1 along z and a turn of 90 degrees about z. Pivot and shape offset
// are given in the marker's own axes, so the turn sends their x parts along the world's y.
TEST_F(Matrices, ScaledAndShapeMatrices) {
    const QvEntity scene = solver("scene");
    const QvEntity marker = shaped("marker", scene);
    QvRegistry.get<QvScaleComponent>(marker).matrix = Matrix4d::scaling({2, 2, 2});
    QvRegistry.emplace_or_replace<QvPivotComponent>(marker, Vector3d{1, 0, 0});
    auto& shape = QvRegistry.get<QvGeometryDescriptionComponent>(marker);
    shape.offset = {1, 0, 0};
    shape.rotation = QvEulerRotation{0, 0, radians(90)};
    fill<QvAnimationBufferComponent>(scene, {transforms({{marker, translation(0, 0, 1) * rotationZ(90)}})});
    QvStatus status = kIgnored;

    // rest x scale keeps the rotation and doubles the axes; the pivot moves 2 along the rotated x axis, which is +y.
    EXPECT_TRUE(near(Scene::scaledRestMatrix(marker, scene, &status),
                     translation(0, 2, 1) * rotationZ(90) * Matrix4d::scaling({2, 2, 2})));
    EXPECT_EQ(status, kSuccess);
    // The offset moves 1 along the rest's rotated x axis (+y); the shape rotation adds to the rest's.
    EXPECT_TRUE(near(Scene::shapeMatrix(marker, scene, &status), translation(0, 1, 1) * rotationZ(180)));
    EXPECT_EQ(status, kSuccess);

    // Made with make and not with shaped, and absent from the sample, so both reads fall back to
    // the identity with kFailure.
    const QvEntity shapeless = make(kMarker, "shapeless");
    EXPECT_TRUE(near(Scene::shapeMatrix(shapeless, scene, &status), Matrix4d{}));
    EXPECT_EQ(status, kFailure);
    EXPECT_TRUE(near(Scene::scaledRestMatrix(shapeless, scene, &status), Matrix4d{}));
    EXPECT_EQ(status, kFailure);
}

// Sample i moves the marker to x = i, and the index and the frame are set apart at 1 and 2, so the
// x that comes back tells which counter was used.
TEST_F(Matrices, OutputAndSimulationReadTheCurrentIndexInAnimateModeAndTheCurrentFrameOtherwise) {
    const QvEntity scene = solver("scene");
    const QvEntity marker = shaped("marker", scene);
    const std::vector<Sample> samples{transforms({{marker, translation(0, 0, 0)}}),
                                      transforms({{marker, translation(1, 0, 0)}}),
                                      transforms({{marker, translation(2, 0, 0)}})};
    Scene::setCurrentScene(scene);
    // Kept to be put back at the end, since the loop leaves the last case's mode behind.
    const QvMode mode = Scene::getMode();

    const struct {
        QvMode mode;
        double x;
    } cases[] = {{kAnimateMode, 1}, {kBuildMode, 2}, {kPlaybackMode, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A mode change evaluates the solver, which computes its own time and buffers; the reads are checked on
        // the hand-filled ones.
        Scene::setMode(c.mode);
        auto& time = QvRegistry.get<QvTimeComponent>(scene);
        time.currentIndex = 1;
        time.currentFrame = 2;
        fill<QvOutputBufferComponent>(scene, samples);
        fill<QvSimulationBufferComponent>(scene, samples);
        EXPECT_TRUE(near(Scene::outputMatrix(marker, scene), translation(c.x, 0, 0)));
        EXPECT_TRUE(near(Scene::simulationMatrix(marker), translation(c.x, 0, 0)));
    }
    Scene::setMode(mode);
}

// Each step supplies what the one before lacked: a living entity, a scene, a rest sample, an
// output buffer, a written sample, an entry for the marker. The result goes from the identity, to
// the bare rest, to the output with the scale.
TEST_F(Matrices, FinalMatrixStatuses) {
    const QvEntity scene = solver("scene");
    const QvEntity marker = shaped("marker", scene);
    QvRegistry.get<QvScaleComponent>(marker).matrix = Matrix4d::scaling({2, 2, 2});
    const QvEntity sceneless = shaped("sceneless");
    const QvEntity dead = shaped("dead");
    Scene::destroyNow(dead);
    const Matrix4d rest = translation(0, 1, 0);
    const Matrix4d output = translation(5, 0, 0);
    QvStatus status = kIgnored;

    EXPECT_TRUE(near(Scene::finalMatrix(dead, &status), Matrix4d{}));
    EXPECT_EQ(status, kInvalid);
    EXPECT_TRUE(logged("[warning] finalMatrix failed, because entity QvNull was invalid"));
    EXPECT_TRUE(near(Scene::finalMatrix(sceneless, &status), Matrix4d{}));
    EXPECT_EQ(status, kSceneError);
    EXPECT_TRUE(logged("[warning] finalMatrix failed, because entity " + textOf(sceneless) + " had no scene"));
    EXPECT_TRUE(near(Scene::finalMatrix(marker, &status), Matrix4d{}));
    EXPECT_EQ(status, kFailure);
    EXPECT_TRUE(
        logged("[warning] finalMatrix failed, because the rest matrix of entity " + textOf(marker) + " has failed"));

    fill<QvAnimationBufferComponent>(scene, {transforms({{marker, rest}})});
    // Until the output is complete the result falls back to the rest, without the marker's scale
    // of 2, and kUninitialised tells the caller that it isn't an output matrix.
    EXPECT_TRUE(near(Scene::finalMatrix(marker, &status), rest));
    EXPECT_EQ(status, kUninitialised);
    EXPECT_TRUE(logged("[warning] Buffer had 0 samples, this is a bug"));

    // false marks the sample as not yet written. It does hold a matrix for the marker, which must
    // not be used.
    fill<QvOutputBufferComponent>(scene, {transforms({{marker, output}}, false)});
    EXPECT_TRUE(near(Scene::finalMatrix(marker, &status), rest));
    EXPECT_EQ(status, kUninitialised);
    EXPECT_TRUE(logged("[warning] finalMatrix failed, because output sample has not yet been written to"));

    fill<QvOutputBufferComponent>(scene, {transforms({})});
    EXPECT_TRUE(near(Scene::finalMatrix(marker, &status), rest));
    EXPECT_EQ(status, kUninitialised);
    EXPECT_TRUE(logged("[warning] " + textOf(marker) + " did not exist, this is a bug"));

    fill<QvOutputBufferComponent>(scene, {transforms({{marker, output}})});
    // Output times scale: the translation stays 5 and the axes become 2 long, since the scale is
    // applied on the right.
    EXPECT_TRUE(near(Scene::finalMatrix(marker, &status), output * Matrix4d::scaling({2, 2, 2})));
    EXPECT_EQ(status, kSuccess);

    const QvEntity second = solver("second");
    Scene::assign(marker, second);
    clearLog();
    // A second scene only brings a warning; the answer still comes from the first scene, the one
    // whose buffers were filled.
    EXPECT_TRUE(near(Scene::finalMatrix(marker, &status), output * Matrix4d::scaling({2, 2, 2})));
    EXPECT_TRUE(logged("[warning] finalMatrix undefined, because entity " + textOf(marker) + " had more than 1 scene"));

    // A disabled entity is turned away before any buffer is read, so the good output sample
    // doesn't matter and the log has no buffer line.
    Scene::setEnabled(marker, false);
    clearLog();
    EXPECT_TRUE(near(Scene::finalMatrix(marker, &status), Matrix4d{}));
    EXPECT_EQ(status, kDisabled);
    EXPECT_TRUE(logged("[warning] finalMatrix failed, because entity " + textOf(marker) + " was disabled"));
    EXPECT_FALSE(logged("Buffer"));
}

// Converting to render scale divides by the scene scale and to physical scale multiplies by it: at
// 2, (2, 4, 6) becomes (1, 2, 3) and (4, 8, 12). In a matrix only the translation is converted,
// the rotation stays. An entity that isn't a solver counts as scale 1.
TEST_F(Matrices, ScaleConversionsBySceneScale) {
    const QvEntity doubled = solver("doubled", 2.0f);
    const QvEntity zero = solver("zero", 0.0f);
    const QvEntity marker = make(kMarker, "marker");
    const Vector3d v{2, 4, 6};
    const Matrix4d m = translation(2, 4, 6) * rotationZ(90);

    // At scale 0 nothing may be divided: the render vector is zero and the render matrix comes
    // back unchanged, while the physical matrix is the identity, its rotation gone too.
    const struct {
        const char* what;
        QvEntity entity;
        double scale;
        Vector3d render;
        Vector3d physical;
        Matrix4d renderMatrix;
        Matrix4d physicalMatrix;
    } cases[] = {
        {"doubled",
         doubled,
         2.0,
         {1, 2, 3},
         {4, 8, 12},
         translation(1, 2, 3) * rotationZ(90),
         translation(4, 8, 12) * rotationZ(90)},
        {"zero", zero, 0.0, {}, {}, m, Matrix4d{}},
        {"not a solver", marker, 1.0, v, v, m, m},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Scene::getSceneScale(c.entity), c.scale);
        EXPECT_TRUE(near(Scene::toRenderScale(v, c.entity), c.render));
        EXPECT_TRUE(near(Scene::toPhysicalScale(v, c.entity), c.physical));
        EXPECT_TRUE(near(Scene::toRenderScale(m, c.entity), c.renderMatrix));
        EXPECT_TRUE(near(Scene::toPhysicalScale(m, c.entity), c.physicalMatrix));
    }
}

TEST_F(Matrices, MappingToRenderAndPhysics) {
    const QvEntity scene = solver("scene");
    QvRegistry.get<QvRestComponent>(scene).matrix = translation(0, 1, 0);

    // The scene's rest is applied in front: its (0, 1, 0) and the argument's (1, 0, 0) add up to
    // (1, 1, 0).
    EXPECT_TRUE(near(Scene::mapToRender(translation(1, 0, 0), scene), translation(1, 1, 0)));
    EXPECT_TRUE(near(Scene::mapToPhysics(translation(1, 0, 0), scene), translation(1, 0, 0)));
    EXPECT_EQ(warnings.str(), "mapToPhysics not implemented");
}

} // namespace
