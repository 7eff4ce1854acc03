// The typed readers of legacy scene documents: lookups, conversions and the fallback of every getter for absent,
// mistyped and short members.
#include "foundation/logging.h"

#include <quorvel/legacy_scene.h>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

using namespace Quorvel;
using Quorvel::IO::JsonComponent;
using Quorvel::IO::JsonRegistry;

// Entity 12 holds a RigidComponent whose members cover every value form, a component without "members" and one
// with a "data" string.
const char* const kDocument = R"({
  "schema": "quorvel-1.0",
  "entities": {
    "12": {"id": 12, "components": {
      "RigidComponent": {"type": "RigidComponent", "members": {
        "one": 1, "yes": true, "no": false, "three": 3, "tenth": 0.1, "allOnes": 4294967295, "minusOne": -1,
        "big": 8589934593, "half": 0.5, "text": "abc", "word": "x",
        "colour": {"type": "Color4", "values": [0.2, 0.4, 0.6, 0.5]},
        "shortColour": {"type": "Color4", "values": [0.2, 0.4]},
        "translate": {"type": "Matrix44", "values": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1]},
        "shortMatrix": {"type": "Matrix44", "values": [2, 0, 0, 0, 0, 2]},
        "wordMatrix": {"type": "Matrix44", "values": "identity"},
        "rotation": {"type": "Quaternion", "values": [0.5, 0.5, -0.5, 0.5]},
        "shortRotation": {"type": "Quaternion", "values": [0.5, 0.5, -0.5]},
        "vector": {"type": "Vector3", "values": [1.5, -2, 3]},
        "mixedVector": {"type": "Vector3", "values": [1.5, "y", 3]},
        "points": {"type": "PointArray", "values": [1, 2, 3, 4, 5, 6]},
        "ragged": {"type": "PointArray", "values": [1, 2, 3, 4]},
        "noPoints": {"type": "PointArray", "values": []},
        "uints": {"type": "UintArray", "values": [0, 4294967295, 7]},
        "badUints": {"type": "UintArray", "values": [1, 2.5]},
        "entity": {"type": "Entity", "value": 42},
        "nullEntity": {"type": "Entity", "value": 0},
        "textEntity": {"type": "Entity", "value": "42"},
        "path": {"value": "|root|hip"},
        "numberPath": {"value": 3},
        "upper": {"type": "Vector3", "Values": [1, 2, 3]},
        "nested": {"values": {"values": [1, 2, 3]}}
      }},
      "Bare": {"type": "Bare"},
      "Blob": {"type": "Blob", "data": "payload"},
      "Twice": {"members": {"v": 1, "v": 2}}
    }},
    "13": {"id": 13}
  }
})";

class LegacySceneReader : public ::testing::Test {
protected:
    void SetUp() override {
        document.Parse(kDocument);
        // A fatal failure in SetUp keeps gtest from running the test body on a broken document.
        ASSERT_FALSE(document.HasParseError());
    }
    // The registry is a temporary and is gone when the caller gets the component, so a
    // JsonComponent may depend on the document, which the fixture keeps, but not on its registry.
    JsonComponent rigid() { return JsonRegistry(&document).get("12", "RigidComponent"); }
    rapidjson::Document document;
};

