// A viewport and a solver for the renderer's scene submitters, made through the scene with the records the
// archetypes give and the render driver's parts faked: the driver's mesh table holds a slot per primitive (slot i
// is primitive i) and slots from kBodySlots on, every one a unit cube -1..1 in its own space; markers get their
// solid, wire and trajectory slots from the test. Samples are written by the test and stored as the frames of the
// solver's three buffers. Needs a started core.
#pragma once

#include "render/renderer_fn.h"

#include <quorvel/math/matrix.h>
#include <quorvel/sample_records.h>
#include <quorvel/types.h>

#include <compare>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace QvTest {

// One item as a table row sees it: the entity it draws, where it is stored and how thick it is drawn.
struct Drawn {
    QvEntity entity{QvNull};
    QvRenderTechnique technique{};
    QvRenderLayer layer{};
    float thickness{1.0f};
    // The item's own layer tag.
    QvRenderLayer tag{};

    friend auto operator<=>(const Drawn&, const Drawn&) = default;
};
std::ostream& operator<<(std::ostream& os, const Drawn& drawn);

class RenderScene {
public:
    // Slot of the first body mesh, and how many there are.
    static constexpr std::int32_t kBodySlots = 100;
    static constexpr std::int32_t kBodySlotCount = 400;

    RenderScene();
    ~RenderScene();
    RenderScene(const RenderScene&) = delete;
    RenderScene& operator=(const RenderScene&) = delete;

    // A member of the solver, not kinematic, with the shape unchanged, solid slot kBodySlots + 2n, wire slot
    // kBodySlots + 2n + 1 (n counting the markers made) and no trajectory.
    QvEntity marker(const std::string& name, const Quorvel::Math::Matrix4d& matrix = {});
    // A breakable cluster of the solver with the pieces at the matrices (stored, not sampled), each a unit box with
    // solid slot kBodySlots + 300 + 2i and wire slot kBodySlots + 301 + 2i, the shape unchanged.
    QvEntity cluster(const std::string& name, const std::vector<Quorvel::Math::Matrix4d>& pieces);
    // The marker's world matrix in the three samples (animation, simulation, output).
    void place(QvEntity marker, const Quorvel::Math::Matrix4d& matrix);

    Quorvel::QvRendererFn fn() const { return Quorvel::QvRendererFn{viewport}; }
    void setShaded(bool shaded) const;
    // Empties the draw lists.
    void clear() const;
    // The samples become frame `index` of each buffer (state kActive), which is made the buffers' current frame.
    void store(std::uint64_t index = 0);

    const std::vector<RenderItem>& items(QvRenderTechnique technique,
                                         QvRenderLayer layer = QvRenderLayer::kInside) const;
    const std::vector<Line>& lines(QvRenderLayer layer = QvRenderLayer::kInside) const;
    // Every item of the lists, sorted.
    std::vector<Drawn> drawn() const;
    // Every item of every technique and layer, and every line of every layer.
    std::size_t itemTotal() const;
    std::size_t lineTotal() const;

    QvEntity viewport{QvNull};
    QvEntity camera{QvNull};
    QvEntity solver{QvNull};
    std::vector<QvEntity> markers;
    std::vector<QvEntity> clusters;
    QvAnimationSample animation;
    QvSimulationSample simulation;
    QvOutputSample output;
};

// Whether every number of every item and line in the viewport's lists is finite.
bool allFinite(const RenderScene& scene);

} // namespace QvTest
