// The scene document's walk of a field table: the rows it writes, in the table's order, each spelled by its type,
// its texts or as a quaternion, the constants with them and the unwritten rows left out; a sequence in the order
// of its ranks; and a number that is not finite as null, so that the text always parses.
#include "io/document_fields.h"
#include "records/field_table.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace Quorvel;

// The defaults are picked so that the written form differs from the stored one: infinity must
// become null, 1 must become a text and three angles must become four quaternion numbers. The
// first test compares against these values, so a change here needs one there.
struct Sample {
    std::int16_t mode{1};
    float ratio{0.5f};
    double reach{std::numeric_limits<double>::infinity()};
    std::uint32_t count{7};
    Math::Vector3<double> angles{0.0, 0.0, std::numbers::pi / 2.0};
    Math::Vector3<float> offset{1.0f, 2.0f, 3.0f};
    QvEntity other{static_cast<QvEntity>(0x00300005u)};
    QvEntity none{QvNull};
    QvColor color{0.25f, 0.5f, 0.75f, 1.0f};
    std::vector<std::string> paths{"a", "b"};
    // Its row in the table asks for no writing in any form, so the key must not appear in the
    // document.
    bool hidden{true};
};

enum class SampleSequence : std::size_t { kFrozen };

// Texts are found by value, not by position: -1 stands last and still gives "Off". The trailing
// text serves values that have no entry.
inline constexpr Fields::Texts kModeTexts{{{{0, "Zero"}, {1, "One"}, {-1, "Off"}}}, "Other"};

using Fields::field;

// The order of the rows is the order the first test expects. A row is written when it says
// document(), spelled() or asQuaternion(), or is a constant. The rank given to at() is separate
// from the row's place, so ratio stands before count here but comes after it in the sequence.
inline constexpr std::tuple kSample{
    field("mode", &Sample::mode).spelled(kModeTexts),
    field("ratio", &Sample::ratio).document().at(SampleSequence::kFrozen, 2),
    Fields::constant("enabled", true),
    field("reach", &Sample::reach).document(),
    field("count", &Sample::count).document().at(SampleSequence::kFrozen, 1),
    field("angles", &Sample::angles).asQuaternion(),
    field("offset", &Sample::offset).document(),
    field("other", &Sample::other).document(),
    field("none", &Sample::none).document(),
    field("color", &Sample::color).document(),
    field("paths", &Sample::paths).document(),
    field("hidden", &Sample::hidden),
};

// The walks write keys and values without the braces around them, so the object is opened and
// closed here. The check is an EXPECT because an ASSERT cannot stand in a function that returns a
// value.
rapidjson::Document written(const Sample& sample, bool sequence) {
    rapidjson::StringBuffer buffer;
    Serialise::Document::Writer writer(buffer);
    writer.StartObject();
    if (sequence)
        Serialise::Document::writeSequence<kSample, SampleSequence::kFrozen>(writer, sample);
    else
        Serialise::Document::writeFields<kSample>(writer, sample);
    writer.EndObject();
    // This form of Parse copies the strings into the document, so the result stays valid after the
    // buffer is gone.
    rapidjson::Document document;
    document.Parse(buffer.GetString(), buffer.GetSize());
    EXPECT_FALSE(document.HasParseError()) << buffer.GetString();
    return document;
}

// RapidJSON keeps members in the order it parsed them, so this list shows the order of writing,
// and a key written twice would appear twice.
std::vector<std::string> keys(const rapidjson::Value& object) {
    std::vector<std::string> names;
    for (const auto& member : object.GetObject())
        names.emplace_back(member.name.GetString());
    return names;
}

TEST(DocumentFields, TheWrittenRowsInTheTablesOrderEachInItsSpelling) {
    const rapidjson::Document document = written(Sample{}, false);
    EXPECT_EQ(keys(document), (std::vector<std::string>{"mode", "ratio", "enabled", "reach", "count", "angles",
                                                        "offset", "other", "none", "color", "paths"}));
    EXPECT_STREQ(document["mode"].GetString(), "One");
    EXPECT_EQ(document["ratio"].GetDouble(), 0.5);
    EXPECT_TRUE(document["enabled"].GetBool());
    EXPECT_TRUE(document["reach"].IsNull());
    EXPECT_EQ(document["count"].GetUint(), 7u);

    // A quarter turn about z, x applied first: (0, 0, sin 45°, cos 45°).
    EXPECT_STREQ(document["angles"]["type"].GetString(), "Quaternion");
    // The order is x, y, z, w, with the real part last.
    const auto& q = document["angles"]["values"];
    ASSERT_EQ(q.Size(), 4u);
    EXPECT_NEAR(q[0].GetDouble(), 0.0, 1e-15);
    EXPECT_NEAR(q[1].GetDouble(), 0.0, 1e-15);
    EXPECT_NEAR(q[2].GetDouble(), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(q[3].GetDouble(), std::sqrt(0.5), 1e-15);

    EXPECT_STREQ(document["offset"]["type"].GetString(), "Vector3");
    EXPECT_EQ(document["offset"]["values"][2].GetDouble(), 3.0);
    EXPECT_STREQ(document["other"]["type"].GetString(), "Entity");
    EXPECT_EQ(document["other"]["value"].GetUint(), 0x00300005u);
    // The null index writes as 0, whatever its version.
    EXPECT_EQ(document["none"]["value"].GetUint(), 0u);
    EXPECT_STREQ(document["color"]["type"].GetString(), "Color4");
    EXPECT_EQ(document["color"]["values"][1].GetDouble(), 0.5);
    ASSERT_TRUE(document["paths"].IsArray());
    EXPECT_STREQ(document["paths"][1].GetString(), "b");
}

TEST(DocumentFields, AValueWithoutATextTakesTheTablesOtherText) {
    // 2 and -2 lie just outside the listed values on either side, so clamping to the nearest entry
    // would fail.
    const struct {
        std::int16_t mode;
        const char* text;
    } cases[] = {{0, "Zero"}, {1, "One"}, {-1, "Off"}, {2, "Other"}, {-2, "Other"}};
    for (const auto& c : cases) {
        Sample sample;
        sample.mode = c.mode;
        EXPECT_STREQ(written(sample, false)["mode"].GetString(), c.text) << c.mode;
    }
}

TEST(DocumentFields, ASequenceIsWrittenInTheOrderOfItsRanks) {
    // Count has rank 1 and ratio rank 2, the reverse of their rows. Rows without a rank in this
    // sequence are left out, although the plain walk writes them.
    const rapidjson::Document document = written(Sample{}, true);
    EXPECT_EQ(keys(document), (std::vector<std::string>{"count", "ratio"}));
}

} // namespace
