#include "io/save_pull.h"

#include "foundation/registry/globals.h"
#include "records/solver.h"
#include "scene/properties/property_block.h"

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
        if (block != nullptr && block->findProperty("inputStart") != nullptr)
            block->getInteger("inputStart");
    }
}

} // namespace Quorvel::Serialise
