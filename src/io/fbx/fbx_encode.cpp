// The FBX 7400 document of an export scene: the top-level skeleton (header extension, global settings,
// documents, definitions, takes) and the objects with their connections (joint models and attributes, skinned
// meshes, lambert materials, the bind pose, the animation stack with its layers, curve nodes and curves).
// Object ids are handed out from 1000 in a fixed order; 0 is the scene root.
#include "io/fbx/fbx_export.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "io/fbx/fbx_node.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace Quorvel::FBX {

namespace {

using Math::Matrix4;
using Math::Vector3;

// The unit of times in the file. Common rates divide it evenly: one frame is 1924423250 ticks at
// 24 frames a second and 1539538600 at 30.
constexpr std::int64_t kTicksPerSecond = 46186158000;
const char* const kTake = "Take 001";
const char* const kCreator = "Velmarrow";

// Counts ids upwards. Callers may also move next on by hand to reserve a block, as encode does for
// joint and mesh models, whose ids then follow from their index.
struct IdCounter {
    std::int64_t next{1000};
    std::int64_t take() { return next++; }
};

// The local wall-clock time split into fields. If the conversion to local time fails, a default
// DateTime goes out and the export carries on.
DateTime now() {
    DateTime created;
    const auto clock = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(clock);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
        return created;
    // The C library counts years from 1900 and months from 0, so 131 and 5 become 2031 and 6.
    created.year = local.tm_year + 1900;
    created.month = local.tm_mon + 1;
    created.day = local.tm_mday;
    created.hour = local.tm_hour;
    created.minute = local.tm_min;
    created.second = local.tm_sec;
    // Taken from the same clock reading as the seconds, so both describe one instant.
    created.millisecond = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.time_since_epoch()).count() % 1000);
    return created;
}

// Keeps the four entries of one first index together: m[0][0] to m[0][3], then m[1][0] and so on.
std::vector<double> values(const Matrix4<double>& m) {
    std::vector<double> out;
    out.reserve(16);
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            out.push_back(m[c][r]);
    return out;
}

// Rest rotations and rotation keys both pass through here, so they share one angle order and one
// unit.
Vector3<double> degrees(const Matrix4<double>& m) {
    return Math::radiansToDegrees(Vector3<double>{Math::toEulerRotation(m)});
}

// An object-to-object link, child first. With 0 as the parent the child hangs directly under the
// scene root.
void connect(Node& connections, std::int64_t child, std::int64_t parent) {
    connections.add("C").string("OO").i64(child).i64(parent);
}

// Links an object to one named property of its parent: a curve to "d|X" of its curve node, or that
// node to "Lcl Rotation" of a model. The name must match the property's spelling exactly.
void connectProperty(Node& connections, std::int64_t child, std::int64_t parent, const std::string& name) {
    connections.add("C").string("OP").i64(child).i64(parent).string(name);
}

// Returns the property node, not the model. Callers fill it after its later siblings have been
// added, so this relies on Node::add leaving references to earlier children valid.
Node& addModel(Node& objects, std::int64_t id, const std::string& name, const char* subtype) {
    Node& model = objects.add("Model").i64(id).string(nameClass(name, "Model")).string(subtype);
    model.add("Version").i32(232);
    Node& properties = model.add("Properties70");
    model.add("MultiLayer").i32(0);
    model.add("MultiTake").i32(0);
    model.add("Shading").boolean(true);
    model.add("Culling").string("CullingOff");
    return properties;
}

// Writes a joint as a model plus a skeleton attribute. Both model ids come from the caller, fixed
// before any joint is written, so a joint can be connected to a parent that comes later in the
// list.
void interpretJoint(Node& objects, Node& connections, const Joint& joint, std::int64_t modelId, std::int64_t parentId,
                    IdCounter& ids) {
    const std::int64_t attributeId = ids.take();
    Node& properties = addModel(objects, modelId, joint.name, "LimbNode");
    propertyVector(properties, "Lcl Translation", joint.localMatrix.translation());
    propertyVector(properties, "Lcl Rotation", degrees(joint.localMatrix));
    // Scale is written as 1 whatever the local matrix holds, in line with jointBindMatrices, which
    // drops it as well.
    propertyVector(properties, "Lcl Scaling", {1.0, 1.0, 1.0});
    propertyInt(properties, "DefaultAttributeIndex", 0);
    propertyEnum(properties, "InheritType", 1);
    // A call to add steps down to the new child: the strings before it belong to the attribute,
    // "Skeleton" belongs to TypeFlags.
    objects.add("NodeAttribute")
        .i64(attributeId)
        .string(nameClass(joint.name, "NodeAttribute"))
        .string("LimbNode")
        .add("TypeFlags")
        .string("Skeleton");
    connect(connections, modelId, parentId);
    connect(connections, attributeId, modelId);
}

