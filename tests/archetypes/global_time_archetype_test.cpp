// The global-time kind passes the application's time on: a solver connected to it reads the new time after the
// playback frame changes, and every other property answers kSuccess and stays as it is.
#include "foundation/registry/globals.h"
#include "scene/archetype_registry.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/host/host.h"
#include "scene/listing.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

namespace {

QV_TEST_START_CORE();

using namespace Quorvel;

TEST(GlobalTime, ThePlaybackTimeReachesTheEntityAndItsComputeAnswersSuccess) {
    const std::vector<QvEntity> clocks = Scene::ls(kGlobalTime, true);
    ASSERT_FALSE(clocks.empty());
    const QvEntity clock = clocks.front();
    Host::Interface& host = *Host::getInterface();
    host.setAbsoluteFrame(12);
    const double expected = 12.0 / host.getPlaybackRate();
    EXPECT_DOUBLE_EQ(host.getTime(clock, "currentTime"), expected);

    const QvArchetypeBase* kind = QvGlobals->ctx().get<QvArchetypeRegistry>().get(kGlobalTime);
    QvProperty* startState = QvRegistry.get<QvPropertyBlock>(clock).findProperty("startState");
    EXPECT_EQ(kind->compute(clock, startState, &host), kSuccess);
    EXPECT_EQ(dynamic_cast<QvIntegerProperty*>(startState)->value, -1);
    host.setAbsoluteFrame(0);
}

} // namespace
