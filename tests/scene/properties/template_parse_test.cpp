/*
 * Takes template texts through the parser and checks the property blocks, graph nodes, warnings
 * and errors that come out. The early tests parse small texts written in place onto a bare entity;
 * the later ones go through a kind object's create, which asks the loader in the context for a
 * merged template. A text without a "properties" key is reported by a return value and a warning,
 * a malformed definition by an exception, and neither may leave a block behind. The last test
 * builds every kind from its shipped template, so an edit to those files is checked here too.
 */
#include "property_world.h"

#include "foundation/resources/resource_index.h"
#include "foundation/resources/resource_library.h"
#include "io/templates/archetype_templates.h"
#include "scene/archetype_base.h"
#include "scene/text_forms.h"

#include "qvtest/files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using PropertyTest::LogCapture;
using Quorvel::Math::Matrix4;
using Quorvel::Math::Vector3;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using T = QvPropertyType;
namespace Properties = Quorvel::Properties;
namespace Resources = Quorvel::Resources;

// The fixtures of tests/data/properties over the shipped base template.
Resources::TemplateSource fixtures() {
    return [](std::string_view name) -> std::optional<std::string> {
        // The test data comes first, so a fixture with the base template's own name would win over
        // the shipped one.
        if (auto text = QvTest::tryReadFile(QvTest::dataFile("properties") / name))
            return text;
        if (name == "qvArchetype.json")
            return QvTest::tryReadFile(QvTest::dataFile("../../resources/templates/qvArchetype.json"));
        // Any other name is reported as absent, so a misspelt fixture cannot quietly pick up a
        // shipped template.
        return std::nullopt;
    };
}

// A kind object that names any template.
class TestKind final : public Quorvel::QvArchetypeBase {
public:
    TestKind(QvArchetype kind, std::string file) : kind_(kind), file_(std::move(file)) {}
    const char* getTypeName() const override { return Quorvel::kindNameOf(kind_); }
    // Points into file_, so the pointer holds as long as the kind object lives; the tests keep the
    // object in a local across create.
    const char* getDefinition() const override { return file_.c_str(); }
    QvArchetype getArchetype() const override { return kind_; }

private:
    QvArchetype kind_;
    std::string file_;
};

// Copies the names in the block's own order, which lets a test check the order and not just the
// set.
std::vector<std::string> namesOf(const QvPropertyBlock& block) {
    std::vector<std::string> names;
    for (const auto& property : block.properties())
        names.push_back(property->name);
    return names;
}

std::vector<std::string> affectsOf(const QvProperty& property) {
    return {property.affects.begin(), property.affects.end()};
}

class TemplateParseTest : public PropertyTest::World {
protected:
    // Creation asks the loader for its text, as start-up arranges.
    void SetUp() override {
        World::SetUp();
        // The written return type passes the loader's text on by reference; a deduced one would
        // make a copy of it.
        QvGlobals->ctx().emplace<QvTemplateLoader>(
            [](const std::string& name) -> const std::string& { return Resources::getArchetypeTemplate(name); });
    }
    void TearDown() override {
        // The entities go first, while the loader, the resources and the graph are still in the
        // context. World::TearDown then clears a registry that is already empty and erases the
        // rest.
        QvRegistry.clear();
        // Present just in the tests that called useEmbeddedTemplates, so the erase also has to
        // accept a context without it.
        QvGlobals->ctx().erase<QvResource>();
        QvGlobals->ctx().erase<QvTemplateLoader>();
        World::TearDown();
    }

    // Called by the tests that need shipped templates; the others make do with texts written in
    // place or with the fixtures. TearDown removes the resource object again.
    void useEmbeddedTemplates() {
        Resources::registerEmbeddedGroups();
        QvGlobals->ctx().emplace<QvResource>("data");
    }
};

// One row of the table below: `properties` is the value of the "properties" key alone, since the
// loop adds the braces around it, and `check` gets the finished block with the warnings of this
// one parse.
struct Example {
    std::string label;
    std::string properties;
    std::function<void(const QvPropertyBlock&, const std::string& warnings)> check;
};

