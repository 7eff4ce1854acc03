// A body's contact material and the rule that combines two of them, which the world's contact callback applies to
// every point it is told of (physics_world_callbacks.cpp).
#pragma once

#include "physics/bullet/bullet_conversion.h"

namespace Quorvel {

// Friction and restitution with their combine modes; a compliant material replaces restitution by a contact
// spring (acceleration springs are scaled by the pair's effective mass, since Bullet's springs act on force).
struct Material {
    float friction{0.6f};
    float restitution{0.01f};
    CombineMode frictionCombine{CombineMode::kAverage};
    CombineMode restitutionCombine{CombineMode::kAverage};
    bool compliant{false};
    bool accelerationSpring{false};
    float stiffness{0.0f};
    float damping{0.0f};
};

// The combine rule of two materials: the higher of the two modes decides.
float combine(float a, float b, CombineMode modeA, CombineMode modeB);

} // namespace Quorvel
