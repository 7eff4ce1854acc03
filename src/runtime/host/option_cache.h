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
#include <vector>

// Delivered once per option write, also when the value did not change.
struct QvOptionSetEvent {
    std::string name;
};

struct QvOptionCache {
    std::int32_t activeSceneSlot{0};
    bool altFreeNavigation{true};
    bool autoKey{false};
    double backgroundBlurFactor{0.5};
    bool backgroundBlurUsesMipmaps{true};
    bool blendMapCapWithMarkerColor{true};
    double bottomDockRatio{0.25};
    std::int32_t bottomDockTab{1};
    std::string currentWorkspace{"Keyframing"};
    bool denoiseImage{false};
    std::int32_t denoiseIterations{4};
    bool displayDefaultTrack{false};
    bool dragHoveredMarker{true};
    bool drawBackground{false};
    bool drawConstraints{true};
    bool drawContacts{true};
    double drawForceScale{0.2};
    bool drawFreeze{false};
    double drawLimitScale{1.0};
    std::int32_t drawLimits{1};
    bool drawMarkers{true};
    bool drawMotionBlur{false};
    bool drawShapes{true};
    bool drawTrajectories{false};
    bool drawVelocities{false};
    double drawVelocityScale{1.0};
    std::int32_t evaluationMode{1};
    std::int32_t evaluatorHint{1};
    std::int32_t ghostBlendMode{0};
    double ghostOpacity{0.25};
    std::int32_t gizmoAttachAt{0};
    std::int32_t gizmoAttachDof{2};
    std::int32_t gizmoAttachPivot{0};
    bool gizmoAttachPlaySimulation{true};
    double gizmoAttachPressure{0.1};
    std::int32_t gizmoAttachType{0};
    std::int32_t gizmoAutoFreezeMethod{2};
    std::int32_t gizmoAxis{7};
    bool gizmoDrawGrid{false};
    double gizmoDropFlickDamping{0.3};
    double gizmoDropFlickStiffness{0.0};
    std::int32_t gizmoDropPivot{0};
    std::int32_t gizmoFkPivot{0};
    double gizmoFlickDamping{0.3};
    double gizmoFlickDensity{0.5};
    bool gizmoFlickEnabled{false};
    double gizmoFlickStiffness{0.0};
    bool gizmoForcePlaySimulation{false};
    double gizmoForcePressure{0.1};
    bool gizmoFreezeChildhood{false};
    std::int32_t gizmoFreezeDirection{0};
    std::int32_t gizmoFreezeMethod{0};
    bool gizmoFreezeParenthood{false};
    double gizmoFreezeStiffness{1.0};
    bool gizmoGuardrails{false};
    bool gizmoIgnoreKinematic{true};
    std::int32_t gizmoIkPivot{0};
    bool gizmoMaintainOffset{true};
    std::int32_t gizmoMaskPivot{0};
    std::int32_t gizmoOrientPivot{0};
    std::int32_t gizmoPinPivot{0};
    std::int32_t gizmoPinchPivot{0};
    double gizmoPlasticityDamping{2.0};
    bool gizmoPlasticityEnabled{false};
    double gizmoPressure{1.0};
    double gizmoRelaxTime{0.1};
    std::int32_t gizmoRestorePivot{0};
    std::int32_t gizmoRestoreTo{0};
    std::int32_t gizmoRotateAxis{7};
    bool gizmoSelectAppend{false};
    bool gizmoSelectToggle{false};
    double gizmoSensitivity{1.0};
    std::int32_t gizmoSmoothPivot{0};
    bool gizmoTransferOnRelease{false};
    std::int32_t gizmoTwistAxis{1};
    std::int32_t gizmoTwistPivot{0};
    bool gizmoUnmaskOnDrag{true};
    double gridColorB{1.0};
    double gridColorG{1.0};
    double gridColorR{1.0};
    double hardEdgeDegrees{50.0};
    bool historyPinned{false};
    bool historyRangeView{false};
    double historyScrubZoom{0.25};
    bool historyTrimAhead{true};
    std::string lastSavedFile;
    std::string lastVersion;
    double leftDockRatio{0.2};
    double lightAmbientStrength{0.6};
    double lightColorB{1.0};
    double lightColorG{1.0};
    double lightColorR{1.0};
    double lightDiffuseStrength{0.5};
    double lightSpecularStrength{0.05};
    bool manipulatorDisplayHelp{true};
    bool manipulatorDisplayOptions{true};
    bool manipulatorSymmetry{true};
    std::int32_t matcapIndex{1};
    std::int32_t maxFrameRate{0};
    std::int32_t maxFrames{9999};
    std::int32_t maxFrames2{999999};
    bool modePinned{true};
    bool modePinned2{false};
    double motionBlurScale{0.5};
    std::int32_t multisampleMode{2};
    std::int32_t outputResolutionHeight{720};
    std::int32_t outputResolutionWidth{1280};
    bool renderContinuously{false};
    double rightDockRatio{0.2};
    double scale{1.0};
    std::string sceneSlot1{"manikin.qvl"};
    std::string sceneSlot2;
    std::string sceneSlot3;
    std::string scenesFolder;
    std::string seenHints;
    std::int32_t shadowMapResolution{2};
    std::int32_t shadowMode{1};
    bool showBottomDock{false};
    bool showFooter{true};
    std::int32_t showHints{-1};
    bool showHotkeyNotificationChannel{false};
    bool showLeftDock{false};
    bool showOperatorNotificationChannel{false};
    bool showOutliner{false};
    bool showProperties{true};
    bool showQuickProperties{true};
    bool showRightDock{false};
    bool showStatusNotificationChannel{true};
    bool showWhatsNew{false};
    double ssaoBias{0.02};
    double ssaoStrength{1.0};
    std::int32_t startMenuHeight{541};
    bool timelineAmendKey{false};
    bool timelineCenter{false};
    bool timelineFollow{true};
    double timelineFrameWidth{16.0};
    bool timelineOnion{false};
    std::int32_t timelineOnionAfter{2};
    std::int32_t timelineOnionBefore{2};
    std::int32_t timelineOnionStyle{0};
    bool timelinePreview{false};
    bool timelineShowTweens{true};
    bool timelineSpanSelect{false};
    std::int32_t timelineTweenStyle{0};
    double uiScale{1.0};
    std::string userHotkeys;
    bool webTutorialSeen{false};

