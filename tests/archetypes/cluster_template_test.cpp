// The cluster's and the piece's templates as the loader serves them (merged with the base template): every
// property of the cluster with its type, default, affects, flags, short names and label, in its order after the
// base ones, its property order and panels; the piece with the base properties alone. Entities of both kinds carry
// the properties in that order.
#include "io/templates/archetype_templates.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/properties/property.h"
#include "scene/properties/property_block.h"

#include "foundation/registry/globals.h"

#include "qvtest/core.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the merged JSON templates against tables of expected declarations, and the property
// blocks of created entities against the names in the same tables. declarations() joins the base
// entries, one start state and the kind's own entries into a single list; expectDeclarations()
// compares the contents and hands back the template's names, and namesOf() gives the names the
// list expects. Order therefore matters in the tables as much as content. blockNames() creates an
// entity for its names and clears the scene again, so it leaves nothing behind for the next test.
QV_TEST_START_CORE();

using namespace Quorvel;

// Each declaration as the file must hold it, help texts left out (those given in full are checked on their own).
struct Declaration {
    const char* name;
    // JSON text in the declaration tables, but plain text in kHelp, where it is compared as a
    // string and not parsed.
    const char* json;
};

// The four entries ahead of the start state, which is kept apart because the cluster has its own
// version of it. Both kinds are checked against these.
const Declaration kBase[] = {
    {"quorvelId", R"({"type":"Integer","default":0,"affects":[],"internal":true,"writable":false,"storable":false,
                      "shortName":"qvid","label":"Unique Quorvel ID"})"},
    {"version", R"({"type":"Integer","default":0,"affects":[],"hidden":true,"internal":true,"shortName":"vers",
                    "label":"Version"})"},
    {"enabled", R"({"type":"Boolean","default":true,"affects":["startState"],"promoted":true,"internal":true,
                    "shortName":"enab","label":"Enabled"})"},
    {"export", R"({"type":"Boolean","default":true,"affects":["startState"],"shortName":"expo","label":"Export"})"},
};

// The cluster's own "startState" takes the base one's place, with the two outputs as what it affects.
const Declaration kClusterStartState = {
    "startState", R"({"type":"Integer","default":-1,"affects":["outputMatrix","outputWeights"],"internal":true,
                      "writable":false,"storable":false,"disconnectBehaviour":"reset","shortName":"stst",
                      "label":"Start State"})"};
// Used for the piece. It differs from the cluster's version in one point, its empty "affects".
const Declaration kBaseStartState = {
    "startState", R"({"type":"Integer","default":-1,"affects":[],"internal":true,"writable":false,"storable":false,
                      "disconnectBehaviour":"reset","shortName":"stst","label":"Start State"})"};

