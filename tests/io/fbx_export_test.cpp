// The FBX document of an export scene read back with the tests' own structural reader: the skeleton of an empty
// scene, the id scheme and definition counts of an animated rig, time modes and stop times, materials, curves and
// skin; then gathering from a started core's scene, and the refusals of options the file cannot represent.
#include "io/fbx/fbx_export.h"
#include "io/fbx/fbx_node.h"

#include "foundation/math/conversions.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/geometry_description.h"
#include "scene/clip_fn.h"
#include "scene/connections.h"
#include "scene/creation.h"
#include "scene/destruction.h"
#include "scene/hierarchy.h"
#include "scene/host/host.h"
#include "scene/membership.h"

#include <quorvel/body_records.h>
#include <quorvel/host_interface.h>

#include <qvtest/core.h>
#include <qvtest/fbx_reader.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The FbxGather tests work on the started core's registry and host interface. The document tests
// build their FbxScene by hand and pass it straight to encode.
QV_TEST_START_CORE();

using namespace Quorvel;
using namespace Quorvel::FBX;
using Math::Matrix4d;
using Math::Vector3d;
using QvTest::Fbx::Record;

// Encodes and reads back, so that the tests compare records and values and not raw bytes. Refusals
// thrown by encode pass through to the caller.
QvTest::Fbx::File exported(const FbxScene& scene) {
    return QvTest::Fbx::read(encode(scene));
}

// Throws when the record is missing, so callers can use the reference without a check and the test
// fails with the name. The reference points into the file, which must outlive it; that is why
// callers keep the file in a named variable.
const Record& top(const QvTest::Fbx::File& file, const char* name) {
    const Record* r = file.top(name);
    if (r == nullptr)
        throw std::runtime_error(std::string("no top-level ") + name);
    return *r;
}

// The "P" entry of a Properties70 block.
const Record* entry(const Record& block, const std::string& name) {
    // Value 0 of an entry is its name, and the tests read the property's own value from index 4
    // on. An absent name gives null, which the callers do not test for, so ask for names the
    // document is known to hold.
    for (const Record& p : block.children)
        if (p.name == "P" && p.text(0) == name)
            return &p;
    return nullptr;
}

// Finds records below the top level too, such as the Pose and Material records inside Objects. The
// pointers lead into the file's records and are good as long as the file lives.
std::vector<const Record*> all(const QvTest::Fbx::File& file, const char* name) {
    std::vector<const Record*> out;
    QvTest::Fbx::visit(file.records, name, out);
    return out;
}

// The turn is applied first and the move second, so the translation of the result is exactly the
// given point, whatever the angle.
Matrix4d turned(double degreesZ, const Vector3d& at) {
    return Matrix4d::translation(at) * Matrix4d::rotationZ(Math::Rad<double>{degreesZ * std::numbers::pi / 180.0});
}

// World is set equal to local, which holds for a root. For a child it is not the product down the
// chain, so a test that needs true world matrices has to set them itself.
Joint joint(const char* name, std::int32_t parent, const Matrix4d& local, std::vector<Key> keys) {
    Joint j;
    j.name = name;
    j.parent = parent;
    j.localMatrix = local;
    j.worldMatrix = local;
    j.keys = std::move(keys);
    return j;
}

// Three joints in a chain, a two-triangle mesh on the middle one with a white material, 31 frames at 30 fps.
FbxScene rig() {
    FbxScene scene;
    scene.fps = 30.0;
    scene.frameCount = 31;
    // The last frame is 30, since frames count from 0, so the second key sits at exactly one
    // second. All three joints share these two keys.
    const std::vector<Key> keys{{0, Matrix4d{}, 0}, {30, turned(90, {0, 1, 0}), 0}};
    scene.joints.push_back(joint("hip", -1, Matrix4d::translation({0, 1, 0}), keys));
    scene.joints.push_back(joint("knee", 0, Matrix4d::translation({0, -0.5, 0}), keys));
    scene.joints.push_back(joint("foot", 1, Matrix4d::translation({0, -0.5, 0}), keys));
    Mesh mesh;
    mesh.name = "knee_mesh";
    // Joint and material are indices into the scene's lists: 1 is the knee and 0 the single
    // material added below. The tests use -1 for none.
    mesh.joint = 1;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh.normals = std::vector<Vector3d>(4, {0, 0, 1});
    // Two triangles that share the edge between vertices 1 and 2, so four vertices serve six
    // corners.
    mesh.indices = {0, 1, 2, 2, 1, 3};
    mesh.material = 0;
    scene.meshes.push_back(mesh);
    scene.materials.push_back({"qvColor_FFFFFF", {1, 1, 1, 1}});
    return scene;
}