// The world rest transform of every joint from rotation and translation alone, so that scale and shear of the
// local matrices never reach the skin. Parents may stand after their children.
std::vector<Matrix4<double>> jointBindMatrices(const FbxScene& scene) {
    const std::size_t count = scene.joints.size();
    std::vector<Matrix4<double>> bind(count);
    // A joint marked done has its final matrix. Later walks stop at the first finished ancestor,
    // so no joint is computed twice.
    std::vector<bool> done(count, false);
    // The joint and its unfinished ancestors, child first.
    std::vector<std::size_t> chain;
    for (std::size_t i = 0; i < count; ++i) {
        chain.clear();
        // A parent chain that loops back on itself ends where it meets a joint already collected.
        for (std::int32_t k = static_cast<std::int32_t>(i);
             k >= 0 && static_cast<std::size_t>(k) < count && !done[static_cast<std::size_t>(k)];
             k = scene.joints[static_cast<std::size_t>(k)].parent) {
            if (std::find(chain.begin(), chain.end(), static_cast<std::size_t>(k)) != chain.end())
                break;
            chain.push_back(static_cast<std::size_t>(k));
        }
        // Walked backwards so that a parent is finished before its child. If joints 0 and 1 name
        // each other as parent, the chain is 0, 1: joint 1 comes first, finds 0 unfinished and
        // counts as a root, then 0 builds on 1.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Joint& joint = scene.joints[*it];
            const Matrix4<double> local =
                Matrix4<double>::from(Math::rotation(joint.localMatrix).toMatrix(), joint.localMatrix.translation());
            // A parent index below 0, past the end or not yet finished makes the joint a root.
            // After the reversed walk, an unfinished parent can only come from a loop.
            const bool root = joint.parent < 0 || static_cast<std::size_t>(joint.parent) >= count ||
                              !done[static_cast<std::size_t>(joint.parent)];
            bind[*it] = root ? local : bind[static_cast<std::size_t>(joint.parent)] * local;
            done[*it] = true;
        }
    }
    return bind;
}

// Only red, green and blue reach the file, after diffuseColor has converted them; the alpha of the
// color is not written.
void addMaterial(Node& objects, std::int64_t id, const Material& material) {
    Node& node = objects.add("Material").i64(id).string(nameClass(material.name, "Material")).string("");
    node.add("Version").i32(102);
    node.add("ShadingModel").string("lambert");
    node.add("MultiLayer").i32(0);
    Node& properties = node.add("Properties70");
    const Vector3<double> diffuse = diffuseColor(material.color);
    property(properties, "DiffuseColor", "Color", "", "A").f64(diffuse[0]).f64(diffuse[1]).f64(diffuse[2]);
    propertyNumber(properties, "DiffuseFactor", 0.4);
}

// Point n lies at entries 3n to 3n + 2, the flat layout used for both vertices and normals.
std::vector<double> flatten(const std::vector<Vector3<double>>& points) {
    std::vector<double> out;
    out.reserve(points.size() * 3);
    for (const Vector3<double>& p : points) {
        out.push_back(p[0]);
        out.push_back(p[1]);
        out.push_back(p[2]);
    }
    return out;
}

