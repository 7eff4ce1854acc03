/*
 * Checks how an archetype template is merged from its base, its references and its own
 * declarations, and how the merged text is cached. The first tests run the merge on fixture files
 * and compare the text, the warnings or the error message exactly. The cache tests ask for
 * templates by name and compare addresses as well as texts. The last tests read the embedded
 * templates through the resource index and inspect the parsed result. The cache outlives a single
 * test, so both fixtures that fill it clear it again.
 */
#include "io/templates/archetype_templates.h"
#include "io/templates/template_merge.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "foundation/resources/resource_library.h"
#include "scene/archetype_kinds.h"

#include "qvtest/errors.h"
#include "qvtest/files.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace Res = Quorvel::Resources;
using QvTest::errorOf;

// Files of tests/data/templates, with texts laid over them or hidden by name; records every name it is asked for.
class FixtureSource {
public:
    // The transparent comparator lets find and contains take a string_view without building a
    // string first.
    std::map<std::string, std::string, std::less<>> overlay;
    std::set<std::string, std::less<>> hidden;
    std::vector<std::string> reads;

    // The returned function keeps a pointer to this object, so the object must outlive it. A name
    // is recorded before it is looked up, so failed reads are listed too. A hidden name wins over
    // an overlay, and an overlay wins over the file on disk.
    Res::TemplateSource source() {
        return [this](std::string_view name) -> std::optional<std::string> {
            reads.emplace_back(name);
            if (hidden.contains(name))
                return std::nullopt;
            if (auto laid = overlay.find(name); laid != overlay.end())
                return laid->second;
            // Joining a path with a name that begins with a slash would drop the templates
            // directory, so such a name counts as missing. The double slash case relies on this:
            // "/qvModule.json" must not be found.
            if (name.find('/') != std::string_view::npos)
                return std::nullopt;
            return QvTest::tryReadFile(QvTest::dataFile("templates") / name);
        };
    }
};

// The expected texts are compared as strings, so key order, spacing and number format all count.
const std::string kBasePanels = R"({"General":[],"__order__":[],"__openByDefault__":[]})";
const std::string kQuorvelId = R"("quorvelId":{"type":"Integer","default":0,"shortName":"qvid"})";
const std::string kEnabled =
    R"("enabled":{"type":"Boolean","default":true,"affects":["startState"],"promoted":true,"shortName":"enab"})";
// The base's "enabled" after a module has redeclared it: the longer "affects" list takes the place
// of the old one, and the new key "animatable" goes to the end.
const std::string kModuleEnabled = R"("enabled":{"type":"Boolean","default":true,"affects":["startState",)"
                                   R"("currentState"],"promoted":true,"shortName":"enab","animatable":true})";
const std::string kStartState = R"("startState":{"type":"Integer","default":-1,"shortName":"stst"})";
const std::string kBaseProperties = kQuorvelId + "," + kEnabled + "," + kStartState;

// Panels go in as raw JSON, so "null" and "[]" work as well as an object; properties are the bare
// members without their braces.
std::string merged(const std::string& panels, const std::string& properties) {
    return R"({"schema":"qvArchetypeSchema-1.0","panels":)" + panels + R"(,"properties":{)" + properties + "}}";
}

struct MergeCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* label;
    std::string name;
    std::map<std::string, std::string, std::less<>> overlay;
    std::string expected;
    // The whole warning output; an empty string means that the merge must stay silent.
    std::string warnings;
};

class TemplateMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(TemplateMergeTest, MergesBaseReferencesAndOwnDeclarations) {
    const MergeCase& c = GetParam();
    FixtureSource files;
    files.overlay = c.overlay;
    std::ostringstream warnings;
    EXPECT_EQ(Res::mergeArchetypeTemplate(c.name, files.source(), warnings), c.expected);
    EXPECT_EQ(warnings.str(), c.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TemplateMergeTest,
    ::testing::Values(
        MergeCase{"BaseByNameIsTheBaseAsCompactText", "qvArchetype.json", {}, merged(kBasePanels, kBaseProperties), ""},
        MergeCase{"TemplateWithoutPropertiesIsTheBaseWithItsPanels",
                  "qvEmpty.json",
                  {},
                  merged(kBasePanels, kBaseProperties),
                  ""},
        MergeCase{"ModuleThenOwnPropertiesLaterWinKeyByKeyModulePanelsDropped",
                  "qvBlend.json",
                  {},
                  merged(R"({"General":["ranged","weight"],"__order__":["General"],"__openByDefault__":["General"]})",
                         kQuorvelId + "," + kModuleEnabled + "," + kStartState +
                             R"(,"ranged":{"type":"Boolean","default":true,"shortName":"rang","label":"Range"})"
                             R"(,"weight":{"type":"Scalar","default":0.5})"),
                  ""},
        MergeCase{"NoAllOfStillGetsTheBaseAndOwnStartStateKeepsItsPlace",
                  "qvBare.json",
                  {},
                  merged(R"({"General":["enabled","hue"]})",
                         kQuorvelId + "," + kEnabled +
                             R"(,"startState":{"type":"Integer","default":-1,"shortName":"stst","affects":["outputs"]})"
                             R"(,"hue":{"type":"Scalar","default":30.0},"__order__":["enabled","hue"])"),
                  ""},
        MergeCase{"NoPanelsGivesNullPanelsAndARedeclaredKeyKeepsTheOthers",
                  "qvNoPanels.json",
                  {},
                  merged("null", kQuorvelId +
                                     R"(,"enabled":{"type":"Boolean","default":false,"affects":["startState"],)"
                                     R"("promoted":true,"shortName":"enab"},)" +
                                     kStartState),
                  ""},
        MergeCase{"RefWithoutLeadingSlashWorksTheSame",
                  "qvSlashless.json",
                  {},
                  merged("{}", kQuorvelId + "," + kModuleEnabled + "," + kStartState +
                                   R"(,"ranged":{"type":"Boolean","default":false,"shortName":"rang"})"),
                  ""},
        MergeCase{
            "EntriesThatAreNoStringRefsAndTheBaseAreSkipped", "qvSkipped.json", {}, merged("[]", kBaseProperties), ""},
        MergeCase{"ReferenceWithoutPropertiesObjectIsSkippedWithAWarning",
                  "qvRefNoProperties.json",
                  {},
                  merged("null", kBaseProperties),
                  "Could not read 'qvPanelsOnly.json' of 'qvRefNoProperties.json'\n"
                  "Could not read 'qvListProperties.json' of 'qvRefNoProperties.json'\n"},
        MergeCase{"SharedShortNamesAreKeptAndReported",
                  "qvShared.json",
                  {},
                  merged("{}", kBaseProperties +
                                   R"(,"fromColor":{"type":"Color","default":[0,0,0],"shortName":"colo",)"
                                   R"("shortNames":["colx","coly","colz"]})"
                                   R"(,"toColor":{"type":"Color","default":[1,1,1],"shortName":"colo",)"
                                   R"("shortNames":["colx","tocy","tocz"]})"
                                   R"(,"twice":{"type":"Scalar","shortName":"twic","shortNames":["twic"]})"),
                  "Short name 'colo' of 'toColor' is also used by 'fromColor' in 'qvShared.json'\n"
                  "Short name 'colx' of 'toColor' is also used by 'fromColor' in 'qvShared.json'\n"},
        MergeCase{"BaseWithoutPropertiesGetsAnEmptyObject",
                  "qvNoPanels.json",
                  {{"qvArchetype.json", R"({"schema":"s","panels":{"General":[]}})"}},
                  R"({"schema":"s","panels":null,"properties":{"enabled":{"default":false}}})",
                  "qvArchetype.json doesn't contain a 'properties' key\n"},
        MergeCase{"NumbersAndEscapesSurviveTheRoundTrip",
                  "qvNumbers.json",
                  {{"qvNumbers.json", "{\"properties\":{\"n\":{\"min\":1e-7,\"max\":1E3,\"default\":-0.0,"
                                      "\"help\":\"tab\\t\\u00e9\\u0000 \\\"q\\\" \xc3\xa9\"}}}"}},
                  merged("null", kBaseProperties + ",\"n\":{\"min\":1e-7,\"max\":1000.0,\"default\":-0.0,"
                                                   "\"help\":\"tab\\t\xc3\xa9\\u0000 \\\"q\\\" \xc3\xa9\"}"),
                  ""}),
    [](const auto& info) { return std::string(info.param.label); });

struct ErrorCase {
    const char* label;
    std::string name;
    std::map<std::string, std::string, std::less<>> overlay;
    // The whole message. It names the file that failed, which may be the base or a reference
    // instead of the requested template.
    std::string message;
};

class TemplateMergeErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TemplateMergeErrorTest, ThrowsAClearRuntimeError) {
    const ErrorCase& c = GetParam();
    FixtureSource files;
    files.overlay = c.overlay;
    std::ostringstream warnings;
    EXPECT_EQ(errorOf<std::runtime_error>([&] { Res::mergeArchetypeTemplate(c.name, files.source(), warnings); }),
              c.message);
}