TEST_F(TemplateParseTest, DefinitionsBecomeTypedProperties) {
    // Two rows show the flags a property starts with, readable and writable: "writable": 1 is not
    // true and leaves readable alone, while "readable": false leaves writable alone.
    const std::vector<Example> examples = {
        {"members named __ are no properties", R"({"__order__": {"type": "Scalar"}, "x": {"type": "Scalar"}})",
         [](auto& b, auto&) { EXPECT_THAT(namesOf(b), ElementsAre("x")); }},
        {"a Boolean is true only for JSON true", R"({"on": {"type": "Boolean", "default": 1}})",
         [](auto& b, auto&) { EXPECT_FALSE(b.getBoolean("on")); }},
        {"a flag key that is not true clears the flag", R"({"x": {"type": "Scalar", "writable": 1}})",
         [](auto& b, auto&) { EXPECT_EQ(b.findProperty("x")->flags, kPropertyReadable); }},
        {"an integer default reads as a double", R"({"x": {"type": "Scalar", "default": 3}})",
         [](auto& b, auto&) { EXPECT_EQ(b.getScalar("x"), 3.0); }},
        {"a missing default reads as 0", R"({"x": {"type": "Scalar"}, "n": {"type": "Integer", "default": null}})",
         [](auto& b, auto&) {
             // A default that is absent and one that is null end the same way, at 0, without an
             // error.
             EXPECT_EQ(b.getScalar("x"), 0.0);
             EXPECT_EQ(b.getInteger("n"), 0);
         }},
        {"colours are opaque", R"({"c": {"type": "Color", "default": [1, 0.5, 0]}})",
         [](auto& b, auto&) {
             // The text gives three channels; the fourth, 1.0, is added by the parser.
             EXPECT_EQ(b.getColor("c"), (QvColor{1.0f, 0.5f, 0.0f, 1.0f}));
         }},
        {"enum items in order", R"({"mode": {"type": "Enum", "default": 1, "items": [[0, "Override"], [1, "Add"]]}})",
         [](auto& b, auto&) {
             const auto* mode = Properties::cast<QvEnumProperty>(b.findProperty("mode"));
             // Guards the reads below. Inside this lambda a failed ASSERT leaves the lambda and
             // not the test, so the remaining rows still run.
             ASSERT_NE(mode, nullptr);
             EXPECT_EQ(mode->value, 1);
             EXPECT_EQ(mode->defaultValue, 1);
             EXPECT_EQ(mode->fieldNames.size(), 2u);
             // The items are looked up both ways: the current value 1 gives the name "Add", and
             // the name "Override" gives the value 0.
             EXPECT_EQ(b.getField("mode"), "Add");
             EXPECT_EQ(mode->fieldValues.at("Override"), 0);
         }},
        {"three silent words", R"({"a": {"type": "References"}, "b": {"type": "Compound"}, "c": {"type": "Entities"}})",
         [](auto& b, auto& warnings) {
             // These three words are known and make no property, so they pass in silence, unlike
             // the unknown words of the next row.
             EXPECT_EQ(b.size(), 0u);
             EXPECT_EQ(warnings, "");
         }},
        {"unknown words are skipped with a warning",
         R"({"f": {"type": "Field"}, "a": {"type": "Auto"}, "s": {"type": "scalar"}, "ok": {"type": "Message"}})",
         [](auto& b, auto& warnings) {
             EXPECT_THAT(namesOf(b), ElementsAre("ok"));
             // Compared as a whole, so the order and the absence of further warnings count too.
             // The words are case-sensitive: "scalar" is not "Scalar". "Field" and "Auto" have
             // enumerators in QvPropertyType but are no words a template may use.
             EXPECT_EQ(warnings, "'f' of type 'Field' skipped\n'a' of type 'Auto' skipped\n"
                                 "'s' of type 'scalar' skipped\n");
         }},
        {"not readable but writable", R"({"x": {"type": "Scalar", "readable": false}})",
         [](auto& b, auto&) { EXPECT_EQ(b.findProperty("x")->flags, kPropertyWritable); }},
        {"every flag key", R"({"x": {"type": "Scalar", "animatable": true, "promoted": true, "array": true,
                                    "developer": true, "readable": true, "writable": true}})",
         [](auto& b, auto&) {
             // Equality rather than a test of single bits: a flag nobody asked for would fail as
             // well.
             EXPECT_EQ(b.findProperty("x")->flags, kPropertyReadable | kPropertyAnimatable | kPropertyWritable |
                                                       kPropertyDeveloper | kPropertyArray | kPropertyPromoted);
         }},
        {"affects keeps its order without repeats", R"({"x": {"type": "Scalar", "affects": ["b", "a", "b"]}})",
         [](auto& b, auto&) { EXPECT_THAT(affectsOf(*b.findProperty("x")), ElementsAre("b", "a")); }},
        {"times start at their default", R"({"t": {"type": "Time", "default": 0.01}})",
         [](auto& b, auto&) { EXPECT_EQ(b.getTime("t"), 0.01); }},
        {"angles stay radians", R"({"a": {"type": "Angular", "default": -0.21},
                                    "r": {"type": "Angular3", "default": [0.1, 0.2, 0.3]}})",
         [](auto& b, auto&) {
             // The value comes back as written, -0.21; a conversion from degrees on the way in
             // would change it.
             EXPECT_EQ(static_cast<double>(b.getAngular("a")), -0.21);
             EXPECT_EQ(b.getAngular3("r"), (QvEulerRotation{0.1, 0.2, 0.3}));
         }},
        {"types without a read default", R"({"m": {"type": "Matrix4", "default": "identity"},
                                             "e": {"type": "Entity", "default": 5},
                                             "s": {"type": "String", "default": "ignored"},
                                             "mesh": {"type": "Mesh"}, "r": {"type": "Reference"}})",
         [](auto& b, auto&) {
             // The defaults in the text are passed over, not refused: the entity stays null
             // despite the 5, and the string stays empty despite "ignored".
             EXPECT_EQ(b.getMatrix("m"), Matrix4<double>{});
             EXPECT_EQ(b.getEntity("e"), QvNull);
             EXPECT_EQ(b.getString("s"), "");
             EXPECT_TRUE(b.getMesh("mesh").vertices.empty());
             EXPECT_EQ(b.getReference("r"), nullptr);
         }},
        {"triples",
         R"({"s": {"type": "Scalar3", "default": [1, 2, 3]}, "l": {"type": "Linear3", "default": [0, 0, -1]}})",
         [](auto& b, auto&) {
             EXPECT_EQ(b.getScalar3("s"), (Vector3<double>{1, 2, 3}));
             EXPECT_EQ(b.getLinear3("l"), (Vector3<double>{0, 0, -1}));
         }},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.label);
        // A capture and an entity per row, so each check sees the warnings of its own text and no
        // other.
        LogCapture log;
        const QvEntity entity = bare();
        ASSERT_EQ(Properties::parseTemplate(R"({"properties": )" + example.properties + "}", "qvExample.json", entity),
                  kSuccess);
        example.check(block(entity), log.warnings.str());
        QvRegistry.destroy(entity);
    }
}

