// Costs of reading and writing properties by name through the block of a marker built from the shipped template
// (about a hundred properties), with the event handlers, the dependency graph and the context record in place.
// The clean-entity read is the pre-read hook's fast path; compare it with the dirty-entity read in the same run.
#include "foundation/graph/dependency_graph.h"
#include "foundation/registry/globals.h"
#include "foundation/resources/resource_index.h"
#include "foundation/resources/resource_library.h"
#include "foundation/ui_invalidation.h"
#include "io/templates/archetype_templates.h"
#include "scene/archetype_base.h"
#include "scene/components/base.h"
#include "scene/context.h"
#include "scene/properties/property_block.h"
#include "scene/property_events.h"

#include <benchmark/benchmark.h>

namespace {

struct Marker {
    Marker() {
        Quorvel::Resources::registerEmbeddedGroups();
        auto& ctx = QvGlobals->ctx();
        ctx.emplace<QvResource>("data");
        // Creation asks the loader for the template's text, as start-up arranges.
        ctx.emplace<QvTemplateLoader>([](const std::string& name) -> const std::string& {
            return Quorvel::Resources::getArchetypeTemplate(name);
        });
        ctx.emplace<Quorvel::Ecs::Dispatcher>();
        ctx.emplace<QvContext>();
        ctx.emplace<QvUiInvalidation>();
        ctx.emplace<QvDependencyGraph>();
        Quorvel::Event::init();
        entity = Quorvel::QvKindArchetype<kMarker>().create("marker");
    }

    QvPropertyBlock& block() const { return QvRegistry.get<QvPropertyBlock>(entity); }
    void setDirtyBits(QvDirty bits) const { QvRegistry.get<QvEvaluationComponent>(entity).dirty = bits; }

    QvEntity entity{QvNull};
};

const Marker& marker() {
    static const Marker instance;
    return instance;
}

// Argument 1: the entity has dirty bits, so the read evaluates the property's node; 0: the hook's fast path.
void BM_GetScalar(benchmark::State& state) {
    const Marker& m = marker();
    m.setDirtyBits(state.range(0) != 0 ? QvDirty::kAny : QvDirty::kNone);
    const QvPropertyBlock& block = m.block();
    for (auto _ : state)
        benchmark::DoNotOptimize(block.getScalar("mass"));
    m.setDirtyBits(QvDirty::kAny);
}
BENCHMARK(BM_GetScalar)->ArgName("dirty")->Arg(1)->Arg(0);

void BM_GetScalarFallbackMissing(benchmark::State& state) {
    const QvPropertyBlock& block = marker().block();
    for (auto _ : state)
        benchmark::DoNotOptimize(block.getScalar("noSuchProperty", 1.5));
}
BENCHMARK(BM_GetScalarFallbackMissing);

void BM_GetMatrix(benchmark::State& state) {
    const QvPropertyBlock& block = marker().block();
    for (auto _ : state)
        benchmark::DoNotOptimize(&block.getMatrix("inputMatrix"));
}
BENCHMARK(BM_GetMatrix);

// Delivers the property event to the handlers (kind object lookup, gravity notification) and dirties the node.
void BM_SetScalar(benchmark::State& state) {
    QvPropertyBlock& block = marker().block();
    double value = 0.0;
    for (auto _ : state)
        block.setScalar("mass", value += 1.0);
}
BENCHMARK(BM_SetScalar);

} // namespace
