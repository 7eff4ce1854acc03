#include "io/save_pull.h"

#include "foundation/logging.h"
#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "scene/names.h"
#include "scene/properties/property_block.h"

#include <spdlog/logger.h>

#include <exception>
#include <vector>

namespace Quorvel::Serialise {

void pullForSave() {
    const auto* solvers = QvRegistry.findStorage<QvSolverComponent>();
    if (solvers == nullptr)
        return;
    // A member's computation may add components, and so move the storage: the solvers are listed first.
    const std::vector<QvEntity> listed(solvers->begin(), solvers->end());
    for (const QvEntity solver : listed) {
        const QvPropertyBlock* block = Properties::findBlock(solver);
        // "inputStart" gathers every member's start state; its own value means nothing.
        if (block == nullptr || block->findProperty("inputStart") == nullptr)
            continue;
        // A host that cannot answer the members' reads leaves the save with what was computed last, which it says.
        try {
            block->getInteger("inputStart");
        } catch (const std::exception& error) {
            Logging::get(QvLoggingName::kScene)
                ->warn("The members of {} were not brought up to date for the save: {}", Scene::getName(solver),
                       error.what());
        }
    }
}

} // namespace Quorvel::Serialise