TEST_F(TemplateParseTest, PropertiesKeepTheirDeclarationOrderAndGetNodesButNoEdges) {
    const QvEntity entity = make(R"({"properties": {
        "zeta": {"type": "Scalar", "affects": ["alpha"]},
        "alpha": {"type": "Integer"},
        "middle": {"type": "Boolean", "affects": ["zeta", "alpha"]}
    }})");
    EXPECT_THAT(namesOf(block(entity)), ElementsAre("zeta", "alpha", "middle"));
    // Starting at 0 makes the first comparison demand a node id above 0; from there the ids must
    // rise in declaration order.
    QvNodeId previous = 0;
    for (const auto& property : block(entity).properties()) {
        EXPECT_GT(property->nodeId, previous);
        previous = property->nodeId;
        EXPECT_EQ(property->getEntity(), entity);
        EXPECT_EQ(property->typeName, Quorvel::toString(property->getType()));
        EXPECT_EQ(graph().get_vertex(property->nodeId).entity, entity);
        // The graph holds the address of the property itself, so a property must stay where it is
        // for as long as its node exists.
        EXPECT_EQ(graph().get_vertex(property->nodeId).property, property.get());
    }
    // "middle" names two properties that exist in the same block, and still no edge appears:
    // parsing keeps the "affects" names as plain strings on the property.
    EXPECT_EQ(graph().edge_count(), 0u);
    EXPECT_EQ(block(entity).owner(), entity);
}

TEST_F(TemplateParseTest, TextsWithoutPropertiesMakeNoBlock) {
    // The texts fail for different reasons: some are no JSON, one is an array, two are objects
    // without the key, and the last holds two objects in a row, which is not one document even
    // though the first would do alone.
    for (const std::string text :
         {"", "nonsense", "[1, 2]", "{}", R"({"props": {}})", R"({"properties": {}} {"properties": {}})"}) {
        SCOPED_TRACE(text);
        LogCapture log;
        const QvEntity entity = bare();
        EXPECT_EQ(Properties::parseTemplate(text, "qvEmpty.json", entity), kFailure);
        // The warning quotes the text itself; the template name passed in does not appear in it.
        EXPECT_EQ(log.warnings.str(), text + " doesn't contain a 'properties' key\n");
        EXPECT_EQ(QvRegistry.try_get<QvPropertyBlock>(entity), nullptr);
    }
}

