// The eight gravity-module kinds share one intermediate base, whose creation all of them use.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvGravityModule : public QvArchetypeBase {
public:
    QvEntity create(const std::string& name) const override;
};

class QvGravityStiffness final : public QvKindArchetype<kGravityStiffness, QvGravityModule> {};
class QvGravityRestore final : public QvKindArchetype<kGravityRestore, QvGravityModule> {};
class QvGravityBlend final : public QvKindArchetype<kGravityBlend, QvGravityModule> {};
class QvGravityPin final : public QvKindArchetype<kGravityPin, QvGravityModule> {};
class QvGravityMask final : public QvKindArchetype<kGravityMask, QvGravityModule> {};
class QvGravityForce final : public QvKindArchetype<kGravityForce, QvGravityModule> {};
class QvGravityAttach final : public QvKindArchetype<kGravityAttach, QvGravityModule> {};
class QvGravityOverride final : public QvKindArchetype<kGravityOverride, QvGravityModule> {};

} // namespace Quorvel
