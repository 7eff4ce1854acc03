// The solver's template: every one of its own properties, in the file's order and no other, on every solver.
#include "foundation/registry/globals.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Creates a solver and compares the names in its property block with a written list, so adding,
// dropping, renaming or moving a property in the template fails here until the list is changed
// too.
QV_TEST_START_CORE();

using namespace Quorvel;

// Names and their order are compared; types and default values are not.
TEST(SolverTemplate, ASolverCarriesItsHundredAndTenPropertiesInOrderAfterTheBaseOnes) {
    const std::vector<std::string> own{
        "inputStart", "activeTrack", "activeClip", "airDensity", "angularConstraintDamping",
        "angularConstraintStiffness", "angularDriveDamping", "angularDriveStiffness", "angularLimitDamping",
        "angularLimitStiffness", "blend", "projectOnBlend", "enableStabilisation", "enableEnhancedFriction",
        "enableGPU", "enableCCD", "numThreads", "bounceThresholdVelocity", "cache", "forceMode",
        "collisionDetectionType", "opacity", "displayType", "drawBuffer", "drawComs", "drawConstraints",
        "drawContacts", "drawDepth", "drawDestinations", "drawDrives", "showSimulation", "drawGhosts",
        "drawGhostsDisplayType", "drawGhostsFuture", "drawGhostsFutureColor", "drawGhostsIncrement",
        "drawGhostsPast", "drawGhostsPastColor", "drawHierarchy", "drawInertia", "drawPopulations",
        "populationParallel", "populationCount", "populationElites", "populationIterations", "populationHorizon",
        "populationOffset", "drawFields", "drawFieldIterations", "drawFieldScale", "drawLimitScale", "drawLimits",
        "drawLineWidth", "drawMode", "drawShapes", "drawTrajectories", "drawVelocities", "drawVelocityScale",
        "drivePerSubstep", "fluidDensity", "fluidViscosity", "fluidSurfaceEnabled", "fluidSurfaceHeight",
        "fluidSurfaceDamping", "fluidSurfaceColor", "fluidSurfaceTint", "forcePerSubstep", "frameskipMethod",
        "gravity", "inputMatrix", "contactStiffness", "contactDamping", "planted", "solid", "solidSelf",
        "floorEnabled", "floorHeight", "floorStiffness", "floorDamping", "linearConstraintDamping",
        "linearConstraintStiffness", "linearDriveDamping", "linearDriveStiffness", "linearLimitDamping",
        "linearLimitStiffness", "lod", "maxAngularDriveForce", "maxLinearDriveForce", "origin", "positionIterations",
        "sceneScale", "simulateEvery", "globalStiffness", "globalDamping", "sourceTransform", "solverEnabled",
        "solverRun", "solverType", "spaceMultiplier", "startTime", "startTimeCustom", "currentTime", "currentIndex",
        "substeps", "mode", "timeMethod", "timeMultiplier", "velocityIterations", "wind", "outputMatrices"};
    // Checks the list itself before the solver. Adjacent string literals join, so a forgotten
    // comma would turn two names into one and give 109.
    ASSERT_EQ(own.size(), 110u);
    const QvEntity solver = Scene::create(kSolver, "solver");
    const auto& properties = QvRegistry.get<QvPropertyBlock>(solver).properties();
    // The base template's five come first: "quorvelId", "version", "enabled", "export" and "startState".
    ASSERT_EQ(properties.size(), own.size() + 5);
    // Copied out as plain strings, so a mismatch prints both lists in full.
    std::vector<std::string> names;
    // Skips the base template's five, so properties[5] is compared with "inputStart". If the base
    // template grows or shrinks, this offset and the size check above must change together.
    for (std::size_t i = 5; i < properties.size(); ++i)
        names.push_back(properties[i]->name);
    // Vector equality goes element by element, so two swapped names fail although the sizes agree.
    EXPECT_EQ(names, own);
    // There is no fixture here, so the test clears the scene itself.
    Scene::clear();
}

} // namespace
