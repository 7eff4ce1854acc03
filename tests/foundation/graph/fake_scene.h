// A stand-in for the scene behind the graphs' hooks: entities with a name, a kind, and alive/removed states that a
// test flips, plus property objects the graphs only point to.
#pragma once

#include "foundation/graph/graph_hooks.h"

#include <deque>
#include <map>
#include <string>

namespace GraphTest {

struct FakeEntity {
    std::string name;
    QvArchetype kind{kNone};
    bool alive{true};
    bool removed{false};
};

struct FakeProperty {
    std::string name;
};

class FakeScene {
public:
    QvEntity add(std::string name, QvArchetype kind = kNone) {
        const auto entity = static_cast<QvEntity>(entities_.size() + 1);
        entities_[entity] = {std::move(name), kind};
        return entity;
    }

    FakeEntity& operator[](QvEntity entity) { return entities_.at(entity); }

    // The graphs carry QvProperty pointers without ever looking inside; these point at fakes.
    QvProperty* property(std::string name) {
        properties_.push_back({std::move(name)});
        return reinterpret_cast<QvProperty*>(&properties_.back());
    }

    QvGraphHooks hooks(std::string version = "2026.12.17") {
        QvGraphHooks hooks;
        hooks.valid = [this](QvEntity e) { return find(e) != nullptr && find(e)->alive && !find(e)->removed; };
        hooks.alive = [this](QvEntity e) { return find(e) != nullptr && find(e)->alive; };
        hooks.name = [this](QvEntity e) { return find(e) != nullptr ? find(e)->name : std::string("?"); };
        hooks.archetype = [this](QvEntity e) { return find(e) != nullptr ? find(e)->kind : kNone; };
        hooks.propertyName = [](const QvProperty& p) { return reinterpret_cast<const FakeProperty&>(p).name; };
        hooks.version = std::move(version);
        return hooks;
    }

private:
    const FakeEntity* find(QvEntity entity) const {
        const auto it = entities_.find(entity);
        return it == entities_.end() ? nullptr : &it->second;
    }

    std::map<QvEntity, FakeEntity> entities_;
    std::deque<FakeProperty> properties_;
};

} // namespace GraphTest
