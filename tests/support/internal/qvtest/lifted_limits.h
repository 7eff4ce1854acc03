// Lifts the template's limits from every property of an entity, for the tests of what a kind does with a value its
// template would not let a write keep: such a value still reaches the kind through a connection, and the kind's own
// read rule is what those tests hold.
#pragma once

#include "scene/properties/property_block.h"

#include <quorvel/types.h>

namespace QvTest {

inline void liftLimits(QvEntity entity) {
    if (QvPropertyBlock* block = Quorvel::Properties::findBlock(entity))
        for (const auto& property : block->properties())
            property->limits.reset();
}

} // namespace QvTest
