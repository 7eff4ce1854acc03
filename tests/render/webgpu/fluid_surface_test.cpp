// The scene's fluid surface in render space: the plane through the rest matrix's surface point, its normal turned
// by the inverse transpose, from the first solver (from the last made) whose surface and fluid are on.
#include "render/webgpu/fluid_surface.h"

#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "scene/components/base.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

class FluidSurfaceTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (QvEntity solver : solvers)
            QvGlobals->destroy(solver);
    }

    QvEntity solver(const Math::Matrix4d& rest, float height, float density, bool enabled = true) {
        const QvEntity made = QvGlobals->create();
        auto& settings = QvGlobals->emplace<QvSolverComponent>(made);
        settings.fluidSurfaceEnabled = true;
        settings.fluidDensity = density;
        settings.fluidSurfaceHeight = height;
        QvGlobals->emplace<QvSolverDrawableComponent>(made).fluidSurfaceColor = {0.1f, 0.45f, 0.9f, 1.5f};
        QvGlobals->emplace<QvRestComponent>(made).matrix = rest;
        QvGlobals->emplace<QvEnabledComponent>(made).value = enabled;
        QvGlobals->emplace<QvUIEnabledComponent>(made);
        solvers.push_back(made);
        return made;
    }

    std::vector<QvEntity> solvers;
};

TEST_F(FluidSurfaceTest, NoSolverWithASurfaceAndFluidGivesNone) {
    EXPECT_FALSE(Renderer3D::getFluidSurface().present);
    solver({}, 1.0f, 0.0f);
    solver({}, 1.0f, 1.0f, false);
    const Renderer3D::FluidSurface none = Renderer3D::getFluidSurface();
    EXPECT_FALSE(none.present);
    EXPECT_EQ(none.offset, 0.0f);
}

TEST_F(FluidSurfaceTest, ThePlaneFollowsTheRestMatrixWithItsNormalByTheInverseTranspose) {
    // Stretched three times along the up axis and lifted by 2: the surface at height 1 lies at y = 5, still
    // facing up.
    const QvEntity stretched =
        solver(Math::Matrix4d::translation({0, 2, 0}) * Math::Matrix4d::scaling({1, 3, 1}), 1.0f, 1.0f);
    const Renderer3D::FluidSurface surface = Renderer3D::getFluidSurface();
    ASSERT_TRUE(surface.present);
    EXPECT_NEAR(surface.normal[0], 0.0f, 1e-6f);
    EXPECT_NEAR(surface.normal[1], 1.0f, 1e-6f);
    EXPECT_NEAR(surface.offset, 5.0f, 1e-5f);
    EXPECT_EQ(surface.tint, 1.0f) << "clamped to 0..1";
    EXPECT_EQ(surface.colour[1], 0.45f);

    // Sheared: the normal is the plane's, not the turned axis.
    QvGlobals->destroy(stretched);
    solvers.erase(solvers.begin());
    Math::Matrix4d shear;
    shear[1][0] = 1.0;
    solver(shear, 1.0f, 1.0f);
    const Renderer3D::FluidSurface tilted = Renderer3D::getFluidSurface();
    ASSERT_TRUE(tilted.present);
    EXPECT_NEAR(tilted.normal[0], 0.0f, 1e-6f) << "the surface stays the plane y = 1";
    EXPECT_NEAR(tilted.normal[1], 1.0f, 1e-6f);
    EXPECT_NEAR(tilted.offset, 1.0f, 1e-5f);
}

} // namespace
