/*
 * Paints a solver's state over a rendered viewport with ImGui draw lists. submitScene checks the
 * buffers, opens a transparent window over the viewport, takes the current sample of both buffers
 * and hands them to the overlay functions, where later calls paint over earlier ones. An active
 * manipulation leaves some of these out. Hierarchy and Fields fetch the view and draw list
 * themselves, then take points through the rest matrix, cull, project and draw them. Hud instead
 * places itself by the display size. The data is read from QvGlobals and not modified.
 */
#include "ui/scene_overlays_2d.h"

#include "foundation/context_records.h"
#include "foundation/math/transforms.h"
#include "foundation/registry/globals.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/manipulator_records.h"
#include "records/physics_records.h"
#include "records/solver.h"
#include "records/solver_drawable.h"
#include "records/transform_records.h"
#include "records/viewport.h"
#include "scene/entity_state.h"
#include "scene/host/option_cache.h"
#include "scene/membership.h"
#include "scene/modes.h"
#include "scene/sample_buffer_calls.h"
#include "ui/overlay_drawing.h"
#include "ui/util2d.h"

#include <quorvel/joint_records.h>

#include <imgui/imgui.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Quorvel::Renderer2D {

namespace {

using Math::Vector3d;

// NoBackground keeps the 3D image visible and NoMouseInputs lets clicks pass through to the
// viewport. NoBringToFrontOnFocus keeps the window from rising above others, and NoSavedSettings
// keeps the per-viewport names out of ImGui's settings file.
constexpr ImGuiWindowFlags kOverlayWindowFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMouseInputs |
    ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
// Unlike the overlay window this one accepts the mouse, so ImGui claims it while it hovers there.
constexpr ImGuiWindowFlags kHudWindowFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                             ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                             ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings;
constexpr QvColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The draw flags the scene sequence uses, as the renderer consolidates them for the solver.
struct SceneFlags {
    bool constraints{false};
    bool fields{false};
    bool hierarchy{false};
};

// The entity must be valid, which submitScene has established by then. Without solver settings or
// the option cache everything is off, including fields and hierarchy, which do not depend on the
// options. With both present, a false drawConstraints in either one turns off the constraints
// alone.
SceneFlags sceneFlags(QvEntity solver) {
    const auto* settings = QvGlobals->try_get<QvSolverDrawableComponent>(solver);
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    if (settings == nullptr || options == nullptr)
        return {};
    return {settings->drawConstraints && options->drawConstraints, settings->drawFields, settings->drawHierarchy};
}

// A channel of 0.5 becomes 0.75, while 0.8 would reach 1.2 and is held at 1. The stored alpha is
// dropped, so bones are opaque.
QvColor brightened(QvColor color) {
    color.r = std::min(color.r * 1.5f, 1.0f);
    color.g = std::min(color.g * 1.5f, 1.0f);
    color.b = std::min(color.b * 1.5f, 1.0f);
    color.a = 1.0f;
    return color;
}

} // namespace

QvStatus submitScene(QvEntity solver, QvEntity viewport) {
    // Validity is tested first because try_get may not be asked about an entity that does not
    // exist.
    const auto* animationBuffer =
        QvGlobals->valid(solver) ? QvGlobals->try_get<QvAnimationBufferComponent>(solver) : nullptr;
    const auto* simulationBuffer =
        QvGlobals->valid(solver) ? QvGlobals->try_get<QvSimulationBufferComponent>(solver) : nullptr;
    // Read through the buffers' common interface: their code is the samples subsystem's.
    if (animationBuffer == nullptr || static_cast<const QvBufferComponent*>(animationBuffer)->empty())
        return kFailure;
    if (simulationBuffer == nullptr || static_cast<const QvBufferComponent*>(simulationBuffer)->empty())
        return kFailure;
    // A viewport without a view is no error: nothing is drawn, no window is opened and the caller
    // still gets kSuccess.
    if (!Overlay::view(viewport))
        return kSuccess;
    // get has no null result as try_get has, so a viewport that passed the view test must carry
    // this component.
    const auto& render = QvGlobals->get<QvViewportRenderComponent>(viewport);

    const auto* manipulator = QvGlobals->ctx().find<QvManipulator>();
    const bool manipulating = manipulator != nullptr && manipulator->active && Scene::valid(solver);
    const auto* live = QvGlobals->ctx().find<QvLiveManipulator>();
    // Pin drives disappear while the user manipulates in animate mode, unless a live manipulator
    // record includes pins. With no such record they are hidden; outside animate mode they stay.
    const bool drivesHidden =
        manipulating && Scene::getMode() == kAnimateMode && !(live != nullptr && live->includePins);
    const SceneFlags flags = sceneFlags(solver);

    const ImVec2 size{static_cast<float>(render.size[0]), static_cast<float>(render.size[1])};
    ImGui::SetNextWindowPos(ImVec2{static_cast<float>(render.position[0]), static_cast<float>(render.position[1])});
    ImGui::SetNextWindowSize(size);
    // ImGui identifies windows by name, so the entity number keeps the windows of several
    // viewports apart.
    const std::string name = "Qv.3DView#" + std::to_string(static_cast<std::int32_t>(viewport));
    // The result is not tested: ImGui requires the matching End even when Begin reports nothing
    // visible. The code down to End therefore must not return early.
    ImGui::Begin(name.c_str(), nullptr, kOverlayWindowFlags);
    const auto simulation = Scene::sampleAt(*simulationBuffer, simulationBuffer->currentIndex);
    const auto animation = Scene::sampleAt(*animationBuffer, animationBuffer->currentIndex);
    ImGui::Dummy(size);
    if (flags.hierarchy)
        Hierarchy(solver, *simulation, viewport);
    if (flags.constraints) {
        if (!drivesHidden)
            Drives(solver, *animation, *simulation, viewport);
        DistanceConstraints(solver, *animation, *simulation, viewport);
        FixedConstraints(solver, *animation, *simulation, viewport);
    }
    if (!manipulating) {
        if (flags.fields)
            Fields(solver, *simulation, viewport);
        // Hud may open a window of its own inside this one; ImGui permits the nesting and returns
        // to this window after the inner End.
        Hud(solver, viewport);
    }
    ImGui::End();
    return kSuccess;
}