TEST(FbxDocument, AnEmptySceneIsACompleteDocument) {
    const Bytes bytes = encode(FbxScene{});
    // Stops the test before the reads below, which reach 27 bytes in from the start and 140 back
    // from the end.
    ASSERT_GT(bytes.size(), 160u);
    // The length is given because the text holds zero bytes: 20 printable characters, then three
    // more bytes, make 23. The version number follows directly at offset 23.
    EXPECT_EQ(std::memcmp(bytes.data(), "Kaydara FBX Binary  \0\x1a\0", 23), 0);
    std::uint32_t version = 0;
    std::memcpy(&version, bytes.data() + 23, 4);
    EXPECT_EQ(version, 7400u);
    const std::uint8_t foot[16] = {0xF8, 0x5A, 0x8C, 0x6A, 0xDE, 0xF5, 0xD9, 0x7E,
                                   0xEC, 0xE9, 0x0C, 0xE3, 0x75, 0x8F, 0x29, 0x0B};
    EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 16, foot, 16), 0);
    // The file ends in 120 zero bytes and then the 16 compared above, 136 in all.
    EXPECT_EQ(Bytes(bytes.end() - 136, bytes.end() - 16), Bytes(120, 0));
    // Four more bytes stand before the zeros. They begin 140 bytes from the end, and that offset
    // must be a multiple of 16.
    EXPECT_EQ((bytes.size() - 140) % 16, 0u);

    const QvTest::Fbx::File file = QvTest::Fbx::read(bytes);
    std::vector<std::string> names;
    for (const Record& r : file.records)
        names.push_back(r.name);
    // Compared as a list, so a missing, extra or misplaced top-level record fails.
    EXPECT_EQ(names,
              (std::vector<std::string>{"FBXHeaderExtension", "FileId", "CreationTime", "Creator", "GlobalSettings",
                                        "Documents", "References", "Definitions", "Objects", "Connections", "Takes"}));
    const Record& definitions = top(file, "Definitions");
    // The global settings count as one definition even when there are no objects. The rig's total
    // is one above its number of objects for the same reason.
    EXPECT_EQ(definitions.child("Count")->integer(0), 1);
    ASSERT_EQ(definitions.all("ObjectType").size(), 1u);
    EXPECT_EQ(definitions.all("ObjectType")[0]->text(0), "GlobalSettings");
    EXPECT_TRUE(top(file, "Objects").children.empty());
    EXPECT_TRUE(top(file, "Connections").children.empty());
    ASSERT_EQ(top(file, "Takes").children.size(), 1u);
    EXPECT_EQ(top(file, "Takes").children[0].name, "Current");
    EXPECT_EQ(top(file, "Creator").text(0), "Velmarrow");
    const Record& stamp = *top(file, "FBXHeaderExtension").child("CreationTimeStamp");
    // Rebuilt from the parts stored in the file, so the checks that follow do not depend on the
    // clock of the test run.
    DateTime created{
        static_cast<int>(stamp.child("Year")->integer(0)),       static_cast<int>(stamp.child("Month")->integer(0)),
        static_cast<int>(stamp.child("Day")->integer(0)),        static_cast<int>(stamp.child("Hour")->integer(0)),
        static_cast<int>(stamp.child("Minute")->integer(0)),     static_cast<int>(stamp.child("Second")->integer(0)),
        static_cast<int>(stamp.child("Millisecond")->integer(0))};
    EXPECT_EQ(top(file, "CreationTime").text(0), created.asString()) << "one time feeds the stamp, the text and the id";
    // Both the file id and the footer code are computed from the creation time. Had the encoder
    // read the clock separately for each, a tick in between would make them disagree with the
    // stamp.
    const Bytes id = fileId(created);
    EXPECT_EQ(top(file, "FileId").text(0), std::string(id.begin(), id.end()));
    EXPECT_EQ(file.footerCode, footerCode(created));
    EXPECT_EQ(entry(*top(file, "Documents").child("Document")->child("Properties70"), "ActiveAnimStackName")->text(4),
              "");
}