// Writes the shape as triangles and then the optional normal and material layers. The names
// gathered in layers feed the closing Layer node, which therefore refers only to elements that
// were written.
void addGeometry(Node& objects, std::int64_t id, const Mesh& mesh) {
    Node& geometry = objects.add("Geometry").i64(id).string(nameClass(mesh.name, "Geometry")).string("Mesh");
    geometry.add("GeometryVersion").i32(124);
    geometry.add("Vertices").f64s(flatten(mesh.vertices));
    std::vector<int> polygons(mesh.indices.begin(), mesh.indices.end());
    // The format marks the last corner of a polygon by its bitwise complement, so the triangle 0,
    // 1, 2 is stored as 0, 1, -3. Without the mark a reader could not tell where one polygon ends.
    for (std::size_t i = 2; i < polygons.size(); i += 3)
        polygons[i] = ~polygons[i];
    geometry.add("PolygonVertexIndex").i32s(polygons);
    std::vector<const char*> layers;
    // The mapping below reads one normal for each vertex, so a list of another length is left out
    // rather than written misaligned.
    if (!mesh.normals.empty() && mesh.normals.size() == mesh.vertices.size()) {
        Node& normals = geometry.add("LayerElementNormal").i32(0);
        normals.add("Version").i32(101);
        normals.add("Name").string("");
        normals.add("MappingInformationType").string("ByVertice");
        normals.add("ReferenceInformationType").string("Direct");
        normals.add("Normals").f64s(flatten(mesh.normals));
        layers.push_back("LayerElementNormal");
    }
    if (mesh.material >= 0) {
        Node& materials = geometry.add("LayerElementMaterial").i32(0);
        materials.add("Version").i32(101);
        materials.add("Name").string("");
        // One entry serves all polygons: index 0 means the first material connected to the model,
        // and encode connects at most one.
        materials.add("MappingInformationType").string("AllSame");
        materials.add("ReferenceInformationType").string("IndexToDirect");
        materials.add("Materials").i32s({0});
        layers.push_back("LayerElementMaterial");
    }
    if (layers.empty())
        return;
    Node& layer = geometry.add("Layer").i32(0);
    layer.add("Version").i32(100);
    for (const char* type : layers) {
        Node& element = layer.add("LayerElement");
        element.add("Type").string(type);
        element.add("TypedIndex").i32(0);
    }
}