    std::unordered_map<std::string, bool> booleanOptions;
    std::unordered_map<std::string, double> scalarOptions;
    std::unordered_map<std::string, std::int32_t> integerOptions;
    std::unordered_map<std::string, std::string> stringOptions;
};

namespace Quorvel::Options {

enum class OptionType : std::uint16_t {
    kBoolean = 0,
    kInteger = 1,
    kScalar = 2,
    kString = 3,
};

// 32-bit FNV-1a over the name's bytes; the empty name keeps the offset basis.
constexpr std::uint32_t hash(std::string_view name) {
    std::uint32_t value = 0x811c9dc5u;
    for (const char c : name) {
        value ^= static_cast<unsigned char>(c);
        value *= 16777619u;
    }
    return value;
}

// The known option's field of that type, or null when the name is no known option of that type.
bool* findBoolean(QvOptionCache& cache, std::string_view name);
std::int32_t* findInteger(QvOptionCache& cache, std::string_view name);
double* findScalar(QvOptionCache& cache, std::string_view name);
std::string* findString(QvOptionCache& cache, std::string_view name);
const bool* findBoolean(const QvOptionCache& cache, std::string_view name);
const std::int32_t* findInteger(const QvOptionCache& cache, std::string_view name);
const double* findScalar(const QvOptionCache& cache, std::string_view name);
const std::string* findString(const QvOptionCache& cache, std::string_view name);

// The known options of one type, in byte-wise order of their names.
std::vector<std::string_view> knownNames(OptionType type);

} // namespace Quorvel::Options
