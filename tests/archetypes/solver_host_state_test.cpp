// The solver's three host readers: attribute to field, the clamps that keep counts, densities and multipliers in
// range whatever a host answers, and what a disabled solver or hidden ghosts leave alone. The host here answers
// the attributes a test sets and leaves every other read to the solver's properties, so values outside the
// template's ranges reach the readers, as they can from a host of a script.
#include "archetypes/solver/solver_archetype.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/file_records.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/entity_state.h"
#include "scene/modes.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

using namespace Quorvel;
using Math::Vector3d;

// Feeds scripted host answers to the solver's three host readers and checks what they write into
// the registry's records. ScriptedHost looks an attribute up by name in its maps, falls back to
// the base interface when the name is not set, and counts the read either way. One instance serves
// the whole program and is handed to the core at start, so the fixture empties it around a test
// and creates a fresh solver. A test fills the maps, calls one or more readers and then inspects
// the components. Assigning a new map replaces the earlier answers, so attributes left out go back
// to the base interface.
class ScriptedHost final : public Host::Interface {
public:
    // Shared by the boolean, integer, enum, scalar and linear getters, so a test scripts a number
    // without knowing which getter a reader uses. The key holds no entity: a scripted name answers
    // alike for whichever entity is asked about.
    std::map<std::string, double> numbers;
    std::map<std::string, Vector3d> vectors;
    std::map<std::string, QvColor> colors;
    // Reads that fall through to the base interface are counted too, so the size of this map is
    // the number of distinct attributes asked for since it was last cleared.
    std::map<std::string, int> reads;

    void forget() {
        numbers.clear();
        vectors.clear();
        colors.clear();
        reads.clear();
    }

    bool getBoolean(QvEntity entity, const std::string& name) const override {
        note(name);
        const auto found = numbers.find(name);
        // Anything other than zero counts as true.
        return found != numbers.end() ? found->second != 0.0 : Interface::getBoolean(entity, name);
    }
    int getInteger(QvEntity entity, const std::string& name) const override {
        note(name);
        const auto found = numbers.find(name);
        // The cast drops the fraction, and it is defined only when the result fits an int. An
        // integer attribute therefore has to be scripted with a finite value in range, as the
        // largest int is for "substeps" below, not with infinity or NaN.
        return found != numbers.end() ? static_cast<int>(found->second) : Interface::getInteger(entity, name);
    }
    std::int16_t getEnum(QvEntity entity, const std::string& name) const override {
        note(name);
        const auto found = numbers.find(name);
        return found != numbers.end() ? static_cast<std::int16_t>(found->second) : Interface::getEnum(entity, name);
    }
    double getScalar(QvEntity entity, const std::string& name) const override {
        note(name);
        const auto found = numbers.find(name);
        return found != numbers.end() ? found->second : Interface::getScalar(entity, name);
    }
    double getLinear(QvEntity entity, const std::string& name) const override {
        note(name);
        const auto found = numbers.find(name);
        // Returned as scripted, with no unit applied, so a conversion seen in a test was made by
        // the code that reads the host.
        return found != numbers.end() ? found->second : Interface::getLinear(entity, name);
    }
    Vector3d getLinear3(QvEntity entity, const std::string& name) const override {
        note(name);
        const auto found = vectors.find(name);
        return found != vectors.end() ? found->second : Interface::getLinear3(entity, name);
    }
    QvColor getColor(QvEntity entity, const std::string& name) const override {
        note(name);
        const auto found = colors.find(name);
        return found != colors.end() ? found->second : Interface::getColor(entity, name);
    }

private:
    // The getters are const overrides, so counting needs the const_cast; that is legal because the
    // object in host() is not itself const. Indexing creates a zero entry on the first read and
    // the increment makes it one.
    void note(const std::string& name) const { ++const_cast<ScriptedHost*>(this)->reads[name]; }
};

// Built on first use, so a static initialiser that asks for it early still gets a constructed
// object, and tests and core share the same one.
ScriptedHost& host() {
    static ScriptedHost scripted;
    return scripted;
}

QV_TEST_START_CORE(&host());

