// Duplication: a new entity of the source's kind made by create, then the source's property values copied in.
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/creation.h"
#include "scene/curves/clip_animation.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"
#include "scene/properties/property_traits.h"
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

// Read through the source block's getter of the type, so a dirty source is evaluated first; stored as the copy's
// own setValue would, which tells nobody. False when the copy's property holds another type than the source's.
bool duplicateValue(const QvPropertyBlock& sourceBlock, const QvProperty& source, QvProperty& destination) {
    const Properties::PropertyTraits& traits = Properties::traits(source.getType());
    if (destination.getType() != traits.type)
        return false;
    traits.pull(sourceBlock, source.name);
    return traits.copy(source, destination);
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
        if (!Properties::traits(type).duplicated) {
            reportSkipped(name, type);
            continue;
        }
        if (!duplicateValue(*sourceBlock, property, *destination))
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