void Hierarchy(QvEntity solver, const QvSimulationSample& simulation, QvEntity viewport) {
    static const float boneWidth = Util2D::px(3);
    ImDrawList* list = Overlay::drawList();
    const auto view = Overlay::view(viewport);
    if (list == nullptr || !view)
        return;
    // The lookups are built once here, ahead of the loop, and shared by the members it visits.
    const Overlay::Rest R(solver);
    const Scene::EnabledTest enabled;
    const Overlay::Removal removal;
    const Overlay::Components<QvJointComponent> joints;
    const Overlay::Components<QvDistanceJointComponent> distances;
    const Overlay::Components<QvFixedJointComponent> fixedJoints;
    const Overlay::Components<QvPivotComponent> pivots;
    const Overlay::Components<QvColorComponent> colors;
    Overlay::ColorPacker pack;
    // An entity without a pivot component uses a default vector, so the bone ends where its matrix
    // places that point.
    const auto pivotOf = [&](QvEntity entity) {
        const auto* pivot = pivots.find(entity);
        return pivot != nullptr ? pivot->rotatePivot : Vector3d{};
    };
    for (const QvEntity member : Scene::findMembers(solver, kAny, false)) {
        // The cheapest tests first: most members that are no bone (constraints, roots) fail on their parent.
        const auto* joint = joints.find(member);
        if (joint == nullptr)
            continue;
        const auto parent = simulation.transforms.find(joint->parent);
        if (parent == simulation.transforms.end())
            continue;
        const auto child = simulation.transforms.find(joint->child);
        // A joint that also carries a distance or fixed component is a constraint and gets no bone
        // here. Removed and disabled members are left out as well, tested after the simpler
        // lookups.
        if (child == simulation.transforms.end() || distances.find(member) != nullptr ||
            fixedJoints.find(member) != nullptr || removal.removed(member) || !enabled(member))
            continue;
        // The pivot is moved by the sampled matrix combined with the rest matrix, so the bone runs
        // between rotate pivots and not body origins.
        const Vector3d A = Math::transformPoint(R.of(parent->second.matrix), pivotOf(joint->parent));
        const Vector3d B = Math::transformPoint(R.of(child->second.matrix), pivotOf(joint->child));
        if (!view->inside(A) || !view->inside(B))
            continue;
        const auto a = view->project(A);
        const auto b = view->project(B);
        if (!a || !b)
            continue;
        const ImVec2 d{b->x - a->x, b->y - a->y};
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Ends on the same pixel have no direction and would divide by zero below. Written in this
        // negated form, the test also rejects NaN.
        if (!(length > 0.0f))
            continue;
        // A perpendicular to the bone, boneWidth long. From (0, 0) to (100, 0) with width 3, e is
        // (0, -3) and q is (0, -0.75), so the quad narrows from 6 at the parent to 1.5 at the
        // child. The corners run clockwise on screen, as ImGui's anti-aliased fill expects.
        const ImVec2 e{d.y / length * boneWidth, -d.x / length * boneWidth};
        const ImVec2 q{e.x / 4.0f, e.y / 4.0f};
        const auto* color = colors.find(joint->parent);
        list->AddQuadFilled(ImVec2{a->x + e.x, a->y + e.y}, ImVec2{b->x + q.x, b->y + q.y},
                            ImVec2{b->x - q.x, b->y - q.y}, ImVec2{a->x - e.x, a->y - e.y},
                            pack(brightened(color != nullptr ? color->value : QvColorComponent{}.value)));
    }
}

