// The timeline kinds (tracks, clips, instruments).
// Their objects only identify the kind so far.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvInstrument final : public QvKindArchetype<kInstrument> {};
class QvAnimationTrack final : public QvKindArchetype<kAnimationTrack> {};
class QvAnimationClip final : public QvKindArchetype<kAnimationClip> {};
class QvSimulationTrack final : public QvKindArchetype<kSimulationTrack> {};
class QvSimulationClip final : public QvKindArchetype<kSimulationClip> {};

} // namespace Quorvel