// Closes every bracket it opens, so the depth is the only thing wrong with the text.
std::string nested(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// Offsets count bytes from 0 in the file that is named. In the 70-level case the two objects are
// levels 1 and 2 and the first '[' stands at offset 19, so level 65 is the 63rd bracket, at 19 +
// 62 = 81. With brackets alone, level 65 stands at offset 64. The 200000 levels must end in the
// same error and not exhaust the stack. The text with a NUL is built with its length, 5, since a
// plain literal would end at the NUL and be valid JSON.
INSTANTIATE_TEST_SUITE_P(
    Failures, TemplateMergeErrorTest,
    ::testing::Values(
        ErrorCase{"MissingTemplate", "qvAbsent.json", {}, "Embedded resource not found: qvAbsent.json"},
        ErrorCase{"MissingReference",
                  "qvGoneRef.json",
                  {{"qvGoneRef.json", R"({"allOf":[{"$ref":"/qvGone.json"}]})"}},
                  "Embedded resource not found: qvGone.json"},
        ErrorCase{"DoubleSlashLosesOnlyTheFirst",
                  "qvTwoSlashes.json",
                  {{"qvTwoSlashes.json", R"({"allOf":[{"$ref":"//qvModule.json"}]})"}},
                  "Embedded resource not found: /qvModule.json"},
        ErrorCase{"EmptyText",
                  "qvBlank.json",
                  {{"qvBlank.json", ""}},
                  "qvBlank.json: Parse Error at offset 0. The document is empty."},
        ErrorCase{"Comment",
                  "qvComment.json",
                  {{"qvComment.json", R"({"properties": {} /* note */})"}},
                  "qvComment.json: Parse Error at offset 18. Missing a comma or '}' after an object member."},
        ErrorCase{"TrailingComma",
                  "qvComma.json",
                  {{"qvComma.json", R"({"properties": {},})"}},
                  "qvComma.json: Parse Error at offset 18. Missing a name for object member."},
        ErrorCase{"SecondRootValue",
                  "qvTwoRoots.json",
                  {{"qvTwoRoots.json", "{} {}"}},
                  "qvTwoRoots.json: Parse Error at offset 3. The document root must not be followed by other values."},
        ErrorCase{"BytesAfterANul",
                  "qvNul.json",
                  {{"qvNul.json", std::string("{}\0{}", 5)}},
                  "qvNul.json: Parse Error at offset 2. The document root must not be followed by other values."},
        ErrorCase{"FormFeedIsNoWhiteSpace",
                  "qvFeed.json",
                  {{"qvFeed.json", "{}\f"}},
                  "qvFeed.json: Parse Error at offset 2. The document root must not be followed by other values."},
        ErrorCase{"InvalidUtf8",
                  "qvLatin1.json",
                  {{"qvLatin1.json", "{\"label\":\"caf\xe9\"}"}},
                  "qvLatin1.json: Parse Error at offset 13. Invalid encoding in string."},
        ErrorCase{"NestingBeyondTheLimit",
                  "qvDeep.json",
                  {{"qvDeep.json", R"({"properties":{"a":)" + nested(70) + "}}"}},
                  "qvDeep.json: nesting deeper than 64 levels at offset 81"},
        ErrorCase{"HugeNestingInAReference",
                  "qvDeepRef.json",
                  {{"qvDeepRef.json", R"({"allOf":[{"$ref":"qvHuge.json"}]})"}, {"qvHuge.json", nested(200000)}},
                  "qvHuge.json: nesting deeper than 64 levels at offset 64"},
        ErrorCase{"MalformedReference",
                  "qvBadRef.json",
                  {{"qvBadRef.json", R"({"allOf":[{"$ref":"qvBroken.json"}]})"}, {"qvBroken.json", "{,}"}},
                  "qvBroken.json: Parse Error at offset 1. Missing a name for object member."},
        ErrorCase{"MalformedBase",
                  "qvEmpty.json",
                  {{"qvArchetype.json", "{"}},
                  "qvArchetype.json: Parse Error at offset 1. Missing a name for object member."},
        ErrorCase{
            "RootIsNoObject", "qvList.json", {{"qvList.json", "[]"}}, "qvList.json: the template is not a JSON object"},
        ErrorCase{"PropertiesIsNoObject",
                  "qvBadProperties.json",
                  {{"qvBadProperties.json", R"({"properties":3})"}},
                  "qvBadProperties.json: \"properties\" is not an object"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TemplateMergeError, MissingBaseIsReported) {
    FixtureSource files;
    // An overlay can replace a file's text but not take the file away, so the base is hidden by
    // name.
    files.hidden.insert("qvArchetype.json");
    std::ostringstream warnings;
    EXPECT_EQ(
        errorOf<std::runtime_error>([&] { Res::mergeArchetypeTemplate("qvEmpty.json", files.source(), warnings); }),
        "Embedded resource not found: qvArchetype.json");
}

class TemplateCacheTest : public ::testing::Test {
protected:
    // A text cached under the same name by an earlier test would be returned without a read,
    // whatever source is passed. Clearing on both sides keeps fixture texts from passing between
    // tests in either direction.
    void SetUp() override { Res::detail::clearArchetypeTemplateCache(); }
    void TearDown() override { Res::detail::clearArchetypeTemplateCache(); }
};

TEST_F(TemplateCacheTest, SecondRequestReturnsTheSameTextWithoutReading) {
    FixtureSource files;
    const std::string& first = Res::getArchetypeTemplate("qvBlend.json", files.source());
    // Shows that the first request did read through this source; otherwise the empty list at the
    // end would prove nothing.
    ASSERT_FALSE(files.reads.empty());
    files.reads.clear();
    const std::string& second = Res::getArchetypeTemplate("qvBlend.json", files.source());
    // Compares addresses, since an equal text merged a second time would pass a comparison of
    // contents.
    EXPECT_EQ(&first, &second);
    EXPECT_TRUE(files.reads.empty());
}

TEST_F(TemplateCacheTest, EarlierReferencesStayValidAsTheCacheGrows) {
    FixtureSource files;
    const std::string& first = Res::getArchetypeTemplate("qvBlend.json", files.source());
    // first refers to the cached string itself, so a separate copy is needed to tell later whether
    // that text has changed.
    const std::string copy = first;
    // Each name is new, so each pass adds an entry. 200 of them make a container that relocates
    // its elements on growth do so, which would leave first dangling.
    for (int i = 0; i < 200; ++i) {
        const std::string name = "qvGenerated" + std::to_string(i) + ".json";
        files.overlay[name] = "{}";
        Res::getArchetypeTemplate(name, files.source());
    }
    EXPECT_EQ(&Res::getArchetypeTemplate("qvBlend.json", files.source()), &first);
    EXPECT_EQ(first, copy);
}

TEST_F(TemplateCacheTest, FailedRequestStoresNothingAndIsTriedAgain) {
    FixtureSource files;
    // The template and its base are read before the module, so the merge fails halfway, with two
    // files already loaded.
    files.hidden.insert("qvModule.json");
    EXPECT_EQ(errorOf<std::runtime_error>([&] { Res::getArchetypeTemplate("qvBlend.json", files.source()); }),
              "Embedded resource not found: qvModule.json");
    files.hidden.clear();
    files.reads.clear();
    const std::string& text = Res::getArchetypeTemplate("qvBlend.json", files.source());
    EXPECT_NE(text.find(R"("weight")"), std::string::npos);
    // All three files are read again, in the order template, base, reference. A shorter list would
    // mean that something of the failed request had been kept.
    EXPECT_EQ(files.reads, (std::vector<std::string>{"qvBlend.json", "qvArchetype.json", "qvModule.json"}));
}

// The embedded templates, read as start-up makes them available: through the resource index in the registry context.
class EmbeddedTemplateTest : public ::testing::Test {
protected:
    // Runs once for the suite, and the groups are registered before the index is created. The
    // cache is not cleared here: it relies on TemplateCacheTest leaving it empty.
    static void SetUpTestSuite() {
        Res::registerEmbeddedGroups();
        QvGlobals->ctx().emplace<QvResource>("data");
    }
    static void TearDownTestSuite() {
        // Undoes the set-up in reverse order, then drops the merged texts so that they don't
        // outlast the registered groups.
        QvGlobals->ctx().erase<QvResource>();
        Res::unregisterEmbeddedGroups();
        Res::detail::clearArchetypeTemplateCache();
    }

    // The values a test takes from the document point into it, so the caller must keep the
    // returned document in a local variable while it uses them. A parse error is recorded but
    // doesn't stop the test.
    static rapidjson::Document parsed(const std::string& text) {
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        EXPECT_FALSE(document.HasParseError());
        return document;
    }
};

// A template that uses a type word missing from this set fails the test, so a new property type
// must be added here too.
const std::set<std::string, std::less<>> kTypeWords = {
    "Boolean", "Integer", "Scalar", "Scalar3", "Linear", "Linear3", "Angular",   "Angular3",   "Color",    "Enum",
    "Matrix4", "Entity",  "String", "Time",    "Mesh",   "Message", "Reference", "References", "Compound", "Entities"};
// Types whose "default" must be present and be an array of exactly three numbers.
const std::set<std::string, std::less<>> kThreeNumberTypes = {"Scalar3", "Linear3", "Angular3", "Color"};
// The order counts: tests compare these names by position and expect "startState" at index 4.
const std::vector<std::string> kBaseNames = {"quorvelId", "version", "enabled", "export", "startState"};

// Integers count as numbers, so [0,0,0] passes as well as [0.5,0.5,0.5]. The type is tested first
// because Size is only valid on an array.
bool isThreeNumbers(const rapidjson::Value& value) {
    if (!value.IsArray() || value.Size() != 3)
        return false;
    for (const auto& number : value.GetArray())
        if (!number.IsNumber())
            return false;
    return true;
}

// What the property parser needs of a definition, and names in "affects" that exist (constraint kinds name
// "currentState", which they lack; the parser accepts it).
std::vector<std::string> parserProblems(const rapidjson::Value& properties) {
    // Collects every problem instead of stopping at the first, so one run lists all that is wrong
    // with a template. An empty list means that the definitions pass.
    std::vector<std::string> problems;
    for (auto member = properties.MemberBegin(); member != properties.MemberEnd(); ++member) {
        const std::string name = member->name.GetString();
        // Names such as "__order__" hold layout data and no definition, so they would fail the
        // object test below.
        if (name.starts_with("__"))
            continue;
        const rapidjson::Value& definition = member->value;
        // The order of the tests matters: RapidJSON asserts when a missing member is read with [],
        // so HasMember has to come first.
        if (!definition.IsObject() || !definition.HasMember("type") || !definition["type"].IsString()) {
            problems.push_back(name + ": no string type");
            // The remaining checks depend on the type, so a definition without one is reported
            // once and left.
            continue;
        }
        const std::string type = definition["type"].GetString();
        if (!kTypeWords.contains(type))
            problems.push_back(name + ": type " + type);
        if (kThreeNumberTypes.contains(type) &&
            !(definition.HasMember("default") && isThreeNumbers(definition["default"])))
            problems.push_back(name + ": default is no three numbers");
        // Each item must be a pair of an integer and a string, such as [0,"None"]. The size is
        // tested before the elements are read, as indexing past the end asserts.
        if (type == "Enum" && !(definition.HasMember("items") && definition["items"].IsArray()))
            problems.push_back(name + ": no enum items");
        else if (type == "Enum")
            for (const auto& item : definition["items"].GetArray())
                if (!item.IsArray() || item.Size() != 2 || !item[0].IsInt() || !item[1].IsString())
                    problems.push_back(name + ": enum item");
        // A flag may be absent, but if present it must be true or false; 0 or 1 is reported.
        for (const char* flag : {"animatable", "promoted", "writable", "readable", "array", "developer"})
            if (definition.HasMember(flag) && !definition[flag].IsBool())
                problems.push_back(name + ": flag " + flag);
        // Targets are looked up in the merged properties, so a kind may name a property that it
        // gets from the base or a module.
        if (definition.HasMember("affects"))
            for (const auto& target : definition["affects"].GetArray())
                if (!target.IsString() ||
                    (!properties.HasMember(target) && std::string_view(target.GetString()) != "currentState"))
                    problems.push_back(name + ": affects " + (target.IsString() ? target.GetString() : "?"));
    }
    return problems;
}

TEST_F(EmbeddedTemplateTest, EveryKindMergesIntoValidParserInputWithTheBasePropertiesFirst) {
    for (const Quorvel::Archetypes::KindInfo& row : Quorvel::Archetypes::kinds()) {
        SCOPED_TRACE(std::string(row.templateFile));
        const std::string& text = Res::getArchetypeTemplate(row.kind);
        // Asking by kind and asking by file name must lead to one cache entry, so the two results
        // share an address.
        EXPECT_EQ(&text, &Res::getArchetypeTemplate(std::string(row.templateFile)));
        const rapidjson::Document document = parsed(text);
        ASSERT_TRUE(document.IsObject());
        EXPECT_STREQ(document["schema"].GetString(), "qvArchetypeSchema-1.0");
        ASSERT_TRUE(document.HasMember("properties") && document["properties"].IsObject());
        const rapidjson::Value& properties = document["properties"];
        // Stops here if there are too few members, because the loop below indexes the members
        // without a check of its own.
        ASSERT_GE(properties.MemberCount(), kBaseNames.size());
        for (std::size_t i = 0; i < kBaseNames.size(); ++i)
            EXPECT_EQ(properties.MemberBegin()[i].name.GetString(), kBaseNames[i]);
        // Comparing with an empty list, instead of testing empty(), makes a failure print the
        // problems.
        EXPECT_EQ(parserProblems(properties), std::vector<std::string>{});
    }
}

// A host names one attribute per short name, so the built-in kinds share none: merging them reports nothing. (A
// template that is not built in still loads with a warning per repeat: SharedShortNamesAreKeptAndReported.)
TEST_F(EmbeddedTemplateTest, BuiltInKindsMergeWithoutWarnings) {
    const QvResource& index = QvGlobals->ctx().get<QvResource>();
    // Asks whether the file exists before reading it, so that a missing one becomes nullopt and
    // the merge reports it. The index is held by reference and lives until the suite is torn down.
    const Res::TemplateSource embedded = [&index](std::string_view file) -> std::optional<std::string> {
        if (!Res::hasFile(index, file))
            return std::nullopt;
        return Res::getString(index, file);
    };
    for (const Quorvel::Archetypes::KindInfo& row : Quorvel::Archetypes::kinds()) {
        std::ostringstream warnings;
        // Merges directly and not through the cache, since a cached text would come back without
        // its warnings and this stream would stay empty.
        Res::mergeArchetypeTemplate(std::string(row.templateFile), embedded, warnings);
        EXPECT_EQ(warnings.str(), "") << row.templateFile;
    }
}

TEST_F(EmbeddedTemplateTest, KindsOutsideTheTableThrowAndTheLoaderGoesOn) {
    // The values are 64 bits wide because 1 << 40 doesn't fit in 32. Each one has to end in the
    // same error, which names a file and not the value, so the value is added to the failure
    // message.
    for (std::uint64_t value :
         {std::uint64_t{kNone}, std::uint64_t{0x400}, std::uint64_t{kCitizen}, std::uint64_t{kJoint},
          std::uint64_t{kExternal}, std::uint64_t{kAnyClip}, std::uint64_t{kGravityModule}, std::uint64_t{1} << 40})
        EXPECT_EQ(errorOf<std::runtime_error>([&] { Res::getArchetypeTemplate(static_cast<QvArchetype>(value)); }),
                  "Embedded resource not found: qvUnknown.json")
            << value;
    EXPECT_EQ(errorOf<std::runtime_error>([] { Res::getArchetypeTemplate(std::string("qvNothing.json")); }),
              "Embedded resource not found: qvNothing.json");
    // A kind from the table must still merge after all these failures.
    EXPECT_NE(Res::getArchetypeTemplate(kMarker).find(R"("shapeType")"), std::string::npos);
}

// Keeps the order of the document and leaves nothing out, not even names that begin with "__", so
// an expected list must match exactly.
std::vector<std::string> propertyNames(const rapidjson::Value& properties) {
    std::vector<std::string> names;
    for (auto member = properties.MemberBegin(); member != properties.MemberEnd(); ++member)
        names.emplace_back(member->name.GetString());
    return names;
}

TEST_F(EmbeddedTemplateTest, PieceIsTheBaseWithThePiecesPanels) {
    const rapidjson::Document piece = parsed(Res::getArchetypeTemplate(kPiece));
    EXPECT_EQ(propertyNames(piece["properties"]), kBaseNames);
    const rapidjson::Document base = parsed(Res::getArchetypeTemplate(std::string("qvArchetype.json")));
    // RapidJSON compares objects without regard to member order, so the order is covered by the
    // comparison of names above and the contents by this one.
    EXPECT_TRUE(piece["properties"] == base["properties"]);
}

TEST_F(EmbeddedTemplateTest, GravityModuleKindsStackBaseModuleAndOwnProperties) {
    const rapidjson::Document blend = parsed(Res::getArchetypeTemplate(kGravityBlend));
    // "enabled" and the other base names must appear once, in their base places. A module that
    // redeclares one of them must not add it again at the end.
    std::vector<std::string> expected = kBaseNames;
    expected.insert(expected.end(), {"ranged", "start", "end", "fadeIn", "fadeOut"});
    EXPECT_EQ(propertyNames(blend["properties"]), expected);
    const rapidjson::Value& ranged = blend["properties"]["ranged"];
    EXPECT_TRUE(ranged["default"].GetBool());
    EXPECT_TRUE(ranged["animatable"].GetBool());
    // All three flags have to be present together: replacing the definition as a whole, instead of
    // merging it key by key, would lose those that the last declaration doesn't repeat.
    const rapidjson::Value& enabled = blend["properties"]["enabled"];
    EXPECT_TRUE(enabled["animatable"].GetBool());
    EXPECT_TRUE(enabled["promoted"].GetBool());
    EXPECT_TRUE(enabled["internal"].GetBool());

    const rapidjson::Document pin = parsed(Res::getArchetypeTemplate(kGravityPin));
    // The same property has the default true in the blend and false here, so one kind's values
    // must not leak into the text of another.
    EXPECT_FALSE(pin["properties"]["ranged"]["default"].GetBool());
    EXPECT_EQ(pin["properties"]["pinTo"]["default"].GetInt(), 0);
}

TEST_F(EmbeddedTemplateTest, KindDeclarationsOverrideTheBaseKeyByKey) {
    const rapidjson::Document window = parsed(Res::getArchetypeTemplate(kWindow));
    // Panels are not inherited: a template that declares none gets null, even though the base has
    // some.
    EXPECT_TRUE(window["panels"].IsNull());
    const rapidjson::Value& exported = window["properties"]["export"];
    EXPECT_FALSE(exported["default"].GetBool());
    // Must stop the test if it fails, as the next line reads the member and its first element.
    ASSERT_TRUE(exported.HasMember("affects"));
    EXPECT_STREQ(exported["affects"][0].GetString(), "startState");

    const rapidjson::Document cluster = parsed(Res::getArchetypeTemplate(kCluster));
    const rapidjson::Value& startState = cluster["properties"]["startState"];
    // Index 4 is the place of "startState" in the base, so redeclaring it must not move it behind
    // the kind's own properties.
    EXPECT_EQ(propertyNames(cluster["properties"])[4], "startState");
    ASSERT_EQ(startState["affects"].Size(), 2u);
    EXPECT_STREQ(startState["affects"][0].GetString(), "outputMatrix");
    EXPECT_STREQ(startState["help"].GetString(), "Status of the compute state for this entity");
}

} // namespace
