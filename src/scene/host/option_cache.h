// The option cache: the user's and the host's settings that outlive a scene, one field per known option (named
// exactly like the option, declared in byte-wise order of the names) and one map per value type for the options
// that scripts and hosts add. It is a registry-context record; hot readers (the renderer, the buffer size) read the
// fields directly, everything else goes through the host interface's option operations by name.
//
// The four value types are separate name spaces: a known option is reached only through its own type, so
// "evaluatorHint" written as a boolean lands in booleanOptions and leaves the integer field alone. Known options
// are found by the 32-bit FNV-1a hash of the name and then confirmed by the name itself, so a script option whose
// hash happens to equal a known option's never aliases that field. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

// Delivered once per option write, also when the value did not change.
struct QvOptionSetEvent {
    // Only the name travels, neither the value nor its type, so a listener reads the value back
    // through the getter of the type it expects. The default setters store first and notify
    // afterwards: setBooleanOption("autoKey", true) fills the field, then delivers "autoKey", and
    // a listener that calls the default getBooleanOption already sees true. A write that could not
    // be stored delivers no event. The same name written under two types gives two events that
    // look alike.
    std::string name;
};

// Every known option once: value type, name, start-up value, in byte-wise order of the names. The cache's fields
// and the name lookup tables are both generated from this list, so they cannot drift apart.
#define QV_KNOWN_OPTIONS(X)                                                                                            \
    X(std::int32_t, activeSceneSlot, 0)                                                                                \
    X(bool, altFreeNavigation, true)                                                                                   \
    X(bool, autoKey, false)                                                                                            \
    X(double, backgroundBlurFactor, 0.5)                                                                               \
    X(bool, backgroundBlurUsesMipmaps, true)                                                                           \
    X(bool, blendMapCapWithMarkerColor, true)                                                                          \
    X(double, bottomDockRatio, 0.25)                                                                                   \
    X(std::int32_t, bottomDockTab, 1)                                                                                  \
    X(std::string, currentWorkspace, "Keyframing")                                                                     \
    X(bool, denoiseImage, false)                                                                                       \
    X(std::int32_t, denoiseIterations, 4)                                                                              \
    X(bool, displayDefaultTrack, false)                                                                                \
    X(bool, dragHoveredMarker, true)                                                                                   \
    X(bool, drawBackground, false)                                                                                     \
    X(bool, drawConstraints, true)                                                                                     \
    X(bool, drawContacts, true)                                                                                        \
    X(double, drawForceScale, 0.2)                                                                                     \
    X(bool, drawFreeze, false)                                                                                         \
    X(double, drawLimitScale, 1.0)                                                                                     \
    X(std::int32_t, drawLimits, 1)                                                                                     \
    X(bool, drawMarkers, true)                                                                                         \
    X(bool, drawMotionBlur, false)                                                                                     \
    X(bool, drawShapes, true)                                                                                          \
    X(bool, drawTrajectories, false)                                                                                   \
    X(bool, drawVelocities, false)                                                                                     \
    X(double, drawVelocityScale, 1.0)                                                                                  \
    X(std::int32_t, evaluationMode, 1)                                                                                 \
    X(std::int32_t, evaluatorHint, 1)                                                                                  \
    X(std::int32_t, ghostBlendMode, 0)                                                                                 \
    X(double, ghostOpacity, 0.25)                                                                                      \
    X(std::int32_t, gizmoAttachAt, 0)                                                                                  \
    X(std::int32_t, gizmoAttachDof, 2)                                                                                 \
    X(std::int32_t, gizmoAttachPivot, 0)                                                                               \
    X(bool, gizmoAttachPlaySimulation, true)                                                                           \
    X(double, gizmoAttachPressure, 0.1)                                                                                \
    X(std::int32_t, gizmoAttachType, 0)                                                                                \
    X(std::int32_t, gizmoAutoFreezeMethod, 2)                                                                          \
    X(std::int32_t, gizmoAxis, 7)                                                                                      \
    X(bool, gizmoDrawGrid, false)                                                                                      \
    X(double, gizmoDropFlickDamping, 0.3)                                                                              \
    X(double, gizmoDropFlickStiffness, 0.0)                                                                            \
    X(std::int32_t, gizmoDropPivot, 0)                                                                                 \
    X(std::int32_t, gizmoFkPivot, 0)                                                                                   \
    X(double, gizmoFlickDamping, 0.3)                                                                                  \
    X(double, gizmoFlickDensity, 0.5)                                                                                  \
    X(bool, gizmoFlickEnabled, false)                                                                                  \
    X(double, gizmoFlickStiffness, 0.0)                                                                                \
    X(bool, gizmoForcePlaySimulation, false)                                                                           \
    X(double, gizmoForcePressure, 0.1)                                                                                 \
    X(bool, gizmoFreezeChildhood, false)                                                                               \
    X(std::int32_t, gizmoFreezeDirection, 0)                                                                           \
    X(std::int32_t, gizmoFreezeMethod, 0)                                                                              \
    X(bool, gizmoFreezeParenthood, false)                                                                              \
    X(double, gizmoFreezeStiffness, 1.0)                                                                               \
    X(bool, gizmoGuardrails, false)                                                                                    \
    X(bool, gizmoIgnoreKinematic, true)                                                                                \
    X(std::int32_t, gizmoIkPivot, 0)                                                                                   \
    X(bool, gizmoMaintainOffset, true)                                                                                 \
    X(std::int32_t, gizmoMaskPivot, 0)                                                                                 \
    X(std::int32_t, gizmoOrientPivot, 0)                                                                               \
    X(std::int32_t, gizmoPinPivot, 0)                                                                                  \
    X(std::int32_t, gizmoPinchPivot, 0)                                                                                \
    X(double, gizmoPlasticityDamping, 2.0)                                                                             \
    X(bool, gizmoPlasticityEnabled, false)                                                                             \
    X(double, gizmoPressure, 1.0)                                                                                      \
    X(double, gizmoRelaxTime, 0.1)                                                                                     \
    X(std::int32_t, gizmoRestorePivot, 0)                                                                              \
    X(std::int32_t, gizmoRestoreTo, 0)                                                                                 \
    X(std::int32_t, gizmoRotateAxis, 7)                                                                                \
    X(bool, gizmoSelectAppend, false)                                                                                  \
    X(bool, gizmoSelectToggle, false)                                                                                  \
    X(double, gizmoSensitivity, 1.0)                                                                                   \
    X(std::int32_t, gizmoSmoothPivot, 0)                                                                               \
    X(bool, gizmoTransferOnRelease, false)                                                                             \
    X(std::int32_t, gizmoTwistAxis, 1)                                                                                 \
    X(std::int32_t, gizmoTwistPivot, 0)                                                                                \
    X(bool, gizmoUnmaskOnDrag, true)                                                                                   \
    X(double, gridColorB, 1.0)                                                                                         \
    X(double, gridColorG, 1.0)                                                                                         \
    X(double, gridColorR, 1.0)                                                                                         \
    X(double, hardEdgeDegrees, 50.0)                                                                                   \
    X(bool, historyPinned, false)                                                                                      \
    X(bool, historyRangeView, false)                                                                                   \
    X(double, historyScrubZoom, 0.25)                                                                                  \
    X(bool, historyTrimAhead, true)                                                                                    \
    X(std::string, lastSavedFile, )                                                                                    \
    X(std::string, lastVersion, )                                                                                      \
    X(double, leftDockRatio, 0.2)                                                                                      \
    X(double, lightAmbientStrength, 0.6)                                                                               \
    X(double, lightColorB, 1.0)                                                                                        \
    X(double, lightColorG, 1.0)                                                                                        \
    X(double, lightColorR, 1.0)                                                                                        \
    X(double, lightDiffuseStrength, 0.5)                                                                               \
    X(double, lightSpecularStrength, 0.05)                                                                             \
    X(bool, manipulatorDisplayHelp, true)                                                                              \
    X(bool, manipulatorDisplayOptions, true)                                                                           \
    X(bool, manipulatorSymmetry, true)                                                                                 \
    X(std::int32_t, matcapIndex, 1)                                                                                    \
    X(std::int32_t, maxFrameRate, 0)                                                                                   \
    X(std::int32_t, maxFrames, 9999)                                                                                   \
    X(std::int32_t, maxFrames2, 999999)                                                                                \
    X(bool, modePinned, true)                                                                                          \
    X(bool, modePinned2, false)                                                                                        \
    X(double, motionBlurScale, 0.5)                                                                                    \
    X(std::int32_t, multisampleMode, 2)                                                                                \
    X(std::int32_t, outputResolutionHeight, 720)                                                                       \
    X(std::int32_t, outputResolutionWidth, 1280)                                                                       \
    X(bool, renderContinuously, false)                                                                                 \
    X(double, rightDockRatio, 0.2)                                                                                     \
    X(double, scale, 1.0)                                                                                              \
    X(std::string, sceneSlot1, "manikin.qvl")                                                                          \
    X(std::string, sceneSlot2, )                                                                                       \
    X(std::string, sceneSlot3, )                                                                                       \
    X(std::string, scenesFolder, )                                                                                     \
    X(std::string, seenHints, )                                                                                        \
    X(std::int32_t, shadowMapResolution, 2)                                                                            \
    X(std::int32_t, shadowMode, 1)                                                                                     \
    X(bool, showBottomDock, false)                                                                                     \
    X(bool, showFooter, true)                                                                                          \
    X(std::int32_t, showHints, -1)                                                                                     \
    X(bool, showHotkeyNotificationChannel, false)                                                                      \
    X(bool, showLeftDock, false)                                                                                       \
    X(bool, showOperatorNotificationChannel, false)                                                                    \
    X(bool, showOutliner, false)                                                                                       \
    X(bool, showProperties, true)                                                                                      \
    X(bool, showQuickProperties, true)                                                                                 \
    X(bool, showRightDock, false)                                                                                      \
    X(bool, showStatusNotificationChannel, true)                                                                       \
    X(bool, showWhatsNew, false)                                                                                       \
    X(double, ssaoBias, 0.02)                                                                                          \
    X(double, ssaoStrength, 1.0)                                                                                       \
    X(std::int32_t, startMenuHeight, 541)                                                                              \
    X(bool, timelineAmendKey, false)                                                                                   \
    X(bool, timelineCenter, false)                                                                                     \
    X(bool, timelineFollow, true)                                                                                      \
    X(double, timelineFrameWidth, 16.0)                                                                                \
    X(bool, timelineOnion, false)                                                                                      \
    X(std::int32_t, timelineOnionAfter, 2)                                                                             \
    X(std::int32_t, timelineOnionBefore, 2)                                                                            \
    X(std::int32_t, timelineOnionStyle, 0)                                                                             \
    X(bool, timelinePreview, false)                                                                                    \
    X(bool, timelineShowTweens, true)                                                                                  \
    X(bool, timelineSpanSelect, false)                                                                                 \
    X(std::int32_t, timelineTweenStyle, 0)                                                                             \
    X(double, uiScale, 1.0)                                                                                            \
    X(std::string, userHotkeys, )                                                                                      \
    X(bool, webTutorialSeen, false)

