// The colours bodies are drawn in: the ordinary rule for markers (with the live physics' masked and frozen bodies,
// the markers the gravity simulation masks and those live manipulation holds, and the statistics greys outside the
// current scene), the rule for cluster pieces and the rule by collision group. Brightening and darkening scale the
// HSV value.
#include "render/renderer_fn.h"

#include "foundation/registry/globals.h"
#include "physics/fn/physics_fn.h"
#include "physics/fn/physics_link_fn.h"
#include "physics/gravity/gravity_fn.h"
#include "records/change_flags.h"
#include "records/cluster.h"
#include "records/collision_group.h"
#include "records/drawable.h"
#include "records/manipulator_records.h"
#include "records/membership_components.h"
#include "records/physics_records.h"
#include "records/viewport.h"
#include "render/scene_drawing.h"
#include "scene/current_scene.h"
#include "scene/host/option_cache.h"
#include "scene/modes.h"
#include "scene/selection.h"

#include <quorvel/body_records.h>

#include <algorithm>
#include <cmath>

namespace Quorvel {

namespace {

constexpr QvColor kDarkGrey{0.1f, 0.1f, 0.1f, 1.0f};
constexpr QvColor kMidGrey{0.2f, 0.2f, 0.2f, 1.0f};
constexpr QvColor kDefaultMaterialGrey{0.3f, 0.3f, 0.3f, 1.0f};
constexpr QvColor kLiveMaskGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr QvColor kSelectionGreen{0.263f, 1.0f, 0.639f, 1.0f};
constexpr QvColor kMagenta{1.0f, 0.0f, 1.0f, 1.0f};
// Tested as a mask: any one of these mode bits counts as playing.
constexpr std::int32_t kPlayingModes = kAnimateMode | kPerformanceMode | kPlaybackMode;

// Saturation and value are fractions on the scale of the colour channels; value may exceed 1 after
// brightening.
struct Hsv {
    float h{0.0f}; // degrees
    float s{0.0f};
    float v{0.0f};
};

// Alpha is not carried over, so a caller that needs it has to keep it aside.
Hsv toHsv(const QvColor& c) {
    const float maximum = std::max({c.r, c.g, c.b});
    const float minimum = std::min({c.r, c.g, c.b});
    const float delta = maximum - minimum;
    Hsv out;
    out.v = maximum;
    // Black has no saturation, and the test avoids dividing by zero.
    out.s = maximum == 0.0f ? 0.0f : delta / maximum;
    // Greys have no hue, so h stays 0 and the division by delta is skipped.
    if (delta != 0.0f) {
        // Adding 6 before the fmod wraps hues just below red into range: (1, 0, 0.5) gives -0.5 +
        // 6 = 5.5, hence 330 degrees. The exact comparison works because maximum is a copy of one
        // of the channels.
        if (maximum == c.r)
            out.h = 60.0f * std::fmod((c.g - c.b) / delta + 6.0f, 6.0f);
        else if (maximum == c.g)
            out.h = 60.0f * ((c.b - c.r) / delta + 2.0f);
        else
            out.h = 60.0f * ((c.r - c.g) / delta + 4.0f);
    }
    return out;
}

// Expects a hue that is not negative, as fmod and the cast would keep the sign and pick the wrong
// sector. Alpha comes out as 1.
QvColor fromHsv(const Hsv& hsv) {
    const float chroma = hsv.v * hsv.s;
    const float sector = std::fmod(hsv.h, 360.0f) / 60.0f;
    // The middle channel rises and falls linearly over each pair of sectors. Hue 330 with s = v =
    // 1 is sector 5.5, so x = 0.5 and the last case gives (1, 0, 0.5).
    const float x = chroma * (1.0f - std::fabs(std::fmod(sector, 2.0f) - 1.0f));
    // Added to every channel so that the largest one equals v.
    const float m = hsv.v - chroma;
    float r = 0.0f, g = 0.0f, b = 0.0f;
    switch (static_cast<int>(sector) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    return {r + m, g + m, b + m, 1.0f};
}

// Halfway to magenta, as a changed shape or constraint shows until the scene is rebuilt.
QvColor changedTint(const QvColor& c) {
    return {0.5f * c.r + 0.5f, 0.5f * c.g, 0.5f * c.b + 0.5f, 0.5f * c.a + 0.5f};
}

bool inPlayingMode() {
    return (static_cast<std::int32_t>(Scene::getMode()) & kPlayingModes) != 0;
}

} // namespace

// Scales the three channels alike, keeping hue and saturation. Nothing is clamped, so (1, 0.5, 0)
// times 1.4 is (1.4, 0.7, 0), and the result has alpha 1 whatever the input had.
QvColor QvRendererFn::multiplyColor(const QvColor& color, float factor) {
    Hsv hsv = toHsv(color);
    hsv.v *= factor;
    return fromHsv(hsv);
}

// Gathers what is the same for every body of one solver, so that drawing many bodies looks it up
// once.
QvRendererFn::ColorRules QvRendererFn::colorRules(QvEntity solver) const {
    ColorRules rules;
    rules.solver = solver;
    const auto* selection = QvGlobals->ctx().find<QvApplicationSelection>();
    // Any application selection switches the whole solver to colouring by collision group, even if
    // no chosen entity turns out to be a group.
    rules.collisionGroups = selection != nullptr && !selection->entities.empty();
    // The collision-group rule reads nothing else.
    if (rules.collisionGroups)
        return rules;
    if (const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(solver)) {
        rules.solverSelected = drawable->selected;
        rules.solverDisplayType = drawable->displayType;
    }
    const auto* viewport = QvGlobals->try_get<QvViewportComponent>(_viewport);
    rules.defaultMaterial = viewport != nullptr && viewport->drawDefaultMaterial;
    const auto* options = QvGlobals->ctx().find<QvOptionCache>();
    rules.drawFreeze = options != nullptr && options->drawFreeze;
    rules.currentScene = solver == Scene::getCurrentScene();
    rules.playing = inPlayingMode();
    // These are pointers to the context's own records, not copies, so the rules must not outlive
    // them.
    rules.manipulator = QvGlobals->ctx().find<QvManipulator>();
    rules.selection = QvGlobals->ctx().find<QvSelection>();
    return rules;
}

QvComputedColor QvRendererFn::SceneColors::colorOf(const QvRendererFn& renderer, QvEntity entity) {
    // The rules are read at the first colour asked for and then kept; a change of mode or
    // selection is not noticed while read stays true.
    if (!read) {
        rules = renderer.colorRules(solver);
        read = true;
    }
    return table.colorOf(entity, [&](QvEntity body) { return renderer.computeColor(body, rules); });
}

QvComputedColor QvRendererFn::computeColor(QvEntity entity, QvEntity solver) const {
    // Reads the rules anew at each call, which suits a single body; SceneColors spares that for a
    // whole scene.
    return computeColor(entity, colorRules(solver));
}

// Works in layers, each overriding the last: own colour and selection, then kinematic, masked or
// frozen state, then the change tints, and finally the current-scene greys or the statistics.
QvComputedColor QvRendererFn::computeColor(QvEntity entity, const ColorRules& rules) const {
    const QvEntity solver = rules.solver;
    if (rules.collisionGroups)
        return computeCollisionGroupColor(entity, solver);

    QvComputedColor out;
    const auto* colour = QvGlobals->try_get<QvColorComponent>(entity);
    const QvColor own = colour != nullptr ? colour->value : QvColor{};
    out.color = own;
    const auto* drawable = QvGlobals->try_get<QvDrawableComponent>(entity);
    // A body's own display type wins; the default value defers to the solver's.
    const std::int16_t displayType = drawable != nullptr && drawable->displayType != Render::kDisplayDefault
                                         ? drawable->displayType
                                         : rules.solverDisplayType;

    // Kept apart from selected because a kinematic body turns green only for its own flag or the
    // solver's, not for its group or the scene selection.
    const bool ownFlags = (drawable != nullptr && drawable->selected) || rules.solverSelected;
    bool selected = ownFlags;
    // The group entity may be gone, so it is checked before its selection is read.
    if (const auto* group = QvGlobals->try_get<QvGroupComponent>(entity))
        selected = selected || (QvGlobals->valid(group->entity) && Render::drawableSelected(group->entity));
    const QvSelectionState state = Scene::getSelectionState(entity);
    selected = selected || state == QvSelectionState::kLead || state == QvSelectionState::kActive;

    const auto* rigid = QvGlobals->try_get<QvRigidComponent>(entity);
    const bool kinematic = rigid != nullptr && rigid->kinematic;
    if (selected) {
        const QvColor bright = own._multHelper(1.4f);
        // Only the channels are brightened; alpha stays the body's own.
        out.color = {bright.r, bright.g, bright.b, own.a};
    }
    if (kinematic) {
        out.color = kDarkGrey;
        out.secondaryColor = selected && ownFlags ? kSelectionGreen : kMidGrey;
    } else {
        out.secondaryColor = selected ? kSelectionGreen : own;
        const QvPhysicsLinkFn link = QvPhysicsFn{solver}.getLink(entity);
        if (link.isMasked() || QvGlobals->all_of<QvGravityMaskedComponent>(entity)) {
            out.color = kDarkGrey;
        } else if (rules.defaultMaterial) {
            out.color = kDefaultMaterialGrey;
        } else {
            // A selected body takes the opaque alpha of the selection green; others keep their
            // own.
            out.color.a = out.secondaryColor.a;
            // Frozen bodies lean to blue.
            if (rules.drawFreeze && link.isFrozen())
                out.color = {0.5f * out.color.r, 0.5f * out.color.g, 0.5f * out.color.b + 0.5f,
                             0.5f * out.color.a + 0.5f};
        }
    }

    if (const auto* mesh = QvGlobals->try_get<QvMeshChangedComponent>(entity); mesh != nullptr && mesh->value)
        out.color = changedTint(out.color);
    if (const auto* constraints = QvGlobals->try_get<QvConstraintsChangedComponent>(entity);
        constraints != nullptr && constraints->value) {
        // Applied on top of the mesh tint, so with both flags green (0, 1, 0) goes to (0.5, 0.5,
        // 0.5) and then (0.75, 0.25, 0.75).
        out.color = changedTint(out.color);
        // Also replaces the selection green, which the mesh tint leaves alone.
        out.secondaryColor = out.color;
    }

    if (rules.currentScene) {
        if (rules.playing && QvGlobals->all_of<QvLiveMaskComponent>(entity)) {
            out.color = kDarkGrey;
            out.secondaryColor = kLiveMaskGrey;
        }
        const QvManipulator* manipulator = rules.manipulator;
        const QvSelection* current = rules.selection;
        const bool listed = current != nullptr && std::find(current->selected.begin(), current->selected.end(),
                                                            entity) != current->selected.end();
        const auto both = [&out](float factor) {
            // Even a factor of 1 has an effect, since multiplyColor() sets alpha to 1.
            out.color = multiplyColor(out.color, factor);
            out.secondaryColor = multiplyColor(out.secondaryColor, factor);
        };
        // The first match decides: hovered, then lead, then listed. A hovered body is dimmed to
        // 0.8 until it is the pressed one, which gets 1.1.
        if (manipulator != nullptr && entity == manipulator->hovered)
            both(current != nullptr && entity == current->pressed ? 1.1f : 0.8f);
        else if (current != nullptr && entity == current->lead)
            both(1.0f);
        else if (listed)
            both(0.5f);
        else if (!rules.playing) {
            // While not playing, unpicked bodies of the current scene lose every colour worked out
            // above, the tints included.
            out.color = kDarkGrey;
            out.secondaryColor = kMidGrey;
        }
    } else if (rigid != nullptr) {
        // The statistics are normalised over the solver's markers, so the grey compares bodies within it.
        const float* grey = displayType == Render::kDisplayMass          ? &rigid->normalisedMass
                            : displayType == Render::kDisplayFriction    ? &rigid->normalisedFriction
                            : displayType == Render::kDisplayRestitution ? &rigid->normalisedRestitution
                                                                         : nullptr;
        // With no statistic chosen the colour stays as it is; otherwise only the channels change
        // and alpha is kept.
        if (grey != nullptr)
            out.color = {*grey, *grey, *grey, out.color.a};
    }
    out.lit = true;
    return out;
}

QvComputedColor QvRendererFn::computeClusterColor(QvEntity cluster, QvEntity solver, const QvClusterPieces& pieces,
                                                  std::size_t index) const {
    // Outside the playing modes all pieces look alike, whatever their selection or change flags.
    if (!inPlayingMode())
        return {kDarkGrey, kMidGrey, true};
    const auto* colour = QvGlobals->try_get<QvColorComponent>(cluster);
    const QvColor own = colour != nullptr ? colour->value : QvColor{};
    Hsv hsv = toHsv(own);
    // Each piece turns the cluster's hue one step further. With a hue of 100 and a hueShift of 40,
    // piece 5 reaches 300, which wraps to 50.
    hsv.h = std::fmod(static_cast<float>(index) * pieces.hueShift + hsv.h, 250.0f);
    // fmod keeps the sign, so a negative shift can give -30; this makes it 330, as fromHsv()
    // needs.
    if (hsv.h < 0.0f)
        hsv.h += 360.0f;
    const QvColor turned = fromHsv(hsv);

    QvComputedColor out;
    const auto* mesh = QvGlobals->try_get<QvMeshChangedComponent>(cluster);
    const auto* rigid = QvGlobals->try_get<QvRigidComponent>(cluster);
    if (mesh != nullptr && mesh->value) {
        out.color = kMagenta;
        out.secondaryColor = kMagenta;
    } else {
        out.color = rigid != nullptr && rigid->kinematic ? kDarkGrey : turned;
        // The cluster's unturned colour, shared by all its pieces.
        out.secondaryColor = own;
    }
    // Comes last so that a selected cluster is brightened whichever colour was picked: dark grey
    // 0.1 becomes 0.14.
    if (Render::drawableSelected(solver) || Render::drawableSelected(cluster)) {
        out.color = multiplyColor(out.color, 1.4f);
        out.secondaryColor = kSelectionGreen;
    }
    out.lit = true;
    return out;
}

QvComputedColor QvRendererFn::computeCollisionGroupColor(QvEntity entity, QvEntity solver) const {
    QvComputedColor out;
    // Stays for bodies without a rigid record and for those whose group is not among the chosen
    // ones.
    out.color = kDarkGrey;
    const auto* rigid = QvGlobals->try_get<QvRigidComponent>(entity);
    if (const auto* selection = QvGlobals->ctx().find<QvApplicationSelection>(); selection != nullptr && rigid)
        for (const QvEntity chosen : selection->entities) {
            // The selection can name entities that no longer exist.
            if (!QvGlobals->valid(chosen))
                continue;
            const auto* group = QvGlobals->try_get<QvCollisionGroupComponent>(chosen);
            const auto* colour = QvGlobals->try_get<QvColorComponent>(chosen);
            // The loop goes on after a match, so when several chosen groups share the body's
            // number the last one gives the colour.
            if (group != nullptr && colour != nullptr && group->value == rigid->collisionGroup)
                out.color = colour->value;
        }
    // Copied before the brightening, so an unselected body has the same colour in both.
    out.secondaryColor = out.color;
    if (Render::drawableSelected(solver) || Render::drawableSelected(entity)) {
        out.color = multiplyColor(out.color, 1.4f);
        out.secondaryColor = kSelectionGreen;
    }
    // This is the one rule here that asks for unlit drawing, so the group colour shows flat.
    out.lit = false;
    return out;
}

} // namespace Quorvel
