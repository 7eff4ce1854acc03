// The flexbox engine's vocabulary: the style enumerations with their fixed numeric values (scripts pass them as
// integers, so the numbers are part of the interface), lengths with a unit, and one node's style record.
//
// A length is a number with a unit; an undefined length carries NaN. Edge-wise values are stored per edge as given
// (left, top, right, bottom, start, end, horizontal, vertical, all) and resolved at layout time, the most specific
// edge first. Plain values, no behaviour.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Flexbox {

enum YGAlign : std::int32_t {
    YGAlignAuto = 0,
    YGAlignFlexStart = 1,
    YGAlignCenter = 2,
    YGAlignFlexEnd = 3,
    YGAlignStretch = 4,
    YGAlignBaseline = 5,
    YGAlignSpaceBetween = 6,
    YGAlignSpaceAround = 7,
    YGAlignSpaceEvenly = 8,
};

enum YGDirection : std::int32_t {
    YGDirectionInherit = 0,
    YGDirectionLTR = 1,
    YGDirectionRTL = 2,
};

enum YGDisplay : std::int32_t {
    YGDisplayFlex = 0,
    YGDisplayNone = 1,
    YGDisplayContents = 2,
};

enum YGEdge : std::int32_t {
    YGEdgeLeft = 0,
    YGEdgeTop = 1,
    YGEdgeRight = 2,
    YGEdgeBottom = 3,
    YGEdgeStart = 4,
    YGEdgeEnd = 5,
    YGEdgeHorizontal = 6,
    YGEdgeVertical = 7,
    YGEdgeAll = 8,
};
inline constexpr int kEdgeCount = 9;

enum YGFlexDirection : std::int32_t {
    YGFlexDirectionColumn = 0,
    YGFlexDirectionColumnReverse = 1,
    YGFlexDirectionRow = 2,
    YGFlexDirectionRowReverse = 3,
};

enum YGGutter : std::int32_t {
    YGGutterColumn = 0,
    YGGutterRow = 1,
    YGGutterAll = 2,
};
inline constexpr int kGutterCount = 3;

enum YGJustify : std::int32_t {
    YGJustifyFlexStart = 0,
    YGJustifyCenter = 1,
    YGJustifyFlexEnd = 2,
    YGJustifySpaceBetween = 3,
    YGJustifySpaceAround = 4,
    YGJustifySpaceEvenly = 5,
};

enum YGMeasureMode : std::int32_t {
    YGMeasureModeUndefined = 0,
    YGMeasureModeExactly = 1,
    YGMeasureModeAtMost = 2,
};

enum YGOverflow : std::int32_t {
    YGOverflowVisible = 0,
    YGOverflowHidden = 1,
    YGOverflowScroll = 2,
};

enum YGPositionType : std::int32_t {
    YGPositionTypeStatic = 0,
    YGPositionTypeRelative = 1,
    YGPositionTypeAbsolute = 2,
};

enum YGUnit : std::int32_t {
    YGUnitUndefined = 0,
    YGUnitPoint = 1,
    YGUnitPercent = 2,
    YGUnitAuto = 3,
};

enum YGWrap : std::int32_t {
    YGWrapNoWrap = 0,
    YGWrapWrap = 1,
    YGWrapWrapReverse = 2,
};

inline constexpr float YGUndefined = std::numeric_limits<float>::quiet_NaN();

struct YGValue {
    float value{YGUndefined};
    YGUnit unit{YGUnitUndefined};

    static YGValue points(float v) { return std::isnan(v) ? YGValue{} : YGValue{v, YGUnitPoint}; }
    static YGValue percent(float v) { return std::isnan(v) ? YGValue{} : YGValue{v, YGUnitPercent}; }
    static YGValue automatic() { return {YGUndefined, YGUnitAuto}; }
    bool isDefined() const { return unit == YGUnitPoint || unit == YGUnitPercent; }
    bool operator==(const YGValue& o) const {
        return unit == o.unit && (unit == YGUnitUndefined || unit == YGUnitAuto || value == o.value);
    }
};

using EdgeValues = std::array<YGValue, kEdgeCount>;

struct Style {
    YGDirection direction{YGDirectionInherit};
    YGFlexDirection flexDirection{YGFlexDirectionColumn};
    YGJustify justifyContent{YGJustifyFlexStart};
    YGAlign alignContent{YGAlignFlexStart};
    YGAlign alignItems{YGAlignStretch};
    YGAlign alignSelf{YGAlignAuto};
    YGPositionType positionType{YGPositionTypeRelative};
    YGWrap flexWrap{YGWrapNoWrap};
    YGOverflow overflow{YGOverflowVisible};
    YGDisplay display{YGDisplayFlex};
    // flex is the shorthand: a positive flex grows by it, a negative one shrinks by its magnitude.
    float flex{YGUndefined};
    float flexGrow{YGUndefined};
    float flexShrink{YGUndefined};
    YGValue flexBasis{YGValue::automatic()};
    EdgeValues margin{};
    EdgeValues position{};
    EdgeValues padding{};
    EdgeValues border{};
    std::array<YGValue, kGutterCount> gap{};
    YGValue width{YGValue::automatic()};
    YGValue height{YGValue::automatic()};
    YGValue minWidth{};
    YGValue minHeight{};
    YGValue maxWidth{};
    YGValue maxHeight{};
    float aspectRatio{YGUndefined};
    bool isReferenceBaseline{false};
    bool alwaysFormsContainingBlock{false};
};

} // namespace Flexbox