// The default option operations look this record up in the registry context on each call. While it
// is absent, reads return the caller's default and writes are refused with a warning. A new object
// holds the start-up values and four empty maps. To add a known option, add one line to the list
// in name order: that creates the field here and the lookup entry in option_cache.cpp, where the
// expected table size must be raised too. If scripts already used that name with that type, reads
// and writes now go to the field, and a value left in the map is no longer reached.
struct QvOptionCache {
// Everything after the name becomes the braced initialiser, so X(double, uiScale, 1.0) turns into
// double uiScale{1.0}; and an entry with nothing after its last comma gets {} and is
// value-initialised. The braces also guard the list: a start-up value of 0.5 for an std::int32_t
// option would be a narrowing conversion and does not compile. Because the name is pasted in as a
// member, it must be a valid identifier, unique across all four types and different from the names
// of the maps below.
#define QV_OPTION_FIELD(Type, option, ...) Type option{__VA_ARGS__};
    // Declares the fields in list order, beginning with std::int32_t activeSceneSlot{0}; and bool
    // altFreeNavigation{true};. Lookup does not depend on that order, since the tables hold member
    // pointers and are sorted by hash. QV_OPTION_FIELD is dropped right after use, but
    // QV_KNOWN_OPTIONS has to stay defined, because option_cache.cpp expands it again to count the
    // options and to fill its tables.
    QV_KNOWN_OPTIONS(QV_OPTION_FIELD)
#undef QV_OPTION_FIELD

