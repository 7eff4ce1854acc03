// Duplication: a new entity of the source's kind made by create, then the source's property values copied in.
#include "scene/archetype_kinds.h"
#include "scene/creation.h"
#include "scene/curves/clip_animation.h"
#include "foundation/logging.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"
#include "foundation/registry/globals.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace Quorvel::Scene {

namespace {

spdlog::logger& logger() {
    return *Logging::get(QvLoggingName::kScene);
}

template <class P, class V> bool store(QvProperty& destination, V&& value) {
    P* typed = Properties::cast<P>(&destination);
    if (typed == nullptr)
        return false;
    typed->setValue(std::forward<V>(value));
    return true;
}

// Read through the source block's getter, so a dirty source is evaluated first; stored with the copy's own
// setValue, which tells nobody. False when the copy's property holds another type than the source's.
bool copyValue(const QvPropertyBlock& source, const std::string& name, QvPropertyType type, QvProperty& destination) {
    switch (type) {
    case QvPropertyType::kBoolean:
        return store<QvBooleanProperty>(destination, source.getBoolean(name));
    case QvPropertyType::kInteger:
        return store<QvIntegerProperty>(destination, source.getInteger(name));
    case QvPropertyType::kScalar:
        return store<QvScalarProperty>(destination, source.getScalar(name));
    case QvPropertyType::kScalar3:
        return store<QvScalar3Property>(destination, source.getScalar3(name));
    case QvPropertyType::kEnum:
        return store<QvEnumProperty>(destination, source.getEnum(name));
    case QvPropertyType::kColor:
        return store<QvColorProperty>(destination, source.getColor(name));
    case QvPropertyType::kString:
        return store<QvStringProperty>(destination, source.getString(name));
    case QvPropertyType::kLinear:
        return store<QvLinearProperty>(destination, source.getLinear(name));
    case QvPropertyType::kLinear3:
        return store<QvLinear3Property>(destination, source.getLinear3(name));
    case QvPropertyType::kAngular:
        return store<QvAngularProperty>(destination, source.getAngular(name));
    case QvPropertyType::kAngular3:
        return store<QvAngular3Property>(destination, source.getAngular3(name));
    case QvPropertyType::kMatrix4:
        return store<QvMatrix4Property>(destination, source.getMatrix(name));
    case QvPropertyType::kMesh:
        return store<QvMeshProperty>(destination, source.getMesh(name));
    case QvPropertyType::kTime:
        return store<QvTimeProperty>(destination, source.getTime(name));
    case QvPropertyType::kEntity:
        return store<QvEntityProperty>(destination, source.getEntity(name));
    default:
        return false;
    }
}

bool copiedByValue(QvPropertyType type) {
    switch (type) {
    case QvPropertyType::kField:
    case QvPropertyType::kMessage:
    case QvPropertyType::kReference:
    case QvPropertyType::kAuto:
    case QvPropertyType::kInvalid:
        return false;
    default:
        return static_cast<std::uint16_t>(type) < static_cast<std::uint16_t>(QvPropertyType::kInvalid);
    }
}

void reportSkipped(const std::string& name, QvPropertyType type) {
    if (type == QvPropertyType::kMessage || type == QvPropertyType::kReference)
        return;
    if (type == QvPropertyType::kAuto)
        logger().warn("kAuto unsupported for duplication: {}", name);
    else
        logger().warn("Unsupported property type not duplicated: {}", name);
}

// The copy's property of that name, added as a dynamic property when the copy lacks it; null when it cannot be.
QvProperty* targetProperty(QvEntity copy, const std::string& name, QvPropertyType type) {
    QvPropertyBlock* block = Properties::findBlock(copy);
    if (block == nullptr)
        return nullptr;
    if (QvProperty* existing = block->findProperty(name))
        return existing;
    try {
        return block->addProperty(name, type);
    } catch (const std::runtime_error& error) {
        logger().warn("Property not duplicated: {} ({})", name, error.what());
        return nullptr;
    }
}

void copyProperties(QvEntity source, QvEntity copy) {
    // By position and with the blocks fetched afresh at each step: a getter may evaluate the source, and what a
    // compute step does to the registry may move both blocks.
    for (std::size_t index = 0;; ++index) {
        const QvPropertyBlock* sourceBlock = Properties::findBlock(source);
        if (sourceBlock == nullptr || index >= sourceBlock->properties().size())
            return;
        const QvProperty& property = *sourceBlock->properties()[index];
        const std::string name = property.name;
        const QvPropertyType type = property.getType();
        const bool isArray = property.hasFlag(kPropertyArray);

        QvProperty* destination = targetProperty(copy, name, type);
        if (destination == nullptr)
            continue;
        if (isArray) {
            logger().warn("Unsupported property type not duplicated (kArray): {}", name);
            continue;
        }
        if (!copiedByValue(type)) {
            reportSkipped(name, type);
            continue;
        }
        if (!copyValue(*sourceBlock, name, type, *destination))
            logger().warn("Property not duplicated: {} is of '{}' type in the copy", name,
                          fmt::streamed(destination->getType()));
    }
}

void copyClipAnimation(QvEntity source, QvEntity copy) {
    const auto* animation = QvRegistry.try_get<QvClipAnimation>(source);
    if (animation == nullptr)
        return;
    QvClipAnimation record = *animation;
    QvRegistry.get_or_emplace<QvClipAnimation>(copy);
    QvRegistry.patch<QvClipAnimation>(copy, [&record](QvClipAnimation& target) { target = std::move(record); });
}

} // namespace

QvEntity duplicate(QvEntity source) {
    const QvArchetype kind = Archetypes::archetype(source);
    if (kind == kNone) {
        logger().warn("Cannot duplicate {}: it is not alive or has no kind", fmt::streamed(source));
        return QvNull;
    }
    // Creation makes the name unique.
    const QvEntity copy = create(kind, getName(source), QvNull);
    if (copy == QvNull)
        return QvNull;
    copyProperties(source, copy);
    if (Archetypes::isarchetype(copy, kAnyClip))
        copyClipAnimation(source, copy);
    return copy;
}

} // namespace Quorvel::Scene