class HostState : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before the solver is made, so that a host read during creation cannot pick up an
        // answer from an earlier test.
        host().forget();
        solver = Scene::create(kSolver, "solver");
    }
    void TearDown() override {
        host().forget();
        // The mode is not part of the host's maps and has to be put back separately: the solver
        // type test ends in kAnimateMode.
        Scene::setMode(kNoMode);
        Scene::clear();
    }
    // Looks the component up on each call, so tests see the current values after a reader has run
    // and keep no reference of their own.
    QvSolverComponent& settings() const { return QvRegistry.get<QvSolverComponent>(solver); }

    QvEntity solver{QvNull};
};

// The rows run one after another on the same solver, without a reset between them, so an expected
// value must come from the row's own answer and not from a fresh default.
TEST_F(HostState, ClampsHoldWhateverTheHostAnswers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* attribute;
        double answer;
        // Captureless lambdas convert to this plain function pointer, and returning double lets
        // integer and float fields share one table.
        double (*field)(const QvSolverComponent&);
        // Compared exactly. Bounds written as float literals, such as 0.01f, widen to the double
        // that the stored float also widens to; a plain 0.01 would differ from it and fail.
        double expected;
    };
    // NaN for "timeMultiplier" lands on the lower bound, infinity on the upper one. The
    // "sceneScale" rows expect a reciprocal: both 1e9 and infinity are held at 1000, which is
    // stored as 1/1000. "numThreads" may go down to 0, while the step and iteration counts stop at
    // 1.
    const Case cases[] = {
        {"substeps", 0, [](const QvSolverComponent& s) { return double(s.substeps); }, 1},
        {"substeps", -4, [](const QvSolverComponent& s) { return double(s.substeps); }, 1},
        {"positionIterations", 0, [](const QvSolverComponent& s) { return double(s.positionIterations); }, 1},
        {"velocityIterations", -1, [](const QvSolverComponent& s) { return double(s.velocityIterations); }, 1},
        {"numThreads", -2, [](const QvSolverComponent& s) { return double(s.numThreads); }, 0},
        {"timeMultiplier", 0, [](const QvSolverComponent& s) { return double(s.timeMultiplier); }, 0.01f},
        {"timeMultiplier", nan, [](const QvSolverComponent& s) { return double(s.timeMultiplier); }, 0.01f},
        {"spaceMultiplier", -3, [](const QvSolverComponent& s) { return double(s.spaceMultiplier); }, 0.01f},
        {"bounceThresholdVelocity", 0, [](const QvSolverComponent& s) { return double(s.bounceThresholdVelocity); },
         0.001f},
        {"simulateEvery", 0, [](const QvSolverComponent& s) { return double(s.simulateEvery); }, 1},
        {"simulateEvery", 3, [](const QvSolverComponent& s) { return double(s.simulateEvery); }, 3},
        {"blend", 1.5, [](const QvSolverComponent& s) { return double(s.blend); }, 1},
        // The caps: each substep is a step of the world, and a multiplied time step or a scene scale beyond these
        // leaves single precision no room.
        {"substeps", std::numeric_limits<int>::max(), [](const QvSolverComponent& s) { return double(s.substeps); },
         256},
        {"substeps", 1e6, [](const QvSolverComponent& s) { return double(s.substeps); }, 256},
        {"substeps", 256, [](const QvSolverComponent& s) { return double(s.substeps); }, 256},
        {"timeMultiplier", 1e30, [](const QvSolverComponent& s) { return double(s.timeMultiplier); }, 100},
        {"timeMultiplier", inf, [](const QvSolverComponent& s) { return double(s.timeMultiplier); }, 100},
        {"timeMultiplier", 50, [](const QvSolverComponent& s) { return double(s.timeMultiplier); }, 50},
        {"fluidDensity", inf, [](const QvSolverComponent& s) { return double(s.fluidDensity); }, 1e9f},
        {"sceneScale", 1e9, [](const QvSolverComponent& s) { return double(s.sceneScale); }, 1.0f / 1000.0f},
        {"sceneScale", inf, [](const QvSolverComponent& s) { return double(s.sceneScale); }, 1.0f / 1000.0f},
    };
    for (const Case& c : cases) {
        host().numbers = {{c.attribute, c.answer}};
        // Running the three readers in turn means the table need not say which of them handles an
        // attribute, and the clamped value must also survive the readers that follow.
        _readActiveStartStateFromHost(solver);
        _readCurrentStateFromHost(solver);
        _readPassiveStartStateFromHost(solver);
        EXPECT_EQ(c.field(settings()), c.expected) << c.attribute << " " << c.answer;
    }
}