// The sample is not read; the lines come from the solver's QvFieldsDrawableComponent.
void Fields(QvEntity solver, const QvSimulationSample&, QvEntity viewport) {
    ImDrawList* list = Overlay::drawList();
    const auto view = Overlay::view(viewport);
    const auto* drawable = QvGlobals->try_get<QvFieldsDrawableComponent>(solver);
    if (list == nullptr || !view || drawable == nullptr)
        return;
    const Overlay::Rest R(solver);
    // A point without a colour of its own is drawn white.
    const auto colorOf = [](const QvFieldsDrawableComponent::Line& line, std::size_t k) {
        if (k >= line.reserved1.size())
            return Overlay::packed(kWhite);
        const Vector3d& c = line.reserved1[k];
        return Overlay::packed(
            QvColor{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), 1.0f});
    };
    std::vector<ImVec2> points;
    for (const QvFieldsDrawableComponent::Line& line : drawable->lines) {
        // Three points are the least that yield a segment below, since drawing one also looks at
        // the point after it.
        if (line.reserved0.size() <= 2 || !view->inside(Math::transformPoint(R.matrix(), line.reserved0[0])))
            continue;
        points.clear();
        for (const Vector3d& point : line.reserved0) {
            const Vector3d world = Math::transformPoint(R.matrix(), point);
            // Stopping here instead of skipping the point avoids a segment across the gap. It also
            // keeps index k the same in points and in the line, which colorOf relies on.
            if (!view->inside(world))
                break;
            const auto pixel = view->project(world);
            if (!pixel)
                break;
            points.push_back(*pixel);
        }
        if (points.empty())
            continue;
        // The start dot is drawn even when a single point survived.
        list->AddCircleFilled(points[0], Util2D::px(1.5), colorOf(line, 0));
        // The last point serves for direction only: five points give the segments 0-1, 1-2 and
        // 2-3.
        for (std::size_t k = 1; k + 1 < points.size(); ++k) {
            const Vector3d p0 = Util2D::ToQvVector(points[k - 1]);
            const Vector3d p1 = Util2D::ToQvVector(points[k]);
            const Vector3d p2 = Util2D::ToQvVector(points[k + 1]);
            // A negative dot product means a turn of more than 90 degrees on screen, which ends
            // the line before the segment leading into it. For (0, 0), (10, 0), (5, 5) it is about
            // -0.7, so nothing is drawn.
            if (Math::dot((p1 - p0).normalized(), (p2 - p1).normalized()) < 0.0)
                break;
            list->AddLine(points[k - 1], points[k], colorOf(line, k), Util2D::px(1));
        }
    }
}

void Hud(QvEntity solver, QvEntity) {
    static const float width = Util2D::px(200);
    static const float height = Util2D::px(75);
    static const float padding = Util2D::px(30);
    if (Overlay::drawList() == nullptr)
        return;
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    const auto* time = QvGlobals->try_get<QvTimeComponent>(solver);
    const auto* application = QvGlobals->ctx().find<QvApplicationStateComponent>();
    if (settings == nullptr || time == nullptr || application == nullptr)
        return;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    if (settings->cacheMethod == 1) {
        // At least 1, so the divisions below hold for an empty range. With frames 0 to 101, f is
        // 100: current frame 25 puts the marker at 0.25, and simulation frame 50 fills half the
        // bar. The marker is capped at the bar's end here; ProgressBar clamps its own fraction.
        const float f = static_cast<float>(std::max(application->maxFrame - application->minFrame - 1, 1));
        const float current = std::min(static_cast<float>(time->currentFrame), f) / f;
        const float simulated = static_cast<float>(time->simulationFrame) / f;
        ImGui::SetNextWindowPos(ImVec2{display.x * 0.5f - width * 0.5f, display.y - height - padding});
        ImGui::SetNextWindowSize(ImVec2{width + Util2D::px(20), height});
        ImGui::Begin("hud1", nullptr, kHudWindowFlags);
        ImGui::TextUnformatted("cache");
        const float h = Util2D::px(5.0);
        // Taken before the bar is submitted, because that moves the cursor down. The empty string
        // passed to the bar suppresses ImGui's percentage text.
        const ImVec2 origin = ImGui::GetCursorScreenPos();
        ImGui::ProgressBar(simulated, ImVec2{width + Util2D::px(2), h}, "");
        const float x = origin.x + (width - 2.0f) * current;
        // Fetched again because "hud1" is now the current window and the marker belongs in its
        // list.
        if (ImDrawList* list = Overlay::drawList())
            list->AddLine(ImVec2{x, origin.y - Util2D::px(2)}, ImVec2{x, origin.y + h}, Overlay::packed(kWhite),
                          Util2D::px(2.0));
        ImGui::End();
    } else if (settings->skipped && settings->timeMethod == 0) {
        // No window is opened in this case: the text goes into the caller's current window, at a
        // position relative to that window.
        ImGui::SetCursorPos(ImVec2{display.x * 0.15f, display.y - Util2D::px(22)});
        ImGui::TextUnformatted("skipped");
    }
}

} // namespace Quorvel::Renderer2D
