// The legacy scene document on a started core: its frame for an empty scene, which entities it writes and in what
// order, the number forms, a saved scene read back through the typed readers, and values set since the last
// computed frame saved as set.
#include "foundation/graph/dependency_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "io/save_pull.h"
#include "io/serialise.h"
#include "records/core_event_records.h"
#include "records/geometry_description.h"
#include "records/selectable.h"
#include "records/transform_records.h"
#include "scene/compute.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/frames.h"
#include "scene/host/host.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/properties/property_block.h"

#include <quorvel/body_records.h>
#include <quorvel/legacy_scene.h>

#include "qvtest/core.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Quorvel;

QV_TEST_START_CORE();

// The document text and the warnings written while it was made.
struct Written {
    std::string text;
    std::string warnings;
    // Parsing copies the strings into the document, so it does not refer to text. A rapidjson
    // document can be moved but not copied, which makes the whole record move-only.
    rapidjson::Document document;
};

// Only the second flag of toJson varies here; the other two stay false. The log's error stream is
// borrowed for the one call, so warnings holds just what was written there meanwhile.
Written write(bool animation = false) {
    Written out;
    std::ostringstream warnings;
    setLoggingErrorStream(&warnings);
    out.text = Serialise::toJson(false, animation, false);
    // Detach the local stream before it goes out of scope, or the logger would keep a pointer to a
    // dead object.
    setLoggingErrorStream(nullptr);
    out.warnings = warnings.str();
    out.document.Parse(out.text.c_str());
    return out;
}

// Document keys are the whole 32-bit handle in decimal, index and version together, not the index
// alone.
std::string key(QvEntity entity) {
    return std::to_string(static_cast<std::uint32_t>(entity));
}

class SceneDocument : public ::testing::Test {
protected:
    void TearDown() override { Scene::clear(); }

    // Markers join one solver, made with the first of them.
    QvEntity marker(const char* name) {
        // Making the solver before the marker puts it first in creation order, which the test of
        // the key order relies on.
        if (solver == QvNull)
            solver = Scene::create(kSolver, "solver");
        const QvEntity entity = Scene::create(kMarker, name);
        Scene::assign(entity, solver);
        return entity;
    }

    // Stays null until the first marker() call, so a test must add a marker before it uses this.
    QvEntity solver{QvNull};
};

TEST_F(SceneDocument, AnEmptySceneStillHasItsFrame) {
    const Written w = write();
    ASSERT_FALSE(w.document.HasParseError()) << w.text;
    const auto& d = w.document;
    EXPECT_STREQ(d["schema"].GetString(), "quorvel-1.0");
    ASSERT_TRUE(d["entities"].IsObject());
    EXPECT_EQ(d["entities"].MemberCount(), 0u) << "the start-up entities are defaults";
    EXPECT_FALSE(d.HasMember("animation"));
    EXPECT_EQ(d["info"]["entitiesCount"].GetUint(), 0u);
    EXPECT_STREQ(d["info"]["quorvelVersion"].GetString(), "2026.12.17");
    EXPECT_STREQ(d["context"]["LinearUnit"]["type"].GetString(), "LinearUnit");
    EXPECT_STREQ(d["ui"]["filename"].GetString(), "Memory");
    EXPECT_STREQ(d["ui"]["thumbnail"].GetString(), "");
    EXPECT_EQ(d["ui"].MemberCount(), 2u);
    // With no viewport the thumbnail above is empty and the document is still written, with these
    // two lines logged. The comparison is exact, so any further warning fails the test.
    EXPECT_EQ(w.warnings, "Quorvel: No viewport to capture from\nQuorvel: No valid surface from any viewport\n");
    EXPECT_EQ(w.text.back(), '}') << "no trailing newline";

    const Written animated = write(true);
    ASSERT_TRUE(animated.document.HasMember("animation"));
    EXPECT_EQ(animated.document["animation"].MemberCount(), 0u);
    // All four settings of the outer flags, with animation off as in w. If the key were absent,
    // find would give npos and substr the whole text, so nothing would be left out of the
    // comparison.
    for (const bool first : {false, true})
        for (const bool third : {false, true}) {
            std::string text = Serialise::toJson(first, false, third);
            // Only the timing facts may differ between two calls.
            EXPECT_EQ(text.substr(0, text.find("\"timestamp\"")), w.text.substr(0, w.text.find("\"timestamp\"")));
        }
}

