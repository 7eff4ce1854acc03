/*
 * Turns the live registry into one JSON scene document. toJson first pulls solver state and sends
 * the pre-export events; then serialise picks the entities once and streams them straight into a
 * rapidjson writer, so the order of the calls is the order of the text. The one entity list feeds
 * the "entities" section, the optional "animation" section and the count under "info". Both
 * sections use entityToString for their keys, so samples can be matched to their solver. init
 * places sceneFileDocument in the registry context, which offers the same text after a parse
 * check.
 */
#include "io/serialise.h"

#include "io/save_pull.h"

#include "foundation/logging.h"
#include "foundation/math/decompose.h"
#include "foundation/registry/globals.h"
#include "foundation/stopwatch.h"
#include "foundation/up_axis.h"
#include "foundation/version.h"
#include "io/document_fields.h"
#include "io/export_events.h"
#include "io/save_pull.h"
#include "io/serialise_filters.h"
#include "records/body_fields.h"
#include "records/collision_group.h"
#include "records/constraint_fields.h"
#include "records/display_fields.h"
#include "records/file_fields.h"
#include "records/joint_fields.h"
#include "records/marker_settings_fields.h"
#include "records/membership_components.h"
#include "records/mesh_input.h"
#include "records/packed_buffer.h"
#include "records/parent.h"
#include "records/serialise_records.h"
#include "records/shape_fields.h"
#include "records/solver_fields.h"
#include "records/track_fields.h"
#include "records/transform_records.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/entity_state.h"
#include "scene/host/host.h"
#include "scene/matrices.h"
#include "scene/membership.h"
#include "scene/text_forms.h"

#include <quorvel/body_records.h>
#include <quorvel/joint_records.h>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace Quorvel::Serialise {

