/*
 * Builds an entity in two stages, first its fixed components and then the property block parsed
 * from the kind's template, and undoes both if the second fails. The template name comes from the
 * virtual getDefinition(), which kind classes answer through the table lookups at the end. The
 * remaining virtuals are neutral defaults: the event handlers do nothing, and compute and
 * preDestructor report kIgnored.
 */
#include "scene/archetype_base.h"

#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/properties/template_parse.h"

#include <spdlog/spdlog.h>

#include <stdexcept>
#include <string>

namespace Quorvel {

QvEntity QvArchetypeBase::create(const std::string& name) const {
    const QvEntity entity = QvRegistry.create();
    QvRegistry.emplace<QvArchetypeComponent>(entity, getArchetype());
    QvRegistry.emplace<QvNameComponent>(entity, name);
    QvRegistry.emplace<QvEnabledComponent>(entity);
    QvRegistry.emplace<QvUIEnabledComponent>(entity);
    QvRegistry.emplace<QvRemovedComponent>(entity);
    QvRegistry.emplace<QvImportId>(entity);
    QvRegistry.emplace<QvEvaluationComponent>(entity);

    // A template that cannot be installed ends the creation, never the host's process; the half-made entity goes,
    // so every entity of a kind carries a property block.
    const std::string definition = getDefinition();
    // The loader lookup sits inside the try as well, so a missing loader also destroys the entity.
    try {
        const auto* loader = QvGlobals->ctx().find<QvTemplateLoader>();
        if (loader == nullptr || loader->text == nullptr)
            throw std::runtime_error("No template loader for " + definition);
        if (Properties::parseTemplate(loader->text(definition), definition, entity) != kSuccess)
            throw std::runtime_error("Failed to install " + definition);
    } catch (...) {
        spdlog::warn("Failed to install {}", definition);
        QvRegistry.destroy(entity);
        // Rethrows the exception that was caught, so the caller sees the parser's or loader's own
        // error.
        throw;
    }
    return entity;
}

std::int32_t QvArchetypeBase::getIcon() const {
    return Archetypes::kDefaultIcon;
}
void QvArchetypeBase::onPropertyChanged(QvPropertyChangedEvent) const {}
void QvArchetypeBase::onPropertyConnected(QvPropertyConnectedEvent) const {}
void QvArchetypeBase::onPropertyDisconnected(QvPropertyDisconnectedEvent) const {}
QvStatus QvArchetypeBase::compute(QvEntity, QvProperty*, Host::Interface*) const {
    return kIgnored;
}
QvStatus QvArchetypeBase::preDestructor(QvEntity) const {
    return kIgnored;
}
QvArchetypeBase::~QvArchetypeBase() = default;

// data() can serve as a C string because the table's views cover whole string literals; a view of
// part of a string would break this. Unknown kinds and masks get the fallback name.
const char* kindNameOf(QvArchetype kind) {
    const auto* info = Archetypes::find(kind);
    return info ? info->kindName.data() : "kNone";
}

const char* templateFileOf(QvArchetype kind) {
    const auto* info = Archetypes::find(kind);
    return info ? info->templateFile.data() : "qvUnknown.json";
}

std::int32_t iconOf(QvArchetype kind) {
    const auto* info = Archetypes::find(kind);
    return info ? info->icon : Archetypes::kDefaultIcon;
}

} // namespace Quorvel
