// The walk of a field table's read sequence: its rows in the order of their ranks, each through the host's getter
// of its property type and brought in by its rule; a refused value keeps what the field held and is reported once
// per entity and attribute; a gated row is read only while its gate is set; copyFields stores the sequence's fields
// and no other.
#include "archetypes/field_reads.h"
#include "foundation/registry/globals.h"
#include "records/field_table.h"
#include "records/file_records.h"
#include "scene/creation.h"
#include "scene/destruction.h"

#include "qvtest/core.h"
#include "qvtest/log_capture.h"

#include <quorvel/host_interface.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;
using Math::Matrix4d;
using Math::Vector3d;

// The defaults are what a refused value must leave behind. Most differ from the 0 that the
// scripted host answers when nothing is set, so a kept field can be told from one that was read.
struct Probe {
    bool gate{false};
    std::int32_t gated{9};
    std::int16_t mode{0};
    bool spring{false};
    std::int32_t every{5};
    std::uint32_t steps{7};
    std::uint32_t threads{3};
    std::uint32_t iterations{8};
    float ratio{0.5f};
    float gain{2.0f};
    double damping{4.0};
    float clamped{1.0f};
    float blend{0.25f};
    double concavity{0.5};
    double length{3.0};
    Vector3d place{1.0, 2.0, 3.0};
    Math::Vector3<float> weights{1.0f, 1.0f, 1.0f};
    Vector3d wind{};
    QvColor tint{1.0f, 0.0f, 0.0f, 1.0f};
    Matrix4d pose{};
    float fixed{0.0f};
};

// Names the sequences that rows join through at(): a row takes part only in those it gives a rank
// for, and its rank may differ between them.
enum class ProbeRead : std::size_t { kAll, kFew };

using P = QvPropertyType;
using Fields::field;
using Fields::Take;
using enum ProbeRead;

// Ranked against the table's order, so that a walk in the table's order fails.
inline constexpr std::tuple kProbe{
    field("gate", &Probe::gate).boolean().at(kAll, 21),
    field("gated", &Probe::gated).integer().onlyWhen(&Probe::gate).at(kAll, 20),
    field("mode", &Probe::mode).enumeration().at(kAll, 19).at(kFew, 2),
    field("spring", &Probe::spring).read(P::kEnum, Take::kFlag).at(kAll, 18),
    field("every", &Probe::every).read(P::kEnum, Take::kNonZero).at(kAll, 17),
    field("steps", &Probe::steps).count(256.0).at(kAll, 16),
    field("threads", &Probe::threads).read(P::kInteger, Take::kNonNegative).at(kAll, 15),
    field("iterations", &Probe::iterations).read(P::kInteger, Take::kWrapped).bounded(0.0, 255.0).at(kAll, 14),
    field("ratio", &Probe::ratio).finite(0.0).at(kAll, 13),
    field("gain", &Probe::gain).gain().at(kAll, 12).at(kFew, 1),
    field("damping", &Probe::damping).gain(0.0).at(kAll, 11),
    field("clamped", &Probe::clamped).clamped(0.01, 100.0).at(kAll, 10),
    field("blend", &Probe::blend).read(P::kScalar, Take::kUnit).at(kAll, 9),
    field("concavity", &Probe::concavity).read(P::kScalar, Take::kRange).bounded(0.0, 1.0).at(kAll, 8),
    field("length", &Probe::length).length(P::kLinear).at(kAll, 7),
    field("place", &Probe::place).length(P::kLinear3).at(kAll, 6),
    field("weights", &Probe::weights).length(P::kScalar3).at(kAll, 5),
    field("wind", &Probe::wind).read(P::kLinear3, Take::kUnitScaled).at(kAll, 4),
    field("tintAlpha", &Probe::tint).read(P::kScalar, Take::kAlpha).at(kAll, 3),
    field("tint", &Probe::tint).color().at(kAll, 2),
    field("pose", &Probe::pose).read(P::kMatrix4, Take::kPose).at(kAll, 1),
    field("fixed", &Probe::fixed).set(6.0).at(kAll, 22),
};