namespace {

using Document::entityValue;
using Document::member;
using Document::put;
using Document::Writer;
using Math::Matrix4;
using Math::Vector3;

// The translation is read from elements 12, 13 and 14 of the flat matrix data, the rotation
// through Math::rotation. Nothing else of the matrix is written, so a scale in it gets no member
// here.
void putPosRot(Writer& w, const Matrix4<double>& m) {
    w.StartObject();
    member(w, "pos", Vector3<double>{m.data()[12], m.data()[13], m.data()[14]});
    member(w, "rot", Math::rotation(m));
    w.EndObject();
}

// A component object: {"type": name, "members": {what fn writes}} under the key name.
template <class Fn> void component(Writer& w, const char* name, Fn&& fn) {
    w.Key(name);
    w.StartObject();
    member(w, "type", name);
    w.Key("members");
    w.StartObject();
    // fn writes into the open "members" object, so it must emit whole key and value pairs and
    // close whatever it opens. A fn that does nothing leaves "members": {}.
    fn();
    w.EndObject();
    w.EndObject();
}

// A component whose members are the rows of its field table.
template <const auto& Table, class Record> void tableComponent(Writer& w, const char* name, const Record& record) {
    component(w, name, [&] { Document::writeFields<Table>(w, record); });
}

void writeEntityComponent(Writer& w, const char* name, QvEntity entity) {
    component(w, name, [&] { member(w, "entity", entity); });
}

// All the meshes as one: each mesh's indices move past the vertices of the meshes before it.
void writeConvexMeshes(Writer& w, const QvConvexMeshList& meshes) {
    component(w, "ConvexMeshComponents", [&] {
        w.Key("vertices");
        w.StartObject();
        member(w, "type", "PointArray");
        w.Key("values");
        w.StartArray();
        // Points are flattened to three numbers each, so a mesh of 4 vertices adds 12 values. The
        // index pass below must walk the meshes in this same order, or its offsets would point at
        // the wrong vertices.
        for (const auto& mesh : meshes)
            for (const auto& p : mesh.vertices)
                for (int i = 0; i < 3; ++i)
                    put(w, p[i]);
        w.EndArray();
        w.EndObject();
        w.Key("indices");
        w.StartObject();
        member(w, "type", "UintArray");
        w.Key("values");
        w.StartArray();
        // Counts vertices, not the numbers written for them. With meshes of 4, 6 and 5 vertices
        // the bases are 0, 4 and 10, so index 2 of the second mesh is written as 6.
        std::uint32_t base = 0;
        for (const auto& mesh : meshes) {
            for (std::uint32_t index : mesh.indices)
                w.Uint(index + base);
            // Moved on only after the mesh's own indices are out; the first mesh therefore keeps
            // its indices unchanged, and a mesh without vertices shifts nothing.
            base += static_cast<std::uint32_t>(mesh.vertices.size());
        }
        w.EndArray();
        w.EndObject();
    });
}

// --- Component writers, in the document's order ---

void writeComponents(Writer& w, QvEntity e) {
    using namespace Fields;
    // Each lookup stands alone and a component the entity lacks leaves no key at all. The order of
    // these blocks is the order of the keys in the document, so moving one changes the text.
    auto& r = QvRegistry;
    if (const auto* c = r.try_get<QvSolverComponent>(e))
        tableComponent<SolverRows::kSettings>(w, "SolverComponent", *c);
    if (const auto* c = r.try_get<QvSceneComponent>(e))
        writeEntityComponent(w, "SceneComponent", c->entity);
    if (const auto* c = r.try_get<QvGroupComponent>(e))
        writeEntityComponent(w, "GroupComponent", c->entity);
    if (const auto* c = r.try_get<QvRootComponent>(e))
        writeEntityComponent(w, "RootComponent", c->entity);
    // The key is not the record's type name here: QvUIEnabledComponent is written as
    // "EnabledComponent". Renaming the C++ type must not change the key.
    if (const auto* c = r.try_get<QvUIEnabledComponent>(e))
        component(w, "EnabledComponent", [&] { member(w, "value", c->value); });
    if (const auto* c = r.try_get<QvOrderComponent>(e))
        component(w, "OrderComponent", [&] { member(w, "value", c->value); });
    if (const auto* c = r.try_get<QvDrawableComponent>(e))
        tableComponent<DisplayRows::kDrawable>(w, "DrawableComponent", *c);
    if (const auto* c = r.try_get<QvNameComponent>(e))
        component(w, "NameComponent", [&] {
            member(w, "value", c->value);
            member(w, "path", c->path);
            member(w, "shortestPath", c->shortestPath);
        });
    if (const auto* c = r.try_get<QvColorComponent>(e))
        component(w, "ColorComponent", [&] { member(w, "value", c->value); });
    if (const auto* c = r.try_get<QvCollisionGroupComponent>(e))
        component(w, "CollisionGroupComponent", [&] { member(w, "value", c->value); });
    // The record only marks the entity, so its presence is written as a constant true. The fixed
    // and pin joint records further down become an empty "members" object in the same way.
    if (r.try_get<QvCollisionGroupUIComponent>(e) != nullptr)
        component(w, "CollisionGroupUIComponent", [&] { member(w, "enabled", true); });
    if (const auto* c = r.try_get<QvParentComponent>(e))
        writeEntityComponent(w, "ParentComponent", c->entity);
    // Derived from the presence of the marker settings, not from a record of its own: both members
    // hold the entity's own handle. The settings themselves follow later under
    // "MarkerUIComponent".
    if (r.try_get<QvMarkerUIComponent>(e) != nullptr)
        component(w, "SubEntitiesComponent", [&] {
            member(w, "relative", e);
            member(w, "absolute", e);
        });
    if (const auto* c = r.try_get<QvScaleComponent>(e))
        component(w, "ScaleComponent", [&] {
            member(w, "value", c->value);
            member(w, "absolute", c->absolute);
        });
    if (const auto* c = r.try_get<QvOriginComponent>(e))
        component(w, "OriginComponent", [&] { member(w, "matrix", c->matrix); });
    if (const auto* c = r.try_get<QvRigidComponent>(e))
        tableComponent<BodyRows::kRigid>(w, "RigidComponent", *c);
    if (const auto* c = r.try_get<QvGeometryDescriptionComponent>(e))
        tableComponent<ShapeRows::kShape>(w, "GeometryDescriptionComponent", *c);
    if (const auto* c = r.try_get<QvConvexDecompositionComponent>(e))
        tableComponent<ShapeRows::kDecomposition>(w, "ConvexDecompositionComponent", *c);
    if (const auto* c = r.try_get<QvConvexMeshList>(e))
        writeConvexMeshes(w, *c);
    if (const auto* c = r.try_get<QvJointComponent>(e))
        tableComponent<JointRows::kJoint>(w, "JointComponent", *c);
    if (const auto* c = r.try_get<QvDriveComponent>(e))
        tableComponent<BodyRows::kDrive>(w, "DriveComponent", *c);
    if (const auto* c = r.try_get<QvLimitComponent>(e))
        tableComponent<BodyRows::kLimit>(w, "LimitComponent", *c);
    if (r.try_get<QvFixedJointComponent>(e) != nullptr)
        component(w, "FixedJointComponent", [] {});
    if (r.try_get<QvFixedJointUIComponent>(e) != nullptr)
        component(w, "FixedJointUIComponent", [&] { member(w, "enabled", true); });
    if (const auto* c = r.try_get<QvDistanceJointComponent>(e))
        tableComponent<JointRows::kDistance>(w, "DistanceJointComponent", *c);
    if (r.try_get<QvPinJointComponent>(e) != nullptr)
        component(w, "PinJointComponent", [] {});
    if (const auto* c = r.try_get<QvLodComponent>(e))
        tableComponent<DisplayRows::kLod>(w, "LodComponent", *c);
    if (const auto* c = r.try_get<QvPinJointUIComponent>(e))
        tableComponent<ConstraintRows::kPin>(w, "PinJointUIComponent", *c);
    if (const auto* c = r.try_get<QvDistanceJointUIComponent>(e))
        tableComponent<ConstraintRows::kDistance>(w, "DistanceJointUIComponent", *c);
    if (const auto* c = r.try_get<QvSolverUIComponent>(e))
        tableComponent<SolverRows::kMultipliers>(w, "SolverUIComponent", *c);
    if (const auto* c = r.try_get<QvMarkerUIComponent>(e))
        tableComponent<MarkerSettingsRows::kMarker>(w, "MarkerUIComponent", *c);
    if (const auto* c = r.try_get<QvGroupUIComponent>(e))
        tableComponent<MarkerSettingsRows::kGroup>(w, "GroupUIComponent", *c);
    if (const auto* c = r.try_get<QvTrackComponent>(e))
        tableComponent<TrackRows::kTrack>(w, "TrackComponent", *c);
    // No component holds this value: it is computed from the marker and its scene. Without a scene
    // there is nothing to compute it against, so the marker is still written but has no
    // "RestComponent".
    if (e == kMarker) {
        const QvEntity scene = Scene::getScene(e);
        if (scene == QvNull)
            _QvWarning() << e << " had no scene, this is unhandled\n";
        else
            component(w, "RestComponent", [&] { member(w, "matrix", Scene::restMatrix(e, scene)); });
    }
}

// --- Animation ---

template <class Table, class Fn> void perEntity(Writer& w, const char* key, const Table& table, Fn&& fn) {
    // Writes one object per table entry, in the table's own iteration order, and fn fills it. An
    // empty table still leaves the key with {}, so each sample has the same set of sections.
    w.Key(key);
    w.StartObject();
    for (const auto& [entity, record] : table) {
        const std::string name = entityToString(entity);
        w.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        w.StartObject();
        fn(record);
        w.EndObject();
    }
    w.EndObject();
}

// Writes one recorded sample of a solver as an object. serialise calls it once per buffer entry,
// in index order, so a sample's place in the array is its place in the buffer.
void writeAnimationSample(Writer& w, const QvAnimationSample& s) {
    using namespace Fields;
    w.StartObject();
    perEntity(w, "kinematics", s.transforms, [&](const auto& t) {
        w.Key("value");
        putPosRot(w, t.matrix);
    });
    // Drives, limits and distance joints use the same row tables as their components in
    // writeComponents, here through a sample sequence. A change to one of those tables can
    // therefore show in both sections.
    perEntity(w, "drives", s.drives, [&](const QvDriveComponent& d) {
        Document::writeSequence<BodyRows::kDrive, BodySequence::kSample>(w, d);
    });
    perEntity(w, "limits", s.limits, [&](const QvLimitComponent& l) {
        Document::writeSequence<BodyRows::kLimit, BodySequence::kSample>(w, l);
    });
    perEntity(w, "distanceJoints", s.distanceJoints, [&](const QvDistanceJointComponent& d) {
        Document::writeSequence<JointRows::kDistance, DistanceSequence::kSample>(w, d);
    });
    // Written as an empty object in each sample, so the key is present but has no entries.
    w.Key("fields");
    w.StartObject();
    w.EndObject();
    perEntity(w, "joints", s.jointAnimations, [&](const QvJointAnimation& j) { member(w, "influence", j.influence); });
    w.EndObject();
}

// --- Which entities are written ---

class ExportRules {
public:
    // Collects what shouldExport needs to know about other entities, in one pass over each storage
    // instead of a search per entity. The sets are a snapshot: scene or group records changed
    // after construction are not seen.
    ExportRules() {
        // An entity that names itself as its scene does not count as a user. A solver whose only
        // scene record is its own therefore stays out of the set and is not exported, while one
        // other member is enough to bring it in.
        if (const auto* scenes = QvRegistry.findStorage<QvSceneComponent>())
            for (QvEntity e : *scenes)
                if (const QvEntity scene = QvRegistry.get<QvSceneComponent>(e).entity; scene != e)
                    _usedScenes.insert(scene);
        // Without any group storage the set stays empty and no group passes the last test in
        // shouldExport.
        if (const auto* groups = QvRegistry.findStorage<QvGroupComponent>())
            for (QvEntity e : *groups)
                _usedGroups.insert(QvRegistry.get<QvGroupComponent>(e).entity);
    }