TEST(FbxDocument, AnAnimatedRigTakesItsIdsInOrderAndCountsItsDefinitions) {
    const QvTest::Fbx::File file = exported(rig());
    std::vector<std::int64_t> ids;
    std::map<std::string, std::vector<std::int64_t>> idsByType;
    for (const Record& object : top(file, "Objects").children) {
        ids.push_back(object.integer(0));
        idsByType[object.name].push_back(object.integer(0));
    }
    // 4 models, 3 attributes, 1 geometry, 1 material, 2 deformers, 1 pose, 1 stack, 2 layers, 12
    // curve nodes and 18 curves make 45.
    ASSERT_EQ(ids.size(), 45u);
    std::set<std::int64_t> unique(ids.begin(), ids.end());
    // 45 different ids with 1000 as the lowest and 1044 as the highest leave no gap, so the
    // numbers are handed out one after another.
    EXPECT_EQ(unique.size(), 45u);
    EXPECT_EQ(*unique.begin(), 1000);
    EXPECT_EQ(*unique.rbegin(), 1044);
    // The joints take their model ids first and their attributes next, so the mesh's model comes
    // at 1006 and not 1003. The links checked further down rely on these numbers.
    EXPECT_EQ(idsByType["Model"], (std::vector<std::int64_t>{1000, 1001, 1002, 1006}));
    EXPECT_EQ(idsByType["NodeAttribute"], (std::vector<std::int64_t>{1003, 1004, 1005}));
    EXPECT_EQ(idsByType["Material"], (std::vector<std::int64_t>{1007}));
    EXPECT_EQ(idsByType["Geometry"], (std::vector<std::int64_t>{1008}));
    EXPECT_EQ(idsByType["Deformer"], (std::vector<std::int64_t>{1009, 1010}));
    EXPECT_EQ(idsByType["Pose"], (std::vector<std::int64_t>{1011}));
    EXPECT_EQ(idsByType["AnimationStack"], (std::vector<std::int64_t>{1012}));
    // The lists keep the order of the file, and here the later id is written first. Sorting them
    // would hide that.
    EXPECT_EQ(idsByType["AnimationLayer"], (std::vector<std::int64_t>{1014, 1013}));
    // A translation and a rotation node for each of 3 joints on each of 2 layers make 12. Curves
    // exist on the animated layer alone: 3 joints with 6 channels each make 18.
    EXPECT_EQ(idsByType["AnimationCurveNode"].size(), 12u);
    EXPECT_EQ(idsByType["AnimationCurve"].size(), 18u);

    const Record& definitions = top(file, "Definitions");
    EXPECT_EQ(definitions.child("Count")->integer(0), 46);
    std::map<std::string, std::int64_t> counts;
    for (const Record* type : definitions.all("ObjectType"))
        counts[type->text(0)] = type->child("Count")->integer(0);
    EXPECT_EQ(counts, (std::map<std::string, std::int64_t>{{"GlobalSettings", 1},
                                                           {"Model", 4},
                                                           {"NodeAttribute", 3},
                                                           {"Geometry", 1},
                                                           {"Material", 1},
                                                           {"Deformer", 2},
                                                           {"Pose", 1},
                                                           {"AnimationStack", 1},
                                                           {"AnimationLayer", 2},
                                                           {"AnimationCurveNode", 12},
                                                           {"AnimationCurve", 18}}));

    // 31 frames at 30 fps end one second in, and that stop time is written five times.
    const std::int64_t second = 46186158000;
    const Record& settings = *top(file, "GlobalSettings").child("Properties70");
    EXPECT_EQ(entry(settings, "TimeSpanStop")->integer(4), second);
    EXPECT_EQ(entry(settings, "TimeMode")->integer(4), 6);
    int written = 0;
    std::vector<const Record*> everything;
    // A std::function, because the lambda has to call itself to go down through the children.
    std::function<void(const std::vector<Record>&)> walk = [&](const std::vector<Record>& records) {
        for (const Record& r : records) {
            // The code is tested first, so integer() is asked of single 64-bit values alone. The
            // key at frame 30 has the same time, but key times are stored as arrays and do not add
            // to the count.
            for (std::size_t i = 0; i < r.values.size(); ++i)
                written += r.codes[i] == 'L' && r.integer(i) == second;
            walk(r.children);
        }
    };
    walk(file.records);
    EXPECT_EQ(written, 5);

    // Models hang from their parents, the root from 0; attributes from their models; the mesh chain down to the
    // joint, and the material on the mesh model.
    std::set<std::vector<std::int64_t>> links;
    // Each pair is child, then parent. A set of pairs is needed because one object can have
    // several parents: the knee, 1001, hangs from the hip, 1000, and also from the cluster, 1010.
    for (const Record& c : top(file, "Connections").children)
        if (c.text(0) == "OO")
            links.insert({c.integer(1), c.integer(2)});
    // Each listed link must be present, but others may be too: the list names one of the three
    // attributes, for example. The mesh model 1006 hangs from the root 0 and not from its joint,
    // which it reaches through geometry, skin and cluster.
    for (const std::vector<std::int64_t>& link : std::vector<std::vector<std::int64_t>>{{1000, 0},
                                                                                        {1001, 1000},
                                                                                        {1002, 1001},
                                                                                        {1003, 1000},
                                                                                        {1006, 0},
                                                                                        {1008, 1006},
                                                                                        {1009, 1008},
                                                                                        {1010, 1009},
                                                                                        {1001, 1010},
                                                                                        {1007, 1006},
                                                                                        {1013, 1012},
                                                                                        {1014, 1012}})
        EXPECT_TRUE(links.contains(link)) << link[0] << " -> " << link[1];
    EXPECT_EQ(entry(*top(file, "Documents").child("Document")->child("Properties70"), "ActiveAnimStackName")->text(4),
              "Take 001");
    const Record& take = *top(file, "Takes").child("Take");
    EXPECT_EQ(take.text(0), "Take 001");
    EXPECT_EQ(take.child("FileName")->text(0), "Take 001.tak");
}

// Clearing the meshes must also remove what depends on them, and turning the layer off removes the
// second set of curve nodes. The materials go too, since no mesh is left to use them.
TEST(FbxDocument, WithoutMeshesThereIsNoPoseAndWithoutALayerOneLayer) {
    FbxScene scene = rig();
    scene.meshes.clear();
    scene.materials.clear();
    scene.writeToLayer = false;
    const QvTest::Fbx::File file = exported(scene);
    EXPECT_TRUE(all(file, "Pose").empty());
    EXPECT_EQ(all(file, "AnimationLayer").size(), 1u);
    // Translation and rotation for three joints, now on one layer: half of the 12 in the test
    // above.
    EXPECT_EQ(all(file, "AnimationCurveNode").size(), 6u);
    const Record& definitions = top(file, "Definitions");
    // Settings, models, attributes, stack, layer, curve nodes and curves, in that order, which
    // makes 33. The curves stay at 18, since they belong to the animated layer that remains.
    EXPECT_EQ(definitions.child("Count")->integer(0), 1 + 3 + 3 + 1 + 1 + 6 + 18);
}

TEST(FbxDocument, TimeModeAndStopTimeFollowTheFrameRate) {
    struct Case {
        double fps;
        int mode;
    };
    // The rates around 24 pin the tolerance: 24.0009 still takes the mode of 24, while 24.002
    // falls to 14, the mode that the unlisted rate 7 also gets.
    for (const Case& c : std::vector<Case>{{24, 11},
                                           {24.0009, 11},
                                           {24.002, 14},
                                           {29.97, 9},
                                           {30, 6},
                                           {120, 1},
                                           {23.976, 13},
                                           {119.88, 18},
                                           {7, 14}}) {
        FbxScene scene;
        scene.fps = c.fps;
        const QvTest::Fbx::File file = exported(scene);
        const Record& settings = *top(file, "GlobalSettings").child("Properties70");
        EXPECT_EQ(entry(settings, "TimeMode")->integer(4), c.mode) << c.fps;
        // The rate is written exactly as given even when a listed mode was matched, so 24.0009 is
        // not rounded to 24.
        EXPECT_EQ(entry(settings, "CustomFrameRate")->number(4), c.fps);
    }
    // A second is 46186158000 units. Frame 30 at 30 frames per second is one whole second, and
    // frame 1 at 24 is that number divided by 24, which is 1924423250.
    EXPECT_EQ(fbxTime(30, 30.0), 46186158000);
    EXPECT_EQ(fbxTime(0, 24.0), 0);
    EXPECT_EQ(fbxTime(1, 24.0), 1924423250);
}

