// The renderer's function set over one viewport entity: its draw lists (render items by technique and layer,
// polylines by layer, kept for one frame between clear and the next clear), its cached scene surfaces, the
// immediate primitives that scripts and the scene submitters draw with, the colour rules, and the submission of
// one solver's scene through the scene submitters (outlines, bodies, the floor, ghosts and onion skins, constraint,
// limit, debug and centre-of-mass overlays), which scripts may also call one by one.
//
// The handle reads the viewport's drawShaded once, at construction, so it is made per frame. Items or lines with a
// value that is not finite are refused (kIgnored) and never reach the lists. Submitters skip, without a message,
// entities that lack a record they read and bodies whose render drawable is hidden this frame, and never inspect
// the status of what they add. Main thread only.
#pragma once

#include "records/draw_list_records.h"
#include "records/packed_buffer.h"
#include "records/render_key_records.h"
#include "records/render_records.h"
#include "records/render_style_records.h"
#include "render/scene_colors.h"

#include <quorvel/export.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/render_types.h>
#include <quorvel/sample_records.h>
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
struct QvManipulator;
struct QvSelection;

namespace Quorvel {

namespace Render {
struct SharedRow;
}

class QV_EXPORT QvRendererFn {
public:
    explicit QvRendererFn(QvEntity viewport);

    QvRenderApi api() const;

    // A live viewport with both draw lists.
    bool isValid() const;
    // Appends a copy under (technique, layer); kInvalid for an invalid handle, kIgnored for an item with a value
    // that is not finite.
    QvStatus addItem(const RenderItem& item, QvRenderTechnique technique, QvRenderLayer layer) const;
    QvStatus addLine(const Line& line, QvRenderLayer layer) const;
    QvStatus addLine(Line&& line, QvRenderLayer layer) const;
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
    // Brings the render drawables of the solver's enabled markers, pieces and clusters up to date for this frame
    // (changed, selected, display type, visibility, limit drawing) and lowers their drawable-changed flags.
    void consolidateRenderDrawables(QvEntity solver) const;

    using TransformTable = QvSampleTable<QvTransformComponent>;

    // Outlines: of the solver's bodies and cluster pieces by selection, hover, display type and live release; of
    // the animation pose in dark grey; of one entity at a matrix (scene space) or at its output matrix, in the
    // first solver it belongs to (kSceneError in none, kIgnored without a mesh).
    QvStatus submitSceneOutline(const TransformTable& transforms, QvEntity solver) const;
    QvStatus submitSceneAnimationOutline(const TransformTable& transforms) const;
    QvStatus submitOutlineAt(QvEntity entity, const Math::Matrix4d& matrix, const QvColor& color, double thickness,
                             bool combined, int group) const;
    QvStatus submitOutline(QvEntity entity, const QvColor& color, double thickness, bool combined) const;
    // Moves the red, green and blue of the entity's shaded and wire items already in the lists towards the colour
    // by the amount (clamped to 0..1); kIgnored when none matched, kInvalid for a dead viewport or entity.
    QvStatus submitHighlight(QvEntity entity, const QvColor& color, double amount) const;

    // Bodies and pieces as lit surfaces or wires by their display type, a tapered capsule as spheres, the floor as
    // a shadow-matte square under the camera's aim (kIgnored without a camera), the animation pose in grey.
    QvStatus submitSceneShaded(const TransformTable& transforms, QvEntity solver) const;
    QvStatus submitSceneTaperedCapsule(QvEntity marker, const Math::Matrix4d& matrix, const QvColor& color) const;
    QvStatus submitSceneFloor(QvEntity solver) const;
    QvStatus submitSceneWireframe(const TransformTable& transforms, QvEntity solver) const;
    QvStatus submitSceneAnimationShaded(const TransformTable& transforms) const;

    // Ghosts of the output buffer's past and future frames (kIgnored when none is listed), of one entity at a
    // matrix, and the onion skin: animation poses around an absolute frame where the chosen markers are keyed.
    QvStatus submitSceneGhosting(const QvOutputBufferComponent& buffer, const Math::Matrix4d& rest,
                                 QvEntity solver) const;
    QvStatus submitGhostAt(QvEntity entity, const Math::Matrix4d& matrix, const QvColor& color) const;
    QvStatus submitOnionSkin(QvEntity scene, int frame, int before, int after, const QvColor& beforeColor,
                             const QvColor& afterColor, const std::vector<QvEntity>& markers, bool ghosts,
                             bool outlines, double thickness) const;

    // Pin targets as outlines of the pinned bodies, and the glue joints of breakable clusters.
    QvStatus submitScenePins(const QvAnimationSample& animation, const QvSimulationSample& simulation,
                             const Math::Matrix4d& rest, QvEntity solver) const;
    QvStatus submitSceneClusterConstraints(QvEntity solver, double sceneScale) const;
    // The limit meshes of the markers that show their limits, with twist and swing indicators.
    QvStatus submitSceneLimits(const TransformTable& transforms, QvEntity solver) const;

    // Inertia boxes, trajectories, the contacts of selected markers (records whose flags meet the mask) and end
    // effector targets.
    QvStatus submitSceneInertia(const QvSimulationSample& simulation) const;
    QvStatus submitSceneTrajectories(QvEntity solver) const;
    QvStatus submitSceneContacts(const QvSimulationSample& simulation, double sceneScale, int substeps, int mask,
                                 const Math::Matrix4d& rest) const;
    QvStatus submitSceneEndEffectors(const QvAnimationSample& animation, const Math::Matrix4d& rest) const;

