/*
 * Turns the notes of a simulation clip into the events due at the current frame. A pull of
 * startState evaluates the notes, reads the clip's settings, picks the frame by mode, and only
 * then writes the records and runs the clip's sequencer. The resulting list replaces the previous
 * one, so events do not pile up from one pull to the next.
 */
#include "archetypes/timeline/simulation_clip_archetype.h"

#include "foundation/registry/globals.h"
#include "records/clip.h"
#include "records/clip_events.h"
#include "records/drawable.h"
#include "records/membership_components.h"
#include "records/parent.h"
#include "records/selectable.h"
#include "scene/compute.h"
#include "scene/curves/clip_animation.h"
#include "scene/frames.h"
#include "scene/membership.h"
#include "scene/modes.h"
#include "scene/properties/property.h"
#include "scene/sequencer.h"

#include <cstdint>
#include <utility>

namespace Quorvel {

namespace {

// The solver the clip plays into: its track's instrument's, the first of each along the way.
QvEntity solverOf(QvEntity clip) {
    // The first complete path wins: if the first track has no instrument, or its instruments have
    // no solver, the search goes on with the next track.
    for (const QvEntity track : Scene::findMemberOf(clip, kSimulationTrack))
        for (const QvEntity instrument : Scene::findMemberOf(track, kInstrument))
            for (const QvEntity solver : Scene::findMemberOf(instrument, kSolver))
                return solver;
    return QvNull;
}

} // namespace

QvEntity QvSimulationClip::create(const std::string& name) const {
    const QvEntity clip = QvKindArchetype<kSimulationClip>::create(name);
    QvRegistry.emplace<QvParentComponent>(clip, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(clip);
    QvRegistry.emplace<QvRootComponent>(clip, QvNull);
    QvRegistry.emplace<QvClipComponent>(clip);
    QvRegistry.emplace<QvSceneComponent>(clip, QvNull);
    QvRegistry.emplace<QvTrackMembershipComponent>(clip, QvNull);
    QvRegistry.emplace<QvClipAnimation>(clip);
    QvRegistry.emplace<QvClipEventList>(clip);
    QvRegistry.emplace<QvColorComponent>(clip);
    QvRegistry.emplace<QvExportComponent>(clip, true);
    // The first argument names the entity that gets the sequencer, the second is handed to the
    // sequencer itself, which so works on its own clip.
    QvRegistry.emplace<QvSequencer>(clip, clip);
    return clip;
}

QvStatus QvSimulationClip::compute(QvEntity clip, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    for (const QvEntity note : Scene::findMembers(clip, kNote, false))
        Scene::compute(note, "startState");

    // Every value is read before a record is fetched: a read may pull other entities, which can add components.
    QvClipComponent timing;
    timing.start = host->getInteger(clip, "start");
    timing.end = host->getInteger(clip, "end");
    timing.mute = host->getBoolean(clip, "mute");
    const QvColor color = host->getColor(clip, "color");
    std::int32_t index = 0;
    if (Scene::getMode() == kAnimateMode) {
        const QvEntity solver = solverOf(clip);
        index = solver != QvNull ? Scene::getCurrentIndex(solver) : Scene::getCurrentIndex();
    } else {
        index = host->getRelativeFrame();
    }

    // Only these three fields are assigned, so anything else in the record stays. They are written
    // ahead of the sequencer's update, which therefore runs with the new timing in place.
    auto& record = QvRegistry.get<QvClipComponent>(clip);
    record.start = timing.start;
    record.end = timing.end;
    record.mute = timing.mute;
    QvRegistry.get<QvColorComponent>(clip).value = color;

    // Clip-relative and possibly negative: with start 24, index 30 gives 6 and index 20 gives -4.
    // Converting before subtracting keeps extreme values from overflowing an integer.
    const double time = double(index) - double(timing.start);
    QvClipEventList events = QvRegistry.get<QvSequencer>(clip).update(time);
    QvRegistry.replace<QvClipEventList>(clip, std::move(events));

    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