TEST_F(LegacySceneReader, ScalarConversionsAndFallbacks) {
    JsonComponent c = rigid();
    EXPECT_EQ(c.getDouble("three", -1.0), 3.0);
    EXPECT_EQ(c.getDouble("allOnes", -1.0), 4294967295.0);
    EXPECT_EQ(c.getFloat("tenth", -1.0f), static_cast<float>(0.1));
    // Whole numbers are cut to 32 bits and keep their bit pattern: 4294967295 is all ones, so it
    // reads as -1 when signed, and -1 reads as 4294967295 when unsigned. Neither falls back.
    EXPECT_EQ(c.getInteger("allOnes", 0), -1);
    EXPECT_EQ(c.getUint("allOnes", 0), 4294967295u);
    EXPECT_EQ(c.getUint("minusOne", 0), 4294967295u);
    EXPECT_EQ(c.getInteger("big", 0), 1) << "the low 32 bits of 2^33 + 1";
    // The fallback is true and the answer is still false: a number counts as false here, while an
    // absent member gives the fallback, as "missing" shows below. The number getters differ, since
    // they fall back on a wrong type too.
    EXPECT_FALSE(c.getBoolean("one", true)) << "only the literal true is true";
    EXPECT_TRUE(c.getBoolean("yes", false));
    EXPECT_FALSE(c.getBoolean("no", true));
    EXPECT_EQ(c.getString("text", "-"), "abc");
    EXPECT_EQ(JsonRegistry(&document).get("12", "Twice").getInteger("v", 0), 1) << "the first of two names";

    // Absent, and of another JSON type: the fallback.
    for (const char* name : {"missing", "text", "vector", "One"}) {
        // "One" differs from "one" in case alone, and "vector" is an object. The fallbacks are not
        // 0, so a getter that returned a plain zero would fail.
        EXPECT_EQ(c.getDouble(name, 2.5), 2.5) << name;
        EXPECT_EQ(c.getFloat(name, 2.5f), 2.5f) << name;
        EXPECT_EQ(c.getInteger(name, 7), 7) << name;
        EXPECT_EQ(c.getUint(name, 7u), 7u) << name;
    }
    EXPECT_TRUE(c.getBoolean("missing", true));
    EXPECT_EQ(c.getString("three", "fallback"), "fallback");
    EXPECT_EQ(c.getString("missing", "fallback"), "fallback");
    EXPECT_EQ(c.getInteger("half", 9), 9) << "a number with a fraction is no integer";
    EXPECT_EQ(c.getUint("half", 9u), 9u);
}

TEST_F(LegacySceneReader, StringStopsAtItsFirstNul) {
    rapidjson::Document doc;
    // In the raw string the escape reaches the parser unchanged and becomes one NUL character, so
    // the parsed value has 7 characters; getString returns the 3 before the NUL, as a C string
    // would end.
    doc.Parse(R"({"entities": {"1": {"components": {"C": {"members": {"s": "abc\u0000def"}}}}}})");
    ASSERT_FALSE(doc.HasParseError());
    EXPECT_EQ(JsonRegistry(&doc).get("1", "C").getString("s", ""), "abc");
}

TEST_F(LegacySceneReader, CompoundValuesAndTheirFallbacks) {
    JsonComponent c = rigid();
    EXPECT_EQ(c.getMatrix("translate"), Math::Matrix4d::translation({5.0, 6.0, 7.0}));
    // Six values do not fill part of the matrix: the 2 in first place would show, and the result
    // is the default matrix.
    EXPECT_EQ(c.getMatrix("shortMatrix"), Math::Matrix4d{});
    EXPECT_EQ(c.getMatrix("wordMatrix"), Math::Matrix4d{});
    // The values come as x, y, z and then the scalar part; the negative third value would expose
    // another order.
    EXPECT_EQ(c.getQuaternion("rotation"), Math::Quaternion<double>({0.5, 0.5, -0.5}, 0.5));
    EXPECT_EQ(c.getQuaternion("shortRotation"), Math::Quaternion<double>{});
    EXPECT_EQ(c.getQuaternion("missing"), Math::Quaternion<double>{});
    EXPECT_EQ(c.getVector("vector"), Math::Vector3d(1.5, -2.0, 3.0));
    EXPECT_EQ(c.getVectorF("vector"), Math::Vector3f(1.5f, -2.0f, 3.0f));
    // One wrong element discards the whole vector, the good 1.5 and 3 included.
    EXPECT_EQ(c.getVector("mixedVector"), Math::Vector3d{});
    EXPECT_EQ(c.getVector("upper"), Math::Vector3d{}) << "names are case-sensitive";
    // Here "values" holds an object instead of an array, and the reader does not look for a second
    // "values" inside it.
    EXPECT_EQ(c.getVector("nested"), Math::Vector3d{});
    EXPECT_EQ(c.getVectorF("missing"), Math::Vector3f{});
    EXPECT_EQ(c.getColor("colour"), (QvColor{0.2f, 0.4f, 0.6f, 1.0f})) << "alpha is always 1";
    EXPECT_EQ(c.getColor("shortColour"), QvColor{});
    EXPECT_EQ(c.getColor("missing"), QvColor{});
}

