/*
 * Finds the field of an option cache that belongs to an option name, through four tables built at
 * compile time, one per value type. Each row pairs a name and its hash with a pointer to member,
 * and the rows are sorted by hash. The public finders hand their table to fieldOf, which asks find
 * for the pointer to member and applies it to the caller's cache. knownNames reads the same tables
 * and sorts the names again for display order. There is no mutable state here, so the lookups
 * depend on nothing but their arguments.
 */
#include "runtime/host/option_cache.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace Quorvel::Options {

namespace {

// One row of a table. It holds a pointer to member rather than an address, so the same constant
// table serves whichever cache object the caller passes. The name views a string literal and stays
// valid for the whole run.
template <class T> struct Known {
    std::uint32_t hash;
    std::string_view name;
    T QvOptionCache::*field;
};

// Takes option name, hash and field from a single token, so the three cannot drift apart. The
// enclosing function must define Value; a field of another type does not compile, because its
// pointer to member does not convert.
#define QV_OPTION(option)                                                                                              \
    Known<Value> {                                                                                                     \
        hash(#option), #option, &QvOptionCache::option                                                                 \
    }

// Sorted by hash, so that a lookup is a binary search over integers; the name is compared only on a hash match.
template <class Value, std::size_t N> constexpr std::array<Known<Value>, N> byHash(std::array<Known<Value>, N> table) {
    // The table comes in by value, so the copy can be sorted during constant evaluation and
    // returned.
    std::sort(table.begin(), table.end(), [](const Known<Value>& a, const Known<Value>& b) { return a.hash < b.hash; });
    return table;
}

// Comparing neighbours is enough because byHash has already put equal hashes side by side: in 3,
// 7, 7 the pair at i = 2 is caught. A table of one row passes without a comparison.
template <class Value, std::size_t N> constexpr bool distinctHashes(const std::array<Known<Value>, N>& table) {
    for (std::size_t i = 1; i < N; ++i)
        if (table[i - 1].hash == table[i].hash)
            return false;
    return true;
}

// Declared without a body, so asking for a table of a fifth value type is a compile error rather
// than an empty table.
template <class Value> constexpr auto makeTable();

// The array's length is deduced from the rows, and their order here is free since byHash sorts
// them. A new boolean option needs its field in QvOptionCache, a row here and a new count in the
// assertion below.
template <> constexpr auto makeTable<bool>() {
    using Value = bool;
    return byHash(std::array{
        QV_OPTION(altFreeNavigation),
        QV_OPTION(autoKey),
        QV_OPTION(backgroundBlurUsesMipmaps),
        QV_OPTION(blendMapCapWithMarkerColor),
        QV_OPTION(denoiseImage),
        QV_OPTION(displayDefaultTrack),
        QV_OPTION(dragHoveredMarker),
        QV_OPTION(drawBackground),
        QV_OPTION(drawConstraints),
        QV_OPTION(drawContacts),
        QV_OPTION(drawFreeze),
        QV_OPTION(drawMarkers),
        QV_OPTION(drawMotionBlur),
        QV_OPTION(drawShapes),
        QV_OPTION(drawTrajectories),
        QV_OPTION(drawVelocities),
        QV_OPTION(gizmoAttachPlaySimulation),
        QV_OPTION(gizmoDrawGrid),
        QV_OPTION(gizmoFlickEnabled),
        QV_OPTION(gizmoForcePlaySimulation),
        QV_OPTION(gizmoFreezeChildhood),
        QV_OPTION(gizmoFreezeParenthood),
        QV_OPTION(gizmoGuardrails),
        QV_OPTION(gizmoIgnoreKinematic),
        QV_OPTION(gizmoMaintainOffset),
        QV_OPTION(gizmoPlasticityEnabled),
        QV_OPTION(gizmoSelectAppend),
        QV_OPTION(gizmoSelectToggle),
        QV_OPTION(gizmoTransferOnRelease),
        QV_OPTION(gizmoUnmaskOnDrag),
        QV_OPTION(historyPinned),
        QV_OPTION(historyRangeView),
        QV_OPTION(historyTrimAhead),
        QV_OPTION(manipulatorDisplayHelp),
        QV_OPTION(manipulatorDisplayOptions),
        QV_OPTION(manipulatorSymmetry),
        QV_OPTION(modePinned),
        QV_OPTION(modePinned2),
        QV_OPTION(renderContinuously),
        QV_OPTION(showBottomDock),
        QV_OPTION(showFooter),
        QV_OPTION(showHotkeyNotificationChannel),
        QV_OPTION(showLeftDock),
        QV_OPTION(showOperatorNotificationChannel),
        QV_OPTION(showOutliner),
        QV_OPTION(showProperties),
        QV_OPTION(showQuickProperties),
        QV_OPTION(showRightDock),
        QV_OPTION(showStatusNotificationChannel),
        QV_OPTION(showWhatsNew),
        QV_OPTION(timelineAmendKey),
        QV_OPTION(timelineCenter),
        QV_OPTION(timelineFollow),
        QV_OPTION(timelineOnion),
        QV_OPTION(timelinePreview),
        QV_OPTION(timelineShowTweens),
        QV_OPTION(timelineSpanSelect),
        QV_OPTION(webTutorialSeen),
    });
}

// Rows are tied to std::int32_t fields: listing a bool or double field here fails to compile
// instead of being converted.
template <> constexpr auto makeTable<std::int32_t>() {
    using Value = std::int32_t;
    return byHash(std::array{
        QV_OPTION(activeSceneSlot),
        QV_OPTION(bottomDockTab),
        QV_OPTION(denoiseIterations),
        QV_OPTION(drawLimits),
        QV_OPTION(evaluationMode),
        QV_OPTION(evaluatorHint),
        QV_OPTION(ghostBlendMode),
        QV_OPTION(gizmoAttachAt),
        QV_OPTION(gizmoAttachDof),
        QV_OPTION(gizmoAttachPivot),
        QV_OPTION(gizmoAttachType),
        QV_OPTION(gizmoAutoFreezeMethod),
        QV_OPTION(gizmoAxis),
        QV_OPTION(gizmoDropPivot),
        QV_OPTION(gizmoFkPivot),
        QV_OPTION(gizmoFreezeDirection),
        QV_OPTION(gizmoFreezeMethod),
        QV_OPTION(gizmoIkPivot),
        QV_OPTION(gizmoMaskPivot),
        QV_OPTION(gizmoOrientPivot),
        QV_OPTION(gizmoPinPivot),
        QV_OPTION(gizmoPinchPivot),
        QV_OPTION(gizmoRestorePivot),
        QV_OPTION(gizmoRestoreTo),
        QV_OPTION(gizmoRotateAxis),
        QV_OPTION(gizmoSmoothPivot),
        QV_OPTION(gizmoTwistAxis),
        QV_OPTION(gizmoTwistPivot),
        QV_OPTION(matcapIndex),
        QV_OPTION(maxFrameRate),
        QV_OPTION(maxFrames),
        QV_OPTION(maxFrames2),
        QV_OPTION(multisampleMode),
        QV_OPTION(outputResolutionHeight),
        QV_OPTION(outputResolutionWidth),
        QV_OPTION(shadowMapResolution),
        QV_OPTION(shadowMode),
        QV_OPTION(showHints),
        QV_OPTION(startMenuHeight),
        QV_OPTION(timelineOnionAfter),
        QV_OPTION(timelineOnionBefore),
        QV_OPTION(timelineOnionStyle),
        QV_OPTION(timelineTweenStyle),
    });
}

// A double field without a row still compiles, but findScalar then returns null for its name.
template <> constexpr auto makeTable<double>() {
    using Value = double;
    return byHash(std::array{
        QV_OPTION(backgroundBlurFactor),
        QV_OPTION(bottomDockRatio),
        QV_OPTION(drawForceScale),
        QV_OPTION(drawLimitScale),
        QV_OPTION(drawVelocityScale),
        QV_OPTION(ghostOpacity),
        QV_OPTION(gizmoAttachPressure),
        QV_OPTION(gizmoDropFlickDamping),
        QV_OPTION(gizmoDropFlickStiffness),
        QV_OPTION(gizmoFlickDamping),
        QV_OPTION(gizmoFlickDensity),
        QV_OPTION(gizmoFlickStiffness),
        QV_OPTION(gizmoForcePressure),
        QV_OPTION(gizmoFreezeStiffness),
        QV_OPTION(gizmoPlasticityDamping),
        QV_OPTION(gizmoPressure),
        QV_OPTION(gizmoRelaxTime),
        QV_OPTION(gizmoSensitivity),
        QV_OPTION(gridColorB),
        QV_OPTION(gridColorG),
        QV_OPTION(gridColorR),
        QV_OPTION(hardEdgeDegrees),
        QV_OPTION(historyScrubZoom),
        QV_OPTION(leftDockRatio),
        QV_OPTION(lightAmbientStrength),
        QV_OPTION(lightColorB),
        QV_OPTION(lightColorG),
        QV_OPTION(lightColorR),
        QV_OPTION(lightDiffuseStrength),
        QV_OPTION(lightSpecularStrength),
        QV_OPTION(motionBlurScale),
        QV_OPTION(rightDockRatio),
        QV_OPTION(scale),
        QV_OPTION(ssaoBias),
        QV_OPTION(ssaoStrength),
        QV_OPTION(timelineFrameWidth),
        QV_OPTION(uiScale),
    });
}

// This table can be constant although its fields are strings, because a row stores just the
// pointer to member and constructs no std::string.
template <> constexpr auto makeTable<std::string>() {
    using Value = std::string;
    return byHash(std::array{
        QV_OPTION(currentWorkspace),
        QV_OPTION(lastSavedFile),
        QV_OPTION(lastVersion),
        QV_OPTION(sceneSlot1),
        QV_OPTION(sceneSlot2),
        QV_OPTION(sceneSlot3),
        QV_OPTION(scenesFolder),
        QV_OPTION(seenHints),
        QV_OPTION(userHotkeys),
    });
}

#undef QV_OPTION

// Constant-initialised, so a lookup made while other static objects are still being constructed
// already finds complete tables.
constexpr auto kBooleans = makeTable<bool>();
constexpr auto kIntegers = makeTable<std::int32_t>();
constexpr auto kScalars = makeTable<double>();
constexpr auto kStrings = makeTable<std::string>();

// Adding or dropping a row has to be confirmed by changing the count here, 147 options in total.
// The check counts rows, not the fields of QvOptionCache.
static_assert(kBooleans.size() == 58 && kIntegers.size() == 43 && kScalars.size() == 37 && kStrings.size() == 9);
// find looks at a single candidate per hash. If two options of one type shared a hash, the second
// would be unreachable, so such a pair has to stop the build.
static_assert(distinctHashes(kBooleans) && distinctHashes(kIntegers) && distinctHashes(kScalars) &&
              distinctHashes(kStrings));

// Yields the pointer to member for a name, or a null one when the table has no such name. The
// binary search relies on the hash order made by byHash.
template <class Value, std::size_t N>
Value QvOptionCache::*find(const std::array<Known<Value>, N>& table, std::string_view name) {
    // Must be the same function that filled the rows; a different hash on either side would make
    // known names miss.
    const std::uint32_t key = hash(name);
    const auto found = std::lower_bound(table.begin(), table.end(), key,
                                        [](const Known<Value>& entry, std::uint32_t k) { return entry.hash < k; });
    // lower_bound gives the first row whose hash is not below the key, which need not be a match:
    // with hashes 10, 20, 30 a key of 25 lands on 30 and is refused. A key above the last hash
    // gives end, so that test has to come before the row is read.
    if (found == table.end() || found->hash != key || found->name != name)
        return nullptr;
    return found->field;
}

// The table is in hash order, so the names are collected and sorted afresh on each call.
// string_view compares bytes, which puts gizmoFkPivot before gizmoFlickDamping, as k precedes l.
template <class Value, std::size_t N> std::vector<std::string_view> namesOf(const std::array<Known<Value>, N>& table) {
    std::vector<std::string_view> names;
    names.reserve(N);
    for (const auto& entry : table)
        names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

// Cache is deduced with its constness, so a const cache yields a pointer to a const field and one
// body serves both sets of finders. The result points into the cache itself: writing through it
// changes the option, and it must not outlive the cache.
template <class Value, std::size_t N, class Cache>
auto* fieldOf(Cache& cache, const std::array<Known<Value>, N>& table, std::string_view name) {
    const auto field = find(table, name);
    return field ? &(cache.*field) : nullptr;
}

} // namespace

// Searches the boolean table alone, so the name of an integer option such as maxFrames gives null
// here.
bool* findBoolean(QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kBooleans, name);
}
std::int32_t* findInteger(QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kIntegers, name);
}
double* findScalar(QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kScalars, name);
}
std::string* findString(QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kStrings, name);
}
// The const overloads let a reader look options up by name without being able to write them.
const bool* findBoolean(const QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kBooleans, name);
}
const std::int32_t* findInteger(const QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kIntegers, name);
}
const double* findScalar(const QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kScalars, name);
}
const std::string* findString(const QvOptionCache& cache, std::string_view name) {
    return fieldOf(cache, kStrings, name);
}

std::vector<std::string_view> knownNames(OptionType type) {
    switch (type) {
    case OptionType::kBoolean:
        return namesOf(kBooleans);
    case OptionType::kInteger:
        return namesOf(kIntegers);
    case OptionType::kScalar:
        return namesOf(kScalars);
    case OptionType::kString:
        return namesOf(kStrings);
    }
    // Reached when the value is none of the four enumerators, for instance 4 cast to OptionType.
    // With no default label, compilers can warn when a new enumerator is left out of the switch.
    return {};
}

} // namespace Quorvel::Options
