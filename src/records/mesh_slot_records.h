// The registry components through which entities hold their mesh slots in the render driver's mesh table. A slot of
// -1 holds no mesh yet; the first successful upload writes the slot number, which then stays for the component's
// life.
#pragma once

#include <cstdint>
#include <vector>

struct SolidMeshIndexComponent {
    std::int32_t shaded{-1};
    std::int32_t wireframe{-1};
    std::int32_t trajectory{-1};
};

// One entry per cluster piece.
struct ClusterMeshIndexComponent {
    std::vector<std::int32_t> shaded;
    std::vector<std::int32_t> wireframe;
};

struct LimitMeshIndexComponent {
    std::int32_t twist{-1};
    std::int32_t swing{-1};
    std::int32_t linear{-1};
    // The global scale the drawings were last built at: a change rebuilds them, whichever solver draws them.
    double globalScale{1.0};
};