TEST_F(SceneDocument, MarkersComeInCreationOrderKeyedByTheirIds) {
    const QvEntity a = marker("a");
    const QvEntity b = marker("b");
    const Written w = write(true);
    ASSERT_FALSE(w.document.HasParseError()) << w.text;
    const auto& entities = w.document["entities"];
    std::vector<std::string> keys;
    // rapidjson keeps members in the order they were read, so this walk sees the order in which
    // they were written.
    for (auto it = entities.MemberBegin(); it != entities.MemberEnd(); ++it) {
        keys.emplace_back(it->name.GetString());
        EXPECT_EQ(std::to_string(it->value["id"].GetUint()), keys.back());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{key(solver), key(a), key(b)}));
    EXPECT_EQ(w.document["info"]["entitiesCount"].GetUint(), 3u);
    const auto& components = entities[key(a).c_str()]["components"];
    EXPECT_EQ(components["SubEntitiesComponent"]["members"]["relative"]["value"].GetUint(),
              static_cast<std::uint32_t>(a));
    // IsInt needs the number to fit a signed 32-bit integer: -1 passes, 4294967295 does not.
    // Comparing texts only makes a failure readable.
    EXPECT_STREQ(components["RigidComponent"]["members"]["parentRigid"].IsInt() ? "int" : "other", "int");
    EXPECT_TRUE(components.HasMember("RestComponent"));
    EXPECT_TRUE(w.document["animation"].HasMember(key(solver).c_str()));
}

TEST_F(SceneDocument, NumberFormsAndShapeRotation) {
    const QvEntity a = marker("a");
    // The marker's states first, so that the document's own pull does not overwrite the values written below.
    Serialise::pullForSave();
    // X turns first, then Y. With both at 90 degrees the quaternion is (0.5, 0.5, -0.5, 0.5) as x,
    // y, z, w; turning about Y first would give z = +0.5, so the sign checks the order.
    QvRegistry.get<QvGeometryDescriptionComponent>(a).rotation = {std::numbers::pi / 2, std::numbers::pi / 2, 0.0};
    // 0.1 has no exact float form. Widened to double it prints as 0.10000000149011612, which the
    // text search below expects.
    QvRegistry.get<QvRigidComponent>(a).friction = 0.1f;
    // JSON has no NaN or infinity, so both elements are read back as null. Element 15 is left
    // alone and must still be 1.
    QvRegistry.get<QvOriginComponent>(a).matrix.data()[0] = std::numeric_limits<double>::quiet_NaN();
    QvRegistry.get<QvOriginComponent>(a).matrix.data()[5] = std::numeric_limits<double>::infinity();
    const Written w = write();
    ASSERT_FALSE(w.document.HasParseError()) << "a NaN matrix still parses";
    EXPECT_NE(w.text.find("\"friction\": 0.10000000149011612,"), std::string::npos);
    const auto& members = w.document["entities"][key(a).c_str()]["components"];
    const auto& origin = members["OriginComponent"]["members"]["matrix"]["values"];
    EXPECT_TRUE(origin[0].IsNull());
    EXPECT_TRUE(origin[5].IsNull());
    EXPECT_EQ(origin[15].GetDouble(), 1.0);
    const auto& q = members["GeometryDescriptionComponent"]["members"]["rotation"]["values"];
    const double expected[4] = {0.5, 0.5, -0.5, 0.5};
    for (rapidjson::SizeType i = 0; i < 4; ++i)
        EXPECT_NEAR(q[i].GetDouble(), expected[i], 1e-15) << i;
}

// Global because the listener is connected as a plain function and has no object to keep its
// results in. The test clears it before use.
std::vector<QvEntity> seen;
void onPreExport(QvPreExportEvent& event) {
    seen.push_back(event.entity);
    // Removing the messages while they are announced must not disturb the walk.
    QvRegistry.remove<QvExportMessageComponent>(event.entity);
}

