/*
 * Gathers the markers of one figure under a character entity, finds the marker that serves as its
 * root and copies the host's controller settings into a record. Pulling "startState" first pulls
 * "inputStart", whose evaluation comes back through compute and stores the root; only then are the
 * settings read.
 */
#include "archetypes/character/character_archetype.h"

#include "archetypes/archetype_common.h"
#include "archetypes/field_reads.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "physics/multibody/rbdyn_system.h"
#include "records/character.h"
#include "records/character_fields.h"
#include "records/drawable.h"
#include "records/marker_settings.h"
#include "records/membership_components.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "scene/hierarchy.h"
#include "scene/membership.h"
#include "scene/properties/property.h"
#include "scene/text_forms.h"

#include <quorvel/com_records.h>

#include <fmt/ostream.h>
#include <spdlog/logger.h>

namespace Quorvel {

namespace {

spdlog::logger& log() {
    return *Logging::get(QvLoggingName::kDefault);
}

} // namespace

// The multibody hook runs last, when the character already has every record attached here.
QvEntity QvCharacter::create(const std::string& name) const {
    const QvEntity character = QvKindArchetype<kCharacter>::create(name);
    QvRegistry.emplace<QvExportComponent>(character, true);
    QvRegistry.emplace<QvExportMessageComponent>(character);
    QvRegistry.emplace<QvSceneComponent>(character, QvNull);
    QvRegistry.emplace<QvOrderComponent>(character, 0u);
    QvRegistry.emplace<QvRootComponent>(character, QvNull);
    QvRegistry.emplace<QvSupportPolygonComponent>(character);
    QvRegistry.emplace<QvArticulationComponent>(character);
    QvRegistry.emplace<QvCharacterDescriptionComponent>(character);
    QvRegistry.emplace<QvRenderDrawableComponent>(character);
    QvRegistry.emplace<QvDrawableComponent>(character);
    QvRegistry.emplace<QvDrawableChangedComponent>(character, true);
    QvRegistry.emplace<QvSelectableComponent>(character, true);
    QvRegistry.emplace<QvComComponent>(character);
    QvRegistry.emplace<QvCharacterPhysicsChangedComponent>(character, true);
    RBDynSystem::postConstructor(character);
    return character;
}

// One pass over the marker members keeps the one without a parent. No such member gives null; a
// second one ends the search with null at once, so an ambiguous figure never gets whichever root
// came first.
QvEntity QvCharacter::findRoot(QvEntity character) {
    QvEntity root = QvNull;
    for (const QvEntity member : Scene::findMembers(character, kMarker, true)) {
        if (Scene::getParent(member) != QvNull)
            continue;
        log().trace("Found root {} in character {}", fmt::streamed(member), fmt::streamed(character));
        if (root != QvNull) {
            log().warn("Character {} has more than 1 root, this is invalid.", fmt::streamed(character));
            return QvNull;
        }
        root = member;
    }
    return root;
}

QvStatus QvCharacter::compute(QvEntity entity, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr)
        return kIgnored;
    if (property->name == "inputStart") {
        const QvEntity root = findRoot(entity);
        // patch, not a plain write, so that handlers connected to the root record's update run
        // even when the root stays the same.
        QvRegistry.patch<QvRootComponent>(entity, [root](QvRootComponent& record) { record.entity = root; });
        return kIgnored;
    }
    if (property->name != "startState")
        return kIgnored;

    // Pulls every member's start state and, through the evaluation of "inputStart", the root.
    host->getInteger(entity, "inputStart");
    // Tested after the pull, so the root is brought up to date for a disabled character as well.
    // This return also leaves the property's value unreset.
    if (!Common::isEnabledInUi(entity))
        return kSuccess;

    // Starts from the record's defaults and is filled locally. The stored description is replaced
    // in one assignment after the host reads, so no reference into the registry is held while they
    // run.
    QvCharacterDescriptionComponent settings;
    FieldReads::readRows<Fields::CharacterRows::kCharacter>(*host, entity, settings);
    QvRegistry.get<QvCharacterDescriptionComponent>(entity) = settings;

    // Resets the evaluated value to 0; a property of another type is left alone.
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
