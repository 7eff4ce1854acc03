// The fields of an entity's display type and of a marker's level of detail, as the scene document writes them.
#pragma once

#include "records/drawable.h"
#include "records/field_table.h"
#include "records/selectable.h"

namespace Quorvel::Fields {

// 0xffff is "Off".
inline constexpr Texts kDisplayTypeTexts{{{{0, "Default"},
                                           {1, "Wire"},
                                           {2, "Constant"},
                                           {3, "Shaded"},
                                           {4, "Mass"},
                                           {5, "Friction"},
                                           {6, "Restitution"},
                                           {7, "Velocity"},
                                           {8, "Contacts"},
                                           {9, "Outline"},
                                           {10, "Shadow Matte"},
                                           {-1, "Off"}}},
                                         "Unknown"};
// Three of the twelve slots are filled; the rest have a null text, which the lookup skips, so
// their zero values never match. A preset of 3 therefore gives "Custom".
inline constexpr Texts kLodPresetTexts{{{{0, "Level0"}, {1, "Level1"}, {2, "Level2"}}}, "Custom"};
// Every value but 0, 1 and 2 is spelled "NotEqual", so the text alone does not tell 3 from 7.
inline constexpr Texts kLodOpTexts{{{{0, "LessThan"}, {1, "GreaterThan"}, {2, "Equal"}}}, "NotEqual"};

namespace DisplayRows {

// The row keeps a pointer to its texts, which must therefore have static storage.
inline constexpr std::tuple kDrawable{
    field("displayType", &QvDrawableComponent::displayType).spelled(kDisplayTypeTexts),
};

// Rows reach the document in this order. Spelling a field also marks it written; level has no
// texts and needs the explicit mark.
inline constexpr std::tuple kLod{
    field("preset", &QvLodComponent::preset).spelled(kLodPresetTexts),
    field("op", &QvLodComponent::op).spelled(kLodOpTexts),
    field("level", &QvLodComponent::level).document(),
};

} // namespace DisplayRows

} // namespace Quorvel::Fields