// Answers what a test sets (0 for what it does not) and notes each call as the getter and the attribute.
class ScriptedHost final : public Host::Interface {
public:
    // Booleans, integers, enums, scalars and linears share this one map, so a test sets an answer
    // by attribute alone; which getter was used shows in the asked list.
    std::map<std::string, double> numbers;
    std::map<std::string, Vector3d> vectors;
    std::map<std::string, Matrix4d> matrices;
    // Mutable because the getters are const and still have to note their calls.
    mutable std::vector<std::string> asked;

    bool getBoolean(QvEntity, const std::string& name) const override { return number("getBoolean", name) != 0.0; }
    int getInteger(QvEntity, const std::string& name) const override {
        return static_cast<int>(number("getInteger", name));
    }
    std::int16_t getEnum(QvEntity, const std::string& name) const override {
        // The cast narrows a double, so a number scripted for an enum attribute must fit 16 bits.
        return static_cast<std::int16_t>(number("getEnum", name));
    }
    double getScalar(QvEntity, const std::string& name) const override { return number("getScalar", name); }
    double getLinear(QvEntity, const std::string& name) const override { return number("getLinear", name); }
    Vector3d getLinear3(QvEntity, const std::string& name) const override { return vector("getLinear3", name); }
    Vector3d getScalar3(QvEntity, const std::string& name) const override { return vector("getScalar3", name); }
    QvColor getColor(QvEntity, const std::string& name) const override {
        asked.push_back("getColor " + name);
        // The same green for every attribute. Its alpha of 0.5 differs from 1, so a later
        // overwrite of the alpha can be seen.
        return {0.0f, 1.0f, 0.0f, 0.5f};
    }
    Matrix4d getMatrix(QvEntity, const std::string& name) const override {
        asked.push_back("getMatrix " + name);
        const auto found = matrices.find(name);
        // An unset matrix answers a usable pose, not a zero one, which a pose row could refuse.
        return found != matrices.end() ? found->second : Matrix4d::translation({5.0, 0.0, 0.0});
    }

private:
    double number(const char* getter, const std::string& name) const {
        asked.push_back(std::string(getter) + " " + name);
        const auto found = numbers.find(name);
        return found != numbers.end() ? found->second : 0.0;
    }
    Vector3d vector(const char* getter, const std::string& name) const {
        asked.push_back(std::string(getter) + " " + name);
        const auto found = vectors.find(name);
        return found != vectors.end() ? found->second : Vector3d{};
    }
};

QV_TEST_START_CORE();

class TableReads : public ::testing::Test {
protected:
    void SetUp() override { entity = Scene::create(kNote, "probe"); }
    void TearDown() override {
        // The unit lives in the global context and outlasts the scene, so a test that changes it
        // would otherwise scale the lengths read by the next.
        QvGlobals->ctx().get<QvLinearUnit>().centimetres = 1.0f;
        Scene::clear();
    }
    // Walks the full sequence. Calls to the host add up in its asked list until a test clears it.
    void read(Probe& probe) { FieldReads::readFields<kProbe, kAll>(host, entity, probe); }

    ScriptedHost host;
    QvEntity entity{QvNull};
};

TEST_F(TableReads, TheRowsAreReadInTheOrderOfTheirRanksThroughTheirPropertyTypes) {
    Probe probe;
    read(probe);
    // This is the table backwards, as the ranks demand. Two rows are missing: "gated", because its
    // gate is still false when its turn comes, and "fixed", which takes its constant without
    // asking the host.
    const std::vector<std::string> expected{
        "getMatrix pose",    "getColor tint",    "getScalar tintAlpha", "getLinear3 wind",       "getScalar3 weights",
        "getLinear3 place",  "getLinear length", "getScalar concavity", "getScalar blend",       "getScalar clamped",
        "getScalar damping", "getScalar gain",   "getScalar ratio",     "getInteger iterations", "getInteger threads",
        "getInteger steps",  "getEnum every",    "getEnum spring",      "getEnum mode",          "getBoolean gate"};
    EXPECT_EQ(host.asked, expected);
    EXPECT_EQ(probe.fixed, 6.0f);

    // The gate was read last and is set now, but the gated row ranks before it: it waits for the next walk.
    host.asked.clear();
    // In the first walk "gated" at rank 20 finds the gate false and is skipped, then rank 21 sets
    // the gate. The second walk finds it set and reads 42.
    host.numbers = {{"gate", 1.0}, {"gated", 42.0}};
    read(probe);
    EXPECT_EQ(probe.gated, 9);
    read(probe);
    EXPECT_EQ(probe.gated, 42);
    // One call over two walks: a closed gate keeps the host from being asked at all, rather than
    // dropping its answer.
    EXPECT_EQ(std::count(host.asked.begin(), host.asked.end(), "getInteger gated"), 1);
}

