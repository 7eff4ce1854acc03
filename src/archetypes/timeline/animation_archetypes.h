// The animation-clip and animation-track kinds, the keyframed side of the timeline: a clip holds keyframe curves per
// target (its QvClipAnimation), a track holds clips and animates the character whose root marker is its "object",
// and owns a gravity run with its gravity-module members. Their "startState" only brings the copies of their
// settings up to date; keyframes are evaluated elsewhere. A clip disabled in the interface reads nothing; a disabled
// track still pulls its clips but keeps its record. Main thread only.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvAnimationClip final : public QvKindArchetype<kAnimationClip> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess; kIgnored, with nothing written, for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

class QvAnimationTrack final : public QvKindArchetype<kAnimationTrack> {
public:
    QvEntity create(const std::string& name) const override;
    // "startState" only: kSuccess; kIgnored, with nothing written, for every other property.
    QvStatus compute(QvEntity entity, QvProperty* property, Host::Interface* host) const override;
};

} // namespace Quorvel