// Binds a mesh rigidly to a single joint through one skin with one cluster. The links run from
// cluster to skin to geometry to model, and the joint's model hangs under the cluster.
void interpretMesh(Node& objects, Node& connections, const Mesh& mesh, std::int64_t modelId, std::int64_t jointId,
                   const Matrix4<double>& bind, IdCounter& ids) {
    const std::int64_t geometryId = ids.take();
    const std::int64_t skinId = ids.take();
    const std::int64_t clusterId = ids.take();
    addGeometry(objects, geometryId, mesh);
    Node& properties = addModel(objects, modelId, mesh.name, "Mesh");
    propertyInt(properties, "DefaultAttributeIndex", 0);
    propertyEnum(properties, "InheritType", 1);
    Node& skin = objects.add("Deformer").i64(skinId).string(nameClass(mesh.name, "Deformer")).string("Skin");
    skin.add("Version").i32(101);
    skin.add("Link_DeformAcuracy").f64(50.0);
    Node& cluster =
        objects.add("Deformer").i64(clusterId).string(nameClass(mesh.name, "SubDeformer")).string("Cluster");
    cluster.add("Version").i32(100);
    cluster.add("UserData").string("").string("");
    // The cluster lists each vertex with weight 1, so the whole mesh follows its joint without
    // blending. Indexes and Weights must keep the same length; both take it from the vertices.
    std::vector<int> indexes(mesh.vertices.size());
    for (std::size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = static_cast<int>(i);
    cluster.add("Indexes").i32s(indexes);
    cluster.add("Weights").f64s(std::vector<double>(mesh.vertices.size(), 1.0));
    // The mesh model has no transform of its own, so its place seen from the joint is the inverse
    // of the joint's bind matrix. For an unrotated joint at (0, 10, 0) that is a shift by (0, -10,
    // 0).
    cluster.add("Transform").f64s(values(Math::invert(bind)));
    cluster.add("TransformLink").f64s(values(bind));
    // The model goes under the scene root, not under the joint: the cluster already moves it with
    // the joint, and a second link by parenting would apply that motion twice.
    connect(connections, modelId, 0);
    connect(connections, geometryId, modelId);
    connect(connections, skinId, geometryId);
    connect(connections, clusterId, skinId);
    connect(connections, jointId, clusterId);
}

// Stores a rest matrix for each listed model id. The node count and the nodes come from the same
// list, so they cannot disagree.
void addBindPose(Node& objects, std::int64_t id, const std::vector<PoseNode>& entries) {
    Node& pose = objects.add("Pose").i64(id).string(nameClass("BindPose", "Pose")).string("BindPose");
    pose.add("Type").string("BindPose");
    pose.add("Version").i32(100);
    pose.add("NbPoseNodes").i32(static_cast<int>(entries.size()));
    for (const PoseNode& entry : entries) {
        Node& node = pose.add("PoseNode");
        node.add("Node").i64(entry.id);
        node.add("Matrix").f64s(values(entry.matrix));
    }
}

// Returns the property node, where the caller puts the starting value of each axis under the names
// the curves are later connected to.
Node& addCurveNode(Node& objects, std::int64_t id, const std::string& name) {
    return objects.add("AnimationCurveNode")
        .i64(id)
        .string(nameClass(name, "AnimCurveNode"))
        .string("")
        .add("Properties70");
}

// An interpolation value other than 1 or 3 is no error; it takes the default flags.
std::int32_t keyFlags(std::int32_t interpolation) {
    switch (interpolation) {
    case 1:
        return 0x408;
    case 3:
        return 0x2108;
    // Sparse keys (2) sit at clip key frames; between them the engine's own evaluation moves on, so they are
    // linear like keys on every frame (0) rather than held.
    default:
        return 0x6104;
    }
}

// What the file holds of one joint's keys: their times, the six curves (translation, then rotation in degrees, each
// turn unwound against the key before) and the runs of equal key flags.
struct JointCurves {
    // One time for each key, shared by the six curves, so each curve must receive exactly one
    // value per append.
    std::vector<std::int64_t> times;
    // The first index is 0 for translation and 1 for rotation, the same order as kChannels in
    // addAnimation; the second is the axis.
    std::vector<float> values[2][3];
    // Runs, not single keys: flags[i] holds for counts[i] keys in a row, and the counts add up to
    // the number of keys. Interpolations 1, 1, 0 give flags 0x408, 0x6104 with counts 2, 1.
    std::vector<int> flags;
    std::vector<int> counts;
    // The last key's angles after unwinding, so that whole turns add up over a long rotation.
    Vector3<double> previous;

    // Keys must arrive in time order, since both the unwinding and the runs build on the key
    // before. A time that fbxTime rejects throws before anything of the key is stored.
    void append(const Key& key, double fps) {
        times.push_back(fbxTime(key.frame, fps));
        const Vector3<double> t = key.matrix.translation();
        Vector3<double> r = degrees(key.matrix);
        // This key's time is already in the list, so a size above 1 means that previous holds a
        // real key.
        if (times.size() > 1)
            for (std::size_t axis = 0; axis < 3; ++axis)
                r[axis] += 360.0 * std::round((previous[axis] - r[axis]) / 360.0);
        previous = r;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            values[0][axis].push_back(static_cast<float>(t[axis]));
            values[1][axis].push_back(static_cast<float>(r[axis]));
        }
        const std::int32_t flag = keyFlags(key.interpolation);
        if (!flags.empty() && flags.back() == flag) {
            ++counts.back();
        } else {
            flags.push_back(flag);
            counts.push_back(1);
        }
    }
};

// Every joint's curves: from the sampler frame after frame, each frame's keys dropped once appended, or from the keys
// the joints hold.
std::vector<JointCurves> curvesOf(const FbxScene& scene) {
    std::vector<JointCurves> curves(scene.joints.size());
    if (scene.sampler) {
        for (JointCurves& joint : curves)
            joint.times.reserve(scene.sampler->frames.size());
        std::vector<Key> keys;
        for (const std::int32_t frame : scene.sampler->frames) {
            // The same key list is handed over for each frame, so only one frame's matrices are
            // held at a time.
            scene.sampler->sample(frame, keys);
            // Bounded by both lists: if the sampler gives fewer keys than there are joints, the
            // remaining joints get no key for this frame.
            for (std::size_t j = 0; j < curves.size() && j < keys.size(); ++j)
                curves[j].append(keys[j], scene.fps);
        }
        return curves;
    }
    for (std::size_t j = 0; j < curves.size(); ++j)
        for (const Key& key : scene.joints[j].keys)
            curves[j].append(key, scene.fps);
    return curves;
}