TEST_F(TableReads, EachRuleHoldsTheFieldToItsRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* attribute;
        double answer;
        // A plain function pointer is enough since the lambdas capture nothing. Every field is
        // widened to double, which is exact for these types, so one table serves them all.
        double (*field)(const Probe&);
        double expected;
    };
    // A count lies between 1 and its limit: 0 and -4 both give 1, 300 gives 256, and 256 itself
    // passes.
    const auto steps = [](const Probe& p) { return double(p.steps); };
    // 1e39 is finite as a double but beyond the largest float, so it is refused like a NaN and 0.5
    // stays. The -1 is usable and is raised to the lower bound 0.
    const auto ratio = [](const Probe& p) { return double(p.ratio); };
    // A gain without a bound may be negative, so -3 passes, but 1e10 is refused for its size and
    // leaves 2.
    const auto gain = [](const Probe& p) { return double(p.gain); };
    // With the bound 0 the -3 becomes 0, while infinity is refused and leaves 4. The field is a
    // double, yet 0.1 arrives with float precision, hence double(0.1f).
    const auto damping = [](const Probe& p) { return p.damping; };
    // Clamping never keeps the old value: a NaN becomes the lower bound 0.01, just as 0 does, and
    // 1e30 becomes 100.
    const auto clamped = [](const Probe& p) { return double(p.clamped); };
    // A NaN ends at 0 here, not at the default 0.25, and 1.5 is cut to 1.
    const auto blend = [](const Probe& p) { return double(p.blend); };
    // Each row names the attribute, the host's answer and the value the field must end with. An
    // iteration count of -1 gives 255, since it wraps to a huge unsigned number before the upper
    // bound applies, whereas -2 threads give 0. A length of -1e12 still passes and 1e13 is
    // refused, leaving 3.
    const Case cases[] = {
        {"spring", 2, [](const Probe& p) { return double(p.spring); }, 1},
        {"every", 0, [](const Probe& p) { return double(p.every); }, 1},
        {"every", -3, [](const Probe& p) { return double(p.every); }, -3},
        {"steps", 0, steps, 1},
        {"steps", -4, steps, 1},
        {"steps", 300, steps, 256},
        {"steps", 256, steps, 256},
        {"threads", -2, [](const Probe& p) { return double(p.threads); }, 0},
        {"iterations", -1, [](const Probe& p) { return double(p.iterations); }, 255},
        {"iterations", 12, [](const Probe& p) { return double(p.iterations); }, 12},
        {"ratio", -1, ratio, 0},
        {"ratio", 1e39, ratio, 0.5},
        {"ratio", nan, ratio, 0.5},
        {"gain", -3, gain, -3},
        {"gain", 1e10, gain, 2},
        {"damping", -3, damping, 0},
        {"damping", inf, damping, 4},
        {"damping", 0.1, damping, double(0.1f)},
        {"clamped", nan, clamped, 0.01f},
        {"clamped", 0, clamped, 0.01f},
        {"clamped", 1e30, clamped, 100},
        {"blend", 1.5, blend, 1},
        {"blend", nan, blend, 0},
        {"concavity", 2, [](const Probe& p) { return p.concavity; }, 1},
        {"length", 1e13, [](const Probe& p) { return p.length; }, 3},
        {"length", -1e12, [](const Probe& p) { return p.length; }, -1e12},
    };
    for (const Case& c : cases) {
        // A new probe for each case, so that a kept value is the default and not the result of the
        // case before.
        Probe probe;
        host.numbers = {{c.attribute, c.answer}};
        read(probe);
        EXPECT_EQ(c.field(probe), c.expected) << c.attribute << " " << c.answer;
    }

    // A range lets a value that is not a number through.
    Probe probe;
    host.numbers = {{"concavity", nan}};
    read(probe);
    // NaN is unequal to itself, so this case cannot be a row of the table above, which compares
    // with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(probe.concavity));
}