    std::unordered_map<std::string, bool> booleanOptions;
    // Receives a scalar write whenever no double field has that name, even if the name is known
    // under another type. For example, setScalarOption("maxFrames", 24.0) finds no double field,
    // so it stores 24.0 here; getIntegerOption("maxFrames", 0) still reads the integer field and
    // returns 9999 if nothing else has changed it. Nothing converts between the two, so a caller
    // who picks the wrong type sees no error, only a value that the readers of the field never
    // notice.
    std::unordered_map<std::string, double> scalarOptions;
    // A read uses find, so asking for an unknown name adds no entry, and a write uses
    // insert_or_assign, so a second write replaces the first. With no entry,
    // getIntegerOption("myCount", 5) returns 5 and leaves the map as it was; after
    // setIntegerOption("myCount", 3) the same call returns 3. The default passed by the caller is
    // never stored, which means two callers with different defaults get different answers until
    // somebody writes the option.
    std::unordered_map<std::string, std::int32_t> integerOptions;
    // Presence decides, not content: if a script stores an empty text under its own name, a later
    // read returns that empty text and not the caller's default. Storing copies both name and
    // value and may therefore run out of memory; write() in options.cpp catches the exception,
    // logs it and sends no event. The getter returns a copy, so the caller's string stays valid
    // when the entry is later overwritten or the map rehashes.
    std::unordered_map<std::string, std::string> stringOptions;
};