TEST(FbxDocument, UpAxisFollowsTheScene) {
    for (const bool zUp : {false, true}) {
        FbxScene scene;
        scene.zUp = zUp;
        const QvTest::Fbx::File file = exported(scene);
        const Record& settings = *top(file, "GlobalSettings").child("Properties70");
        // Axis 1 is y and axis 2 is z. With z up the front is y with sign -1: the quarter turn
        // about x that takes y to z takes z to -y.
        EXPECT_EQ(entry(settings, "UpAxis")->integer(4), zUp ? 2 : 1);
        EXPECT_EQ(entry(settings, "FrontAxis")->integer(4), zUp ? 1 : 2);
        EXPECT_EQ(entry(settings, "FrontAxisSign")->integer(4), zUp ? -1 : 1);
    }
}

TEST(FbxMaterials, NamesAndDiffuseColours) {
    struct Case {
        QvColor color;
        const char* name;
        Vector3d diffuse;
    };
    // Channels are held to 0 to 1, a NaN counts as 0, and the result is rounded to a byte. So 0.5
    // gives 127.5 and then 80 in hexadecimal, 0.1 gives 25.5 and then 1A, and 1.2 and -0.3 give FF
    // and 00.
    const std::vector<Case> cases{
        {{1, 1, 1, 1}, "qvColor_FFFFFF", {0.5917477, 0.5917477, 0.5917480}},
        {{0, 0, 0, 1}, "qvColor_000000", {0.0444375, 0.0444375, 0.0444375}},
        {{0.5f, 0.5f, 0.5f, 1}, "qvColor_808080", {0.2595220, 0.2595220, 0.2595221}},
        {{1.5f, 2, 7, 1}, "qvColor_FFFFFF", {0.5917477, 0.5917477, 0.5917480}},
        {{-1, -2, -0.5f, 1}, "qvColor_000000", {0.0444375, 0.0444375, 0.0444375}},
        {{std::nanf(""), 0, 0, 1}, "qvColor_000000", {0.0444375, 0.0444375, 0.0444375}},
        {{1.2f, 0.5f, -0.3f, 1}, "qvColor_FF8000", {0.0, 0.0, 0.0}},
        {{0.1f, 0.1f, 0.1f, 1}, "qvColor_1A1A1A", {0.0, 0.0, 0.0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(materialName(c.color), c.name);
        // A diffuse of all zeros in the table marks a case that checks the name alone. No real
        // expectation is lost, since even black is written as about 0.044.
        if (c.diffuse == Vector3d{})
            continue;
        FbxScene scene;
        scene.materials.push_back({c.name, c.color});
        // The borrowed mesh has material index 0, which is the material just added. Its joint
        // index would point into an empty list, so the next line sets it to none.
        scene.meshes.push_back(rig().meshes[0]);
        scene.meshes[0].joint = -1;
        const QvTest::Fbx::File file = exported(scene);
        const Record* material = all(file, "Material")[0];
        // The suffix starts with a zero byte, so its length must be given or the string would be
        // empty: two separator bytes and the eight letters of the word make 10.
        EXPECT_EQ(material->text(1), std::string(c.name) + std::string("\0\x01Material", 10));
        EXPECT_EQ(material->child("ShadingModel")->text(0), "lambert");
        // The colour is converted on its way into the file, so white is written as about 0.592 and
        // not as 1. The three channels are values 4, 5 and 6 of the entry.
        const Record* diffuse = entry(*material->child("Properties70"), "DiffuseColor");
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(diffuse->number(4 + i), c.diffuse[i], 5e-8) << c.name << " channel " << i;
        EXPECT_EQ(entry(*material->child("Properties70"), "DiffuseFactor")->number(4), 0.4);
    }
}

TEST(FbxGeometry, TrianglesCloseOnTheirThirdIndexAndLayersFollowWhatTheMeshHas) {
    const QvTest::Fbx::File file = exported(rig());
    const Record& geometry = *all(file, "Geometry")[0];
    // The third index of a triangle is stored as its complement, -i - 1, to mark the end of the
    // polygon: 2 becomes -3 and 3 becomes -4. A plain minus sign could not mark index 0.
    EXPECT_EQ(geometry.child("PolygonVertexIndex")->array(0).i32s(), (std::vector<std::int32_t>{0, 1, -3, 2, 1, -4}));
    EXPECT_EQ(geometry.child("Vertices")->array(0).f64s().size(), 12u);
    ASSERT_NE(geometry.child("Layer"), nullptr);
    // One element for the normals and one for the material.
    EXPECT_EQ(geometry.child("Layer")->all("LayerElement").size(), 2u);

    // With no material and three normals for four vertices, neither element can be written. The
    // Layer record that would list them must then be left out as well.
    FbxScene bare = rig();
    bare.meshes[0].material = -1;
    bare.meshes[0].normals.pop_back();
    const QvTest::Fbx::File bareFile = exported(bare);
    const Record& plain = *all(bareFile, "Geometry")[0];
    EXPECT_EQ(plain.child("LayerElementNormal"), nullptr) << "normals must be one per vertex";
    EXPECT_EQ(plain.child("LayerElementMaterial"), nullptr);
    EXPECT_EQ(plain.child("Layer"), nullptr);
}

// The sixteen numbers fill m[0] first, then m[1] and so on. Reading through at() makes a short
// array throw, which fails the test.
Matrix4d matrixOf(const Record& r) {
    const std::vector<double> v = r.array(0).f64s();
    Matrix4d m;
    for (std::size_t i = 0; i < 16; ++i)
        m[i / 4][i % 4] = v.at(i);
    return m;
}

TEST(FbxSkin, TheClusterBindsRigidlyAndItsTransformsAreInverse) {
    FbxScene scene = rig();
    // A scaled rest matrix on the parent, and the parent after its child in the list.
    std::swap(scene.joints[0], scene.joints[1]);
    // After the swap the list runs knee, hip, foot, so the parent indices are set again to keep
    // the same chain. The knee at 0 now names a parent that comes later, which an exporter walking
    // the list once from the front would not have handled yet.
    scene.joints[0].parent = 1;
    scene.joints[1].parent = -1;
    scene.joints[2].parent = 0;
    // The scale must not reach the child. If it did, the knee's offset of -0.5 would be doubled to
    // -1 and the link matrix would differ from the expected one.
    scene.joints[1].localMatrix = turned(30, {0, 1, 0}) * Matrix4d::scaling({2, 2, 2});
    // Still the knee, which the swap moved to index 0.
    scene.meshes[0].joint = 0;
    const QvTest::Fbx::File file = exported(scene);
    const Record* cluster = nullptr;
    // The skin and its cluster are both Deformer records. The third value tells them apart.
    for (const Record* d : all(file, "Deformer"))
        if (d->text(2) == "Cluster")
            cluster = d;
    ASSERT_NE(cluster, nullptr);
    const Matrix4d link = matrixOf(*cluster->child("TransformLink"));
    // The hip's matrix without its scale, times the knee's. Both come from the local matrices; the
    // world matrices set by joint() do not match this chain.
    const Matrix4d expected = turned(30, {0, 1, 0}) * Matrix4d::translation({0, -0.5, 0});
    // Transform must be the inverse of TransformLink, so the product is compared with the
    // identity.
    const Matrix4d product = matrixOf(*cluster->child("Transform")) * link;
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r) {
            EXPECT_NEAR(link[c][r], expected[c][r], 1e-12) << c << "," << r;
            EXPECT_NEAR(product[c][r], c == r ? 1.0 : 0.0, 1e-12) << c << "," << r;
        }
    // One joint holds all four vertices at full weight, so the mesh moves rigidly with it.
    EXPECT_EQ(cluster->child("Weights")->array(0).f64s(), std::vector<double>(4, 1.0));
    EXPECT_EQ(cluster->child("Indexes")->array(0).i32s(), (std::vector<std::int32_t>{0, 1, 2, 3}));
    const Record& pose = *all(file, "Pose")[0];
    // Three joints and the mesh model.
    EXPECT_EQ(pose.child("NbPoseNodes")->integer(0), 4);
    EXPECT_EQ(pose.all("PoseNode")[3]->child("Node")->integer(0), 1006) << "the mesh model, last";
}

// The curves of a joint come as translation x, y, z and then rotation x, y, z, so with a single
// joint index 0 is translation x and index 5 is rotation z. An index past the end throws.
std::vector<float> curveValues(const QvTest::Fbx::File& file, std::size_t index) {
    return all(file, "AnimationCurve").at(index)->child("KeyValueFloat")->array(0).f32s();
}

TEST(FbxCurves, RotationsUnwrapAndKeysAreLinearRuns) {
    for (const int interpolation : {0, 2}) {
        FbxScene scene;
        scene.frameCount = 3;
        scene.writeToLayer = false;
        std::vector<Key> keys;
        int frame = 0;
        // From 170 to -175 is a jump of -345 degrees, so 360 is added and 185 results. From 185 to
        // 179 is a step of -6, which stays as it is. Without the unwrapping, a linear curve would
        // spin the joint nearly a full turn backwards.
        for (const double z : {170.0, -175.0, 179.0})
            keys.push_back(
                {frame++, Matrix4d::rotationZ(Math::Rad<double>{z * std::numbers::pi / 180.0}), interpolation});
        scene.joints.push_back(joint("arm", -1, Matrix4d{}, keys));
        const QvTest::Fbx::File file = exported(scene);
        const std::vector<float> rz = curveValues(file, 5);
        ASSERT_EQ(rz.size(), 3u);
        EXPECT_NEAR(rz[0], 170.0f, 1e-4);
        EXPECT_NEAR(rz[1], 185.0f, 1e-4);
        EXPECT_NEAR(rz[2], 179.0f, 1e-4);
        const Record& curve = *all(file, "AnimationCurve")[5];
        // The scene's rate is left at its default, and the expected times are those of frames 0, 1
        // and 2 at 24 frames per second.
        EXPECT_EQ(curve.child("KeyTime")->array(0).i64s(), (std::vector<std::int64_t>{0, 1924423250, 3848846500}));
        // Sparse keys (2) are linear like keys on every frame (0): the engine moves between them.
        EXPECT_EQ(curve.child("KeyAttrFlags")->array(0).i32s(), std::vector<std::int32_t>{0x6104});
        // Keys with equal attributes share one entry, and this count says how many keys it covers:
        // all three here.
        EXPECT_EQ(curve.child("KeyAttrRefCount")->array(0).i32s(), std::vector<std::int32_t>{3});
        const std::vector<float> data = curve.child("KeyAttrDataFloat")->array(0).f32s();
        ASSERT_EQ(data.size(), 4u);
        std::uint32_t word = 0;
        // The third float carries a bit pattern, so it is copied into an integer and compared
        // there. Comparing it as a number would not show which bits were written.
        std::memcpy(&word, &data[2], 4);
        EXPECT_EQ(word, 0x0F3F0F3Fu) << "the bit pattern, not the integer converted";
        EXPECT_EQ(data[0], 0.0f);
        // The curve's default is the value of its first key.
        EXPECT_NEAR(curve.child("Default")->number(0), 170.0, 1e-4);
    }
}

TEST(FbxCurves, OneKeyMakesOneRun) {
    FbxScene scene;
    scene.frameCount = 1;
    // Rest and key differ in each coordinate, so the checks below can tell which of the two a
    // value came from.
    scene.joints.push_back(
        joint("arm", -1, Matrix4d::translation({1, 2, 3}), {{0, Matrix4d::translation({4, 5, 6}), 0}}));
    const QvTest::Fbx::File file = exported(scene);
    const Record& curve = *all(file, "AnimationCurve")[0];
    EXPECT_EQ(curve.child("KeyAttrFlags")->array(0).i32s().size(), 1u);
    EXPECT_EQ(curve.child("KeyAttrRefCount")->array(0).i32s(), std::vector<std::int32_t>{1});
    EXPECT_EQ(curveValues(file, 0), std::vector<float>{4.0f});
    // The base layer's rest nodes carry the rest translation, the animated ones the first key.
    const std::vector<const Record*> nodes = all(file, "AnimationCurveNode");
    // Two rest nodes for the base layer come first, then the two animated ones, translation before
    // rotation. Index 0 and index 2 are therefore the two translations.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(entry(*nodes[0]->child("Properties70"), "d|X")->number(4), 1.0);
    EXPECT_EQ(entry(*nodes[2]->child("Properties70"), "d|X")->number(4), 4.0);
}

// The core's own host with the references a host application gives its markers ("sourceTransform"), which the
// default host keeps none of.
class ReferencingHost final : public Host::Interface {
public:
    // The inner host is borrowed and must outlive this object. Calls other than getReference are
    // passed on to it, so the scene's own properties are read as usual.
    explicit ReferencingHost(Host::Interface& inner) : inner_(inner) {}
    // Filled directly by the test. An entity and name without an entry give an empty string, and
    // the joint then takes the marker's scene name.
    std::map<std::pair<QvEntity, std::string>, std::string> references;

    std::string getReference(QvEntity entity, const std::string& name) const override {
        const auto found = references.find({entity, name});
        return found == references.end() ? std::string() : found->second;
    }
    std::vector<int> getPlaybackRange() const override { return inner_.getPlaybackRange(); }
    bool getBoolean(QvEntity entity, const std::string& name) const override { return inner_.getBoolean(entity, name); }
    int getInteger(QvEntity entity, const std::string& name) const override { return inner_.getInteger(entity, name); }
    Matrix4d getMatrix(QvEntity entity, const std::string& name) const override {
        return inner_.getMatrix(entity, name);
    }

private:
    Host::Interface& inner_;
};

// Gathering from the started core's scene.
class FbxGather : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before each test, because one of them changes the range and later tests should not
        // inherit it.
        host().setPlaybackRange(0, 10, 0, 10);
        // The markers are assigned to this solver. Without one, gather returns an empty scene.
        solver = Scene::create(kSolver, "rig", QvNull);
    }
    void TearDown() override { Scene::clear(); }
    static Host::Interface& host() { return *Host::getInterface(); }
    // The export scene with its keys sampled into the joints, as a reader of the keys wants them.
    static FbxScene keyed(const QvFBXExportOptions& options) {
        // gather leaves the keys to a sampler, so joints hold none until collectKeys has run.
        // Afterwards the scene holds no sampler and encode takes the keys from the joints.
        FbxScene scene = gather(options);
        collectKeys(scene);
        return scene;
    }

    QvEntity marker(const char* name, const Matrix4d& world, QvEntity parent = QvNull) {
        const QvEntity m = Scene::create(kMarker, name, QvNull);
        if (parent != QvNull)
            Scene::setParent(m, parent);
        Scene::assign(m, solver);
        // The same world matrix goes into both properties, so the rest pose and the animation
        // agree unless a test sets something else. Keys are read from inputMatrix.
        host().setMatrix(m, "originMatrix", world, false);
        host().setMatrix(m, "inputMatrix", world, false);
        // The marker's compute carries its properties into these components; the export reads the components.
        host().setEnum(m, "shapeType", 0, false);
        QvRegistry.get_or_emplace<QvGeometryDescriptionComponent>(m).type = 0;
        return m;
    }
    static void color(QvEntity m, const QvColor& c) {
        host().setColor(m, "color", c, false);
        // Property and component are both written for the same reason as the shape type in
        // marker().
        QvRegistry.get_or_emplace<QvColorComponent>(m).value = c;
    }

    QvEntity solver{QvNull};
};