    bool shouldExport(QvEntity e) {
        // A joint's child stands in for the joint; a chain of joints that comes back to one already asked about
        // ends there, not exported, instead of asking forever.
        std::unordered_set<QvEntity> visited;
        while (true) {
            if (!visited.insert(e).second)
                return false;
            if (Scene::isDefault(e))
                return false;
            // Asked with the property check, so an entity the host knows no "export" property for
            // is dropped here. The later questions about groups, parents and children skip that
            // check and read the flag directly.
            if (!exportFlagOf(e, true))
                return false;
            // From here the first kind that matches decides, so the order of these tests is part
            // of the rule.
            if (e == kSolver)
                return _usedScenes.count(e) != 0;
            if (e == kMarker) {
                // A marker needs its scene's flag and, if it has a live group, that group's flag
                // as well. A missing or dead group does not hold it back.
                if (!isPartOfAnyScene(e))
                    return false;
                const auto* group = QvRegistry.try_get<QvGroupComponent>(e);
                if (group != nullptr && QvRegistry.valid(group->entity))
                    return exportFlagOf(group->entity, false);
                return true;
            }
            const auto* joint = QvRegistry.try_get<QvJointComponent>(e);
            // Must come before the plain joint rule: these constraints need a joint record too,
            // and without this branch one with a null child would be exported there.
            if (QvRegistry.any_of<QvPinJointComponent, QvFixedJointComponent, QvDistanceJointComponent>(e)) {
                if (!isPartOfAnyScene(e) || joint == nullptr)
                    return false;
                // The two ends are treated differently. An invalid parent does not block the
                // constraint, but a valid one must have its flag set; the child must be valid and
                // flagged in either case.
                const bool parent = !QvRegistry.valid(joint->parent) || exportFlagOf(joint->parent, false);
                if (!QvRegistry.valid(joint->child))
                    return false;
                return exportFlagOf(joint->child, false) && parent;
            }
            if (joint != nullptr) {
                if (!isPartOfAnyScene(e))
                    return false;
                // Null and dead are told apart: a joint that never names a child is exported on
                // its own account, while one whose child handle is no longer valid is dropped.
                if (joint->child == QvNull)
                    return true;
                if (!QvRegistry.valid(joint->child))
                    return false;
                // The child now goes through all the rules from the top, its own "export" flag
                // included. If joint A leads to joint B and B to a marker, A is exported only when
                // both joints pass their own tests and the marker passes its own.
                e = joint->child;
                continue;
            }
            // A group is written only if some entity names it in a group record, so an empty group
            // is left out even when its scene is exported.
            if (QvRegistry.any_of<QvGroupUIComponent>(e))
                return isPartOfAnyScene(e) && _usedGroups.count(e) != 0;
            return true;
        }
    }

private:
    // The host's "export" flag; with checkProperty, an entity without the property is not exported either. A host
    // that cannot answer counts as no.
    static bool exportFlagOf(QvEntity e, bool checkProperty) {
        Host::Interface* host = Host::getInterface();
        if (host == nullptr)
            return false;
        // Caught per question, so a host that throws costs the one entity being asked about and
        // not the whole document.
        try {
            if (checkProperty && !host->hasProperty(e, "export"))
                return false;
            return host->getBoolean(e, "export");
        } catch (const std::exception&) {
            return false;
        }
    }

