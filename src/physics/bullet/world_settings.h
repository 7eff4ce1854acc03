// What a solver's world is made with, once, when the solver's world is built.
#pragma once

#include <quorvel/types.h>

namespace Quorvel {

struct WorldSettings {
    QvEntity solver{QvNull};
    // PGS for every solver type: Bullet has no TGS.
    bool separatingAxis{false};
    bool enhancedFriction{false};
    bool recordContacts{false};
    // Metres per second.
    float bounceThreshold{1.962f};
};

} // namespace Quorvel
