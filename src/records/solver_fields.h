// The solver's fields: its settings, its solver-wide multipliers and its drawing settings, each with the attribute
// the solver's three host readers take it from and its rank in each reader (the passive and current readers run at
// every start state, the active one only when the start state is rebuilt, after the other two).
#pragma once

#include "records/field_table.h"
#include "records/solver.h"
#include "records/solver_drawable.h"

namespace Quorvel::Fields {

// Names the reader in each at(reader, rank) below. Ranks, not row order, fix the order of reading,
// and they count from 1 separately in each table and reader: in kSettings the current reader takes
// blend (1), substeps (2), then airDensity (3). A row without at(), such as lod, is taken by none
// of the three. A flag must rank before the rows that test it with onlyWhen: populationParallel is
// 26 and its dependants 27 to 31, since a later rank would have them test the flag's previous
// value. Likewise fluidSurfaceTint ranks just after fluidSurfaceColor, whose alpha it sets.
enum class SolverRead : std::size_t { kPassive, kCurrent, kActive };

// Each substep is a full step of the world, so a count beyond this is a frame that never ends; multipliers and
// scales beyond these make a world whose sizes or steps single precision cannot hold.
inline constexpr double kMostSubsteps = 256.0;
// Upper end of the timeMultiplier row, whose lower end is 0.01, so time can be slowed or sped up a
// hundredfold at most: 250 is read as 100, and 0 or a negative number as 0.01. The multiplier
// therefore never reaches zero or changes sign. The range sits in the row, so the current reader
// (rank 10) and the active reader (rank 5) apply the same one, and a rebuild that runs both cannot
// leave a different value from the current read alone.
inline constexpr double kMostTimeMultiplier = 100.0;
// In these tables this bounds spaceMultiplier, not the field called sceneScale, whose row has
// neither a range nor a rank. The row clamps to 0.01 and up, so 5000 is read as 1000 and 0 as
// 0.01, which keeps the multiplier positive. Only the active reader takes it (rank 4), so a
// changed value reaches the record when the start state is rebuilt and not at every start state.
inline constexpr double kMostSceneScale = 1000.0;
// Shared upper end for fluidDensity, fluidViscosity and fluidSurfaceDamping, each clamped from 0:
// a negative number is read as 0 and 2.0e9 as 1.0e9. Unlike the two multipliers above, zero is
// allowed here. Single precision holds 1.0e9 exactly, but its neighbouring values there are
// already 64 apart. airDensity does not use this limit, as its row asks only for a finite number.
// Raising the constant widens all three rows at once.
inline constexpr double kMostFluidGain = 1.0e9;

// A Texts table pairs stored numbers with the words written for them, and its last string is the
// word for every number not listed. Here only 0 has its own word, so the 1 that the
// frameskipMethod row sets is spelled "Ignore".
inline constexpr Texts kFrameskipTexts{{{{0, "Pause"}}}, "Ignore"};
// Entries are matched by their number, not by their place, which is why -1 can stand last; without
// its own entry it would be spelled "Unknown", as 6 is. A new solver type needs a pair here or the
// document loses its name. The document calls the field "type", while the readers take it from the
// attribute "solverType", so the two names must not be swapped in the row.
inline constexpr Texts kSolverTypeTexts{
    {{{0, "PGS"}, {1, "TGS"}, {2, "ODEQuickstep"}, {3, "ODEDantzig"}, {4, "Izabu"}, {5, "Jolt"}, {-1, "NoSimulation"}}},
    "Unknown"};
// Only 0 is told apart: 1 gives "PCM", and so would 2 or -1, so the number cannot be recovered
// from that word. A further type needs its own pair here, since the fallback would otherwise name
// it "PCM" without any sign of the difference.
inline constexpr Texts kCollisionDetectionTexts{{{{0, "SAT"}}}, "PCM"};
// The number 2 has no pair and is spelled "Dynamic" through the fallback, as is any other number
// besides 0 and 1. The cacheMethod row takes its value from the attribute "cache", at rank 1 in
// both the passive and the active reader, so it is the first setting each of them reads. The
// current reader does not take it.
inline constexpr Texts kCacheMethodTexts{{{{0, "Off"}, {1, "Static"}}}, "Dynamic"};

namespace SolverRows {

using S = QvSolverComponent;
using P = QvPropertyType;
using enum SolverRead;

// In the document's order, then the settings only the readers take.
inline constexpr std::tuple kSettings{
    field("gravity", &S::gravity).document(),
    field("frameskipMethod", &S::frameskipMethod).spelled(kFrameskipTexts).set(1).at(kActive, 18),
    field("airDensity", &S::airDensity).document().finite().at(kCurrent, 3).at(kActive, 3),
    field("fluidDensity", &S::fluidDensity).document().clamped(0.0, kMostFluidGain).at(kCurrent, 4),
    field("fluidViscosity", &S::fluidViscosity).document().clamped(0.0, kMostFluidGain).at(kCurrent, 5),
    field("wind", &S::wind).document().read(P::kLinear3, Take::kUnitScaled).at(kCurrent, 6),
    field("fluidSurfaceEnabled", &S::fluidSurfaceEnabled).document().boolean().at(kCurrent, 7),
    field("fluidSurfaceHeight", &S::fluidSurfaceHeight).document().length(P::kLinear).at(kCurrent, 8),
    field("fluidSurfaceDamping", &S::fluidSurfaceDamping).document().clamped(0.0, kMostFluidGain).at(kCurrent, 9),
    field("substeps", &S::substeps).document().count(kMostSubsteps).at(kCurrent, 2).at(kActive, 2),
    field("lod", &S::lod).document(),
    field("numThreads", &S::numThreads).document().read(P::kInteger, Take::kNonNegative).at(kActive, 15),
    field("enableCCD", &S::enableCCD).document().boolean().at(kActive, 10),
    field("timeMultiplier", &S::timeMultiplier)
        .document()
        .clamped(0.01, kMostTimeMultiplier)
        .at(kCurrent, 10)
        .at(kActive, 5),
    field("spaceMultiplier", &S::spaceMultiplier).document().clamped(0.01, kMostSceneScale).at(kActive, 4),
    field("sceneScale", &S::sceneScale).document(),
    field("positionIterations", &S::positionIterations).document().count().at(kActive, 6),
    field("velocityIterations", &S::velocityIterations).document().count().at(kActive, 7),
    field("type", &S::solverType)
        .spelled(kSolverTypeTexts)
        .from("solverType")
        .enumeration()
        .at(kCurrent, 15)
        .at(kActive, 9),
    field("collisionDetectionType", &S::collisionDetectionType)
        .spelled(kCollisionDetectionTexts)
        .enumeration()
        .at(kActive, 16),
    field("enableStabilisation", &S::enableStabilisation).document().boolean().at(kActive, 12),
    field("enableEnhancedFriction", &S::enableEnhancedFriction).document().boolean().at(kActive, 13),
    field("floorEnabled", &S::floorEnabled).document().boolean().at(kCurrent, 13).at(kActive, 22),
    field("floorHeight", &S::floorHeight).document().length(P::kLinear).at(kCurrent, 14).at(kActive, 23),
    field("floorStiffness", &S::floorStiffness).document().gain().at(kActive, 24),
    field("floorDamping", &S::floorDamping).document().gain().at(kActive, 25),
    field("cacheMethod", &S::cacheMethod)
        .spelled(kCacheMethodTexts)
        .from("cache")
        .enumeration()
        .at(kPassive, 1)
        .at(kActive, 1),
    field("unhinged", &S::unhinged).document(),
    field("useUnhinged", &S::useUnhinged).document(),
    constant("enabled", true),
    // Clamped by the readers too, not only by the template: a host or a script may bypass the template's range.
    field("blend", &S::blend).read(P::kScalar, Take::kUnit).at(kPassive, 2).at(kCurrent, 1),
    field("origin", &S::origin).length(P::kLinear3).at(kCurrent, 11).at(kActive, 21),
    field("solverRun", &S::solverRun).boolean().at(kCurrent, 12),
    field("projectOnBlend", &S::projectOnBlend).boolean().at(kActive, 8),
    field("enableGPU", &S::enableGPU).boolean().at(kActive, 11),
    field("forcePerSubstep", &S::forcePerSubstep).boolean().at(kActive, 14),
    field("bounceThresholdVelocity", &S::bounceThresholdVelocity).clamped(0.001, 3.0e38).at(kActive, 17),
    field("timeMethod", &S::timeMethod).enumeration().at(kActive, 19),
    field("simulateEvery", &S::simulateEvery).read(P::kEnum, Take::kNonZero).at(kActive, 20),
    field("populationParallel", &S::populationParallel).boolean().at(kActive, 26),
    field("populationCount", &S::populationCount).integer().onlyWhen(&S::populationParallel).at(kActive, 27),
    field("populationElites", &S::populationElites).integer().onlyWhen(&S::populationParallel).at(kActive, 28),
    field("populationHorizon", &S::populationHorizon).integer().onlyWhen(&S::populationParallel).at(kActive, 29),
    field("populationIterations", &S::populationIterations).integer().onlyWhen(&S::populationParallel).at(kActive, 30),
    field("populationOffset", &S::populationOffset).finite().onlyWhen(&S::populationParallel).at(kActive, 31),
    field("maxLinearDriveForce", &S::maxLinearDriveForce).finite().at(kActive, 32),
    field("maxAngularDriveForce", &S::maxAngularDriveForce).finite().at(kActive, 33),
    // The unnamed flag that follows lod.
    field("reserved0", &S::reserved0).set(1).at(kActive, 34),
};

using U = QvSolverUIComponent;

// The multipliers as the document writes them, then the user's gravity and the contact gains. The scene scale has a
// read of its own (its change raises a flag).
inline constexpr std::tuple kMultipliers{
    constant("enabled", true),
    field("maxMassRatio", &U::maxMassRatio).document(),
    field("linearLimitStiffness", &U::linearLimitStiffness).document().gain(0.0).at(kActive, 2),
    field("linearLimitDamping", &U::linearLimitDamping).document().gain(0.0).at(kActive, 3),
    field("angularLimitStiffness", &U::angularLimitStiffness).document().gain(0.0).at(kActive, 4),
    field("angularLimitDamping", &U::angularLimitDamping).document().gain(0.0).at(kActive, 5),
    field("linearConstraintStiffness", &U::linearConstraintStiffness).document().gain(0.0).at(kActive, 10),
    field("linearConstraintDamping", &U::linearConstraintDamping).document().gain(0.0).at(kActive, 11),
    field("angularConstraintStiffness", &U::angularConstraintStiffness).document().gain(0.0).at(kActive, 12),
    field("angularConstraintDamping", &U::angularConstraintDamping).document().gain(0.0).at(kActive, 13),
    field("linearDriveStiffness", &U::linearDriveStiffness).document().gain(0.0).at(kCurrent, 1).at(kActive, 6),
    field("linearDriveDamping", &U::linearDriveDamping).document().gain(0.0).at(kCurrent, 2).at(kActive, 7),
    field("angularDriveStiffness", &U::angularDriveStiffness).document().gain(0.0).at(kCurrent, 3).at(kActive, 8),
    field("angularDriveDamping", &U::angularDriveDamping).document().gain(0.0).at(kCurrent, 4).at(kActive, 9),
    field("gravity", &U::gravity).length(P::kLinear3).at(kCurrent, 5).at(kActive, 1),
    field("contactStiffness", &U::contactStiffness).gain().at(kActive, 14),
    field("contactDamping", &U::contactDamping).gain().at(kActive, 15),
};

using D = QvSolverDrawableComponent;

// In the active reader's order. The ghosts are read only while they are drawn, so switching them off keeps their
// settings; the fluid surface's tint is its colour's alpha.
inline constexpr std::tuple kDrawing{
    field("drawShapes", &D::drawShapes).boolean().at(kCurrent, 1).at(kActive, 1),
    field("drawConstraints", &D::drawConstraints).boolean().at(kCurrent, 3).at(kActive, 2),
    field("drawDrives", &D::drawDrives).boolean().at(kCurrent, 4).at(kActive, 3),
    field("drawContacts", &D::drawContacts).boolean().at(kActive, 4),
    field("drawHierarchy", &D::drawHierarchy).boolean().at(kCurrent, 5).at(kActive, 5),
    field("drawDestinations", &D::drawDestinations).boolean().at(kCurrent, 6).at(kActive, 6),
    field("drawVelocities", &D::drawVelocities).boolean().at(kActive, 7),
    field("drawTrajectories", &D::drawTrajectories).boolean().at(kActive, 8),
    field("drawGhosts", &D::drawGhosts).boolean().at(kCurrent, 7).at(kActive, 9),
    field("drawGhostsFuture", &D::drawGhostsFuture).integer().onlyWhen(&D::drawGhosts).at(kCurrent, 8).at(kActive, 10),
    field("drawGhostsPast", &D::drawGhostsPast).integer().onlyWhen(&D::drawGhosts).at(kCurrent, 9).at(kActive, 11),
    field("drawGhostsIncrement", &D::drawGhostsIncrement)
        .integer()
        .onlyWhen(&D::drawGhosts)
        .at(kCurrent, 10)
        .at(kActive, 12),
    field("drawGhostsPastColor", &D::drawGhostsPastColor)
        .color()
        .onlyWhen(&D::drawGhosts)
        .at(kCurrent, 11)
        .at(kActive, 13),
    field("drawGhostsFutureColor", &D::drawGhostsFutureColor)
        .color()
        .onlyWhen(&D::drawGhosts)
        .at(kCurrent, 12)
        .at(kActive, 14),
    field("drawGhostsDisplayType", &D::drawGhostsDisplayType)
        .enumeration()
        .onlyWhen(&D::drawGhosts)
        .at(kCurrent, 13)
        .at(kActive, 15),
    field("fluidSurfaceColor", &D::fluidSurfaceColor).color().at(kCurrent, 14).at(kActive, 16),
    field("fluidSurfaceTint", &D::fluidSurfaceColor).read(P::kScalar, Take::kAlpha).at(kCurrent, 15).at(kActive, 17),
    field("drawComs", &D::drawComs).boolean().at(kActive, 18),
    field("drawBuffer", &D::drawBuffer).boolean().at(kActive, 19),
    field("drawVelocityScale", &D::drawVelocityScale).finite().at(kActive, 20),
    field("drawLimitScale", &D::drawLimitScale).finite().at(kActive, 21),
    field("drawLineWidth", &D::drawLineWidth).finite().at(kActive, 22),
    field("drawMode", &D::drawMode).enumeration().at(kActive, 23),
    field("drawDepth", &D::drawDepth).finite().at(kActive, 24),
    field("drawFields", &D::drawFields).boolean().at(kActive, 25),
    field("drawFieldIterations", &D::drawFieldIterations).count().at(kActive, 26),
    field("drawFieldScale", &D::drawFieldScale).finite().at(kActive, 27),
    field("drawLimits", &D::drawLimits).enumeration().at(kCurrent, 2).at(kActive, 28),
    field("drawPopulations", &D::drawPopulations).boolean().at(kActive, 29),
    field("drawInertia", &D::drawInertia).boolean().at(kActive, 30),
};

} // namespace SolverRows

} // namespace Quorvel::Fields