// Writes one axis of one channel. The times and flag runs come from the joint and are repeated in
// each of its six curves; only the values differ.
void addCurve(Node& objects, std::int64_t id, const JointCurves& joint, const std::vector<float>& curve) {
    Node& node = objects.add("AnimationCurve").i64(id).string(nameClass("", "AnimCurve")).string("");
    node.add("Default").f64(curve.empty() ? 0.0 : static_cast<double>(curve.front()));
    node.add("KeyVer").i32(4008);
    node.add("KeyTime").i64s(joint.times);
    node.add("KeyValueFloat").f32s(curve);
    // The third data word is a bit pattern the format fixes, copied into the float array as it stands.
    constexpr std::uint32_t kDataWord = 0x0F3F0F3F;
    // Copying the bytes keeps the bit pattern exact; a conversion from integer to float would
    // store a different word.
    float dataWord = 0.0f;
    std::memcpy(&dataWord, &kDataWord, sizeof(dataWord));
    std::vector<float> data;
    // Four words for each run of flags, not for each key: a joint with two runs gets eight floats
    // beside two flags and two counts.
    for (std::size_t run = 0; run < joint.flags.size(); ++run)
        data.insert(data.end(), {0.0f, 0.0f, dataWord, 0.0f});
    node.add("KeyAttrFlags").i32s(joint.flags);
    node.add("KeyAttrDataFloat").f32s(data);
    node.add("KeyAttrRefCount").i32s(joint.counts);
}

// Writes the stack, its layers, and curve nodes and curves for each joint. With writeToLayer the
// base layer holds the rest pose as plain values and the curves go to a second layer; otherwise
// the curves go straight to the base layer.
void addAnimation(Node& objects, Node& connections, const FbxScene& scene, std::int64_t stopTime, IdCounter& ids) {
    // The stack and base layer take the next two ids before anything else. If next is 1016 they
    // get 1016 and 1017, and a second layer gets 1018.
    const std::int64_t stack = ids.next;
    const std::int64_t baseLayer = stack + 1;
    ids.next = stack + 2;
    Node& stackProperties =
        objects.add("AnimationStack").i64(stack).string(nameClass(kTake, "AnimStack")).string("").add("Properties70");
    propertyTime(stackProperties, "LocalStart", 0);
    propertyTime(stackProperties, "LocalStop", stopTime);
    propertyTime(stackProperties, "ReferenceStart", 0);
    propertyTime(stackProperties, "ReferenceStop", stopTime);
    std::int64_t animationLayer = baseLayer;
    if (scene.writeToLayer) {
        animationLayer = ids.take();
        Node& layer = objects.add("AnimationLayer")
                          .i64(animationLayer)
                          .string(nameClass("Quorvel", "AnimLayer"))
                          .string("")
                          .add("Properties70");
        propertyEnum(layer, "BlendMode", 2);
    }
    objects.add("AnimationLayer").i64(baseLayer).string(nameClass("BaseLayer", "AnimLayer")).string("");
    connect(connections, baseLayer, stack);
    if (scene.writeToLayer)
        connect(connections, animationLayer, stack);

    static const char* const kAxes[3] = {"d|X", "d|Y", "d|Z"};
    struct Channel {
        const char* name;
        const char* property;
    };
    static const Channel kChannels[2] = {{"T", "Lcl Translation"}, {"R", "Lcl Rotation"}};
    std::vector<JointCurves> curves = curvesOf(scene);
    for (std::size_t j = 0; j < scene.joints.size(); ++j) {
        const Joint& joint = scene.joints[j];
        // Must give the same id as encode does for this joint, or the curves would drive another
        // object.
        const std::int64_t model = 1000 + static_cast<std::int64_t>(j);
        if (scene.writeToLayer) {
            // These base-layer nodes get no curves: the value on each axis is the whole content
            // and holds the joint at rest.
            const Vector3<double> rest[2] = {joint.localMatrix.translation(), degrees(joint.localMatrix)};
            for (int c = 0; c < 2; ++c) {
                const std::int64_t node = ids.take();
                Node& properties = addCurveNode(objects, node, kChannels[c].name);
                for (int axis = 0; axis < 3; ++axis)
                    propertyNumber(properties, kAxes[axis], rest[c][static_cast<std::size_t>(axis)]);
                connect(connections, node, baseLayer);
                connectProperty(connections, node, model, kChannels[c].property);
            }
        }
        JointCurves& own = curves[j];
        for (int c = 0; c < 2; ++c) {
            const std::int64_t node = ids.take();
            Node& properties = addCurveNode(objects, node, kChannels[c].name);
            for (int axis = 0; axis < 3; ++axis) {
                const std::vector<float>& curve = own.values[c][axis];
                // The node's own value is the first key, as is the Default of the curve, or 0 for
                // a joint without keys.
                propertyNumber(properties, kAxes[axis], curve.empty() ? 0.0 : static_cast<double>(curve.front()));
            }
            connect(connections, node, animationLayer);
            connectProperty(connections, node, model, kChannels[c].property);
            for (int axis = 0; axis < 3; ++axis) {
                const std::int64_t curve = ids.take();
                addCurve(objects, curve, own, own.values[c][axis]);
                // Attaches the curve to the axis property of the same name that was written on the
                // node just above.
                connectProperty(connections, curve, node, kAxes[axis]);
            }
        }
        // The tree holds this joint's curves now: its own copy goes before the next joint's are added.
        own = JointCurves{};
    }
}

