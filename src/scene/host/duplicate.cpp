// The default duplicate: built entirely from the interface's own operations, so that a host that overrides
// creation or property access gets a copy made by its own hands.
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/camera.h"
#include "scene/archetype_kinds.h"
#include "scene/curves/clip_animation.h"
#include "scene/host/host.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <utility>

namespace Quorvel::Host {

namespace {

// What the copy loop needs to know about one property, held by value. It keeps no pointer into the
// source's block, so it stays usable while creation, accessors or addProperty move or grow blocks.
struct SourceProperty {
    std::string name;
    QvPropertyType type;
    bool isArray;
};

// Blocks move when the registry compacts a storage (creating the copy may do so), and host operations may add
// properties: the source's property is fetched afresh by position for every step.
bool sourcePropertyAt(QvEntity source, std::size_t index, SourceProperty& out) {
    const QvPropertyBlock* block = Properties::findBlock(source);
    // Checked on every call because the block is looked up anew each time. A block that is gone,
    // or has become too short for the index, ends the caller's loop.
    if (block == nullptr || index >= block->properties().size())
        return false;
    const QvProperty& property = *block->properties()[index];
    out = {property.name, property.getType(), property.hasFlag(kPropertyArray)};
    return true;
}

// Replaces the copy's whole record with the source's. Listeners of the record follow updates, so the replacement
// is announced as one even when creation made no record for the copy.
template <class Record> void copyRecord(QvEntity source, QvEntity copy) {
    if (const auto* record = QvRegistry.try_get<Record>(source)) {
        // Copied to a local first: emplacing the copy's record in the same storage may move the
        // source's, and the pointer would then dangle.
        Record copied = *record;
        QvRegistry.get_or_emplace<Record>(copy);
        QvRegistry.replace<Record>(copy, std::move(copied));
    }
}

} // namespace

// Creates an entity of the same kind, carries the properties over one by one, then replaces the
// record that belongs to a clip or camera. Null comes back only when the source is unusable or
// creation fails. A property that cannot be added or copied is passed over, and the copy is
// returned without its value.
QvEntity Interface::duplicate(QvEntity source) {
    const auto* kind = QvRegistry.valid(source) ? QvRegistry.try_get<QvArchetypeComponent>(source) : nullptr;
    if (kind == nullptr) {
        message("Cannot duplicate an entity that is not alive or has no kind", QvLoggingLevel::kWarning);
        return QvNull;
    }
    // Taken by value before create, which may move the component that kind points to.
    const QvArchetype arch = kind->value;
    const QvEntity copy = create(arch, Scene::makeUniqueName(Scene::getName(source)), QvNull);
    if (copy == QvNull) {
        message("Duplicate not created: " + Scene::getName(source), QvLoggingLevel::kWarning);
        return QvNull;
    }

    const QvPropertyBlock* sourceBlock = Properties::findBlock(source);
    // Fixed before the loop, so properties that host operations append to the source along the way
    // are not visited. The block pointer serves for this count only, since it may be stale
    // afterwards.
    const std::size_t count = sourceBlock != nullptr ? sourceBlock->properties().size() : 0;
    SourceProperty property;
    for (std::size_t index = 0; index < count && sourcePropertyAt(source, index, property); ++index) {
        const std::string& n = property.name;
        // Creation may already have given the copy this property, so it is added only when absent;
        // a copy without a block counts as lacking it. The block is fetched in each round because
        // the previous one may have moved it. When adding fails, the loop goes on without a
        // message.
        const QvPropertyBlock* copyBlock = Properties::findBlock(copy);
        if ((copyBlock == nullptr || copyBlock->findProperty(n) == nullptr) &&
            addProperty(copy, n, property.type) != kSuccess)
            continue;
        // Tested before the switch, because the type alone would pick a single-value accessor for
        // an array. The property already exists on the copy by now; only its contents are not
        // carried over.
        if (property.isArray) {
            message(fmt::format("Unsupported property type not duplicated (kArray): {}", n), QvLoggingLevel::kWarning);
            continue;
        }
        // The setters' results are not looked at, so one value that could not be set does not stop
        // the rest.
        switch (property.type) {
        case QvPropertyType::kBoolean:
            setBoolean(copy, n, getBoolean(source, n), false);
            break;
        case QvPropertyType::kInteger:
            setInteger(copy, n, getInteger(source, n), false);
            break;
        case QvPropertyType::kScalar:
            setScalar(copy, n, getScalar(source, n), false);
            break;
        case QvPropertyType::kScalar3:
            setScalar3(copy, n, getScalar3(source, n), false);
            break;
        case QvPropertyType::kEnum:
            setEnum(copy, n, getEnum(source, n), false);
            break;
        case QvPropertyType::kColor:
            setColor(copy, n, getColor(source, n), false);
            break;
        case QvPropertyType::kString:
            setString(copy, n, getString(source, n), false);
            break;
        case QvPropertyType::kLinear:
            setLinear(copy, n, getLinear(source, n), false);
            break;
        case QvPropertyType::kLinear3:
            setLinear3(copy, n, getLinear3(source, n), false);
            break;
        case QvPropertyType::kAngular:
            setAngular(copy, n, getAngular(source, n), false);
            break;
        case QvPropertyType::kAngular3:
            setAngular3(copy, n, getAngular3(source, n), false);
            break;
        case QvPropertyType::kMatrix4:
            setMatrix(copy, n, getMatrix(source, n), false);
            break;
        case QvPropertyType::kMesh:
            setMesh(copy, n, getMesh(source, n), false);
            break;
        case QvPropertyType::kTime:
            setTime(copy, n, getTime(source, n), false);
            break;
        case QvPropertyType::kEntity:
            // The handle itself is carried over: a property that names entity E on the source
            // names the same E on the copy, not a duplicate of it.
            setEntity(copy, n, getEntity(source, n), false);
            break;
        // These two are present on the copy but get no value, and unlike the default case they
        // give no warning.
        case QvPropertyType::kMessage:
        case QvPropertyType::kReference:
            break;
        default:
            message(fmt::format("Unsupported property type not duplicated: {}", n), QvLoggingLevel::kWarning);
            break;
        }
    }
    // These records are registry components of their own, which the loop above does not copy
    // directly. They come after the properties, so if setting a property also altered the copy's
    // record, the source's record has the last word. The clip test comes first, and at most one of
    // the two records is copied.
    if (Archetypes::isarchetype(source, kAnyClip))
        copyRecord<QvClipAnimation>(source, copy);
    else if (Archetypes::isarchetype(source, kCamera))
        copyRecord<QvCameraComponent>(source, copy);
    return copy;
}

} // namespace Quorvel::Host