// In template order, which the tests compare as well. A key missing from a row, such as the label
// of "inputMesh", must be missing from the template too, since whole objects are compared. The
// "affects" lists form a chain: the input mesh and geometry matrix lead to "meshState", the input
// matrix to "transformState", and both states to "startState", which leads to the outputs.
const Declaration kClusterOwn[] = {
    {"inputMatrix",
     R"({"type":"Matrix4","affects":["transformState","currentState"],"hidden":true,"shortName":"inma"})"},
    {"inputMesh", R"({"type":"Mesh","affects":["meshState"],"shortName":"inme"})"},
    {"inputGeometryMatrix", R"({"type":"Matrix4","affects":["meshState"],"shortName":"ingm"})"},
    {"meshState", R"({"type":"Integer","default":-1,"affects":["startState","outputWeights"],"hidden":true,
                      "writable":false,"readable":false,"storable":false,"connectable":false,"shortName":"mest",
                      "label":"Mesh State"})"},
    {"transformState", R"({"type":"Integer","default":-1,"affects":["startState"],"hidden":true,"writable":false,
                           "readable":false,"storable":false,"connectable":false,"shortName":"tfst",
                           "label":"Transform State"})"},
    {"sourceTransform",
     R"({"type":"Reference","affects":["startState"],"shortName":"src","label":"Source Transform"})"},
    {"destinationTransforms", R"({"type":"References","affects":[],"array":true,"disconnectBehaviour":"delete",
                                  "shortName":"dst","label":"Destination Transforms"})"},
    {"color", R"({"type":"Color","default":[0.5,0.5,0.5],"affects":["startState"],"min":0,"max":1,
                  "subtype":"COLOR","monitor":true,"shortName":"colo","shortNames":["colx","coly","colz"],
                  "label":"Color"})"},
    {"hueShift", R"({"type":"Scalar","default":30.0,"affects":["startState"],"monitor":true,"shortName":"hush",
                     "label":"Hue Shift"})"},
    {"collide", R"({"type":"Boolean","default":true,"affects":["startState"],"promoted":true,"shortName":"coll",
                    "label":"Collide"})"},
    {"selfCollide", R"({"type":"Boolean","default":true,"affects":["startState"],"promoted":true,
                        "shortName":"slfc","label":"Self Collide"})"},
    {"kinematic", R"({"type":"Boolean","default":false,"affects":["startState","currentState"],"promoted":true,
                      "animatable":true,"shortName":"kina","label":"Animated"})"},
    {"densityCustom", R"({"type":"Scalar","default":1.0,"affects":["startState"],"min":0,"promoted":true,
                          "shortName":"decu","label":"Density"})"},
    {"thickness", R"({"type":"Scalar","default":0.02,"affects":["startState"],"min":0,"shortName":"thic",
                      "label":"Thickness"})"},
    {"friction", R"({"type":"Scalar","default":0.6,"affects":["startState"],"min":0,"promoted":true,
                     "shortName":"fric","label":"Friction"})"},
    {"restitution", R"({"type":"Scalar","default":0.01,"affects":["startState"],"min":0,"shortName":"rest",
                        "label":"Bounciness"})"},
    {"contactStiffness", R"({"type":"Scalar","default":1.0,"affects":["startState"],"min":-1,"promoted":true,
                             "shortName":"cost","label":"Contact Stiffness"})"},
    {"contactDampingRatio", R"({"type":"Scalar","default":1.0,"affects":["startState"],"min":0,"promoted":true,
                                "shortName":"codr","label":"Contact Damping"})"},
    {"contactAccelerationSpring", R"({"type":"Boolean","default":true,"affects":["startState"],"shortName":"casp",
                                      "label":"Contact Acceleration Spring"})"},
    {"contactCombineMode", R"({"type":"Enum","default":2,"affects":["startState"],
                               "items":[[0,"Average"],[1,"Min"],[2,"Multiply"],[3,"Max"]],"shortName":"ccmo",
                               "label":"Contact Combine Mode"})"},
    {"glueStrength", R"({"type":"Scalar","default":0.0,"affects":["startState"],"min":0,"promoted":true,
                         "shortName":"glst","label":"Glue Strength"})"},
    {"glueDistance", R"({"type":"Scalar","default":0.01,"affects":["startState"],"min":0,"promoted":true,
                         "shortName":"gldi","label":"Glue Distance"})"},
    {"breakMethod", R"({"type":"Enum","default":0,"affects":["startState"],"items":[[0,"Force"],[1,"Impulse"]],
                        "promoted":true,"shortName":"brmt","label":"Break Method"})"},
    {"propagateBreakage", R"({"type":"Boolean","default":true,"affects":["startState"],"promoted":true,
                              "shortName":"prbr","label":"Propagate Breakage"})"},
    {"solverState", R"({"type":"Boolean","default":false,"affects":[],"shortName":"sost"})"},
    {"outputMatrix", R"({"type":"Matrix4","affects":[],"array":true,"writable":false,"storable":false,
                         "connectable":false,"shortName":"ouma"})"},
    {"outputWeights", R"({"type":"Compound","affects":[],"array":true,"writable":false,"storable":false,
                          "connectable":false,"shortName":"ouwe",
                          "children":{"weights":{"type":"Scalar","default":0.0,"size":64,"array":true,
                                                 "shortName":"ouwt","label":"Weights"}}})"},
};