// Spells the creation time field by field; encode passes the same DateTime to the file id and the
// closing write.
void fillHeaderExtension(Node& header, const DateTime& created) {
    header.add("FBXHeaderVersion").i32(1003);
    header.add("FBXVersion").i32(7400);
    header.add("EncryptionType").i32(0);
    Node& stamp = header.add("CreationTimeStamp");
    stamp.add("Version").i32(1000);
    stamp.add("Year").i32(created.year);
    stamp.add("Month").i32(created.month);
    stamp.add("Day").i32(created.day);
    stamp.add("Hour").i32(created.hour);
    stamp.add("Minute").i32(created.minute);
    stamp.add("Second").i32(created.second);
    stamp.add("Millisecond").i32(created.millisecond);
    header.add("Creator").string(kCreator);
}

void fillGlobalSettings(Node& settings, const FbxScene& scene, std::int64_t stopTime) {
    settings.add("Version").i32(1000);
    Node& p = settings.add("Properties70");
    // Axis numbers are 0 for X, 1 for Y and 2 for Z. Y-up has +Z in front, Z-up has -Y. In both,
    // up crossed with front gives +X, the CoordAxis below, so the handedness stays the same.
    propertyInt(p, "UpAxis", scene.zUp ? 2 : 1);
    propertyInt(p, "UpAxisSign", 1);
    propertyInt(p, "FrontAxis", scene.zUp ? 1 : 2);
    propertyInt(p, "FrontAxisSign", scene.zUp ? -1 : 1);
    propertyInt(p, "CoordAxis", 0);
    propertyInt(p, "CoordAxisSign", 1);
    propertyInt(p, "OriginalUpAxis", -1);
    propertyInt(p, "OriginalUpAxisSign", 1);
    propertyDouble(p, "UnitScaleFactor", 1.0);
    propertyDouble(p, "OriginalUnitScaleFactor", 1.0);
    propertyColor(p, "AmbientColor", {0.0f, 0.0f, 0.0f, 1.0f});
    propertyString(p, "DefaultCamera", "Producer Perspective");
    propertyEnum(p, "TimeMode", timeMode(scene.fps));
    propertyTime(p, "TimeSpanStart", 0);
    propertyTime(p, "TimeSpanStop", stopTime);
    // Written at any rate, but it is what carries the rate when timeMode finds no listed one and
    // answers 14.
    propertyDouble(p, "CustomFrameRate", scene.fps);
}

void fillDocuments(Node& documents, const FbxScene& scene) {
    documents.add("Count").i32(1);
    Node& document = documents.add("Document").i64(1).string("").string("Scene");
    Node& p = document.add("Properties70");
    propertyObject(p, "SourceObject");
    // Must be the name addAnimation gives the stack; it stays empty when there are no frames and
    // so no stack.
    propertyString(p, "ActiveAnimStackName", scene.frameCount > 0 ? kTake : "");
    document.add("RootNode").i64(0);
}

void fillDefinitions(Node& definitions, const FbxScene& scene) {
    const int j = static_cast<int>(scene.joints.size());
    const int m = static_cast<int>(scene.meshes.size());
    const int k = static_cast<int>(scene.materials.size());
    // Either all joints are animated or none: with frames, a joint without keys still gets its
    // curve nodes and empty curves.
    const int a = scene.frameCount > 0 ? j : 0;
    // Curve nodes are written once per layer, curves on one layer only, so the layer count
    // multiplies the former alone. Three joints with two layers give 12 curve nodes and 18 curves.
    const int l = scene.writeToLayer ? 2 : 1;
    const std::pair<const char*, int> types[] = {
        {"GlobalSettings", 1},
        {"Model", j + m},
        {"NodeAttribute", j},
        {"Geometry", m},
        {"Material", k},
        {"Deformer", 2 * m},
        {"Pose", m > 0 ? 1 : 0},
        {"AnimationStack", a > 0 ? 1 : 0},
        {"AnimationLayer", a > 0 ? l : 0},
        {"AnimationCurveNode", 2 * a * l},
        {"AnimationCurve", 6 * a},
    };
    int total = 0;
    for (const auto& type : types)
        total += type.second;
    definitions.add("Version").i32(100);
    definitions.add("Count").i32(total);
    // A type with a count of 0 gets no entry; it adds nothing to the total either.
    for (const auto& [name, count] : types)
        if (count != 0)
            definitions.add("ObjectType").string(name).add("Count").i32(count);
}