    // Entities that some other entity names as its scene; filled by the constructor and only read
    // afterwards.
    std::unordered_set<QvEntity> _usedScenes;
    // Entities named by at least one group record, under the same rule.
    std::unordered_set<QvEntity> _usedGroups;
};

std::vector<QvEntity> gatherExported() {
    // The handles are copied out before any rule runs, because the rules call into the host, and
    // its answers should not depend on or disturb a walk over live storage. An entity without a
    // name record is never a candidate.
    std::vector<QvEntity> named;
    if (const auto* names = QvRegistry.findStorage<QvNameComponent>())
        named.assign(names->begin(), names->end());
    ExportRules rules;
    std::vector<QvEntity> kept;
    for (QvEntity e : named)
        if (rules.shouldExport(e) && isAlive(e))
            kept.push_back(e);
    // Turns the storage's iteration order around: A, B, C is written as C, B, A. Both the
    // "entities" and the "animation" section follow this order.
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// Returns the captured picture as text, or an empty string. A redraw or capture that throws a
// standard exception ends here, since a scene without a picture is still a complete document.
std::string thumbnail() {
    if (Host::Interface* host = Host::getInterface()) {
        try {
            // Redrawn before the capture so that the picture can show the current scene. If this
            // fails, the capture is tried all the same.
            host->redraw(true);
        } catch (const std::exception&) {
        }
    }
    std::string text;
    const auto* source = QvGlobals->ctx().find<QvDocumentThumbnail>();
    if (source == nullptr || source->capture == nullptr) {
        _QvWarning() << "Quorvel: No viewport to capture from\n";
    } else {
        try {
            text = source->capture();
        } catch (const std::exception&) {
            text.clear();
        }
    }
    // Also reached when there was no capture source, so that case logs both warnings.
    if (text.empty())
        _QvWarning() << "Quorvel: No valid surface from any viewport\n";
    return text;
}

void serialise(Writer& w, bool animation) {
    // Started before the entities are gathered, so the reported time covers choosing them as well
    // as writing them.
    const Stopwatch stopwatch;
    const std::vector<QvEntity> entities = gatherExported();

    w.StartObject();
    member(w, "schema", "quorvel-1.0");
    w.Key("context");
    w.StartObject();
    {
        // A named object rather than a temporary, because the reference below may be bound to it
        // and is used afterwards. It supplies a default unit when the context holds none.
        const QvLinearUnit fresh;
        const auto* found = QvGlobals->ctx().find<QvLinearUnit>();
        const QvLinearUnit& unit = found != nullptr ? *found : fresh;
        tableComponent<Fields::FileRows::kLinearUnit>(w, "LinearUnit", unit);
    }
    w.EndObject();

    w.Key("entities");
    w.StartObject();
    for (QvEntity e : entities) {
        const std::string key = entityToString(e);
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        w.StartObject();
        member(w, "id", entityValue(e));
        w.Key("components");
        w.StartObject();
        writeComponents(w, e);
        w.EndObject();
        w.EndObject();
    }
    w.EndObject();

    // With the flag off the key is missing altogether, not present and empty.
    if (animation) {
        w.Key("animation");
        w.StartObject();
        for (QvEntity e : entities) {
            // Only entities from the list above are walked, so a solver that was not exported gets
            // no samples either.
            if (!QvRegistry.any_of<QvSolverComponent>(e))
                continue;
            const std::string key = entityToString(e);
            w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
            w.StartArray();
            // An exported solver without a buffer keeps its key with an empty array.
            if (const auto* buffer = QvRegistry.try_get<QvAnimationBufferComponent>(e))
                for (std::uint64_t i = 0; i < buffer->size(); ++i)
                    writeAnimationSample(w, *buffer->at(i));
            w.EndArray();
        }
        w.EndObject();
    }

    w.Key("info");
    w.StartObject();
    member(w, "quorvelVersion", kVersionString);
    member(w, "upAxis", isZAxisUp() ? "z" : "y");
    w.Key("entitiesCount");
    // Counts the exported entities only, while the two values after it describe the whole
    // registry, so the numbers need not agree.
    w.Uint64(entities.size());
    w.Key("registrySize");
    w.Uint64(QvRegistry.size());
    w.Key("registryAlive");
    w.Uint64(QvRegistry.alive());
    // Whole seconds since the system clock's epoch, stored as an unsigned 32-bit number, whose
    // range reaches into the year 2106.
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    member(w, "timestamp", static_cast<std::uint32_t>(seconds));
    member(w, "serialisationTimeMs", stopwatch.ms());
    w.EndObject();

    // Taken after "info" is closed, so the redraw and the capture are not part of
    // "serialisationTimeMs".
    const std::string picture = thumbnail();
    w.Key("ui");
    w.StartObject();
    member(w, "filename", "Memory");
    member(w, "thumbnail", picture);
    w.EndObject();
    w.EndObject();
}

// The default host's saveScene: the document with all three flags off, checked to parse before it may replace the
// user's file.
std::string sceneFileDocument(const std::string&) {
    // Goes through toJson, so saving a file also pulls solver state and sends the pre-export
    // events; the argument plays no part in the result.
    std::string text = toJson(false, false, false);
    rapidjson::Document check;
    // Parsed only for its verdict; the tree is thrown away. Throwing instead of returning means
    // the caller receives no text it could write.
    check.Parse(text.c_str(), text.size());
    if (check.HasParseError())
        throw std::runtime_error("the scene document is not valid JSON");
    return text;
}

} // namespace

// Assigns over an existing entry, so a second call replaces the writer instead of keeping the
// first.
void init() {
    QvGlobals->ctx().insert_or_assign<QvSceneWriter>(QvSceneWriter{&sceneFileDocument});
}

void destroy() {
    QvGlobals->ctx().erase<QvSceneWriter>();
}

// Replays the parsed value as events into the same Writer type and indent that toJson uses, so
// both give the same layout.
std::string toPrettyText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    value.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

std::string toJson(bool, bool animation, bool) {
    // Both calls run before any entity is gathered, so whatever they change in the registry is in
    // the document. If either throws, nothing has been written yet.
    pullForSave();
    sendPreExportEvents();
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.SetIndent(' ', 2);
    serialise(writer, animation);
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace Quorvel::Serialise
