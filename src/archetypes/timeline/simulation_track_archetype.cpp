/*
 * Merges the events of a track's clips into one list, each entry tagged with the track. A pull of
 * startState evaluates the clips through inputStart before anything is gathered; reading their
 * lists earlier would pick up stale events.
 */
#include "archetypes/timeline/simulation_track_archetype.h"

#include "archetypes/timeline/track_settings.h"
#include "foundation/registry/globals.h"
#include "records/clip_events.h"
#include "records/drawable.h"
#include "records/membership_components.h"
#include "records/parent.h"
#include "records/track.h"
#include "scene/membership.h"
#include "scene/properties/property.h"

namespace Quorvel {

QvEntity QvSimulationTrack::create(const std::string& name) const {
    const QvEntity track = QvKindArchetype<kSimulationTrack>::create(name);
    QvRegistry.emplace<QvParentComponent>(track, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(track);
    QvRegistry.emplace<QvColorComponent>(track);
    QvRegistry.emplace<QvSceneComponent>(track, QvNull);
    QvRegistry.emplace<QvTrackComponent>(track);
    // Compute replaces this list and does not add it, so it has to be attached here.
    QvRegistry.emplace<QvTrackEventList>(track);
    return track;
}

QvStatus QvSimulationTrack::compute(QvEntity track, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Pulls every dirty clip connected into it, so that each clip's events are current.
    host->getInteger(track, "inputStart");
    Timeline::copyTrackSettings(track, *host);

    // Listeners of the list see it emptied first, as a fresh list with no storage.
    QvRegistry.replace<QvTrackEventList>(track);
    // Built in a local, so the registry's storage does not change while a clip's list is being
    // walked.
    QvTrackEventList gathered;
    // A clip without a list is skipped. Clips with three and two events give five entries, the
    // first clip's three in front; nothing sorts them by time.
    for (const QvEntity clip : Scene::findMembers(track, kSimulationClip, false))
        if (const auto* events = QvRegistry.try_get<QvClipEventList>(clip))
            for (const QvClipEvent& event : *events)
                gathered.push_back({event.type, event.timestamp, event.time, event.clip, event.note, track});
    QvRegistry.get<QvTrackEventList>(track) = std::move(gathered);

    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace Quorvel