// Names the take after the animation stack and gives its span in ticks. Without frames only the
// empty Current entry is written.
void fillTakes(Node& takes, const FbxScene& scene, std::int64_t stopTime) {
    takes.add("Current").string("");
    if (scene.frameCount == 0)
        return;
    Node& take = takes.add("Take").string(kTake);
    take.add("FileName").string(std::string(kTake) + ".tak");
    take.add("LocalTime").i64(0).i64(stopTime);
    take.add("ReferenceTime").i64(0).i64(stopTime);
}

} // namespace

// Turns a frame number into file ticks, each from the frame itself rather than by adding a rounded
// step, so rounding errors do not pile up. At 29.97 frames a second, frame 1 is about
// 1541079679.68 and becomes 1541079680.
std::int64_t fbxTime(std::int64_t frame, double fps) {
    if (!std::isfinite(fps) || fps <= 0.0)
        throw std::invalid_argument("FBX export: fps must be a finite number above 0");
    const double time = std::round(static_cast<double>(frame) * static_cast<double>(kTicksPerSecond) / fps);
    // The limit lies just under 2^63, about 9.223e18, so the cast below stays in range. Written as
    // a negated comparison, it would refuse a value that is not a number too.
    if (!(std::abs(time) < 9.2e18))
        throw std::length_error("FBX export: a key time beyond what a binary FBX file holds");
    return static_cast<std::int64_t>(time);
}

int timeMode(double fps) {
    static constexpr std::pair<double, int> kModes[] = {
        {120.0, 1}, {100.0, 2},   {60.0, 3},    {50.0, 4},  {48.0, 5},  {30.0, 6},   {29.97, 9},   {25.0, 10},
        {24.0, 11}, {1000.0, 12}, {23.976, 13}, {96.0, 15}, {72.0, 16}, {59.94, 17}, {119.88, 18},
    };
    // The tolerance lets exact fractions match their short spelling: 30000 / 1001 is 29.97003 and
    // matches 29.97. The closest listed rates, 23.976 and 24, lie 0.024 apart, so at most one
    // entry fits.
    for (const auto& [rate, mode] : kModes)
        if (std::abs(rate - fps) < 0.001)
            return mode;
    // The mode for a custom rate; the reader then takes the number from CustomFrameRate.
    return 14;
}

// Clamps each channel, sends it through a tone curve and the sRGB decoding, then mixes the three
// through a matrix. The rows of the matrix add up to 1 within a millionth, so a grey stays grey.
Vector3<double> diffuseColor(const QvColor& color) {
    auto linear = [](float channel) {
        // Not a number counts as black, as a channel below 0 does.
        const double a = std::isnan(channel) ? 0.0 : std::clamp(static_cast<double>(channel), 0.0, 1.0);
        // The added constant and the division below compress the range: a channel of 0 leaves the
        // lambda as about 0.044 and a channel of 1 as about 0.59.
        const double v = 1.458 * std::pow(a, 2.2) + 0.0424;
        const double f = std::clamp(std::pow(v / (1.0 + v), 0.45454545454545453), 0.0, 1.0);
        return f <= 0.04045 ? f / 12.92 : std::pow((f + 0.055) / 1.055, 2.4);
    };
    const double r = linear(color.r), g = linear(color.g), b = linear(color.b);
    // Rounds to single precision and widens again, so the doubles in the file hold exact float
    // values.
    auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    return {single(0.6130974 * r + 0.3395231 * g + 0.0473795 * b),
            single(0.0701937 * r + 0.9163539 * g + 0.0134524 * b),
            single(0.0206156 * r + 0.1095698 * g + 0.8698151 * b)};
}

