// The renderer's function set over one viewport entity: its draw lists (render items by technique and layer,
// polylines by layer, kept for one frame between clear and the next clear), its cached scene surfaces, the
// immediate primitives that scripts and the scene submitters draw with, and the submission of one solver's scene.
//
// The handle reads the viewport's drawShaded once, at construction, so it is made per frame. The scene submitters
// that submitScene calls row by row are not built yet: each row's gate is evaluated and the submitter's stand-in
// reached. Main thread only.
#pragma once

#include "records/draw_list_records.h"
#include "records/render_key_records.h"
#include "records/render_records.h"
#include "records/render_style_records.h"

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/render_types.h>
#include <quorvel/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// A body's drawing colours: the secondary one draws its outline and its shadow-matte surface.
struct QvComputedColor {
    QvColor color{};
    QvColor secondaryColor{};
    bool lit{true};
};

struct QvClusterPieces;

namespace Quorvel {

class QV_EXPORT QvRendererFn {
public:
    explicit QvRendererFn(QvEntity viewport);

    QvRenderApi api() const;

    // A live viewport with both draw lists.
    bool isValid() const;
    // Appends a copy under (technique, layer); kInvalid for an invalid handle.
    QvStatus addItem(const RenderItem& item, QvRenderTechnique technique, QvRenderLayer layer) const;
    QvStatus addLine(const Line& line, QvRenderLayer layer) const;
    // Over every layer of the technique; 0 for an invalid handle.
    std::uint64_t itemCount(QvRenderTechnique technique) const;
    // Empties every list, keeping its storage for the next frame (a registry replace, item lists first, so that
    // their update signals fire).
    QvStatus clear() const;

    QvStatus render() const;
    QvSceneSurface getSurface(QvSceneSurfaceType type) const;
    // Caches the viewport's current final image (a GPU copy when asked) as the only surface of its cache; a
    // missing or failed image empties the final image's entry.
    void cacheSurface(bool copy) const;

    // Fills the draw lists from one solver's current samples, in the fixed order of the scene submitters.
    // kUninitialised, with nothing submitted, while any of the solver's buffers is empty.
    QvStatus submitScene(QvEntity solver) const;

    // Immediate primitives. Each builds an item from the defaults, places and sizes it, lets the style write it
    // and picks the primitive's mesh from the style's variant; the status is that of the add, kIgnored (5) for a
    // style the primitive cannot draw or a degenerate size. A dead viewport gives kInvalid (2) from all of them.
    QvStatus submitCircle(const Math::Matrix4d& placement, double radius, const QvRenderStyle& style) const;
    QvStatus submitBox(const Math::Matrix4d& placement, const Math::Vector3d& extents,
                       const QvRenderStyle& style) const;
    QvStatus submitSphere(const Math::Vector3d& centre, double radius, const QvRenderStyle& style) const;
    QvStatus submitCone(const Math::Matrix4d& placement, double radius, double height,
                        const QvRenderStyle& style) const;
    // A cone with its base centred on the second point and its tip on the first.
    QvStatus submitCone(const Math::Vector3d& first, const Math::Vector3d& second, double radius,
                        const QvRenderStyle& style) const;
    QvStatus submitHuman(const Math::Matrix4d& placement, double scale, const QvRenderStyle& style) const;
    QvStatus submitSquare(const Math::Matrix4d& placement, const Math::Vector2d& size,
                          const QvRenderStyle& style) const;
    // The most segments an arc or an annulus's circle is drawn with: each makes a point of the line at once.
    static constexpr int kMaxArcSegments = 1 << 16;
    // A polyline in the placement's XY plane; 0 segments or fewer take about 60 per full turn. kFailure, with
    // nothing submitted, for more than kMaxArcSegments segments.
    QvStatus submitArc(const Math::Matrix4d& placement, double radius, double startAngle, double endAngle,
                       const QvRenderStyle& style, int segments = 0) const;
    QvStatus submitAnnulus(const Math::Matrix4d& placement, double innerRadius, double outerRadius,
                           const QvRenderStyle& style, int segments = 0) const;
    // The thickness is cut to a whole pixel (0.6 gives 0, which is not drawn).
    QvStatus submitLines(const std::vector<Math::Vector3d>& points, const QvStrokeStyle& style) const;
    QvStatus submitLine(const Math::Vector3d& first, const Math::Vector3d& second, const QvStrokeStyle& style) const;
    // Widths are kept only when there is one per point; the thickness is rounded, at least 1.
    QvStatus submitPolyLine(const std::vector<Math::Vector3d>& points, const std::vector<double>& widths,
                            const QvStrokeStyle& style) const;
    // World units covered by one screen pixel at the point; 0 when it cannot be computed.
    double worldUnitsPerScreenPixel(const Math::Vector3d& point) const;

    // The colour with its HSV value multiplied by the factor, unclamped; alpha 1.
    static QvColor multiplyColor(const QvColor& color, float factor);
    // The colour rules of a marker (or any body with a colour record) drawn for a solver: selection, kinematic
    // bodies, masked and (with the option drawFreeze) frozen live bodies, the default material, shape and constraint
    // change tints and, in the current scene, hover, lead, selection and mode. While the application selection holds
    // entities, the collision-group rule instead.
    QvComputedColor computeColor(QvEntity entity, QvEntity solver) const;
    // Piece `index` of a cluster: its colour turned in hue by index x the pieces' hue step (modulo 250 degrees).
    QvComputedColor computeClusterColor(QvEntity cluster, QvEntity solver, const QvClusterPieces& pieces,
                                        std::size_t index) const;
    // Dark grey, or the colour of the application-selection entity of the body's collision group; unlit.
    QvComputedColor computeCollisionGroupColor(QvEntity entity, QvEntity solver) const;

    QvEntity viewport() const { return _viewport; }
    bool drawShaded() const { return _drawShaded; }

private:
    // The item's primitive mesh slot and its world bounds; whether it is a line mesh follows from the primitive.
    void setImmediatePrimitive(RenderItem& item, RenderItem::PrimitiveType type) const;
    // The list under the keys, made when missing; null for an invalid handle.
    std::vector<RenderItem>* listOf(QvRenderTechnique technique, QvRenderLayer layer) const;
    // A default item appended under the keys, for the caller to fill; null for an invalid handle.
    RenderItem* appendItem(QvRenderTechnique technique, QvRenderLayer layer) const;
    // One placed, styled primitive mesh; the item added, when asked, null when none was.
    QvStatus submitMesh(const Math::Matrix4d& transform, const QvRenderStyle& style, RenderItem::PrimitiveType type,
                        QvRenderTechnique technique, RenderItem** added = nullptr) const;

    QvEntity _viewport;
    bool _drawShaded;
    // The list added to last, with the keys and the lists' record it was found under and the draw-list epoch it is
    // good for: primitives come by the thousand, mostly under the same keys, and nodes of the lists' maps stay
    // where they are until a list record is made, replaced or destroyed. The lists are only ever added to in place.
    struct LastList {
        const QvRenderItemLists* lists{nullptr};
        std::uint64_t epoch{0};
        QvRenderTechnique technique{};
        QvRenderLayer layer{};
        std::vector<RenderItem>* items{nullptr};
    };
    mutable LastList _last;
};

} // namespace Quorvel
