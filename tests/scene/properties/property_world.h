// What property blocks reach for in the registry context (the dispatcher, the context record, the dependency graph
// with the scene's validity rule, the interface counters), entities built as the archetype base builds them from a
// merged template text, and a capture of the log lines and the warning stream. Everything is torn down after each
// test, so the tests of one file do not see each other's entities.
#pragma once

#include "foundation/frame_requests.h"
#include "foundation/graph/dependency_graph.h"
#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "foundation/ui_invalidation.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/components/base.h"
#include "scene/components/name.h"
#include "scene/context.h"
#include "scene/entity_state.h"
#include "scene/properties/property_block.h"
#include "scene/properties/template_parse.h"

#include "qvtest/log_capture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

namespace PropertyTest {

using QvTest::LogCapture;

class World : public ::testing::Test {
protected:
    void SetUp() override {
        auto& ctx = QvGlobals->ctx();
        ctx.emplace<Quorvel::Ecs::Dispatcher>();
        ctx.emplace<QvContext>();
        ctx.emplace<QvUiInvalidation>();
        QvGraphHooks hooks;
        hooks.valid = &Quorvel::Scene::valid;
        hooks.propertyName = [](const QvProperty& property) { return property.name; };
        ctx.emplace<QvDependencyGraph>().setHooks(std::move(hooks));
        Quorvel::FrameRequests::take();
    }

    void TearDown() override {
        QvRegistry.clear();
        auto& ctx = QvGlobals->ctx();
        ctx.erase<Quorvel::QvArchetypeRegistry>();
        ctx.erase<QvDependencyGraph>();
        ctx.erase<QvUiInvalidation>();
        ctx.erase<QvContext>();
        ctx.erase<Quorvel::Ecs::Dispatcher>();
    }

    // The components of the base creation, with the block parsed from `text` (which must parse).
    QvEntity make(std::string_view text, const std::string& name = "probe", QvArchetype kind = kNote) {
        const QvEntity entity = bare(name, kind);
        if (Quorvel::Properties::parseTemplate(text, name, entity) != kSuccess)
            ADD_FAILURE() << "the test template did not parse: " << text;
        return entity;
    }

    // The base components without a block.
    QvEntity bare(const std::string& name = "bare", QvArchetype kind = kNote) {
        const QvEntity entity = QvRegistry.create();
        QvRegistry.emplace<QvArchetypeComponent>(entity, kind);
        QvRegistry.emplace<QvNameComponent>(entity, name);
        QvRegistry.emplace<QvEnabledComponent>(entity);
        QvRegistry.emplace<QvUIEnabledComponent>(entity);
        QvRegistry.emplace<QvRemovedComponent>(entity);
        QvRegistry.emplace<QvImportId>(entity);
        QvRegistry.emplace<QvEvaluationComponent>(entity);
        return entity;
    }

    static QvPropertyBlock& block(QvEntity entity) { return QvRegistry.get<QvPropertyBlock>(entity); }
    static QvDependencyGraph& graph() { return QvGlobals->ctx().get<QvDependencyGraph>(); }
    static Quorvel::Ecs::Dispatcher& events() { return QvGlobals->ctx().get<Quorvel::Ecs::Dispatcher>(); }
    static QvNodeId node(QvEntity entity, std::string_view name) { return block(entity).findProperty(name)->nodeId; }

    // The entity's text form in log lines: its path and its handle.
    static std::string textOf(QvEntity entity) {
        return "/" + QvRegistry.get<QvNameComponent>(entity).value + " <" +
               std::to_string(Quorvel::Ecs::toIntegral(entity)) + ">";
    }
};

} // namespace PropertyTest