// A value that is not finite, or beyond what single precision leaves room for, keeps the last good one; the host
// is told once per solver and attribute, however often it answers so.
TEST_F(HostState, AnUnusableValueKeepsTheLastGoodOneAndIsReportedOnce) {
    const double inf = std::numeric_limits<double>::infinity();
    // A first pass with usable answers gives each of these three attributes a last good value to
    // fall back on.
    host().numbers = {{"contactStiffness", 250.0}, {"floorHeight", 3.0}, {"linearDriveStiffness", 7.0}};
    _readActiveStartStateFromHost(solver);
    _readCurrentStateFromHost(solver);
    // Capturing starts after the good pass, so the counts below cover just the repeated bad
    // answers.
    QvTest::LogCapture log;
    // Three ways of being unusable. 1e30 is finite and would fit a float, whose largest value is
    // about 3.4e38, so the accepted limit lies well inside the type's range. These attributes are
    // ignored when out of bounds, unlike "fluidDensity" above, where infinity is clamped to 1e9.
    host().numbers = {{"contactStiffness", 1e30}, {"floorHeight", inf}, {"linearDriveStiffness", std::nan("")}};
    // One infinite component is enough to reject the vector. No good gravity was scripted before,
    // so the check below asks just for a finite result.
    host().vectors = {{"gravity", Vector3d(0, inf, 0)}};
    // Three rounds of two readers give up to six chances to report an attribute, against the
    // single message expected.
    for (int frame = 0; frame < 3; ++frame) {
        _readActiveStartStateFromHost(solver);
        _readCurrentStateFromHost(solver);
    }
    const auto& ui = QvRegistry.get<QvSolverUIComponent>(solver);
    EXPECT_EQ(ui.contactStiffness, 250.0f);
    EXPECT_EQ(settings().floorHeight, 3.0f);
    EXPECT_EQ(ui.linearDriveStiffness, 7.0f);
    EXPECT_TRUE(std::isfinite(settings().gravity.y()));
    for (const char* attribute : {"contactStiffness", "floorHeight", "linearDriveStiffness", "gravity"})
        EXPECT_EQ(log.count(std::string("Ignored \"") + attribute + "\" of solver"), 1u)
            << attribute << log.lines.str();
}

TEST_F(HostState, TheCurrentStateReaderClampsDensitiesAndTheBlend) {
    host().numbers = {{"fluidDensity", -1},
                      {"fluidViscosity", std::nan("")},
                      {"fluidSurfaceDamping", -0.5},
                      {"blend", 1.5},
                      {"substeps", 0}};
    _readCurrentStateFromHost(solver);
    EXPECT_EQ(settings().fluidDensity, 0.0f);
    EXPECT_EQ(settings().fluidViscosity, 0.0f);
    EXPECT_EQ(settings().fluidSurfaceDamping, 0.0f);
    EXPECT_EQ(settings().blend, 1.0f);
    EXPECT_EQ(settings().substeps, 1u);
}

