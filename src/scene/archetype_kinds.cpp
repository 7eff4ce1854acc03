/*
 * Answers what kind an entity is and what belongs to that kind, from one constant table and the
 * kind component on the entity. Queries by entity first read the component through archetype() and
 * then go to the table or test bits. Kinds are bit values, so one mask can ask for several kinds
 * at once, while the table lookup accepts a single bit only. Nothing here changes state.
 */
#include "scene/archetype_kinds.h"

#include "foundation/registry/globals.h"

namespace Quorvel::Archetypes {

namespace {
// The views point at string literals, so rows and names live as long as the program and callers
// may keep pointers to them. The array size is fixed: a new kind needs the count raised here and
// in kinds(), and a count above the number of rows would leave blank rows that an empty type name
// matches.
constexpr std::array<KindInfo, 30> kKinds{{
    {kSolver, "kSolver", "qvSolver", "qvSolver.json", 0x19},
    {kGroup, "kGroup", "qvGroup", "qvGroup.json", 0x170017},
    {kMarker, "kMarker", "qvMarker", "qvMarker.json", 0x180012},
    {kEnvironment, "kEnvironment", "qvEnvironment", "qvEnvironment.json", kDefaultIcon},
    {kCharacter, "kCharacter", "qvCharacter", "qvCharacter.json", kDefaultIcon},
    {kCollisionGroup, "kCollisionGroup", "qvCollisionGroup", "qvCollisionGroup.json", kDefaultIcon},
    {kPinConstraint, "kPinConstraint", "qvPinConstraint", "qvPinConstraint.json", 0xd0013},
    {kDistanceConstraint, "kDistanceConstraint", "qvDistanceConstraint", "qvDistanceConstraint.json", kDefaultIcon},
    {kFixedConstraint, "kFixedConstraint", "qvFixedConstraint", "qvFixedConstraint.json", kDefaultIcon},
    {kEndEffector, "kEndEffector", "qvEndEffector", "qvEndEffector.json", kDefaultIcon},
    {kPiece, "kPiece", "qvPiece", "qvPiece.json", kDefaultIcon},
    {kNote, "kNote", "qvNote", "qvNote.json", 0xc001a},
    {kAnimationClip, "kAnimationClip", "qvAnimationClip", "qvAnimationClip.json", 0xb0019},
    {kSimulationClip, "kSimulationClip", "qvSimulationClip", "qvSimulationClip.json", 0xb0019},
    {kAnimationTrack, "kAnimationTrack", "qvAnimationTrack", "qvAnimationTrack.json", 0xc0019},
    {kSimulationTrack, "kSimulationTrack", "qvSimulationTrack", "qvSimulationTrack.json", 0xc0019},
    {kInstrument, "kInstrument", "qvInstrument", "qvInstrument.json", kDefaultIcon},
    {kCluster, "kCluster", "qvCluster", "qvCluster.json", kDefaultIcon},
    {kGlobalTime, "kGlobalTime", "qvGlobalTime", "qvGlobalTime.json", kDefaultIcon},
    {kCamera, "kCamera", "qvCamera", "qvCamera.json", 0xc0017},
    {kViewport, "kViewport", "qvViewport", "qvViewport.json", 0xb0019},
    {kWindow, "kWindow", "qvWindow", "qvWindow.json", kDefaultIcon},
    {kGravityStiffness, "kGravityStiffness", "qvGravityStiffness", "qvGravityStiffness.json", 0x6000b},
    {kGravityRestore, "kGravityRestore", "qvGravityRestore", "qvGravityRestore.json", 0x100003},
    {kGravityBlend, "kGravityBlend", "qvGravityBlend", "qvGravityBlend.json", 0x150009},
    {kGravityPin, "kGravityPin", "qvGravityPin", "qvGravityPin.json", 0x10001c},
    {kGravityMask, "kGravityMask", "qvGravityMask", "qvGravityMask.json", 0x90007},
    {kGravityForce, "kGravityForce", "qvGravityForce", "qvGravityForce.json", 0x10010},
    {kGravityAttach, "kGravityAttach", "qvGravityAttach", "qvGravityAttach.json", 0x4001b},
    {kGravityOverride, "kGravityOverride", "qvGravityOverride", "qvGravityOverride.json", 0x40002},
}};
} // namespace

const std::array<KindInfo, 30>& kinds() {
    return kKinds;
}

const KindInfo* find(QvArchetype kind) {
    // Every concrete kind is one bit, so anything else (none, masks) finds nothing.
    const auto bits = static_cast<std::uint64_t>(kind);
    // Clearing the lowest set bit leaves zero only for a single bit: 8 & 7 is 0 and passes, 12 &
    // 11 is 8 and is refused. Zero would pass that test too, so it is checked on its own.
    if (bits == 0 || (bits & (bits - 1)) != 0)
        return nullptr;
    for (const auto& info : kKinds)
        if (info.kind == kind)
            return &info;
    return nullptr;
}

// Compares the whole name with case, and returns null if no row has it.
const KindInfo* findByTypeName(std::string_view typeName) {
    for (const auto& info : kKinds)
        if (info.typeName == typeName)
            return &info;
    return nullptr;
}

QvArchetype archetype(QvEntity entity) {
    // Validity comes first because the registry may only be asked for components of a live entity.
    if (!QvRegistry.valid(entity))
        return kNone;
    const auto* component = QvRegistry.try_get<QvArchetypeComponent>(entity);
    return component ? component->value : kNone;
}

std::string name(QvArchetype kind) {
    const auto* info = find(kind);
    return std::string(info ? info->typeName : std::string_view("qvUnknown"));
}

std::string name(QvEntity entity) {
    return name(archetype(entity));
}

// True if the entity's kind shares a bit with the mask. An entity without a kind has no bits and
// matches no mask, and a mask of zero matches no entity.
bool isarchetype(QvEntity entity, QvArchetype mask) {
    return (static_cast<std::uint64_t>(archetype(entity)) & static_cast<std::uint64_t>(mask)) != 0;
}

} // namespace Quorvel::Archetypes

// These operators test membership, not identity: a marker equals kMarker | kGroup. Comparing with
// a zero mask is false even for an entity without a kind, so use archetype() to ask for that.
bool operator==(QvArchetype mask, QvEntity entity) {
    return Quorvel::Archetypes::isarchetype(entity, mask);
}
bool operator==(QvEntity entity, QvArchetype mask) {
    return Quorvel::Archetypes::isarchetype(entity, mask);
}
// Means that the entity is of none of the kinds in the mask.
bool operator!=(QvArchetype mask, QvEntity entity) {
    return !Quorvel::Archetypes::isarchetype(entity, mask);
}
bool operator!=(QvEntity entity, QvArchetype mask) {
    return !Quorvel::Archetypes::isarchetype(entity, mask);
}
