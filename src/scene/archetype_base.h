// The archetype object of one entity kind: creates entities of its kind, names its template, computes the kind's
// output properties on demand and reacts to property events. Stateless; one object per kind lives in the
// archetype registry. The virtual operations keep a fixed order: scripts and hosts reach them through it.
#pragma once

#include "scene/property_events.h"

#include <quorvel/host_interface.h>
#include <quorvel/types.h>

#include <cstdint>
#include <string>

struct QvProperty;

// Where a kind's merged template text comes from, kept in the registry context: the template loader registers itself
// at start-up, so creation hands the parser its text without calling up into the loader's subsystem. The text lives
// as long as the loader keeps it (the loader's cache: the process).
struct QvTemplateLoader {
    const std::string& (*text)(const std::string& name){nullptr};
};

namespace Quorvel {

class QvArchetypeBase {
public:
    // The base creation: a new entity with the components every entity carries, its property block built from
    // the kind's template (the properties get dependency-graph nodes, but no edges). No unique name, no scene-graph
    // node, no affects edges: scene creation does those around it. A template that does not install throws
    // std::runtime_error after the warning "Failed to install {template}", and no entity is left behind.
    virtual QvEntity create(const std::string& name) const;
    virtual const char* getTypeName() const = 0;
    virtual const char* getDefinition() const = 0;
    virtual std::int32_t getIcon() const;
    virtual QvArchetype getArchetype() const = 0;
    virtual void onPropertyChanged(QvPropertyChangedEvent event) const;
    virtual void onPropertyConnected(QvPropertyConnectedEvent event) const;
    virtual void onPropertyDisconnected(QvPropertyDisconnectedEvent event) const;
    virtual QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const;
    virtual QvStatus preDestructor(QvEntity entity) const;
    virtual ~QvArchetypeBase();
};

// A kind whose object takes its names and icon from the kind table and adds nothing of its own.
template <QvArchetype Kind, class Base = QvArchetypeBase> class QvKindArchetype : public Base {
public:
    const char* getTypeName() const override;
    const char* getDefinition() const override;
    std::int32_t getIcon() const override;
    QvArchetype getArchetype() const override { return Kind; }
};

const char* kindNameOf(QvArchetype kind);
const char* templateFileOf(QvArchetype kind);
std::int32_t iconOf(QvArchetype kind);

template <QvArchetype Kind, class Base> const char* QvKindArchetype<Kind, Base>::getTypeName() const {
    return kindNameOf(Kind);
}
template <QvArchetype Kind, class Base> const char* QvKindArchetype<Kind, Base>::getDefinition() const {
    return templateFileOf(Kind);
}
template <QvArchetype Kind, class Base> std::int32_t QvKindArchetype<Kind, Base>::getIcon() const {
    return iconOf(Kind);
}

} // namespace Quorvel
