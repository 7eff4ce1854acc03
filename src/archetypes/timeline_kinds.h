// The timeline kinds (tracks, clips, instruments) and the view kinds (cameras, viewports, windows).
// Their objects only identify the kind so far.
#pragma once

#include "scene/archetype_base.h"

namespace Quorvel {

class QvInstrument final : public QvKindArchetype<kInstrument> {};
class QvAnimationTrack final : public QvKindArchetype<kAnimationTrack> {};
class QvAnimationClip final : public QvKindArchetype<kAnimationClip> {};
class QvSimulationTrack final : public QvKindArchetype<kSimulationTrack> {};
class QvSimulationClip final : public QvKindArchetype<kSimulationClip> {};
class QvCamera final : public QvKindArchetype<kCamera> {};
class QvViewport final : public QvKindArchetype<kViewport> {};
class QvWindow final : public QvKindArchetype<kWindow> {};

} // namespace Quorvel