// A list of its own, not the declaration order: "kinematic" and "densityCustom" come before
// "collide" here but after it in the table above. It is also shorter; "thickness" and
// "restitution", for example, are not in it.
const char* kClusterOrder = R"(["enabled","kinematic","densityCustom","collide","selfCollide","friction",
    "contactStiffness","contactDampingRatio","contactAccelerationSpring","contactCombineMode","glueStrength",
    "glueDistance","breakMethod","propagateBreakage"])";
// The order of names inside a panel counts, because arrays are compared element by element. The
// order of the panels as object members does not, so it is the "__order__" array that fixes it.
const char* kClusterPanels = R"({
    "General":["enabled","export","kinematic"],
    "Display":["color","hueShift"],
    "Material":["collide","thickness","densityCustom","friction","restitution","contactStiffness",
                "contactDampingRatio","contactAccelerationSpring","contactCombineMode"],
    "Glue":["selfCollide","glueStrength","glueDistance","breakMethod","propagateBreakage"],
    "__order__":["General","Display","Material","Glue"],
    "__openByDefault__":["General","Display","Material","Glue"]})";

// The help texts the cluster's documentation gives word for word.
const Declaration kHelp[] = {
    {"hueShift", "Hue offset in degrees applied per generated piece relative to the base cluster color. A value of "
                 "360 is the same as 0."},
    {"glueDistance", "Maximum distance between piece hull vertices for generating a glue joint."},
    {"propagateBreakage", "When enabled, breaking one glue joint detaches the whole piece by disabling its remaining "
                          "glue joints too."},
    {"kinematic", "When enabled, the cluster follows the input transform instead of simulating. Turning it back on "
                  "restores the glued cluster."},
};

rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    // EXPECT and not ASSERT, because the function returns a value. The text is added to the
    // message so that a malformed table entry can be told from a malformed template.
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

std::string print(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    // The buffer is local and owns the characters, so they are copied into the returned string.
    return buffer.GetString();
}

// The declaration without its help text, compared member by member whatever the member order.
void expectDeclared(const rapidjson::Value& properties, const Declaration& expected) {
    SCOPED_TRACE(expected.name);
    const auto found = properties.FindMember(expected.name);
    // Ends this one check when the name is missing, before the iterator is dereferenced; the
    // caller goes on with the remaining declarations.
    ASSERT_NE(found, properties.MemberEnd());
    rapidjson::Document actual;
    // A copy, since "help" is removed from it and the template must keep its help texts for the
    // later check. Removing a help text that is not there changes nothing.
    actual.CopyFrom(found->value, actual.GetAllocator());
    actual.RemoveMember("help");
    const rapidjson::Document wanted = parse(expected.json);
    // RapidJSON compares objects regardless of member order but needs the same number of members,
    // so an extra key in the template fails too. Arrays must agree in order. An integer and a
    // floating-point number of equal value match, so 30 in the file satisfies 30.0 here.
    EXPECT_TRUE(actual == wanted) << print(actual) << "\n   wanted " << print(wanted);
}

// RapidJSON keeps members in the order they were parsed, so this gives the order of the template's
// text.
std::vector<std::string> memberNames(const rapidjson::Value& object) {
    std::vector<std::string> names;
    for (const auto& member : object.GetObject())
        names.emplace_back(member.name.GetString());
    return names;
}

std::vector<std::string> blockNames(QvArchetype kind) {
    // The entity exists just to have its block read, so it needs neither a solver nor inputs.
    const QvEntity entity = Scene::create(kind, "subject");
    std::vector<std::string> names;
    for (const auto& property : QvRegistry.get<QvPropertyBlock>(entity).properties())
        names.push_back(property->name);
    // Cleared after the names have been copied into strings, as the properties go with the entity.
    Scene::clear();
    return names;
}

