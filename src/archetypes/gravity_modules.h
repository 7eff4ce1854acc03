// The eight gravity-module kinds: entities that direct the look-ahead gravity simulation of an animation track over a
// range of frames (stiffness, restore, blend, pin, mask, force, attach, gravity override). They are members of an
// animation track and compute nothing of their own: the gravity simulation reads their properties when a track is
// added to a job. All eight share one creation (the base's, then QvSceneComponent and QvTrackMembershipComponent,
// both null) and one compute ("startState" becomes 0 with kSuccess; every other property kIgnored). Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvGravityModule : public QvArchetypeBase {
public:
    QvEntity create(const std::string& name) const override;
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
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
