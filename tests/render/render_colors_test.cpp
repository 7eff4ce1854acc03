// The colour rules where the live physics decides: a masked body draws dark grey and, with the option drawFreeze, a
// frozen one leans to blue; an entity without a live body is neither, though one the gravity simulation masks draws
// dark grey too. The bodies are made straight from their records in a world of their own, which is not the current
// scene.
#include "foundation/registry/globals.h"
#include "physics/fn/physics_fn.h"
#include "physics/fn/physics_link_fn.h"
#include "physics/gravity/gravity_fn.h"
#include "records/drawable.h"
#include "records/viewport.h"
#include "render/renderer_fn.h"
#include "scene/components/script_flags.h"
#include "scene/creation.h"
#include "scene/host/option_cache.h"

#include "qvtest/core.h"
#include "qvtest/physics_scene.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

TEST(LiveBodyColors, MaskedBodiesAreDarkGreyAndFrozenOnesLeanToBlue) {
    QvTest::BareSolver scene;
    const QvEntity marker = scene.marker(Math::Matrix4d{}, QvTest::boxShape(2, 2, 2));
    const QvEntity loose = scene.marker(Math::Matrix4d::translation({10.0, 0.0, 0.0}), QvTest::boxShape(2, 2, 2));
    const QvColor red{1.0f, 0.0f, 0.0f, 1.0f};
    for (const QvEntity e : {marker, loose})
        QvRegistry.emplace_or_replace<QvColorComponent>(e).value = red;
    const QvEntity viewport = Scene::create(kViewport, "colourViewport", QvNull);
    const QvRendererFn renderer{viewport};
    auto& options = QvGlobals->ctx().get<QvOptionCache>();

    // Before the world is built there is no live body to be masked or frozen; the gravity simulation's mask needs
    // none.
    QvRegistry.emplace<QvMaskedComponent>(loose);
    EXPECT_EQ(renderer.computeColor(loose, scene.solver).color, red);
    QvGravityFn::setMasked({loose});
    EXPECT_EQ(renderer.computeColor(loose, scene.solver).color, (QvColor{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(renderer.computeColor(loose, scene.solver).secondaryColor, red) << "the outline stays its own";
    QvGravityFn::setMasked({});
    EXPECT_EQ(renderer.computeColor(loose, scene.solver).color, red);

    scene.rebuild();
    ASSERT_TRUE(QvPhysicsFn{scene.solver}.getLink(marker).isValid());
    EXPECT_EQ(renderer.computeColor(marker, scene.solver).color, red);
    EXPECT_EQ(renderer.computeColor(loose, scene.solver).color, (QvColor{0.1f, 0.1f, 0.1f, 1.0f}));

    QvRegistry.emplace<QvFrozenComponent>(marker);
    EXPECT_EQ(renderer.computeColor(marker, scene.solver).color, red);
    options.drawFreeze = true;
    EXPECT_EQ(renderer.computeColor(marker, scene.solver).color, (QvColor{0.5f, 0.0f, 0.5f, 1.0f}));
    // The secondary colour stays the body's own.
    EXPECT_EQ(renderer.computeColor(marker, scene.solver).secondaryColor, red);
    options.drawFreeze = false;
}

} // namespace