// The declarations of a kind in their order: the base ones, its "startState", then its own.
std::vector<Declaration> declarations(const Declaration& startState, const std::vector<Declaration>& own) {
    std::vector<Declaration> all(std::begin(kBase), std::end(kBase));
    // Fifth in the list for both kinds. The cluster's version replaces the base one where it stood
    // and does not move down to the cluster's own entries.
    all.push_back(startState);
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// Each declaration checked; the names of the template's properties in its order.
std::vector<std::string> expectDeclarations(const rapidjson::Value& properties, const std::vector<Declaration>& all) {
    // Goes from the expected list to the template, so it cannot notice a property the list lacks.
    // The names returned below cover that: the caller compares them with the full list, and an
    // extra one makes the two differ.
    for (const Declaration& d : all)
        expectDeclared(properties, d);
    return memberNames(properties);
}

std::vector<std::string> namesOf(const std::vector<Declaration>& all) {
    std::vector<std::string> names;
    for (const Declaration& d : all)
        names.emplace_back(d.name);
    return names;
}

} // namespace

TEST(ClusterTemplate, HoldsEveryPropertyWithItsDeclarationInOrderAfterTheBaseOnes) {
    const rapidjson::Document merged = parse(Resources::getArchetypeTemplate("qvCluster.json"));
    // Indexing a RapidJSON object with a missing name is an assertion failure in the library, so
    // its presence is checked first.
    ASSERT_TRUE(merged.HasMember("properties"));
    const rapidjson::Value& properties = merged["properties"];
    const std::vector<Declaration> all =
        declarations(kClusterStartState, {std::begin(kClusterOwn), std::end(kClusterOwn)});
    std::vector<std::string> order = namesOf(all);
    // "__order__" is stored among the properties as their last member, so it shows up in the names
    // although it is no property.
    order.emplace_back("__order__");
    EXPECT_EQ(expectDeclarations(properties, all), order);
    EXPECT_TRUE(properties["__order__"] == parse(kClusterOrder)) << print(properties["__order__"]);
    EXPECT_TRUE(merged["panels"] == parse(kClusterPanels)) << print(merged["panels"]);
    for (const Declaration& help : kHelp) {
        // expectDeclared() drops the help texts, so the four listed in kHelp are compared here,
        // character for character. The presence check guards the indexing on the next line.
        ASSERT_TRUE(properties[help.name].HasMember("help")) << help.name;
        EXPECT_STREQ(properties[help.name]["help"].GetString(), help.json) << help.name;
    }
}

TEST(ClusterTemplate, AClusterCarriesItsPropertiesInTheTemplatesOrder) {
    // References and compounds have no property of their own in the block.
    std::vector<std::string> expected = namesOf(declarations(kClusterStartState, {}));
    // Two names are left out, "destinationTransforms" and "outputWeights". "sourceTransform", a
    // single reference, stays in, as does the "outputMatrix" array. With 25 of the 27 own entries
    // that makes 30 names.
    for (const Declaration& d : kClusterOwn)
        if (std::string(d.name) != "destinationTransforms" && std::string(d.name) != "outputWeights")
            expected.emplace_back(d.name);
    EXPECT_EQ(blockNames(kCluster), expected);
}

TEST(ClusterTemplate, APieceHasTheBasePropertiesAloneAndEmptyPanels) {
    const rapidjson::Document merged = parse(Resources::getArchetypeTemplate("qvPiece.json"));
    const std::vector<Declaration> all = declarations(kBaseStartState, {});
    // No "__order__" is appended here, unlike for the cluster: the piece's properties must hold
    // the five declarations and nothing else.
    EXPECT_EQ(expectDeclarations(merged["properties"], all), namesOf(all));
    // "General" has to be present although it is empty, while neither of the two lists names it.
    EXPECT_TRUE(merged["panels"] == parse(R"({"General":[],"__order__":[],"__openByDefault__":[]})"))
        << print(merged["panels"]);
    // None of the five is a compound or a list of references, so the block holds the same names as
    // the template.
    EXPECT_EQ(blockNames(kPiece), namesOf(all));
}