TEST_F(TemplateParseTest, MalformedDefinitionsStopWithAClearError) {
    // The first case has a "properties" key with a wrong value, so it throws, where a text without
    // the key returns kFailure. A Color without a default is an error, while a Scalar without one
    // reads as 0. For the limits the message names the number of components: 1 for Scalar, 3 for
    // Linear3.
    const struct {
        std::string properties;
        std::string message;
    } cases[] = {
        {R"(5)", R"(qvBad.json: "properties" is not an object)"},
        {R"({"x": 5})", "qvBad.json: property 'x' is not an object"},
        {R"({"x": {"default": 1}})", R"(qvBad.json: property 'x' has no string "type")"},
        {R"({"x": {"type": 3}})", R"(qvBad.json: property 'x' has no string "type")"},
        {R"({"x": {"type": "Scalar", "default": "big"}})", R"(qvBad.json: property 'x' needs a number as "default")"},
        {R"({"x": {"type": "Integer", "default": 1.5}})",
         R"(qvBad.json: property 'x' needs a 32-bit integer as "default")"},
        {R"({"x": {"type": "Scalar3", "default": [1, 2]}})",
         R"(qvBad.json: property 'x' needs an array of three numbers as "default")"},
        {R"({"x": {"type": "Color"}})", R"(qvBad.json: property 'x' needs an array of three numbers as "default")"},
        {R"({"x": {"type": "Angular3", "default": [1, "2", 3]}})",
         R"(qvBad.json: property 'x' needs an array of three numbers as "default")"},
        {R"({"x": {"type": "Enum", "items": [[0]]}})",
         "qvBad.json: property 'x' has an item that is not [integer, string]"},
        {R"({"x": {"type": "Enum", "items": {"0": "a"}}})", R"(qvBad.json: property 'x' needs an array as "items")"},
        {R"({"x": {"type": "Scalar", "affects": "y"}})",
         R"(qvBad.json: property 'x' needs an array of strings as "affects")"},
        {R"({"x": {"type": "Scalar", "affects": [1]}})",
         R"(qvBad.json: property 'x' needs an array of strings as "affects")"},
        {R"({"x": {"type": "Scalar"}, "x": {"type": "Boolean"}})", "Static property already exists"},
        {R"({"x": {"type": "Scalar", "min": "0"}})",
         R"(qvBad.json: property 'x' needs a number or an array of 1 numbers as "min")"},
        {R"({"x": {"type": "Linear3", "default": [0, 0, 0], "max": [1, 2]}})",
         R"(qvBad.json: property 'x' needs a number or an array of 3 numbers as "max")"},
    };
    // Taken before the first case and expected after each: no failed parse may leave a node in the
    // graph. The repeated "x" matters most here, since it fails at the second definition, and
    // whatever the first one took must be given back.
    const std::size_t nodes = graph().vertex_count();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        const QvEntity entity = bare();
        // Stands until an exception replaces it, so a text that parses without complaint fails the
        // comparison below instead of passing unseen.
        std::string message = "no exception";
        try {
            Properties::parseTemplate(R"({"properties": )" + c.properties + "}", "qvBad.json", entity);
        } catch (const std::runtime_error& error) {
            message = error.what();
        }
        EXPECT_EQ(message, c.message);
        // The bare entity itself survives the failure; what must not survive is a block filled
        // halfway.
        EXPECT_EQ(QvRegistry.try_get<QvPropertyBlock>(entity), nullptr);
        EXPECT_EQ(graph().vertex_count(), nodes);
    }
}