TEST_F(FbxGather, MarkersBecomeJointsWithWorldMeshesAndSharedMaterials) {
    // Scaled, so that the checks below can show that scale is taken out of the joint's world
    // matrix and out of its child's local one.
    const QvEntity hip = marker("hip", Matrix4d::translation({0, 2, 0}) * Matrix4d::scaling({3, 3, 3}));
    const QvEntity knee = marker("knee", turned(90, {0, 1, 0}), hip);
    const QvEntity plain = marker("plain", Matrix4d::translation({5, 0, 0}));
    const QvEntity ending = marker("ending", Matrix4d::translation({6, 0, 0}));
    color(hip, {0.5f, 0.5f, 0.5f, 1.0f});
    // 0.501 times 255 is 127.755, which rounds to 128 as 0.5 does. The different alpha must not
    // part the two either, as materials are opaque.
    color(plain, {0.501f, 0.5f, 0.5f, 0.2f});
    color(ending, {0.5f, 0.5f, 0.5f, 1.0f});
    // The knee is given no colour; as the kinematic marker it accounts for the second, dark grey
    // material.
    QvRegistry.get<QvRigidComponent>(knee).kinematic = true;

    ReferencingHost referencing(host());
    // The part after the last separator is kept: "|rig|ns:leg" gives "leg", and "other:hip" gives
    // "hip", a name another joint already has. Nothing follows the last bar of "a|b|", so the
    // scene name is used there.
    referencing.references[{knee, "sourceTransform"}] = "|rig|ns:leg";
    referencing.references[{plain, "sourceTransform"}] = "other:hip";
    referencing.references[{ending, "sourceTransform"}] = "a|b|";
    Host::Interface* const core = Host::getInterface();
    Host::setInterface(&referencing);
    QvFBXExportOptions options;
    options.includeAnimation = false;
    const FbxScene scene = gather(options);
    // Put back before the first ASSERT, which may leave the function early. The interface would
    // otherwise go on pointing at a host that ends with this test.
    Host::setInterface(core);
    ASSERT_EQ(scene.joints.size(), 4u);
    EXPECT_EQ(scene.joints[3].name, "ending") << "a reference ending in a separator gives the scene name";
    EXPECT_EQ(scene.joints[0].name, "hip");
    EXPECT_EQ(scene.joints[1].name, "leg");
    EXPECT_EQ(scene.joints[2].name, "hip") << "names are not made unique";
    EXPECT_EQ(scene.joints[1].parent, 0);
    EXPECT_EQ(scene.joints[2].parent, -1);
    EXPECT_EQ(scene.joints[0].worldMatrix.translation(), Vector3d(0, 2, 0));
    EXPECT_NEAR(scene.joints[0].worldMatrix[0][0], 1.0, 1e-12) << "scale removed";
    // The knee is at height 1 and the hip at 2, which gives -1. With the hip's scale of 3 left in,
    // it would be -1/3.
    const Vector3d local = scene.joints[1].localMatrix.translation();
    EXPECT_NEAR(local[1], -1.0, 1e-12);
    EXPECT_EQ(scene.frameCount, 0);
    EXPECT_TRUE(scene.joints[0].keys.empty());

    ASSERT_EQ(scene.meshes.size(), 4u);
    EXPECT_EQ(scene.meshes[1].name, "leg_mesh");
    EXPECT_EQ(scene.meshes[1].joint, 1);
    EXPECT_EQ(scene.meshes[0].vertices.size(), scene.meshes[0].normals.size());
    // A unit box at the knee, turned 90 degrees about Z: its x extent becomes y.
    double maxY = -1e9;
    for (const Vector3d& v : scene.meshes[1].vertices)
        maxY = std::max(maxY, v[1]);
    EXPECT_NEAR(maxY, 1.5, 1e-9);
    // Four meshes need two materials, listed in the order in which they are first used.
    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(scene.materials[0].name, "qvColor_808080");
    EXPECT_EQ(scene.materials[1].name, "qvColor_1A1A1A");
    EXPECT_EQ(scene.materials[1].color, (QvColor{0.1f, 0.1f, 0.1f, 1.0f}));
    EXPECT_EQ(scene.meshes[2].material, 0) << "the same rounded colour shares the first material";
    EXPECT_EQ(scene.meshes[3].material, 0);
    EXPECT_EQ(scene.materials[0].color.a, 1.0f);

    // The options are changed step by step and not reset, so the last gather runs without
    // materials and without meshes. A mesh without a material has index -1.
    options.includeMaterials = false;
    const FbxScene bare = gather(options);
    EXPECT_TRUE(bare.materials.empty());
    EXPECT_EQ(bare.meshes[0].material, -1);
    options.includeMeshes = false;
    EXPECT_TRUE(gather(options).meshes.empty());
}

