/*
 * Draws three flat overlays into an ImGui draw list: joint limit axes, contact points with their
 * impulses, and a two-row strip of buffered samples along the bottom of the display. Limits and
 * Contacts take positions from a simulation result, project them through the viewport's view and
 * skip what can't be projected, while Buffer works in display coordinates directly. Each returns
 * without drawing when the draw list or other data it needs is absent. Registry components are
 * only read here.
 */
#include "ui/scene_overlays_2d.h"

#include "foundation/context_records.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/selectable.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "scene/entity_state.h"
#include "scene/membership.h"
#include "scene/selection.h"
#include "ui/overlay_drawing.h"
#include "ui/util2d.h"

#include <quorvel/body_records.h>

#include <imgui/imgui.h>

namespace Quorvel::Renderer2D {

namespace {

using Math::Vector3d;

constexpr QvColor kTwist{0.0f, 1.0f, 0.0f, 1.0f};
constexpr QvColor kSwing{1.0f, 0.0f, 0.0f, 1.0f};

// Needs both ends projected: if either has no screen position the whole line is dropped, not
// clipped.
void limitLine(ImDrawList& list, const Vector3d& from, const Vector3d& to, const QvColor& color,
               const Overlay::View& view) {
    const auto a = view.project(from);
    const auto b = view.project(to);
    if (a && b)
        list.AddLine(*a, *b, Overlay::packed(color), Util2D::px(2.0));
}

// Maps a sample's state to the colour of its column. States without a case get alpha 0, so their
// column is still submitted but can't be seen.
ImU32 simulationStateColor(QvSampleState state) {
    switch (state) {
    case QvSampleState::kActive:
        return Overlay::packed({188.0f / 255.0f, 122.0f / 255.0f, 52.0f / 255.0f, 1.0f});
    case QvSampleState::kInactive:
        return Overlay::packed({10.0f / 255.0f, 10.0f / 255.0f, 10.0f / 255.0f, 1.0f});
    case QvSampleState::kCopied:
        return Overlay::packed({5.0f / 255.0f, 100.0f / 255.0f, 0.0f, 1.0f});
    default:
        return Overlay::packed({1.0f, 1.0f, 1.0f, 0.0f});
    }
}

} // namespace

void Limits(QvEntity solver, const QvOutputSample& output, QvEntity viewport) {
    ImDrawList* list = Overlay::drawList();
    const auto* settings = QvGlobals->try_get<QvSolverDrawableComponent>(solver);
    const auto view = Overlay::view(viewport);
    // A drawLimits of 0 turns the overlay off, 1 restricts it to the selection's lead marker
    // (tested in the loop), and other values show every eligible marker.
    if (list == nullptr || !view || settings == nullptr || settings->drawLimits == 0)
        return;
    const Overlay::Rest R(solver);
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    const auto* solverDrawable = QvGlobals->try_get<QvDrawableComponent>(solver);
    const double scale = (application != nullptr ? application->globalScale : 1.0) *
                         (solverDrawable != nullptr ? solverDrawable->scale : 1.0);
    const auto* selection = QvGlobals->ctx().find<QvSelection>();
    const QvEntity lead = selection != nullptr ? selection->lead : QvNull;
    const Scene::EnabledTest enabled;
    for (const QvEntity marker : Scene::findMembers(solver, kMarker, false)) {
        if (Scene::isRemoved(marker) || !enabled(marker) || QvGlobals->all_of<QvCulledComponent>(marker))
            continue;
        const auto* drawn = QvGlobals->try_get<QvLimitDrawableComponent>(marker);
        const auto* limit = QvGlobals->try_get<QvLimitComponent>(marker);
        const auto* joint = QvGlobals->try_get<QvJointComponent>(marker);
        // Written as a negated comparison so that a NaN stiffness is rejected along with zero and
        // negative ones.
        if (drawn == nullptr || !drawn->drawLimit || limit == nullptr || !(limit->angularStiffness > 0.0f) ||
            joint == nullptr)
            continue;
        // The poses come from the output sample, not the registry, so a joint is skipped unless
        // the sample holds both of its bodies.
        const auto parent = output.transforms.find(joint->parent);
        const auto child = output.transforms.find(joint->child);
        if (parent == output.transforms.end() || child == output.transforms.end())
            continue;
        if (settings->drawLimits == 1 && marker != lead)
            continue;
        // Each body's sampled matrix times its local joint frame places that frame in the scene.
        // The two frames describe the same joint from either side, and how they differ is what the
        // lines make visible.
        const Math::Matrix4d Fc = R.of(child->second.matrix * joint->childFrame);
        const Math::Matrix4d Fp = R.of(parent->second.matrix * joint->parentFrame);
        const Vector3d o = Fp.translation();
        const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(marker);
        const double k = scale * (drawable != nullptr ? drawable->scale : 1.0);
        if (limit->twist > 0.0f) {
            const Vector3d x = Fp[0].xyz();
            const Vector3d y = Fc[1].xyz();
            // Takes the child's y axis and removes its part along the parent's x axis, leaving the
            // direction that turns with twist. With x (1, 0, 0) and y (0.6, 0.8, 0) the remainder
            // is (0, 0.8, 0), normalised to (0, 1, 0). Dividing by dot(x, x) keeps this right when
            // x is not of unit length.
            const Vector3d across = (y - x * (Math::dot(x, y) / Math::dot(x, x))).normalized();
            limitLine(*list, o, o + across * k, kTwist, *view);
        }
        // One line serves both swings: from the parent frame's origin to the point k along the
        // child's x axis, so it tilts as the child swings.
        if (limit->swing1 > 0.0f || limit->swing2 > 0.0f)
            limitLine(*list, o, Math::transformPoint(Fc, Vector3d{k, 0.0, 0.0}), kSwing, *view);
    }
}

void Contacts(QvEntity solver, const QvSimulationSample& simulation, QvEntity viewport) {
    // Converted once, on the first call: hue 0.05, saturation 0.5 and value 1 come out as red 1,
    // green 0.65 and blue 0.5.
    static const ImU32 color = [] {
        QvColor c{0.0f, 0.0f, 0.0f, 1.0f};
        ImGui::ColorConvertHSVtoRGB(0.05f, 0.5f, 1.0f, c.r, c.g, c.b);
        return Overlay::packed(c);
    }();
    ImDrawList* list = Overlay::drawList();
    const auto view = Overlay::view(viewport);
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    if (list == nullptr || !view || settings == nullptr)
        return;
    const double sceneScale = settings->sceneScale;
    for (const auto& [entity, contacts] : simulation.contacts) {
        // The sample may name an entity that is no longer in the registry, so validity is asked
        // before the component lookup.
        const auto* rigid = QvGlobals->valid(entity) ? QvGlobals->try_get<QvRigidComponent>(entity) : nullptr;
        const double mass = rigid != nullptr ? rigid->mass : 0.0;
        for (const QvContactPointInfo& contact : contacts) {
            // Undoes the solver's scene scale: at 0.1, a sampled coordinate of 10 becomes 100. A
            // zero scale places the contact at the origin instead of dividing by it.
            const Vector3d p = sceneScale != 0.0 ? contact.position / sceneScale : Vector3d{};
            const Vector3d q = contact.impulse / mass / 100.0 + p;
            if (!view->inside(p))
                break;
            const auto a = view->project(p);
            if (!a)
                break;
            // Drawn before the far end is tested, so a contact whose line ends out of view still
            // shows its dot.
            list->AddCircleFilled(*a, Util2D::px(3), color);
            if (!view->inside(q))
                break;
            const auto b = view->project(q);
            if (!b)
                break;
            list->AddLine(*a, *b, color, Util2D::px(1));
        }
    }
}

void Buffer(QvEntity, const QvAnimationBufferComponent& animationBuffer,
            const QvSimulationBufferComponent& simulationBuffer, QvEntity) {
    // Read through the buffers' common interface: their code is the samples subsystem's.
    const QvBufferComponent& animation = animationBuffer;
    const QvBufferComponent& simulation = simulationBuffer;
    static const float height = Util2D::px(2);
    static const float spacing = Util2D::px(1);
    ImDrawList* list = Overlay::drawList();
    if (list == nullptr)
        return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const float W = display.x;
    const float H = display.y;
    // The test for zero also protects the division below. Each sample gets an equal share of the
    // display width: 4 samples on 1000 pixels are 250 wide, centred at 125, 375, 625 and 875.
    if (const std::uint64_t n = simulation.size(); n > 0) {
        const float w = W / static_cast<float>(n);
        for (std::uint64_t i = 0; i < n; ++i) {
            const float x = static_cast<float>(i) * w + 0.5f * w;
            // A vertical line as thick as the column makes the filled cell; the extra pixel lets
            // neighbours overlap so that rounding leaves no gaps.
            list->AddLine(ImVec2{x, H - 1.0f}, ImVec2{x, H - 1.0f - height}, simulationStateColor(simulation.state(i)),
                          w + 1.0f);
        }
    }
    if (const std::uint64_t m = animation.size(); m > 0) {
        // Computed from this buffer's own count, so both rows span the full width even when their
        // lengths differ, and columns need not line up.
        const float w = W / static_cast<float>(m);
        const ImU32 active = Overlay::packed({1.0f, 246.0f / 255.0f, 78.0f / 255.0f, 1.0f});
        for (std::uint64_t j = 0; j < m; ++j) {
            // Other states leave a blank here, unlike the row below, where each sample adds a
            // column.
            if (animation.state(j) != QvSampleState::kActive)
                continue;
            const float x = static_cast<float>(j) * w + 0.5f * w;
            // Sits one spacing above the simulation row: with height 2, spacing 1 and H 720, the
            // lower row runs from 719 to 717 and this one from 716 to 714.
            list->AddLine(ImVec2{x, H - height - 1.0f - spacing}, ImVec2{x, H - 2.0f * height - 1.0f - spacing}, active,
                          w + 1.0f);
        }
    }
}

} // namespace Quorvel::Renderer2D