TEST_F(HostState, GravityAndWindAreConvertedByTheLinearUnit) {
    // The unit sits in the shared context, not in the solver, so it applies to reads made from
    // here until it is put back.
    QvGlobals->ctx().get<QvLinearUnit>().centimetres = 100.0f;
    host().vectors = {{"gravity", Vector3d(0, -9.81, 0)}, {"wind", Vector3d(1, 0, 0)}};
    _readCurrentStateFromHost(solver);
    // The reader multiplies by the unit: -9.81 * 100 = -981. The UI component checked below keeps
    // the figure as the host gave it.
    EXPECT_NEAR(settings().gravity.y(), -981.0, 1e-9);
    EXPECT_NEAR(settings().wind.x(), 100.0, 1e-9);
    EXPECT_NEAR(QvRegistry.get<QvSolverUIComponent>(solver).gravity.y(), -9.81, 1e-12);

    host().numbers = {{"sceneScale", 2.0}};
    _readActiveStartStateFromHost(solver);
    // The unit is divided by the host's scale: 100 / 2 = 50. With the unit at 1 this is the plain
    // reciprocal that other tests expect.
    EXPECT_FLOAT_EQ(settings().sceneScale, 50.0f);
    // The gravity scripted above is still in place, and the scale does not enter it.
    EXPECT_NEAR(settings().gravity.y(), -981.0, 1e-9);
    // TearDown does not restore the unit, so the test does. The checks above are EXPECTs, which
    // let the test run on to this line after a failure.
    QvGlobals->ctx().get<QvLinearUnit>().centimetres = 1.0f;
}

TEST_F(HostState, OnlyASceneScaleChangeOfMoreThanOneHundredthRaisesTheScaleFlag) {
    struct Case {
        double scale;
        bool raised;
        float solverScale;
    };
    // From a scale of 1, a step of 0.005 leaves the flag down while 0.02 raises it. The stored
    // scale follows in both cases, so the threshold governs the flag and not the value. A scale of
    // 0 is held at 0.001, whose reciprocal is 1000, so nothing divides by zero.
    const Case cases[] = {{1.005, false, 1.0f / 1.005f}, {1.02, true, 1.0f / 1.02f}, {0.0, true, 1000.0f}};
    for (const Case& c : cases) {
        host().numbers = {{"sceneScale", 1.0}};
        _readActiveStartStateFromHost(solver);
        // Going back to 1 can raise the flag itself, for example after the 1.02 row, so it is
        // lowered before the change under test.
        QvRegistry.get<QvScaleChangedComponent>(solver).value = false;
        host().numbers = {{"sceneScale", c.scale}};
        _readActiveStartStateFromHost(solver);
        EXPECT_EQ(QvRegistry.get<QvScaleChangedComponent>(solver).value, c.raised) << c.scale;
        EXPECT_FLOAT_EQ(settings().sceneScale, c.solverScale) << c.scale;
    }
}

TEST_F(HostState, ADisabledSolverReadsNothingButEnabled) {
    host().numbers = {{"substeps", 5}};
    _readCurrentStateFromHost(solver);
    ASSERT_EQ(settings().substeps, 5u);
    // A copy, not a reference, since it is compared with the live counters after the solver has
    // been disabled.
    const auto invalidations = QvGlobals->ctx().get<QvUiInvalidation>().counters;

    // Clears the counts alone; the answers are replaced on the next line, with a new "substeps"
    // that must go unread.
    host().reads.clear();
    host().numbers = {{"enabled", 0}, {"substeps", 9}};
    _readCurrentStateFromHost(solver);
    EXPECT_FALSE(Scene::isEnabled(solver));
    EXPECT_EQ(settings().substeps, 5u);
    EXPECT_EQ(host().reads.size(), 1u);
    // On a map, count tells whether the key is present, so together with the size this proves that
    // "enabled" was the one name read, not how many times.
    EXPECT_EQ(host().reads.count("enabled"), 1u);
    EXPECT_NE(QvGlobals->ctx().get<QvUiInvalidation>().counters, invalidations);
}

TEST_F(HostState, OutsideAnimateModeTheSolverTypeDecidesWhetherTheSolverRuns) {
    struct Case {
        QvMode mode;
        int solverType;
        bool solverEnabled;
        bool enabled;
    };
    // The two inputs disagree in each row, so reading the wrong one gives the wrong result.
    // Outside animate mode type 0 runs and -1 does not, whatever "solverEnabled" says; in animate
    // mode "solverEnabled" decides and the type is ignored.
    const Case cases[] = {
        {kNoMode, -1, true, false},
        {kNoMode, 0, false, true},
        {kAnimateMode, -1, true, true},
        {kAnimateMode, 1, false, false},
    };
    for (const Case& c : cases) {
        Scene::setMode(c.mode);
        host().numbers = {{"solverType", c.solverType}, {"solverEnabled", c.solverEnabled ? 1 : 0}};
        _readCurrentStateFromHost(solver);
        EXPECT_EQ(settings().enabled, c.enabled) << "type " << c.solverType << " in mode " << c.mode;
    }
}