TEST_F(FbxGather, EveryFrameKeysHoldTheInputMatrixRelativeToTheParent) {
    const QvEntity hip = marker("hip", Matrix4d::translation({0, 2, 0}));
    marker("knee", Matrix4d::translation({0, 1, 0}), hip);
    QvFBXExportOptions options;
    options.writeEveryFrame = true;
    options.startFrame = 2;
    options.endFrame = 6;
    const FbxScene scene = keyed(options);
    // Both ends of the range count: 2 to 6 is five frames.
    EXPECT_EQ(scene.frameCount, 5);
    ASSERT_EQ(scene.joints[1].keys.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const Key& key = scene.joints[1].keys[static_cast<std::size_t>(i)];
        // Key frames are counted from the start of the range, so scene frame 2 is key frame 0.
        EXPECT_EQ(key.frame, i);
        EXPECT_EQ(key.interpolation, 0);
        // The knee's input matrix is in world space at height 1 and its parent is at 2, so the key
        // holds -1.
        EXPECT_NEAR(key.matrix.translation()[1], -1.0, 1e-12);
    }
    // A range of one frame is valid and gives one key.
    options.endFrame = options.startFrame;
    EXPECT_EQ(keyed(options).joints[0].keys.size(), 1u);
    // The wrong way round: refused, rather than a file without animation; without animation the range means
    // nothing.
    options.endFrame = options.startFrame - 1;
    EXPECT_THROW(gather(options), std::invalid_argument);
    options.includeAnimation = false;
    const FbxScene none = keyed(options);
    EXPECT_EQ(none.frameCount, 0);
    EXPECT_TRUE(none.joints[0].keys.empty());
}

