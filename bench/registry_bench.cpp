// Costs of the entity registry over 100k entities: creation, component addition (with and without a construct
// listener), lookups, one- and two-component views, and destruction. Compare the per-item rates within one run.
#include "foundation/registry/registry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using Quorvel::Ecs::Registry;

// Every benchmark here divides its time by this count. Keep it even: the two-component views
// report kEntities / 2 items, which matches the entities populate gives a Velocity only when the
// count halves exactly.
constexpr int kEntities = 100000;

struct Position {
    float x{0}, y{0}, z{0};
};
// The defaults are 1, so summing dx over the entities found counts them.
struct Velocity {
    float dx{1}, dy{1}, dz{1};
};
struct Selected {};

// Gives every entity a Position and every velocityEvery-th a Velocity, starting with the first; 0
// means no Velocity at all. With 2, the entities made at i = 0, 2, 4 and so on get one, 50,000 in
// total. The handles come back in creation order, so loops over them look entities up in that
// order.
std::vector<QvEntity> populate(Registry& registry, int velocityEvery) {
    std::vector<QvEntity> entities;
    entities.reserve(kEntities);
    for (int i = 0; i < kEntities; ++i) {
        const QvEntity e = registry.create();
        registry.emplace<Position>(e, static_cast<float>(i));
        // The first test also keeps a zero velocityEvery out of the modulo.
        if (velocityEvery > 0 && i % velocityEvery == 0) {
            registry.emplace<Velocity>(e);
        }
        entities.push_back(e);
    }
    return entities;
}

void BM_Create(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh registry per iteration keeps handles from carrying over; its construction and
        // destruction are inside the measured time.
        Registry registry;
        for (int i = 0; i < kEntities; ++i) {
            benchmark::DoNotOptimize(registry.create());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Create);

void BM_CreateReusingReleased(benchmark::State& state) {
    Registry registry;
    std::vector<QvEntity> entities(kEntities);
    for (QvEntity& e : entities) {
        e = registry.create();
    }
    for (auto _ : state) {
        // Each pass must start with live handles, which is why the loop below writes the new ones
        // back into the same vector. One item is therefore a release plus a create.
        for (QvEntity& e : entities) {
            registry.release(e);
        }
        for (QvEntity& e : entities) {
            e = registry.create();
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_CreateReusingReleased);

void BM_Emplace(benchmark::State& state) {
    for (auto _ : state) {
        Registry registry;
        for (int i = 0; i < kEntities; ++i) {
            // The rate includes create(), so set it against BM_Create to see what the component
            // adds.
            benchmark::DoNotOptimize(&registry.emplace<Position>(registry.create()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Emplace);

void onConstruct(Registry& registry, QvEntity entity) {
    benchmark::DoNotOptimize(registry.valid(entity));
}

void BM_EmplaceWithConstructListener(benchmark::State& state) {
    for (auto _ : state) {
        Registry registry;
        // Connected before the first emplace so that all 100,000 additions notify, and again in
        // each iteration because the registry is new.
        registry.on_construct<Position>().connect<&onConstruct>();
        for (int i = 0; i < kEntities; ++i) {
            benchmark::DoNotOptimize(&registry.emplace<Position>(registry.create()));
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_EmplaceWithConstructListener);

void BM_EmplaceTag(benchmark::State& state) {
    for (auto _ : state) {
        Registry registry;
        for (int i = 0; i < kEntities; ++i) {
            registry.emplace<Selected>(registry.create());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_EmplaceTag);

void BM_Get(benchmark::State& state) {
    Registry registry;
    const std::vector<QvEntity> entities = populate(registry, 0);
    for (auto _ : state) {
        float sum = 0;
        for (const QvEntity e : entities) {
            // Reads without a null check, which holds because populate gives every entity a
            // Position.
            sum += registry.get<Position>(e).x;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Get);

void BM_TryGetHalfMissing(benchmark::State& state) {
    Registry registry;
    const std::vector<QvEntity> entities = populate(registry, 2);
    for (auto _ : state) {
        float sum = 0;
        for (const QvEntity e : entities) {
            // Even positions hit and odd ones yield null, so sum ends at 50,000 while the item
            // count covers all 100,000 lookups.
            if (const Velocity* v = registry.try_get<Velocity>(e)) {
                sum += v->dx;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_TryGetHalfMissing);

void BM_ViewOne(benchmark::State& state) {
    Registry registry;
    populate(registry, 0);
    for (auto _ : state) {
        registry.view<Position>().each([](Position& p) { p.x += 1; });
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ViewOne);

void BM_ViewTwo(benchmark::State& state) {
    Registry registry;
    populate(registry, 2);
    for (auto _ : state) {
        registry.view<Position, Velocity>().each([](Position& p, const Velocity& v) { p.x += v.dx; });
    }
    // Only half the entities have both components; this divisor must follow the 2 passed to
    // populate.
    state.SetItemsProcessed(state.iterations() * kEntities / 2);
}
BENCHMARK(BM_ViewTwo);

void BM_ViewTwoRangeFor(benchmark::State& state) {
    Registry registry;
    populate(registry, 2);
    for (auto _ : state) {
        // The view is made anew in each iteration, and both components are fetched by entity
        // instead of being handed to a callback.
        auto view = registry.view<Position, Velocity>();
        for (const QvEntity e : view) {
            view.get<Position>(e).x += view.get<Velocity>(e).dx;
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities / 2);
}
BENCHMARK(BM_ViewTwoRangeFor);

void BM_Destroy(benchmark::State& state) {
    for (auto _ : state) {
        // Filling the registry is kept off the clock, but the registry and the vector are
        // destroyed at the end of the body, after timing has resumed.
        state.PauseTiming();
        Registry registry;
        const std::vector<QvEntity> entities = populate(registry, 2);
        registry.on_destroy<Selected>();
        state.ResumeTiming();
        for (const QvEntity e : entities) {
            registry.destroy(e);
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Destroy);

} // namespace