namespace Quorvel::Options {

// 32-bit FNV-1a over the name's bytes; the empty name keeps the offset basis.
constexpr std::uint32_t hash(std::string_view name) {
    // The standard FNV offset basis, 2166136261 in decimal. The type must be unsigned and exactly
    // 32 bits wide, because the multiplication below relies on wrapping modulo 2^32; signed
    // overflow would be undefined and would be rejected while the tables are computed at compile
    // time. The tables and findKnown both start from this value through this one function, so
    // their hashes agree by construction.
    std::uint32_t value = 0x811c9dc5u;
    // Walks the view by its length, not up to a terminator, so a name need not be null-terminated
    // and an embedded zero byte is hashed like any other. Bytes are taken as they are, with no
    // case folding or Unicode normalisation: "autokey" is not the known option "autoKey" and ends
    // up among the script options. The cost grows with the length of the name and is paid on every
    // lookup by name.
    for (const char c : name) {
        // The cast matters for bytes of 0x80 and above, as found in UTF-8 names. Where char is
        // signed, the byte 0xC3 would otherwise widen to 0xFFFFFFC3 and flip the upper 24 bits as
        // well, giving a different hash than on platforms where char is unsigned. With the cast
        // only the low eight bits change: for the name "a", byte 0x61, the value goes from
        // 0x811c9dc5 to 0x811c9da4.
        value ^= static_cast<unsigned char>(c);
        // Multiplies by the 32-bit FNV prime, 2^24 + 403, and keeps the low 32 bits, which spreads
        // the byte just mixed in over the higher bits. Doing this after the exclusive-or is what
        // makes the hash FNV-1a; the reverse order is FNV-1 and gives other values. Continuing the
        // example, 0x811c9da4 times the prime wraps to 0xe40c292c, the final hash of "a".
        value *= 16777619u;
    }
    // The full 32 bits are returned, not reduced to a table index, because the tables are searched
    // in hash order. Equal names give equal hashes, but equal hashes do not prove equal names, so
    // a caller must still compare the names as findKnown does. The build checks for duplicates
    // only among known options of the same type; names that scripts bring at run time can still
    // collide.
    return value;
}

// The known option's field of type Value (bool, std::int32_t, double or std::string), or null when the name is no
// known option of that type. No allocation: one hash of the name, a binary search over integers, and a comparison
// of the name only when a hash matches.
template <class Value> Value* findKnown(QvOptionCache& cache, std::string_view name);
// Chosen when the cache is const, as in read() of options.cpp, and returns a pointer through which
// the field cannot be changed. The result points into the cache itself, so it must not outlive the
// record, and a later write to the option shows through it. Only the four value types can be used:
// the function called below is defined and instantiated for them in option_cache.cpp, so another
// type, such as float, compiles here but fails to link.
template <class Value> const Value* findKnown(const QvOptionCache& cache, std::string_view name) {
    // Removing const selects the other overload, which holds the actual search; passing the const
    // reference on would select this same function and recurse without end. The cast does not lead
    // to a write, because the search only forms the address of a field and the result becomes a
    // pointer to const again on return. If the other overload ever starts to modify the cache,
    // this forwarding must be changed as well.
    return findKnown<Value>(const_cast<QvOptionCache&>(cache), name);
}

} // namespace Quorvel::Options