TEST_F(FbxGather, SparseKeysSitOnTheStartAndTheClipKeyFramesWithinTheRange) {
    const QvEntity hip = marker("hip", Matrix4d::translation({0, 2, 0}));
    marker("knee", Matrix4d::translation({0, 1, 0}), hip);
    // Builds a track on the solver, a clip on the track, and keys for the hip on the clip. Key
    // times count from the clip's start, not from frame 0.
    auto clipOn = [&](bool muted, int start, const std::vector<double>& times) {
        const QvEntity track = Scene::create(kAnimationTrack, "track", QvNull);
        Scene::assign(track, solver);
        host().setBoolean(track, "mute", muted, false);
        const QvEntity clip = Scene::create(kAnimationClip, "clip", QvNull);
        Scene::assign(clip, track);
        Scene::assign(hip, clip);
        host().setInteger(clip, "start", start, false);
        for (const double time : times)
            EXPECT_EQ(QvClipFn(clip).setKeyframe(hip, "inputMatrix", time, Matrix4d::translation({0, 2, 0})), kSuccess);
    };
    // From clip start 1: before the start, on it, inside (4.4 rounds to 4), on the end, past it.
    clipOn(false, 1, {0.0, 1.0, 4.4, 7.0, 9.0});
    // If the muted track counted, its key at scene frame 3 would appear as frame 1.
    clipOn(true, 0, {3.0});
    QvFBXExportOptions options;
    options.startFrame = 2;
    options.endFrame = 8;
    const FbxScene scene = keyed(options);
    EXPECT_EQ(scene.frameCount, 7);
    // The knee is on no clip, yet it must get the same frames as the hip.
    for (const Joint& joint : scene.joints) {
        std::vector<int> frames;
        for (const Key& key : joint.keys) {
            frames.push_back(key.frame);
            EXPECT_EQ(key.interpolation, 2);
        }
        EXPECT_EQ(frames, (std::vector<int>{0, 3, 6})) << joint.name;
    }
}