TEST_F(LegacySceneReader, ListsEntitiesAndPaths) {
    JsonComponent c = rigid();
    const auto points = c.getPoints("points");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], Math::Vector3d(4.0, 5.0, 6.0));
    EXPECT_EQ(c.getPoints("ragged").size(), 1u) << "the incomplete point is dropped";
    EXPECT_TRUE(c.getPoints("noPoints").empty());
    // A Vector3 reads as one point, so the "type" text is not what getPoints decides by.
    EXPECT_TRUE(c.getPoints("vector").size() == 1u);
    EXPECT_TRUE(c.getPoints("missing").empty());
    EXPECT_EQ(c.getUints("uints"), (std::vector<unsigned>{0u, 4294967295u, 7u}));
    // A ragged point list keeps its complete points, but a list of unsigned numbers with one unfit
    // value gives nothing.
    EXPECT_TRUE(c.getUints("badUints").empty());
    EXPECT_TRUE(c.getUints("text").empty());
    EXPECT_EQ(c.getEntity("entity"), "42");
    // "0" is the answer for a null reference, a value of another type and an absent member alike,
    // so a caller cannot tell these apart.
    EXPECT_EQ(c.getEntity("nullEntity"), "0");
    EXPECT_EQ(c.getEntity("textEntity"), "0");
    EXPECT_EQ(c.getEntity("missing"), "0");
    EXPECT_EQ(c.getPath("path"), "|root|hip");
    // getPath and getData take no fallback and throw logic_error instead. A failed lookup in the
    // registry throws runtime_error, so a handler for one does not catch the other.
    EXPECT_THROW(c.getPath("numberPath"), std::logic_error);
    EXPECT_THROW(c.getPath("missing"), std::logic_error);
    EXPECT_THROW(c.getData(), std::logic_error);
    EXPECT_EQ(JsonRegistry(&document).get("12", "Blob").getData(), "payload");
}

TEST_F(LegacySceneReader, AComponentWithoutMembers) {
    JsonComponent bare = JsonRegistry(&document).get("12", "Bare");
    EXPECT_EQ(bare.getDouble("x", 2.5), 2.5);
    EXPECT_TRUE(bare.getBoolean("x", true));
    EXPECT_EQ(bare.getEntity("x"), "0");
    EXPECT_TRUE(bare.getPoints("x").empty());
    EXPECT_TRUE(bare.getUints("x").empty());
    std::ostringstream warnings;
    // The stream is a local, so the logger has to let go of it before the test ends; the call with
    // a null pointer right after getMatrix does that. The getters above run before the capture, so
    // their output is not checked here.
    setLoggingErrorStream(&warnings);
    const Math::Matrix4d matrix = bare.getMatrix("matrix");
    setLoggingErrorStream(nullptr);
    EXPECT_EQ(matrix, Math::Matrix4d{});
    EXPECT_EQ(warnings.str(), "matrix does not exist");
}

