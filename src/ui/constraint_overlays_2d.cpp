/*
 * Draws three kinds of constraint as lines and dots over a viewport: drives towards their targets,
 * distance limits and fixed joints. Each function takes the constraints from the animation sample
 * and the body transforms from the simulation sample, filters them by registry state, turns
 * attachment frames into render-space points and projects those to the screen. Nothing is drawn
 * without a draw list and a view, and a constraint with a needed point that does not project is
 * skipped whole. The functions keep no state between calls.
 */
#include "ui/scene_overlays_2d.h"

#include "foundation/registry/globals.h"
#include "records/change_flags.h"
#include "records/drawable.h"
#include "records/joint.h"
#include "records/solver.h"
#include "records/viewport.h"
#include "scene/archetype_kinds.h"
#include "scene/entity_state.h"
#include "ui/overlay_drawing.h"
#include "ui/util2d.h"

#include <quorvel/joint_records.h>

#include <imgui/imgui.h>

#include <cmath>
#include <optional>

namespace Quorvel::Renderer2D {

namespace {

using Math::Vector3d;

constexpr QvColor kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr QvColor kBroken{0.6f, 0.2f, 0.2f, 1.0f};

QvColor fromHsv(float h, float s, float v, float a) {
    QvColor color{0.0f, 0.0f, 0.0f, a};
    ImGui::ColorConvertHSVtoRGB(h, s, v, color.r, color.g, color.b);
    return color;
}

const QvColor kRed = fromHsv(0.0f, 1.0f, 1.0f, 1.0f);
// Saturation 0 at full value is white, and alpha 0.1 makes it faint.
const QvColor kDim = fromHsv(0.0f, 0.0f, 1.0f, 0.1f);

// The constraint's colour: its drawable's while it is selected, white otherwise.
QvColor mainColor(const QvDrawableComponent& drawable) {
    return drawable.selected ? drawable.color : kWhite;
}

// The two attachment points of a constraint in render space, when the sample holds both bodies.
struct Ends {
    Vector3d A;
    Vector3d B;
};

// Each joint frame is applied to the matrix of its own body. A joint with one side absent from the
// sample gives no ends, so the distance and fixed overlays leave it out.
std::optional<Ends> endsOf(const QvJointComponent& joint, const QvSimulationSample& simulation,
                           const Overlay::Rest& R) {
    const auto parent = simulation.transforms.find(joint.parent);
    const auto child = simulation.transforms.find(joint.child);
    if (parent == simulation.transforms.end() || child == simulation.transforms.end())
        return std::nullopt;
    return Ends{R.point(parent->second.matrix, joint.parentFrame), R.point(child->second.matrix, joint.childFrame)};
}

float distance(const ImVec2& a, const ImVec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// Draws a line from where the child body's attachment point is to where the drive wants it, with a
// dot at both ends.
void Drives(QvEntity solver, const QvAnimationSample& animation, const QvSimulationSample& simulation,
            QvEntity viewport) {
    ImDrawList* list = Overlay::drawList();
    const auto view = Overlay::view(viewport);
    if (list == nullptr || !view)
        return;
    const Overlay::Rest R(solver);
    const auto* settings = QvGlobals->try_get<QvSolverComponent>(solver);
    // A whole-body controller pulls end effectors as it pulls pins.
    const QvArchetype kinds =
        settings != nullptr && settings->solverType == static_cast<std::int16_t>(QvSolverType::kWBC)
            ? kPinConstraint | kEndEffector
            : kPinConstraint;
    // These lookups are built once ahead of the loop and shared by all drives of the call.
    const Scene::EnabledTest enabled;
    const Overlay::Removal removal;
    const Overlay::Components<QvArchetypeComponent> archetypes;
    const Overlay::Components<QvDrawableComponent> drawables;
    const Overlay::Components<QvDriveDrawableComponent> driveDrawables;
    const Overlay::Components<QvJointComponent> joints;
    const Overlay::Components<QvConstraintsChangedComponent> rebuilding;
    const Overlay::Components<QvColorComponent> colors;
    const float tooClose = Util2D::px(1);
    Overlay::ColorPacker pack;
    for (const auto& [entity, drive] : animation.drives) {
        // The cheapest tests first; the removed and enabled state last.
        if (!(drive.linearStiffness > 0.0f) || !QvRegistry.valid(entity))
            continue;
        const auto* kind = archetypes.find(entity);
        // The kinds are bit flags, so one shared bit is enough for a match.
        if (kind == nullptr || (static_cast<std::uint64_t>(kind->value) & static_cast<std::uint64_t>(kinds)) == 0)
            continue;
        const auto* drawable = drawables.find(entity);
        const auto* driveDrawable = driveDrawables.find(entity);
        const auto* joint = joints.find(entity);
        // Only pins to the world are drawn.
        if (drawable == nullptr || !drawable->visible || driveDrawable == nullptr || !driveDrawable->drawDrive ||
            joint == nullptr || removal.valid(joint->parent))
            continue;
        const QvEntity child = joint->child;
        const auto body = simulation.transforms.find(child);
        if (body == simulation.transforms.end() || !simulation.rigidStates.contains(child))
            continue;
        // The sample can still hold a body that the registry has dropped. Its components are then
        // not looked up, and the line takes the default colour.
        const bool live = QvRegistry.valid(child);
        if (const auto* changed = live ? rebuilding.find(child) : nullptr; changed != nullptr && changed->value)
            continue;
        if (removal.removed(entity) || !enabled(entity))
            continue;
        const auto current = view->project(R.point(body->second.matrix, joint->childFrame));
        // The same child frame is applied to the target pose and to the current pose, so the two
        // points coincide once the body has reached its target.
        const auto target = view->project(R.point(drive.target, joint->childFrame));
        // A drive within a pixel of its target on screen would show as a mere dot, so it is left
        // out.
        if (!current || !target || distance(*current, *target) < tooClose)
            continue;
        const auto* color = live ? colors.find(child) : nullptr;
        const ImU32 c = pack(color != nullptr ? color->value : QvColorComponent{}.value);
        list->AddLine(*current, *target, c, Util2D::px(1));
        list->AddCircleFilled(*current, Util2D::px(2), c);
        list->AddCircleFilled(*target, Util2D::px(2), c);
    }
}

// Shows the current length of a distance constraint against its limits. The limits are marked on
// the line through both attachment points, centred on their midpoint.
void DistanceConstraints(QvEntity solver, const QvAnimationSample& animation, const QvSimulationSample& simulation,
                         QvEntity viewport) {
    ImDrawList* list = Overlay::drawList();
    const auto view = Overlay::view(viewport);
    if (list == nullptr || !view)
        return;
    const Overlay::Rest R(solver);
    const bool shaded = QvGlobals->get<QvViewportComponent>(viewport).drawShaded;
    for (const auto& [entity, settings] : animation.distanceJoints) {
        // Only a stiffness of exactly 0 is skipped. A negative one is drawn, with its limit
        // segments in red.
        if (settings.stiffness == 0.0f || !QvGlobals->valid(entity))
            continue;
        const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(entity);
        const auto* joint = QvGlobals->try_get<QvJointComponent>(entity);
        // A shaded viewport shows only the selected ones.
        if (drawable == nullptr || !drawable->visible || (shaded && !drawable->selected) || joint == nullptr)
            continue;
        const auto ends = endsOf(*joint, simulation, R);
        if (!ends || !view->inside(ends->A) || !view->inside(ends->B))
            continue;
        const Vector3d M = (ends->A + ends->B) * 0.5;
        const double d = (ends->A - ends->B).length();
        // The length divides below, so nearly coincident ends must stop here.
        if (!view->inside(M) || d < 0.0001)
            continue;
        const double minimum = settings.minimum;
        const double maximum = settings.maximum;
        // Scaling about the midpoint puts the marks the limit's length apart. With d = 4 and a
        // minimum of 2 the factor is 0.5, so each mark lies halfway between the midpoint and its
        // end, and the marks are 2 apart.
        const Vector3d minA = M + (ends->A - M) * (minimum / d);
        const Vector3d minB = M + (ends->B - M) * (minimum / d);
        const Vector3d maxA = M + (ends->A - M) * (maximum / d);
        const Vector3d maxB = M + (ends->B - M) * (maximum / d);
        const auto a = view->project(ends->A);
        const auto b = view->project(ends->B);
        const auto mA = view->project(minA);
        const auto mB = view->project(minB);
        const auto xA = view->project(maxA);
        const auto xB = view->project(maxB);
        // All six points must project, even those that the method below does not draw.
        if (!a || !b || !mA || !mB || !xA || !xB)
            continue;
        const ImU32 c = Overlay::packed(mainColor(*drawable));
        const ImU32 L = Overlay::packed(settings.stiffness < 0.0f ? kRed : kDim);
        // Apart from rounding this is the size of the minimum itself, so comparing it with d tells
        // whether the constraint is shorter than allowed.
        const double minimumSpan = (minA - minB).length();
        const double maximumSpan = (maxA - maxB).length();
        const float thin = Util2D::px(1);
        const float thick = Util2D::px(2);
        const auto dots = [&](std::initializer_list<ImVec2> points) {
            for (const ImVec2& point : points)
                list->AddCircleFilled(point, Util2D::px(1), c);
        };
        // Method 1 shows the minimum alone, method 2 the maximum alone, and the others show both.
        // The main colour covers a length the constraint has or may have; the second colour
        // bridges the gap between an end and its limit mark.
        switch (settings.method) {
        case 1:
            if (d >= minimumSpan) {
                list->AddLine(*mA, *mB, c, thin);
            } else {
                // Too short: the marks lie outside the ends, and the second colour shows how far
                // each end has to move out.
                list->AddLine(*a, *b, c, thick);
                list->AddLine(*a, *mA, L, thick);
                list->AddLine(*b, *mB, L, thick);
            }
            dots({*mA, *mB});
            break;
        case 2:
            if (d >= maximumSpan) {
                // Too long: with a maximum of 3 and d = 5 the main line is 3 long, and each end
                // has a second segment of length 1 for the excess.
                list->AddLine(*xA, *xB, c, thin);
                list->AddLine(*a, *xA, L, thin);
                list->AddLine(*b, *xB, L, thin);
            } else {
                list->AddLine(*a, *b, c, thin);
            }
            dots({*xA, *xB});
            break;
        default:
            // With equal limits the minimum marks stand for both. The main line takes the shorter
            // of the current and the wanted length, and the segments to the marks are drawn on
            // either side of the limit.
            if (settings.maximum == settings.minimum) {
                if (d < minimumSpan)
                    list->AddLine(*a, *b, c, thin);
                else
                    list->AddLine(*mA, *mB, c, thin);
                list->AddLine(*a, *mA, L, thin);
                list->AddLine(*b, *mB, L, thin);
                dots({*mA, *mB});
            } else {
                // Inside the range just the main line between the minimum marks appears, with dots
                // at all four marks. For limits 2 and 6 and d = 4, neither group of second-colour
                // segments is drawn.
                if (d >= minimumSpan) {
                    list->AddLine(*mA, *mB, c, thin);
                } else {
                    list->AddLine(*a, *b, c, thick);
                    list->AddLine(*a, *mA, L, thin);
                    list->AddLine(*b, *mB, L, thin);
                }
                if (d >= maximumSpan) {
                    list->AddLine(*a, *xA, L, thin);
                    list->AddLine(*b, *xB, L, thin);
                }
                dots({*mA, *mB, *xA, *xB});
            }
            break;
        }
        // The attachment dots come last so that they lie over the line ends.
        list->AddCircleFilled(*a, thick, c);
        list->AddCircleFilled(*b, thick, c);
    }
}

// Draws a line between the two attachment points, which is visible only while the joint is pulled
// apart: ends closer than 0.0001 are skipped.
void FixedConstraints(QvEntity solver, const QvAnimationSample& animation, const QvSimulationSample& simulation,
                      QvEntity viewport) {
    ImDrawList* list = Overlay::drawList();
    const auto view = Overlay::view(viewport);
    if (list == nullptr || !view)
        return;
    const Overlay::Rest R(solver);
    for (const auto& [entity, fixed] : animation.fixedJoints) {
        const auto* drawable = QvGlobals->valid(entity) ? QvGlobals->try_get<QvDrawableComponent>(entity) : nullptr;
        // The joint is looked up only when a drawable was found, so the test for a null joint also
        // covers the drawable read after it.
        const auto* joint = drawable != nullptr ? QvGlobals->try_get<QvJointComponent>(entity) : nullptr;
        if (joint == nullptr || !drawable->visible)
            continue;
        const auto ends = endsOf(*joint, simulation, R);
        if (!ends || !view->inside(ends->A) || !view->inside(ends->B) || (ends->A - ends->B).length() < 0.0001)
            continue;
        const auto a = view->project(ends->A);
        const auto b = view->project(ends->B);
        if (!a || !b)
            continue;
        // A broken joint shows its own colour even while it is selected.
        const ImU32 color = Overlay::packed(joint->broken ? kBroken : mainColor(*drawable));
        const float thick = Util2D::px(2);
        list->AddLine(*a, *b, color, thick);
        list->AddCircleFilled(*a, thick, color);
        list->AddCircleFilled(*b, thick, color);
    }
}

} // namespace Quorvel::Renderer2D