std::vector<std::uint8_t> encode(const FbxScene& scene) {
    // Checked here as well as in fbxTime, because a scene without frames never calls fbxTime, yet
    // its rate still goes into the global settings.
    if (!std::isfinite(scene.fps) || scene.fps <= 0.0)
        throw std::invalid_argument("FBX export: fps must be a finite number above 0");
    const DateTime created = now();
    // The time of the last frame, not of the one after it: 25 frames at 24 a second stop at frame
    // 24, which is 46186158000 ticks.
    const std::int64_t stopTime = scene.frameCount > 0 ? fbxTime(scene.frameCount - 1, scene.fps) : 0;

    Node root("");
    fillHeaderExtension(root.add("FBXHeaderExtension"), created);
    root.add("FileId").raw(fileId(created));
    root.add("CreationTime").string(created.asString());
    root.add("Creator").string(kCreator);
    fillGlobalSettings(root.add("GlobalSettings"), scene, stopTime);
    fillDocuments(root.add("Documents"), scene);
    root.add("References");
    fillDefinitions(root.add("Definitions"), scene);
    // Both sections are created empty so that they stand before Takes in the file; they are filled
    // side by side further down through these references.
    Node& objects = root.add("Objects");
    Node& connections = root.add("Connections");
    fillTakes(root.add("Takes"), scene, stopTime);

    IdCounter ids;
    const auto joints = static_cast<std::int64_t>(scene.joints.size());
    // Joint models own the ids from 1000 on. With 3 joints, 2 meshes and 1 material: joint models
    // 1000 to 1002, attributes 1003 to 1005, mesh models 1006 and 1007, the material 1008, then
    // three ids for each mesh and 1015 for the pose.
    ids.next = 1000 + joints;
    auto modelOf = [&](std::int32_t joint) -> std::int64_t {
        // A joint index out of range falls back to the scene root, so a joint with parent -1
        // becomes a top-level model.
        if (joint < 0 || joint >= joints)
            return 0;
        return 1000 + joint;
    };
    for (std::int64_t i = 0; i < joints; ++i) {
        const Joint& joint = scene.joints[static_cast<std::size_t>(i)];
        interpretJoint(objects, connections, joint, 1000 + i, modelOf(joint.parent), ids);
    }
    if (!scene.meshes.empty()) {
        const std::vector<Matrix4<double>> bind = jointBindMatrices(scene);
        // Mesh model ids are reserved as one block, so the pose below can work them out from the
        // mesh index.
        const std::int64_t firstMesh = ids.next;
        ids.next += static_cast<std::int64_t>(scene.meshes.size());
        std::vector<std::int64_t> materialIds;
        for (const Material& material : scene.materials) {
            materialIds.push_back(ids.take());
            addMaterial(objects, materialIds.back(), material);
        }
        for (std::size_t i = 0; i < scene.meshes.size(); ++i) {
            const Mesh& mesh = scene.meshes[i];
            const std::int64_t model = firstMesh + static_cast<std::int64_t>(i);
            const bool jointKnown = mesh.joint >= 0 && mesh.joint < joints;
            interpretMesh(objects, connections, mesh, model, modelOf(mesh.joint),
                          jointKnown ? bind[static_cast<std::size_t>(mesh.joint)] : Matrix4<double>{}, ids);
            // An index past the material list is skipped instead of read; materialIds has the same
            // order as the scene's materials.
            if (mesh.material >= 0 && static_cast<std::size_t>(mesh.material) < materialIds.size())
                connect(connections, materialIds[static_cast<std::size_t>(mesh.material)], model);
        }
        // Joints enter with the same bind matrices that the clusters were given, so the pose and
        // the skins describe one rest position.
        std::vector<PoseNode> pose;
        for (std::int64_t i = 0; i < joints; ++i)
            pose.push_back({1000 + i, bind[static_cast<std::size_t>(i)]});
        for (std::size_t i = 0; i < scene.meshes.size(); ++i)
            pose.push_back({firstMesh + static_cast<std::int64_t>(i), Matrix4<double>{}});
        addBindPose(objects, ids.take(), pose);
    }
    // Comes last, so the animation's ids follow all the others and its presence does not shift
    // them.
    if (scene.frameCount > 0)
        addAnimation(objects, connections, scene, stopTime, ids);
    return write(root, created);
}

} // namespace Quorvel::FBX