// One rule for every limited property: a write outside the template's "min" and "max" keeps the nearest limit and
// says so; a value inside, a property without limits and a NaN (the kinds refuse it where they read) are kept.
TEST_F(TemplateParseTest, WritesAreClampedToTheTemplatesLimits) {
    const QvEntity entity = make(R"({"properties": {
        "radius": {"type": "Linear", "default": 1, "min": 0},
        "blend": {"type": "Scalar", "min": 0, "max": 1},
        "count": {"type": "Integer", "default": 8, "min": 1, "max": 255},
        "extents": {"type": "Linear3", "default": [1, 1, 1], "min": [0.01, 0.01, 0.01]},
        "tint": {"type": "Color", "default": [0.5, 0.5, 0.5], "min": 0, "max": 1},
        "free": {"type": "Scalar"}
    }})");
    QvPropertyBlock& b = block(entity);
    LogCapture log;
    // "radius" has a "min" and no "max", so its upper limit is infinite and the message prints it
    // as inf.
    b.setLinear("radius", -5.0);
    EXPECT_EQ(b.getLinear("radius"), 0.0);
    EXPECT_TRUE(log.logged("'probe.radius' -5 is outside its limits 0 to inf: 0 is kept")) << log.lines.str();
    b.setScalar("blend", 1.5);
    EXPECT_EQ(b.getScalar("blend"), 1.0);
    b.setInteger("count", 300);
    EXPECT_EQ(b.getInteger("count"), 255);
    b.setInteger("count", -1);
    EXPECT_EQ(b.getInteger("count"), 1);
    // Each component is held to its own limit: -1 becomes 0.01, 5 stays, 0.001 becomes 0.01. The
    // warning shows the triple as it was written, before the clamping.
    b.setLinear3("extents", {-1.0, 5.0, 0.001});
    EXPECT_EQ(b.getLinear3("extents"), (Vector3<double>{0.01, 5.0, 0.01}));
    EXPECT_TRUE(
        log.logged("'probe.extents' [-1, 5, 0.001] is outside its limits [0.01, 0.01, 0.01] to [inf, inf, inf]"))
        << log.lines.str();
    // A single number as limit holds for each colour channel: 2 becomes 1, 0.25 stays, -1 becomes
    // 0.
    b.setColor("tint", QvColor{2.0f, 0.25f, -1.0f, 1.0f});
    EXPECT_EQ(b.getColor("tint"), (QvColor{1.0f, 0.25f, 0.0f, 1.0f}));

    // The writes above have logged warnings; without this the last check would find those.
    log.clear();
    b.setLinear("radius", 10.0);
    b.setScalar("free", -1e30);
    b.setScalar("blend", std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(b.getLinear("radius"), 10.0);
    EXPECT_EQ(b.getScalar("free"), -1e30);
    // NaN compares unequal even to itself, so EXPECT_EQ could not confirm that it was kept.
    EXPECT_TRUE(std::isnan(b.getScalar("blend")));
    EXPECT_FALSE(log.logged("outside its limits")) << log.lines.str();
}

TEST_F(TemplateParseTest, AKindTemplateBuildsOnTheBaseProperties) {
    LogCapture log;
    // Has to come before create. This call reads the template from the fixtures; create later asks
    // for the same name through the loader, which passes no source of its own.
    Resources::getArchetypeTemplate("qvProbe.json", fixtures());
    const TestKind kind(kMarker, "qvProbe.json");
    const QvEntity entity = kind.create("probe");

    const QvPropertyBlock& b = block(entity);
    // The five names of the base template come first, then the kind's own in their order. "legacy"
    // is missing because its type is skipped, as the warning below tells.
    EXPECT_THAT(namesOf(b), ElementsAre("quorvelId", "version", "enabled", "export", "startState", "mass",
                                        "inputMatrix", "shapeType"));
    EXPECT_EQ(log.warnings.str(), "'legacy' of type 'Field' skipped\n");
    EXPECT_EQ(b.findProperty("quorvelId")->flags, kPropertyReadable);
    EXPECT_EQ(b.findProperty("startState")->flags, kPropertyReadable);
    // The property is not writable, yet the template's default still sets its first value.
    EXPECT_EQ(b.getInteger("startState"), -1);
    EXPECT_TRUE(b.getBoolean("enabled"));
    EXPECT_TRUE(Properties::isPromoted(entity, "enabled"));
    EXPECT_THAT(affectsOf(*b.findProperty("enabled")), ElementsAre("startState", "currentState"));
    EXPECT_THAT(affectsOf(*b.findProperty("export")), ElementsAre("startState"));
    EXPECT_EQ(b.getScalar("mass"), 2.0);
    EXPECT_TRUE(Properties::isAnimatable(entity, "mass"));
    EXPECT_EQ(b.getField("shapeType"), "Capsule");
}