TEST_F(TableReads, VectorsColoursAndPosesKeepTheFieldWhenTheHostsValueIsUnusable) {
    const double inf = std::numeric_limits<double>::infinity();
    // With 100 centimetres to the unit, the wind's 1 and -2 must come out as 100 and -200.
    QvGlobals->ctx().get<QvLinearUnit>().centimetres = 100.0f;
    host.numbers = {{"tintAlpha", 3.0}};
    // One component of "place" is too large, and that refuses the whole vector: the two usable
    // zeros are not taken either.
    host.vectors = {{"place", {0.0, 1e13, 0.0}}, {"weights", {0.5, 0.25, 2.0}}, {"wind", {1.0, 0.0, -2.0}}};
    Probe probe;
    read(probe);
    EXPECT_EQ(probe.place, Vector3d(1.0, 2.0, 3.0));
    EXPECT_EQ(probe.weights, Math::Vector3<float>(0.5f, 0.25f, 2.0f));
    EXPECT_EQ(probe.wind, Vector3d(100.0, 0.0, -200.0));
    // The colour as the host gives it, then its alpha from the tint, held to 0..1.
    EXPECT_EQ(probe.tint.g, 1.0f);
    // The colour row at rank 2 writes an alpha of 0.5, and the alpha row at rank 3 replaces it
    // with 3 cut to 1. In the other order 0.5 would remain.
    EXPECT_EQ(probe.tint.a, 1.0f);
    EXPECT_EQ(probe.pose, Matrix4d::translation({5.0, 0.0, 0.0}));

    // The same probe is walked again, so what a refusal must keep now is the result of the first
    // walk, not the defaults.
    host.vectors = {{"weights", {inf, 0.0, 0.0}}, {"wind", {0.0, inf, 0.0}}};
    // A scale of 0 on x collapses an axis, which makes the matrix unusable as a pose although its
    // elements are finite.
    host.matrices = {{"pose", Matrix4d::scaling({0.0, 1.0, 1.0})}};
    read(probe);
    EXPECT_EQ(probe.weights, Math::Vector3<float>(0.5f, 0.25f, 2.0f));
    EXPECT_EQ(probe.wind, Vector3d(100.0, 0.0, -200.0));
    EXPECT_EQ(probe.pose, Matrix4d::translation({5.0, 0.0, 0.0}));
}

TEST_F(TableReads, ARefusedValueIsReportedOncePerEntityAndAttribute) {
    QvTest::LogCapture log;
    host.numbers = {{"gain", 1e30}, {"length", std::nan("")}};
    Probe probe;
    // Both values are refused in each of the three walks, so a report for every refusal would
    // count 3.
    for (int frame = 0; frame < 3; ++frame)
        read(probe);
    for (const char* attribute : {"gain", "length"})
        EXPECT_EQ(log.count(std::string("Ignored \"") + attribute + "\" of probe"), 1u) << log.lines.str();
    // The unset "ratio" is answered with 0, a usable value, and must leave no report.
    EXPECT_EQ(log.count("Ignored \"ratio\""), 0u);
}

TEST_F(TableReads, CopyFieldsStoresTheSequencesFieldsAndNoOther) {
    // This local hides the fixture's read(), which is why the walk below calls readFields itself.
    Probe read;
    read.gain = 11.0f;
    read.mode = 3;
    read.ratio = 0.75f;
    Probe live;
    FieldReads::copyFields<kProbe, kFew>(read, live);
    EXPECT_EQ(live.gain, 11.0f);
    EXPECT_EQ(live.mode, 3);
    // The source holds 0.75, but "ratio" has no rank in kFew, so the target keeps its default.
    EXPECT_EQ(live.ratio, 0.5f);

    // And a walk of that sequence reads those two alone, gain first.
    FieldReads::readFields<kProbe, kFew>(host, entity, live);
    EXPECT_EQ(host.asked, (std::vector<std::string>{"getScalar gain", "getEnum mode"}));
}

} // namespace
