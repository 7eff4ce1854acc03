/*
 * Resolves a scene handle to a live solver and collects the component pointers the caller asks for
 * by bit mask, stopping with a warning at the first one lacking. The pointers refer into the
 * registry, so a caller must fetch them again after anything that may move components.
 */
#include "records/solver_records.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/current_scene.h"
#include "scene/text_forms.h"

#include <fmt/ostream.h>
#include <spdlog/logger.h>

namespace Quorvel::Scene::detail {

namespace {

template <class T> bool fetch(QvEntity scene, T*& out, const char* operation, const char* what) {
    out = QvRegistry.try_get<T>(scene);
    if (out != nullptr)
        return true;
    Logging::get(QvLoggingName::kScene)->warn("{} refused: {} carries no {}", operation, fmt::streamed(scene), what);
    return false;
}

} // namespace

bool findSolverRecords(QvEntity scene, bool currentForNull, unsigned needs, const char* operation, SolverRecords& out) {
    // Pointers not asked for stay null. A failure can leave some of the others filled, so the
    // result counts only after true.
    out = {};
    // Without currentForNull a null handle goes on to the kind check as it is.
    const QvEntity resolved = scene == QvNull && currentForNull ? findCurrentScene() : scene;
    if (Archetypes::archetype(resolved) != kSolver) {
        Logging::get(QvLoggingName::kScene)
            ->warn("{} refused: {} is not a live solver", operation, fmt::streamed(resolved));
        return false;
    }
    out.scene = resolved;
    if ((needs & kNeedsTime) && !fetch(resolved, out.time, operation, "time record"))
        return false;
    if ((needs & kNeedsSettings) && !fetch(resolved, out.settings, operation, "solver settings"))
        return false;
    if ((needs & kNeedsBuffers) && (!fetch(resolved, out.simulation, operation, "simulation buffer") ||
                                    !fetch(resolved, out.output, operation, "output buffer")))
        return false;
    return true;
}

} // namespace Quorvel::Scene::detail
