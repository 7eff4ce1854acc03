// The enumerations of quorvelc and quorvelc.types. They are made in steps between the classes of the types layer:
// where two exported enumerations put one name into a module, the later one wins (quorvelc.kNone is Archetype's,
// not MembersDirty's), so the steps keep the order in which the names were always given out.
#include "python/module/bound_types.h"

#include "scene/text_forms.h"

namespace Quorvel::PythonModule {

namespace {

// Builds the Python enumerations from tables of names and numbers, a group at a time as the caller
// passes step numbers. Each table goes through this helper, which files the class under the key of
// its C++ type; entity.cpp finds PropertyType, Archetype and SelectionState by that key. The
// defaults make an exported, signed integer enumeration, and entries that differ say so in their
// arguments. The module argument decides whether a name lands in quorvelc or in quorvelc.types, so
// equal names in the two do not clash. Within one module the step order decides, and moving an
// entry to another step can change what a bare name means.
template <class E>
void make(py::module_& module, const char* name, std::vector<EnumMember> members, bool exported = true,
          EnumKind kind = EnumKind::kInteger, EnumSign sign = EnumSign::kSigned) {
    makeEnum(module, EnumDefinition{name, std::move(members), kind, sign, exported}, enumKey<E>());
}

// The kinds are bits, so one value can name several. From kGravityAttach on, the gravity bits lie
// above bit 31, so the values need 64 bits, and kAny sets the 63 bits below the sign bit.
void archetypeEnumeration(py::module_& module) {
    // Several members are unions and must follow their parts. kAnyClip is 0x2000 | 0x4000, and
    // kRigidBody is kPiece | kMarker, 0x800 | 4. kBuffered adds kCharacter, kEndEffector and the
    // three constraints to those two. kSet joins kSolver, kGroup and kCharacter with both clips
    // and both tracks, and kGravityModule spans the eight gravity bits 26 to 33. kCluster2 and
    // kDagEntity repeat the values of kCluster and kRigidBody.
    make<QvArchetype>(module, "Archetype",
                      {{"kNone", 0},
                       {"kAny", 0x7fffffffffffffff},
                       {"kSolver", 1},
                       {"kGroup", 2},
                       {"kMarker", 4},
                       {"kCharacter", 16},
                       {"kCluster", 0x40000},
                       {"kCluster2", 0x40000},
                       {"kEnvironment", 8},
                       {"kCollisionGroup", 32},
                       {"kPinConstraint", 64},
                       {"kDistanceConstraint", 128},
                       {"kFixedConstraint", 256},
                       {"kEndEffector", 512},
                       {"kPiece", 0x800},
                       {"kNote", 0x1000},
                       {"kAnyClip", 0x6000},
                       {"kAnyTrack", 0x18000},
                       {"kAnimationClip", 0x2000},
                       {"kSimulationClip", 0x4000},
                       {"kAnimationTrack", 0x8000},
                       {"kSimulationTrack", 0x10000},
                       {"kCamera", 0x800000},
                       {"kInstrument", 0x20000},
                       {"kViewport", 0x1000000},
                       {"kWindow", 0x2000000},
                       {"kGravityStiffness", 0x4000000},
                       {"kGravityRestore", 0x8000000},
                       {"kGravityBlend", 0x10000000},
                       {"kGravityPin", 0x20000000},
                       {"kGravityMask", 0x40000000},
                       {"kGravityForce", 0x80000000},
                       {"kGravityAttach", 0x100000000},
                       {"kGravityOverride", 0x200000000},
                       {"kGravityModule", 0x3fc000000},
                       {"kCitizen", 0x80000},
                       {"kJoint", 0x100000},
                       {"kExternal", 0x200000},
                       {"kGlobalTime", 0x400000},
                       {"kRigidBody", 0x804},
                       {"kDagEntity", 0x804},
                       {"kBuffered", 0xbd4},
                       {"kSet", 0x1e013}});
}

// Makes PropertyType and then replaces its text form, so the class must already be an attribute of
// the module when it is fetched back.
void propertyTypeEnumeration(py::module_& module) {
    // The members are not listed by number, and 15 has no member. The numbers are cast straight to
    // QvPropertyType when a typed key is parsed, so they must match the C++ enumerators.
    make<QvPropertyType>(module, "PropertyType",
                         {{"kBoolean", 0},
                          {"kInteger", 1},
                          {"kScalar", 2},
                          {"kEnum", 4},
                          {"kField", 14},
                          {"kColor", 5},
                          {"kString", 6},
                          {"kLinear", 7},
                          {"kLinear3", 8},
                          {"kAngular", 9},
                          {"kAngular3", 10},
                          {"kScalar3", 3},
                          {"kMatrix4", 11},
                          {"kMesh", 12},
                          {"kEntity", 16},
                          {"kReference", 17},
                          {"kTime", 13},
                          {"kAuto", 18}});
    // The type word of the property system ("Scalar3"), which is what messages and tools print.
    py::object cls = module.attr("PropertyType");
    // The is_method mark makes the function bind like a method. Without it, str() on a member
    // would call it with no argument.
    cls.attr("__str__") = py::cpp_function(
        [](py::handle member) {
            // Goes from the member back to the C++ enumerator by number, so the text comes from
            // the same toString that C++ code uses.
            const long long value = member.attr("value").cast<long long>();
            return Quorvel::toString(static_cast<QvPropertyType>(value));
        },
        py::is_method(cls), py::name("__str__"));
}

// Four shape and setup modes share the value 1 with kBuildMode, and kPoseMode and kLiveMode share
// 8 with kAnimateMode, so a mode's number does not tell which of these names was meant. The
// enumeration is unsigned, and as 32 bits the -1 of kAnyMode has every bit set, so it overlaps
// each nonzero mode.
void modeEnumeration(py::module_& module) {
    make<QvMode>(module, "Mode",
                 {{"kNoMode", 0},
                  {"kBuildMode", 1},
                  {"kAnimateMode", 8},
                  {"kPerformanceMode", 32},
                  {"kPlaybackMode", 64},
                  {"kAnyMode", -1},
                  {"kShapeMode", 1},
                  {"kLimitMode", 1},
                  {"kConstraintMode", 1},
                  {"kSceneScaleMode", 1},
                  {"kPoseMode", 8},
                  {"kLiveMode", 8}},
                 true, EnumKind::kInteger, EnumSign::kUnsigned32);
    py::object mode = module.attr("Mode");
    // Sets the six names that repeat an earlier value on the module one by one, so that
    // quorvelc.kPoseMode gives the same object as quorvelc.Mode.kPoseMode. A new mode that reuses
    // a number belongs in this list too.
    for (const char* alias :
         {"kShapeMode", "kLimitMode", "kConstraintMode", "kSceneScaleMode", "kPoseMode", "kLiveMode"})
        module.attr(alias) = mode.attr(alias);
}

} // namespace

// Makes the group that belongs to one step. The caller has to run the steps in rising order, each
// once, for later names to replace earlier ones as intended.
void initEnumerations(py::module_& types, py::module_& module, int step) {
    switch (step) {
    case 5:
        // Not exported, so its members are reached through the class, as in NoteEventType.kNoteOn.
        make<QvNoteEventType>(types, "NoteEventType",
                              {{"kNoteOff", 0}, {"kNoteOn", 1}, {"kValueChange", 2}, {"kInstrumentReset", 3}}, false,
                              EnumKind::kInteger, EnumSign::kUnsigned32);
        break;
    case 7:
        // The kNone of RenderApi goes into quorvelc.types and so does not compete with the one in
        // quorvelc. The number 2 has no member.
        make<QvRenderApi>(types, "RenderApi",
                          {{"kNone", 0},
                           {"kDirectX11", 1},
                           {"kVulkan", 3},
                           {"kWebGPU", 4},
                           {"kOpenGL4", 5},
                           {"kOpenGLES", 6},
                           {"kWebGL2", 7}});
        // These are the types that the Tangent constructors take. kLinear and kAuto are also names
        // in PropertyType, but that one is exported to quorvelc and this one to quorvelc.types.
        make<Quorvel::Curves::TangentType>(types, "TangentType",
                                           {{"kGlobal", 0},
                                            {"kFixed", 1},
                                            {"kLinear", 2},
                                            {"kFlat", 3},
                                            {"kStep", 4},
                                            {"kSlow", 5},
                                            {"kFast", 6},
                                            {"kSmooth", 7},
                                            {"kClamped", 8},
                                            {"kAuto", 9},
                                            {"kAutoMix", 10},
                                            {"kAutoEase", 11},
                                            {"kSine", 12},
                                            {"kParabolic", 13},
                                            {"kLog", 14},
                                            {"kPlateau", 15},
                                            {"kStepNext", 16}});
        break;
    case 9:
        // Apart from kIdle, each state is a bit of its own, so states can be held together:
        // evaluating while rendering is 4 | 16, or 20.
        make<QvContextState>(module, "ContextState",
                             {{"kIdle", 0},
                              {"kInitialising", 1},
                              {"kHandlingEvent", 2},
                              {"kRendering", 4},
                              {"kExecutingScript", 8},
                              {"kEvaluating", 16},
                              {"kSimulating", 32},
                              {"kExiting", 64}});
        make<QvEvaluatorHint>(module, "EvaluatorHint", {{"kOff", 0}, {"kHost", 1}, {"kQuorvel", 2}});
        // The flags combine as bits, and kAll sets the 31 bits below the sign bit, which leaves
        // room for flags not named here.
        make<QvMembersDirty>(
            module, "MembersDirty",
            {{"kNone", 0}, {"kBuffer", 1}, {"kUiOutliner", 2}, {"kUiProperties", 4}, {"kAll", 0x7fffffff}});
        make<QvLightingModel>(types, "LightingModel", {{"kPhong", 0}, {"kPBR", 1}, {"kMatcap", 2}});
        // The techniques are bits as well, so shaded with wireframe is 1 | 4, or 5. No member
        // stands for zero.
        make<QvRenderTechnique>(types, "RenderTechnique",
                                {{"kShaded", 1},
                                 {"kLimits", 2},
                                 {"kWireframe", 4},
                                 {"kOutline", 8},
                                 {"kCombinedOutline", 16},
                                 {"kGhostFrames", 32},
                                 {"kImmediateFilled", 64}});
        make<QvRenderLayer>(types, "RenderLayer", {{"kInside", 0}, {"kBehind", 1}, {"kFront", 2}});
        break;
    case 11:
        make<QvForceMode>(types, "ForceMode",
                          {{"kForce", 0}, {"kImpulse", 1}, {"kVelocityChange", 2}, {"kAcceleration", 3}});
        make<QvBufferType>(types, "BufferType", {{"kAnimation", 0}, {"kSimulation", 1}, {"kOutput", 2}});
        // quorvelc.kActive is this member, with value 1; the kActive of SelectionState is 2 and
        // lives in quorvelc.types.
        make<QvSampleState>(module, "SampleState",
                            {{"kInitialised", 0}, {"kActive", 1}, {"kInactive", 2}, {"kCopied", 3}});
        make<QvGraphType>(module, "GraphType", {{"kSceneGraph", 0}, {"kDependencyGraph", 1}});
        break;
    case 13:
        // kInvalid (2) is a status the core does return (curve edits refuse with it), so it is a member: a call
        // that reports it must return it rather than fail converting it.
        make<QvStatus>(module, "Status",
                       {{"kSuccess", 0},
                        {"kFailure", 1},
                        {"kInvalid", 2},
                        {"kDisabled", 3},
                        {"kUninitialised", 4},
                        {"kIgnored", 5},
                        {"kSceneError", 6},
                        {"kClean", 8}});
        make<QvAxis>(module, "Axis", {{"kX", 0}, {"kY", 1}, {"kZ", 2}});
        // Names such as kSimulationClip and kInstrument also occur in Archetype with other
        // numbers. Keeping this enumeration in quorvelc.types leaves the names in quorvelc to
        // Archetype.
        make<QvDefault>(types, "Default",
                        {{"kTime", 0},
                         {"kScene", 1},
                         {"kSimulationClip", 3},
                         {"kSimulationTrack", 2},
                         {"kAnimationClip", 5},
                         {"kAnimationTrack", 4},
                         {"kPerspectiveCamera", 7},
                         {"kTopCamera", 8},
                         {"kLeftCamera", 9},
                         {"kFrontCamera", 10},
                         {"kInstrument", 6},
                         {"kCaptureViewport", 11}});
        // The number 1 has no member here, so the values cannot be treated as a continuous range.
        make<QvBehaviour>(module, "Behaviour", {{"kInherit", 0}, {"kKinematic", 2}, {"kDynamic", 3}, {"kMixed", 4}});
        // Has to come after step 9, or MembersDirty would take over quorvelc.kNone.
        archetypeEnumeration(module);
        // kConvexHull and kMesh share the value 4 and cannot be told apart by number. The bare
        // name quorvelc.kMesh is taken over by PropertyType in step 14, so the geometry one needs
        // its class name.
        make<QvGeometryType>(module, "GeometryType",
                             {{"kBox", 0},
                              {"kSphere", 1},
                              {"kCapsule", 2},
                              {"kCylinder", 3},
                              {"kConvexHull", 4},
                              {"kMesh", 4},
                              {"kPlane", 5},
                              {"kTaperedCapsule", 6},
                              {"kCSphere", 7}});
        // Left unexported because its kInherit is -1, while the kInherit of Behaviour, exported to
        // the same module just above, is 0. Exporting it would change what quorvelc.kInherit
        // means.
        make<QvMotion>(module, "Motion", {{"kInherit", -1}, {"kLocked", 0}, {"kLimited", 1}, {"kFree", 2}}, false,
                       EnumKind::kPlain);
        break;
    case 14:
        // Runs after step 13, so kMesh in quorvelc ends up as the property type 12 and not the
        // geometry 4.
        propertyTypeEnumeration(module);
        break;
    case 15:
        modeEnumeration(module);
        break;
    case 16:
        // kSymmetryAxisLast is not an axis but the count of the six before it, one past kOriginZ.
        make<QvSymmetryAxis>(module, "SymmetryAxis",
                             {{"kWorldX", 0},
                              {"kWorldY", 1},
                              {"kWorldZ", 2},
                              {"kOriginX", 3},
                              {"kOriginY", 4},
                              {"kOriginZ", 5},
                              {"kSymmetryAxisLast", 6}});
        make<QvRenderEnvironment>(types, "RenderEnvironment",
                                  {{"kConstant", 0}, {"kGradient", 1}, {"kEnvironmentMap", 2}});
        // Entity equality recognises members of this class and compares them with the entity's
        // selection state.
        make<QvSelectionState>(types, "SelectionState",
                               {{"kUnselected", 0}, {"kLead", 1}, {"kActive", 2}, {"kActiveChild", 3}});
        // kNoSimulation is -1, so this enumeration relies on the signed default of the helper.
        make<QvSolverType>(types, "SolverType",
                           {{"kNoSimulation", -1},
                            {"kPGS", 0},
                            {"kTGS", 1},
                            {"kODEQuickstep", 2},
                            {"kODEDantzig", 3},
                            {"kIzabu", 4},
                            {"kJolt", 5},
                            {"kWBC", 6}});
        break;
    // A step without a group here makes nothing and is not an error, so the caller can count
    // through all of its steps.
    default:
        break;
    }
}

} // namespace Quorvel::PythonModule
