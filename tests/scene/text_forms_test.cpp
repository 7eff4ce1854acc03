/*
 * Pins the exact text that streaming or appending gives for math values, enumerations, property
 * types and entities. Most cases go through textOf, which writes to a new stream, so each form is
 * checked from the stream's default state. Two tests write to one stream twice instead, because
 * the operators change its precision and leave it changed. The value and enumeration cases build
 * their text when the suites are instantiated, and the test bodies only compare strings. The
 * entity test works on the global registry and makes its own entities.
 */
#include "scene/mesh.h"
#include "scene/text_forms.h"

#include "foundation/math/conversions.h"
#include "scene/components/name.h"
#include "foundation/registry/globals.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace Quorvel::Math;

// A new stream for every value matters: on a shared one the precision set by an earlier value
// would hide an operator that fails to set its own.
template <class T> std::string textOf(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// 1234.5 turns to exponent form because its exponent of 3 reaches the precision of 3.
TEST(TextForms, ThreeSignificantDigitsThatStaySet) {
    std::ostringstream out;
    out << Vector3d{1.23456, 2.0, 1234.5};
    EXPECT_EQ(out.str(), "1.23, 2, 1.23e+03");
    // A plain double written next shows that the precision stays set on the stream: the default of
    // six digits would give 3.14159.
    out << ' ' << 3.14159;
    EXPECT_EQ(out.str(), "1.23, 2, 1.23e+03 3.14");
}

// The word itself has no digits, yet writing it also leaves the stream at three, so 2.71828 comes
// out as 2.72.
TEST(TextForms, EnumerationFormsSetThePrecisionToo) {
    std::ostringstream out;
    out << kSuccess << ' ' << 2.71828;
    EXPECT_EQ(out.str(), "kSuccess 2.72");
}

// The name becomes the last part of the test's name, so it must be unique within its suite and
// hold no spaces or punctuation.
struct ValueCase {
    const char* name;
    std::string text;
    std::string expected;
};

class ValueForms : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ValueForms, Text) {
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

// Quaternions print the vector part first and the scalar last: a quarter turn about X has sine and
// cosine of 45 degrees, 0.707, at the two ends. Euler angles go in as radians and come out as
// degrees, while a single angle stays in radians. The string is built with an explicit length of
// 7, since building it from the literal alone would already stop at the null character and the
// case would prove nothing about the output.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueForms,
    ::testing::Values(
        ValueCase{"vector3f", textOf(Vector3f{0.5f, 1.0f, -2.25f}), "0.5, 1, -2.25"},
        ValueCase{"vector4d", textOf(Vector4d{1.0, 2.0, 3.0, 0.0001234}), "1, 2, 3, 0.000123"},
        ValueCase{"color", textOf(QvColor{0.25f, 0.5f, 0.75f, 1.0f}), "0.25, 0.5, 0.75, 1"},
        ValueCase{"identityQuaternion", textOf(Quaterniond{}), "0, 0, 0, 1"},
        ValueCase{"quarterTurnX", textOf(Quaterniond::rotation(Rad<double>{piHalf<double>()}, Vector3d::xAxis())),
                  "0.707, 0, 0, 0.707"},
        ValueCase{"radians", textOf(Rad<double>{1.5707963}), "1.57, (radians)"},
        ValueCase{"euler", textOf(QvEulerRotation{piHalf<double>(), 0.0, -pi<double>()}), "90, 0, -180 (degrees)"},
        ValueCase{"string", textOf(std::string{"pel\0vis", 7}), "pel"}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(MatrixForm, IdentityDecomposes) {
    EXPECT_EQ(textOf(Matrix4d{}), "QvMatrix(\n"
                                  "  translate: 0, 0, 0\n"
                                  "  rotate: 0, 0, 0 (degrees)\n"
                                  "  scale: 1, 1, 1\n"
                                  ")");
}

TEST(MatrixForm, TranslationRotationAndScale) {
    // The factors apply from right to left: scale, then rotation, then translation. The
    // decomposition has to return the same three parts, and the uneven scale of 2, 3, 4 would show
    // any axes that were swapped.
    const Matrix4d m = Matrix4d::translation({1.0, 2.0, 3.0}) * Matrix4d::rotationZ(Rad<double>{piHalf<double>()}) *
                       Matrix4d::scaling({2.0, 3.0, 4.0});
    EXPECT_EQ(textOf(m), "QvMatrix(\n"
                         "  translate: 1, 2, 3\n"
                         "  rotate: 0, 0, 90 (degrees)\n"
                         "  scale: 2, 3, 4\n"
                         ")");
}

// A mirrored matrix has more than one decomposition: scaling by (-1, 1, 1) is also a half turn
// about X with all three scales negative. The form settles on no rotation and the sign on X alone,
// so readers see one stable result.
TEST(MatrixForm, MirroringShowsOnTheXScale) {
    const std::string text = textOf(Matrix4d::scaling({-1.0, 1.0, 1.0}));
    EXPECT_NE(text.find("  rotate: 0, 0, 0 (degrees)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  scale: -1, 1, 1\n"), std::string::npos) << text;
}

struct EnumCase {
    const char* name;
    std::string text;
    std::string expected;
};

class EnumForms : public ::testing::TestWithParam<EnumCase> {};

// One body serves every enumeration below. The prefix given at each instantiation keeps the test
// names apart, since case names such as "any" are used in more than one of them.
TEST_P(EnumForms, OneWordEach) {
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

// The bare value 2 reads as kAnyMode, just as kAnyMode itself does, so the text alone does not
// tell the two apart.
INSTANTIATE_TEST_SUITE_P(Modes, EnumForms,
                         ::testing::Values(EnumCase{"noMode", textOf(kNoMode), "kNoMode"},
                                           EnumCase{"build", textOf(kBuildMode), "kBuildMode"},
                                           EnumCase{"animate", textOf(kAnimateMode), "kAnimateMode"},
                                           EnumCase{"performance", textOf(kPerformanceMode), "kPerformanceMode"},
                                           EnumCase{"playback", textOf(kPlaybackMode), "kPlaybackMode"},
                                           EnumCase{"two", textOf(static_cast<QvMode>(2)), "kAnyMode"},
                                           EnumCase{"any", textOf(kAnyMode), "kAnyMode"}),
                         [](const auto& info) { return std::string{info.param.name}; });

// Flags joined without a word of their own are not spelled out one by one: kStartState with
// kMembersChanged reads kOther, and so does the value -1. The text can't be used to recover the
// flags.
INSTANTIATE_TEST_SUITE_P(Dirty, EnumForms,
                         ::testing::Values(EnumCase{"none", textOf(QvDirty::kNone), "kNone"},
                                           EnumCase{"start", textOf(QvDirty::kStartState), "kStartState"},
                                           EnumCase{"current", textOf(QvDirty::kCurrentState), "kCurrentState"},
                                           EnumCase{"anyState", textOf(QvDirty::kAnyState), "kAnyState"},
                                           EnumCase{"members", textOf(QvDirty::kMembersChanged), "kMembersChanged"},
                                           EnumCase{"resized", textOf(QvDirty::kBufferResized), "kBufferResized"},
                                           EnumCase{"any", textOf(QvDirty::kAny), "kAny"},
                                           EnumCase{"combination",
                                                    textOf(QvDirty::kStartState | QvDirty::kMembersChanged), "kOther"},
                                           EnumCase{"negative", textOf(static_cast<QvDirty>(-1)), "kOther"}),
                         [](const auto& info) { return std::string{info.param.name}; });

// The values 7 and 9 stand for statuses without a name of their own; both give the same fallback
// word, so the number is lost in the text.
INSTANTIATE_TEST_SUITE_P(Status, EnumForms,
                         ::testing::Values(EnumCase{"success", textOf(kSuccess), "kSuccess"},
                                           EnumCase{"failure", textOf(kFailure), "kFailure"},
                                           EnumCase{"invalid", textOf(kInvalid), "kInvalid"},
                                           EnumCase{"disabled", textOf(kDisabled), "kDisabled"},
                                           EnumCase{"uninitialised", textOf(kUninitialised), "kUninitialised"},
                                           EnumCase{"ignored", textOf(kIgnored), "kIgnored"},
                                           EnumCase{"sceneError", textOf(kSceneError), "kSceneError"},
                                           EnumCase{"clean", textOf(kClean), "kClean"},
                                           EnumCase{"seven", textOf(static_cast<QvStatus>(7)), "kUnkown"},
                                           EnumCase{"nine", textOf(static_cast<QvStatus>(9)), "kUnkown"}),
                         [](const auto& info) { return std::string{info.param.name}; });

// The full 64-bit kind, also above the 16 bits a narrower form would keep.
INSTANTIATE_TEST_SUITE_P(Archetype, EnumForms,
                         ::testing::Values(EnumCase{"marker", textOf(kMarker), "4"},
                                           EnumCase{"animationTrack", textOf(kAnimationTrack), "32768"},
                                           EnumCase{"gravityOverride", textOf(kGravityOverride), "8589934592"},
                                           EnumCase{"mask", textOf(kMarker | kSolver), "5"},
                                           EnumCase{"any", textOf(kAny), "9223372036854775807"}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST(PropertyTypeForms, StreamFormAndTypeWordOfEveryValue) {
    // The position in this list is the numeric value of the type, so Boolean is 0 and Message is
    // 15. A type added or moved in the enumeration needs the same change here.
    const char* const words[] = {"Boolean", "Integer", "Scalar",  "Scalar3",   "Enum",    "Color",  "String",
                                 "Linear",  "Linear3", "Angular", "Angular3",  "Matrix4", "Mesh",   "Time",
                                 "Field",   "Message", "Entity",  "Reference", "Auto",    "Invalid"};
    for (int value = 0; value < 20; ++value) {
        const auto type = static_cast<QvPropertyType>(value);
        EXPECT_EQ(Quorvel::toString(type), words[value]) << value;
        // The stream form is the type word with a k in front, which lets one list check both.
        EXPECT_EQ(textOf(type), std::string{"k"} + words[value]) << value;
    }
    EXPECT_EQ(Quorvel::toString(static_cast<QvPropertyType>(15)), "Message");
    // Invalid has a value of its own, 19, and is also the answer for every value past the end
    // tried here, from the first one, 20, up to 0xffff.
    EXPECT_EQ(Quorvel::toString(static_cast<QvPropertyType>(20)), "Invalid");
    EXPECT_EQ(textOf(static_cast<QvPropertyType>(20)), "kInvalid");
    EXPECT_EQ(Quorvel::toString(static_cast<QvPropertyType>(0xffff)), "Invalid");
}

} // namespace

TEST(EntityTextForms, LiveStaleAndNullEntities) {
    // Three cases: an entity with only a name, one that also has a path, and one destroyed before
    // use, whose old handle no longer names anything live.
    const QvEntity pelvis = QvRegistry.create();
    QvRegistry.emplace<QvNameComponent>(pelvis, "pelvis");
    const QvEntity placed = QvRegistry.create();
    QvRegistry.emplace<QvNameComponent>(placed, "hip", "/root/hip");
    const QvEntity stale = QvRegistry.create();
    QvRegistry.destroy(stale);

    const auto text = [](QvEntity e) {
        std::ostringstream os;
        os << e;
        return os.str();
    };
    // Without a path the name is shown as if at the root, as /pelvis; with one the path replaces
    // it. The number is worked out here and not written as a constant, because it depends on how
    // many entities the process made before.
    EXPECT_EQ(text(pelvis), "/pelvis <" + std::to_string(Quorvel::Ecs::toIntegral(pelvis)) + ">");
    EXPECT_EQ(text(placed), "/root/hip <" + std::to_string(Quorvel::Ecs::toIntegral(placed)) + ">");
    // A stale handle reads the same as null, so printing an entity after its destruction is
    // defined and gives no old name.
    EXPECT_EQ(text(stale), "QvNull");
    EXPECT_EQ(text(QvNull), "QvNull");

    std::string appended = "name: ";
    // Appending to a string is a shorter form than streaming: the bare name, with neither slash
    // nor number.
    appended += pelvis;
    EXPECT_EQ(appended, "name: pelvis");
    std::string missing;
    // Stale and null append the same word, which differs from the streamed QvNull. Nothing is put
    // between two appends, so the words run together.
    missing += stale;
    missing += QvNull;
    EXPECT_EQ(missing, "entt::nullentt::null");
}