TEST_F(SceneDocument, PreExportListenersRunFirstAndMayChangeTheExportMessages) {
    const QvEntity a = marker("a");
    const QvEntity b = marker("b");
    for (QvEntity e : {a, b})
        if (!QvRegistry.any_of<QvExportMessageComponent>(e))
            QvRegistry.emplace<QvExportMessageComponent>(e);
    const auto& messages = *QvRegistry.findStorage<QvExportMessageComponent>();
    // A copy, as the listener removes messages from the storage while the export runs and the live
    // range could no longer be compared.
    const std::vector<QvEntity> expected(messages.begin(), messages.end());
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(expected[0], b) << "newest stored first";
    EXPECT_EQ(expected[1], a);
    seen.clear();
    auto& dispatcher = QvGlobals->ctx().get<Ecs::Dispatcher>();
    dispatcher.sink<QvPreExportEvent>().connect<&onPreExport>();
    Serialise::toJson(false, false, false);
    // Disconnected before the check, so that later exports in this process do not call the
    // listener.
    dispatcher.sink<QvPreExportEvent>().disconnect<&onPreExport>();
    EXPECT_EQ(seen, expected) << "every entity that held a message when the walk began, once";
}

TEST_F(SceneDocument, ASavedSceneReadsBackTheRestMatrices) {
    std::vector<QvEntity> markers;
    for (int i = 0; i < 4; ++i) {
        markers.push_back(marker(("m" + std::to_string(i)).c_str()));
        // Values that short decimals cannot hold: for i = 2 the translation is (0.2, 1/3, -14.5)
        // and the angle 0.7 radians.
        auto m = Math::Matrix4d::translation({0.1 * i, 1.0 / 3.0, -7.25 * i}) *
                 Math::Matrix4d::rotationX(Math::Rad<double>(0.3 * i + 0.1));
        QvRegistry.get<QvRestComponent>(markers.back()).matrix = m;
    }
    const auto path = std::filesystem::temp_directory_path() / "quorvel_scene_document_test.json";
    ASSERT_EQ(Host::getInterface()->saveScene(path.string()), kSuccess);
    std::ifstream file(path);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);

    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.HasParseError());
    const IO::JsonRegistry registry(&document);
    for (QvEntity m : markers) {
        ASSERT_TRUE(registry.has(key(m), "RestComponent"));
        const Math::Matrix4d read = registry.get(m, "RestComponent").getMatrix("matrix");
        // The file must agree with what the scene itself reports for the marker after the save,
        // not just with the matrix assigned above.
        const Math::Matrix4d expected = Scene::restMatrix(m, solver);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(read.data()[i], expected.data()[i], 1e-12) << i;
        EXPECT_EQ(registry.get(m, "SceneComponent").getEntity("entity"), key(solver));
    }
}

// The shape a document holds for a marker: its type text and radius.
std::pair<std::string, double> savedShape(const std::string& text, QvEntity m) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    const auto& shape = document["entities"][key(m).c_str()]["components"]["GeometryDescriptionComponent"]["members"];
    // The type is copied into a string here, before the document that owns the characters is
    // destroyed.
    return {shape["type"].GetString(), shape["radius"].GetDouble()};
}

std::string savedFile() {
    const auto path = std::filesystem::temp_directory_path() / "quorvel_scene_document_pull_test.json";
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
    // returning a string does not allow.
    EXPECT_EQ(Host::getInterface()->saveScene(path.string()), kSuccess);
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return text;
}

TEST_F(SceneDocument, ValuesSetSinceTheLastFrameAreSavedAsSetWithoutSteppingTheSolver) {
    const QvEntity m = marker("m");
    QvPropertyBlock& block = *Properties::findBlock(m);
    block.setField("shapeType", "Capsule");
    block.setLinear("shapeRadius", 10.0);
    // Before any frame: the document, and the default host's save, hold what was set.
    EXPECT_EQ(savedShape(write().text, m), (std::pair<std::string, double>{"Capsule", 10.0}));
    EXPECT_EQ(savedShape(savedFile(), m), (std::pair<std::string, double>{"Capsule", 10.0}));

    ASSERT_EQ(Scene::compute(solver, "startState"), kSuccess);
    // Read after the frame is computed, so a later difference could only come from what follows.
    const std::int32_t frame = Scene::getSimulationFrame(solver);
    block.setLinear("shapeRadius", 20.0);
    EXPECT_EQ(savedShape(write().text, m).second, 20.0);
    EXPECT_EQ(savedShape(savedFile(), m).second, 20.0);
    // Only the members were brought up to date: the solver's frame still waits to be computed, and none was
    // simulated.
    const QvProperty* startState = Properties::findBlock(solver)->findProperty("startState");
    // Had either save computed the solver, this node would have been brought up to date and would
    // no longer be dirty.
    EXPECT_TRUE(QvGlobals->ctx().get<QvDependencyGraph>().isDirty(startState->nodeId));
    EXPECT_EQ(Scene::getSimulationFrame(solver), frame);
}

} // namespace