TEST_F(LegacySceneReader, FindingComponents) {
    // A null error marks a row that must be found. The key is a std::string because one key holds
    // a NUL, and root points at documents of this test, which must outlive the table.
    struct Case {
        const rapidjson::Value* root;
        std::string key;
        const char* component;
        bool has;
        const char* error;
    };
    rapidjson::Document empty;
    empty.Parse(R"({"schema": "quorvel-1.0"})");
    rapidjson::Document notObject;
    notObject.Parse("[1, 2]");
    rapidjson::Document entitiesNotObject;
    entitiesNotObject.Parse(R"({"entities": [{"12": {}}]})");
    // Two entities named "7": the first counts. "3\u00004" holds a NUL, so neither "3" nor "34" names it.
    rapidjson::Document twice;
    twice.Parse(R"({"entities": {"7": {"components": {"A": {}}}, "7": {"components": {"B": {}}},
                                 "3\u00004": {"components": {"A": {}}}}})");
    // Keys are compared as text, so "012" is not "12". The second entity named "7" is not merged
    // into the first, so B stays unknown. The NUL key needs its explicit length of 3, and its
    // literal is split because "\04" would be read as one octal character.
    const std::vector<Case> cases{
        {&document, "12", "RigidComponent", true, nullptr},
        {&document, "12", "rigidcomponent", false, "12 did not have rigidcomponent"},
        {&document, "12", "MissingComponent", false, "12 did not have MissingComponent"},
        {&document, "13", "RigidComponent", false, "13 did not have RigidComponent"},
        {&document, "012", "RigidComponent", false, "012 did not exist"},
        {&empty, "12", "RigidComponent", false, "12 did not exist"},
        {&notObject, "12", "RigidComponent", false, "12 did not exist"},
        {nullptr, "12", "RigidComponent", false, "12 did not exist"},
        {&entitiesNotObject, "12", "RigidComponent", false, "12 did not exist"},
        {&twice, "7", "A", true, nullptr},
        {&twice, "7", "B", false, "7 did not have B"},
        {&twice,
         std::string("3\0"
                     "4",
                     3),
         "A", true, nullptr},
        {&twice, "3", "A", false, "3 did not exist"},
        {&twice, "34", "A", false, "34 did not exist"},
    };
    for (const auto& c : cases) {
        const JsonRegistry r(c.root);
        EXPECT_EQ(r.has(c.key, c.component), c.has) << c.key << " " << c.component;
        if (c.error == nullptr) {
            EXPECT_NO_THROW(r.get(c.key, c.component));
            continue;
        }
        // The text is compared because it tells a missing entity ("012 did not exist") from a
        // missing component ("13 did not have RigidComponent"). ADD_FAILURE reports a get that
        // returns without throwing.
        try {
            r.get(c.key, c.component);
            ADD_FAILURE() << "no error for " << c.key << " " << c.component;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

// Every entity of a document of thousands is found under its own key, whatever the order of the keys.
TEST(LegacySceneReaderLargeDocument, EveryEntityIsFoundByItsKey) {
    constexpr int kEntities = 3000;
    std::string text = R"({"entities": {)";
    for (int i = 0; i < kEntities; ++i) {
        // 7919 shares no factor with 3000, so each key comes up once: 0, 1919, 838 and so on. The
        // largest product, 2999 * 7919, is about 23.7 million and fits an int.
        const int key = (i * 7919) % kEntities; // a permutation, so the keys are not in document order
        // The value is three times the key, so a lookup that lands on another entity gives a wrong
        // number.
        text += (i > 0 ? "," : "") + std::string("\"") + std::to_string(key) + R"(": {"components": {"C": )" +
                R"({"members": {"v": )" + std::to_string(key * 3) + "}}}}";
    }
    text += "}}";
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_FALSE(doc.HasParseError());
    const JsonRegistry registry(&doc);
    // One registry answers all the lookups, in an order that differs from the document's. ASSERT
    // ends the test at the first missing key, before get could throw.
    for (int key = kEntities - 1; key >= 0; --key) {
        ASSERT_TRUE(registry.has(std::to_string(key), "C")) << key;
        EXPECT_EQ(registry.get(std::to_string(key), "C").getInteger("v", -1), key * 3) << key;
    }
    EXPECT_FALSE(registry.has(std::to_string(kEntities), "C"));
}

TEST_F(LegacySceneReader, EntityKeysKeepTheirVersionBits) {
    rapidjson::Document doc;
    // Index 5, version 1: 1 << 20 | 5.
    doc.Parse(R"({"entities": {"1048581": {"components": {"C": {}}}, "5": {"components": {}}}})");
    const JsonRegistry registry(&doc);
    // The version sits from bit 20 up, so the key is 1048576 + 5 = 1048581. Were those bits
    // dropped, the lookup would land on "5", which has no C, and throw.
    EXPECT_NO_THROW(registry.get(static_cast<QvEntity>((1u << 20) | 5u), "C"));
    try {
        // QvNull has all 32 bits set, and its key is written as an unsigned number, not as -1.
        registry.get(QvNull, "C");
        ADD_FAILURE() << "the null entity names no entity";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "4294967295 did not exist");
    }
}

} // namespace