TEST_F(TemplateParseTest, ATemplateThatDoesNotInstallEndsTheCreationNotTheProcess) {
    LogCapture log;
    // Needed for the second half: the lookup of the missing file and the marker that must still
    // work go to the embedded resources.
    useEmbeddedTemplates();
    Resources::getArchetypeTemplate("qvBroken.json", fixtures());
    // Counted before both failed creations and compared after them, so an entity or a node left
    // over from either one shows up.
    const std::size_t alive = QvRegistry.alive();
    const std::size_t nodes = graph().vertex_count();

    const TestKind broken(kMarker, "qvBroken.json");
    try {
        broken.create("broken");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        // The parser's own message reaches the caller of create unchanged; the log adds the
        // warning that names the template.
        EXPECT_STREQ(error.what(), R"(qvBroken.json: property 'offset' needs an array of three numbers as "default")");
    }
    EXPECT_THAT(log.lines.str(), HasSubstr("[Quorvel] [warning] Failed to install qvBroken.json"));

    // Fails one step earlier than the broken template: there is no text to parse at all. The
    // caller sees the same pattern, an exception and a warning about the installation.
    const TestKind missing(kMarker, "qvNowhere.json");
    try {
        missing.create("missing");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Embedded resource not found: qvNowhere.json");
    }
    EXPECT_THAT(log.lines.str(), HasSubstr("Failed to install qvNowhere.json"));

    EXPECT_EQ(QvRegistry.alive(), alive);
    EXPECT_EQ(graph().vertex_count(), nodes);
    // Creation still works afterwards.
    const TestKind marker(kMarker, "qvMarker.json");
    EXPECT_TRUE(QvRegistry.valid(marker.create("after")));
}

// The number of properties a merged template declares with a type that makes one.
std::size_t declaredProperties(const std::string& text) {
    // Counts from the JSON directly and not through the parser under test, so the two can
    // disagree. The text must hold a "properties" object whose members, those named __ aside, have
    // a string "type"; RapidJSON asserts on anything else.
    rapidjson::Document document;
    document.Parse(text.c_str());
    std::size_t count = 0;
    for (const auto& member : document["properties"].GetObject()) {
        if (std::string_view(member.name.GetString()).starts_with("__"))
            continue;
        const std::string_view type = member.value["type"].GetString();
        // Just the three silent words are left out. A type the parser does not know is still
        // counted, so such a word in a shipped template makes the block smaller than this number.
        if (type != "References" && type != "Compound" && type != "Entities")
            ++count;
    }
    return count;
}

TEST_F(TemplateParseTest, EveryKindsShippedTemplateBuildsItsBlock) {
    useEmbeddedTemplates();
    // The loader reports its own findings once per template; what is left to hear comes from the parse.
    {
        // Swallows what the loader says while every template is loaded for the first time. The
        // capture ends with this scope, before the one that must stay empty begins.
        LogCapture loader;
        for (const auto& info : Quorvel::Archetypes::kinds())
            Resources::getArchetypeTemplate(info.kind);
    }
    LogCapture log;
    for (const auto& info : Quorvel::Archetypes::kinds()) {
        SCOPED_TRACE(std::string(info.typeName));
        const TestKind kind(info.kind, std::string(info.templateFile));
        const QvEntity entity = kind.create("entity");

        EXPECT_EQ(QvRegistry.get<QvArchetypeComponent>(entity).value, info.kind);
        EXPECT_EQ(QvRegistry.get<QvNameComponent>(entity).value, "entity");
        EXPECT_TRUE(QvRegistry.get<QvEnabledComponent>(entity).value);
        EXPECT_TRUE(QvRegistry.get<QvUIEnabledComponent>(entity).value);
        EXPECT_FALSE(QvRegistry.get<QvRemovedComponent>(entity).value);
        // From here on, the state of an entity nobody has evaluated yet: no import id, status
        // kIgnored and everything dirty.
        EXPECT_EQ(QvRegistry.get<QvImportId>(entity).value, -1);
        EXPECT_EQ(QvRegistry.get<QvEvaluationComponent>(entity).status, kIgnored);
        EXPECT_EQ(QvRegistry.get<QvEvaluationComponent>(entity).dirty, QvDirty::kAny);

        const QvPropertyBlock& b = block(entity);
        EXPECT_EQ(b.owner(), entity);
        EXPECT_EQ(b.size(), declaredProperties(Resources::getArchetypeTemplate(info.kind)));
        const std::vector<std::string> names = namesOf(b);
        // Must stop the test when it fails: the next check steps five names on from the beginning,
        // which would run past the end of a shorter list.
        ASSERT_GE(names.size(), 5u);
        EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + 5),
                    ElementsAreArray({"quorvelId", "version", "enabled", "export", "startState"}));
        EXPECT_TRUE(b.affects("enabled", "startState"));
        EXPECT_FALSE(b.findProperty("startState")->hasFlag(kPropertyWritable));
    }
    // Covers the whole loop: one skipped word in any kind's template would leave a line here.
    EXPECT_EQ(log.warnings.str(), "");
}

} // namespace
