/*
 * Builds one outliner row from nested layout nodes, then paints it and reports the mouse from the
 * rectangles those nodes were given. The layout pass has to run between the constructor and draw,
 * because draw reads positions and never sets them. Each draw gathers the mouse flags first and
 * then paints from back to front, background, arrow, icon and name, so a later fill cannot cover
 * the text. The registry of kinds and the icon sheets are looked up in the global context at every
 * use, and a missing one costs only the icon.
 */
#include "ui/widgets/outliner_item.h"

#include "foundation/registry/globals.h"
#include "scene/archetype_kinds.h"
#include "scene/archetype_registry.h"
#include "scene/hierarchy.h"
#include "scene/names.h"
#include "scene/selection.h"
#include "ui/util2d.h"
#include "ui/widgets/mouse_area.h"

#include <quorvel/values.h>

namespace UI {

namespace {

constexpr float kRowHeight = 25.0f;
// Every background is this hue and saturation at some value, except the one of a held selected row.
constexpr float kHue = 203.7037f / 360.0f;
constexpr float kSaturation = 0.54f;
// Packed with red in the lowest byte: red 0x45, green 0x76, blue 0x96, opaque.
constexpr ImU32 kHeldSelected = 0xff967645;

// At this hue blue is the largest channel and equals value, while red is the smallest at value *
// 0.46: 0.4705882 gives blue 0.47 and red about 0.22.
ImU32 rowColor(float value) {
    QvColor c{0.0f, 0.0f, 0.0f, 1.0f};
    ImGui::ColorConvertHSVtoRGB(kHue, kSaturation, value, c.r, c.g, c.b);
    return QvColor::toHex(c);
}

// The icon cell of the entity's kind: column in the high 16 bits of the kind's icon, row in the low ones.
Icon::Coord iconOf(QvEntity entity) {
    const auto* archetypes = QvGlobals->ctx().find<Quorvel::QvArchetypeRegistry>();
    const Quorvel::QvArchetypeBase* object =
        archetypes != nullptr ? archetypes->get(Quorvel::Archetypes::archetype(entity)) : nullptr;
    // Reached both without a registry and when the registry has nothing for the entity's
    // archetype.
    if (object == nullptr)
        return Icon::Default;
    const auto cell = static_cast<std::uint32_t>(object->getIcon());
    // For example 0x0004001d gives column 4, row 29, the cell of ArrowRight.
    return {cell >> 16, cell & 0xffffu};
}

} // namespace

void AddImage(ImDrawList* list, Icon::Coord icon, ImVec2 topLeft, ImVec2 bottomRight) {
    const auto* textures = QvGlobals->ctx().find<Quorvel::Util2D::Textures>();
    if (list == nullptr || textures == nullptr)
        return;
    const Quorvel::Util2D::TextureAtlas& atlas = textures->atlases[0];
    // The negated comparisons turn away NaN as well as zero and negative sizes.
    if (atlas.texture == nullptr || !(atlas.width > 0.0f) || !(atlas.height > 0.0f))
        return;
    const auto [uv0, uv1] = atlas.uv(icon.column, icon.row);
    list->AddImage(atlas.texture, topLeft, bottomRight, uv0, uv1, 0xffffffff);
}

OutlinerItem::OutlinerItem(Yoga::Node* parent, int level)
    : QvWidget(parent), indent(std::make_unique<Yoga::Node>(this)), arrow(std::make_unique<Yoga::Node>(this)),
      iconArea(std::make_unique<Yoga::Node>(this)), labelArea(std::make_unique<Yoga::Node>(this)),
      text(std::make_unique<Yoga::Node>(labelArea.get())), visibility(std::make_unique<Yoga::Node>(this)) {
    setJustifyContent(Yoga::YGJustifyFlexEnd);
    setFlexDirection(Yoga::YGFlexDirectionRow);
    setAlignItems(Yoga::YGAlignCenter);
    setHeight(kRowHeight);
    setGap(3.0f, Yoga::YGGutterAll);
    // Level 0 gives no width and level 3 gives 45.
    indent->setWidth(static_cast<float>(level) * 15.0f);
    arrow->setWidth(15.0f);
    arrow->setHeight(20.0f);
    iconArea->setWidth(20.0f);
    iconArea->setHeight(20.0f);
    labelArea->setFlexGrow(1.0f);
    // The label takes the room the other parts leave, never the room its growing text would like.
    labelArea->setFlexBasis(0.0f);
    labelArea->setHeight(kRowHeight);
    labelArea->setFlexDirection(Yoga::YGFlexDirectionRow);
    labelArea->setAlignItems(Yoga::YGAlignCenter);
    // Taken once, at construction. Without a GUI context there is no font to ask, so the height is
    // 0.
    text->setHeight(ImGui::GetCurrentContext() != nullptr ? ImGui::GetFontSize() : 0.0f);
    text->setFlexGrow(1.0f);
    visibility->setWidth(20.0f);
    visibility->setHeight(20.0f);
}

// The child nodes go before the row's own node, the label's text before the label.
OutlinerItem::~OutlinerItem() {
    visibility.reset();
    text.reset();
    labelArea.reset();
    iconArea.reset();
    arrow.reset();
    indent.reset();
}

OutlinerItem::ReturnValue OutlinerItem::draw(QvEntity entity, bool isOpen) {
    ReturnValue result;
    const ImVec2 tl = getTopLeft(), br = getBottomRight();
    // Negated so that a NaN size also leaves here, with every flag still false.
    if (!(br.x - tl.x > 0.0f) || !(br.y - tl.y > 0.0f))
        return result;
    const std::size_t children = entity == kSolver ? 0 : Quorvel::Scene::getChildCount(entity);
    const QvSelectionState state = Quorvel::Scene::getSelectionState(entity);
    const bool selected = state == QvSelectionState::kLead || state == QvSelectionState::kActive;
    ImDrawList* list = getDrawList();

    // The last argument limits the test to the current clip rectangle, so a part of the row
    // scrolled out of view does not count.
    const bool hovering = ImGui::IsMouseHoveringRect(tl, br, true);
    const bool down = hovering && ImGui::IsMouseDown(ImGuiMouseButton_Left);
    // Without repeat, one press gives one true frame however long the button is held.
    const bool middle = hovering && ImGui::IsMouseClicked(ImGuiMouseButton_Middle, false);

    const MouseArea arrowArea(arrow.get());
    const MouseArea label(labelArea.get());
    const MouseArea toggle(visibility.get());
    result.toggleLevel = arrowArea.isClicked(0);
    result.select = label.isClicked(0);
    result.toggleVisibility = toggle.isClicked(0);
    result.hovered = hovering;
    result.dragged = middle;

    ImU32 background = 0;
    // The first match wins, so a hovered active child gets the hover colour and not its own. A
    // press on the label shows the held colour even before the entity is selected. A background of
    // 0 means that nothing is filled.
    if ((selected && label.isActive()) || (label.isHovered() && down))
        background = kHeldSelected;
    else if (selected)
        background = rowColor(0.4705882f);
    else if (hovering)
        background = rowColor(0.7058824f);
    else if (state == QvSelectionState::kActiveChild)
        background = rowColor(0.1764706f);
    if (list != nullptr && background != 0)
        list->AddRectFilled(tl, br, background, 0.0f);

    // Without children only the picture is left out: the arrow node keeps its width, so icons of
    // one level stay aligned.
    if (children > 0)
        AddImage(list, isOpen ? Icon::ArrowDown : Icon::ArrowRight, arrow->getTopLeft(), arrow->getBottomRight());
    AddImage(list, iconOf(entity), iconArea->getTopLeft(), iconArea->getBottomRight());

    if (list != nullptr) {
        const ImVec2 at = text->getTopLeft();
        // Intersected with the clip already in force, so a long name is cut at the label's edge
        // and does not run into the visibility area. The pop below must match it.
        list->PushClipRect(at, text->getBottomRight(), true);
        const std::string name = Quorvel::Scene::getName(entity);
        list->AddText(at, 0xffffffff, name.c_str(), name.c_str() + name.size());
        list->PopClipRect();
    }
    return result;
}

} // namespace UI