// The keys are not held as matrices: gather leaves them to be sampled, and encode samples them frame by frame into
// the same file as keys held whole give.
TEST_F(FbxGather, KeysAreSampledAsTheyAreEncodedIntoTheSameFile) {
    const QvEntity hip = marker("hip", Matrix4d::translation({0, 2, 0}));
    marker("knee", Matrix4d::translation({0, 1, 0}), hip);
    QvFBXExportOptions options;
    options.writeEveryFrame = true;
    options.startFrame = 0;
    options.endFrame = 9;
    const FbxScene sampled = gather(options);
    // An ASSERT, since the next line reads through the pointer.
    ASSERT_NE(sampled.sampler, nullptr);
    EXPECT_EQ(sampled.sampler->frames.size(), 10u);
    for (const Joint& joint : sampled.joints)
        EXPECT_TRUE(joint.keys.empty()) << joint.name;
    const FbxScene held = keyed(options);
    EXPECT_EQ(held.sampler, nullptr);
    const QvTest::Fbx::File fromSampler = exported(sampled);
    const QvTest::Fbx::File fromKeys = exported(held);
    // The curve values are compared and not the whole files, whose creation times can differ
    // between two encodings.
    const auto curvesOf = [](const QvTest::Fbx::File& file) {
        std::vector<std::vector<float>> values;
        for (const Record* curve : all(file, "AnimationCurve"))
            values.push_back(curve->child("KeyValueFloat")->array(0).f32s());
        return values;
    };
    // Two joints with six channels each. The count also keeps the comparison below from passing on
    // two empty lists.
    ASSERT_EQ(curvesOf(fromSampler).size(), 12u);
    EXPECT_EQ(curvesOf(fromSampler), curvesOf(fromKeys));
}

TEST_F(FbxGather, ARangeOfMinusOneIsTheHostsPlaybackRange) {
    marker("hip", Matrix4d{});
    host().setPlaybackRange(3, 12, 3, 12);
    QvFBXExportOptions options;
    options.writeEveryFrame = true;
    // The expected length comes from what the host reports, using the last two of its four
    // numbers, and both ends count.
    const std::vector<int> range = host().getPlaybackRange();
    const FbxScene scene = gather(options);
    EXPECT_EQ(scene.frameCount, range.at(3) - range.at(2) + 1);
}

TEST_F(FbxGather, NoSolverGivesAnEmptySceneThatStillEncodes) {
    // Takes away the solver that SetUp created.
    Scene::clear();
    const FbxScene scene = gather(QvFBXExportOptions{});
    EXPECT_TRUE(scene.joints.empty());
    EXPECT_EQ(scene.frameCount, 0);
    // The file is also read back, so a document that encodes but cannot be parsed fails too.
    EXPECT_NO_THROW(QvTest::Fbx::read(encode(scene)));
}

TEST_F(FbxGather, OptionsTheFileCannotRepresentAreRefused) {
    marker("hip", Matrix4d{});
    for (const double fps :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        QvFBXExportOptions options;
        options.fps = fps;
        EXPECT_THROW(gather(options), std::invalid_argument) << fps;
        // encode checks the rate itself, since a scene can be built by hand without going through
        // gather.
        FbxScene scene;
        scene.fps = fps;
        EXPECT_THROW(encode(scene), std::invalid_argument) << fps;
    }
    QvFBXExportOptions huge;
    huge.writeEveryFrame = true;
    huge.startFrame = 0;
    // 0 to 2147483647 with both ends counted is 2147483648 frames, one more than a 32-bit signed
    // integer holds.
    huge.endFrame = std::numeric_limits<std::int32_t>::max();
    EXPECT_THROW(gather(huge), std::length_error);
    // Here even the difference between end and start no longer fits in 32 bits. The start is -2
    // because -1 stands for the host's playback range.
    huge.startFrame = -2;
    EXPECT_THROW(gather(huge), std::length_error);
}

} // namespace