    // Centres of mass of bodies and hierarchies, the hierarchies' angular momentum and their trails over the last
    // 20 buffered frames. Positions are physical and divided by the scene scale; a scale of 0 draws no hierarchy.
    QvStatus submitSceneComs(const QvSimulationSample& simulation, double sceneScale) const;
    QvStatus submitSceneHierarchyComs(const QvSimulationSample& simulation, double sceneScale) const;
    QvStatus submitSceneHierarchyAngularMomentum(const QvSimulationBufferComponent& buffer, QvEntity solver,
                                                 double sceneScale) const;
    QvStatus submitSceneHierarchyComTrails(const QvSimulationBufferComponent& buffer, QvEntity solver,
                                           double sceneScale) const;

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
    // What the colour rules read of the solver, the viewport and the application: the same for every body a
    // submitter colours, so read once per submitter rather than once per body.
    struct ColorRules {
        QvEntity solver{QvNull};
        bool collisionGroups{false};
        bool solverSelected{false};
        std::int16_t solverDisplayType{0};
        bool defaultMaterial{false};
        bool drawFreeze{false};
        bool currentScene{false};
        bool playing{false};
        const QvManipulator* manipulator{nullptr};
        const QvSelection* selection{nullptr};
        friend bool operator==(const ColorRules&, const ColorRules&) = default;
    };
    ColorRules colorRules(QvEntity solver) const;
    QvComputedColor computeColor(QvEntity entity, const ColorRules& rules) const;
    // The colours of the bodies one submitScene draws, under the rules of its solver read at the first body; the
    // viewports of one frame that read the same rules share them (render/scene_frame.h).
    struct SceneColors {
        QvEntity solver{QvNull};
        ColorRules rules;
        bool read{false};
        Render::BodyColors<QvComputedColor> table;
        SceneColors(QvEntity solver, std::size_t bodies) : solver{solver}, table{bodies} {}
        QvComputedColor colorOf(const QvRendererFn& renderer, QvEntity entity);
    };
    // computeColor over one solver's bodies, its rules read at the first body coloured. Within submitScene of the
    // same solver, each body's colour is computed once for all the rows that draw it.
    class SolverColors {
    public:
        SolverColors(const QvRendererFn& renderer, QvEntity solver) : _renderer{renderer}, _solver{solver} {}
        QvComputedColor operator()(QvEntity entity) {
            SceneColors* scene = _renderer._sceneColors;
            if (scene != nullptr && scene->solver == _solver)
                return scene->colorOf(_renderer, entity);
            if (!_read) {
                _rules = _renderer.colorRules(_solver);
                _read = true;
            }
            return _renderer.computeColor(entity, _rules);
        }

    private:
        const QvRendererFn& _renderer;
        QvEntity _solver;
        ColorRules _rules;
        bool _read{false};
    };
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
    // An item built in place at the end of its list (render/item_emplacement.h); Moving when `fill` sets the
    // item's previous transform.
    template <bool Moving = false, class Fill>
    QvStatus emplaceItem(QvRenderTechnique technique, QvRenderLayer layer, const Fill& fill) const;
    // One placed, styled primitive mesh, which `finish` may complete before it is tested for finite values.
    template <class Finish>
    QvStatus submitMesh(const Math::Matrix4d& transform, const QvRenderStyle& style, RenderItem::PrimitiveType type,
                        QvRenderTechnique technique, const Finish& finish) const;
    QvStatus submitMesh(const Math::Matrix4d& transform, const QvRenderStyle& style, RenderItem::PrimitiveType type,
                        QvRenderTechnique technique) const;
    // A stroke through the points, its thickness cut to whole pixels.
    QvStatus strokeLine(std::vector<Math::Vector3f> points, const QvStrokeStyle& style) const;

    QvEntity _viewport;
    bool _drawShaded;
    // The lists added to last, with their keys and the draw-list epoch they are good for: primitives come by the
    // thousand, mostly under the same keys. Every construction, replacement and destruction of a viewport's list
    // records advances the epoch (the record of the viewport's death included), and nodes of the lists' maps stay
    // where they are until then: an unchanged epoch vouches for the lists without looking the viewport up again.
    // The lists are only ever added to in place.
    struct LastList {
        const QvDrawListEpoch* epochRecord{nullptr};
        std::uint64_t epoch{0};
        QvRenderTechnique technique{};
        QvRenderLayer layer{};
        std::vector<RenderItem>* items{nullptr};
    };
    struct LastLines {
        const QvDrawListEpoch* epochRecord{nullptr};
        std::uint64_t epoch{0};
        QvRenderLayer layer{};
        std::vector<Line>* lines{nullptr};
    };
    // The line list under the layer, made when missing; null for an invalid handle.
    std::vector<Line>* lineListOf(QvRenderLayer layer) const;
    // An empty line at the end of the list, on the storage of a line clear() emptied when there is one.
    static Line& newLine(std::vector<Line>& list);
    // A row of submitScene that draws the same in every viewport that reads the same colour rules: with a row of
    // the open frame (render/scene_frame.h), the first viewport to draw it keeps what it added, and later viewports
    // add copies of that instead of drawing it again; without one, the row is drawn.
    template <class Draw> void drawShared(Render::SharedRow* row, const Draw& draw) const;
    mutable LastList _last;
    mutable LastLines _lastLines;
    mutable SceneColors* _sceneColors{nullptr};
};

} // namespace Quorvel