TEST_F(HostState, GhostSettingsAreKeptWhileGhostsAreHiddenAndTheTintIsTheSurfaceAlpha) {
    auto& draw = QvRegistry.get<QvSolverDrawableComponent>(solver);
    // Differs from the 7 the host offers, so the test can tell a kept value from a copied one.
    draw.drawGhostsPast = 42;
    host().numbers = {{"drawGhosts", 0}, {"drawGhostsPast", 7}, {"fluidSurfaceTint", 0.3}};
    host().colors = {{"fluidSurfaceColor", QvColor{1, 0, 0, 1}}};
    _readCurrentStateFromHost(solver);
    EXPECT_EQ(draw.drawGhostsPast, 42);
    EXPECT_EQ(draw.fluidSurfaceColor.r, 1.0f);
    EXPECT_EQ(draw.fluidSurfaceColor.g, 0.0f);
    // The colour was scripted with an alpha of 1; the separate tint attribute replaces it.
    EXPECT_FLOAT_EQ(draw.fluidSurfaceColor.a, 0.3f);

    // With ghosts shown the same 7 is accepted, this time through the active reader.
    host().numbers = {{"drawGhosts", 1}, {"drawGhostsPast", 7}};
    _readActiveStartStateFromHost(solver);
    EXPECT_EQ(draw.drawGhostsPast, 7);
}

TEST_F(HostState, TheActiveReaderResetsTheTimeRecordButItsPreviousFrameAndTheForceTable) {
    auto& time = QvRegistry.get<QvTimeComponent>(solver);
    // These records are seeded with values a reset would not produce, so each check below can tell
    // a written field from an untouched one.
    time.previousFrame = 12;
    time.startTime = 0.1;
    settings().skipped = true;
    settings().forceMode = 3;
    QvRegistry.get<QvFieldsComponent>(solver).forces[solver] = Vector3d(1, 2, 3);
    host().numbers = {{"forceMode", 2}, {"displayType", 4}, {"numThreads", 3}};
    _readActiveStartStateFromHost(solver);
    // Left for the start state, which compares the shown frame with it before it resets it.
    EXPECT_EQ(time.previousFrame, 12);
    // The start time passes through single precision on its way, so the expected value is 0.1f
    // widened to double, which is not equal to 0.1.
    EXPECT_EQ(time.previousTime, static_cast<double>(0.1f));
    EXPECT_FALSE(settings().skipped);
    EXPECT_TRUE(settings().reserved0);
    // Two records have a forceMode: the solver's own goes back to 0, while the host's answer of 2
    // goes to the fields component checked below.
    EXPECT_EQ(settings().forceMode, 0);
    EXPECT_EQ(settings().frameskipMethod, 1);
    EXPECT_EQ(settings().numThreads, 3u);
    EXPECT_TRUE(QvRegistry.get<QvFieldsComponent>(solver).forces.empty());
    EXPECT_EQ(QvRegistry.get<QvFieldsComponent>(solver).forceMode, 2);
    EXPECT_EQ(QvRegistry.get<QvDrawableComponent>(solver).displayType, 4);
}

TEST_F(HostState, ThePassiveReaderCopiesExportEnabledCacheAndBlend) {
    // The blend below 0 tests the lower end of its range; the clamp table covers the upper end
    // with 1.5.
    host().numbers = {{"export", 0}, {"cache", 1}, {"blend", -0.5}};
    _readPassiveStartStateFromHost(solver);
    EXPECT_FALSE(QvRegistry.get<QvExportComponent>(solver).value);
    EXPECT_EQ(settings().cacheMethod, 1);
    EXPECT_EQ(settings().blend, 0.0f);
}

} // namespace
