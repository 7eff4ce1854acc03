/*
 * Creates animation clips and tracks with their records, and answers a pull of startState by
 * bringing those records in line with the host's settings. Both compute methods turn other
 * properties away, read inputStart for the evaluation it causes, and finish in settle. The records
 * that compute fetches with get are the ones create attaches, so the two have to stay in step.
 */
#include "archetypes/timeline/animation_archetypes.h"

#include "archetypes/archetype_common.h"
#include "archetypes/timeline/track_settings.h"
#include "foundation/registry/globals.h"
#include "records/clip.h"
#include "records/drawable.h"
#include "records/membership_components.h"
#include "records/parent.h"
#include "records/selectable.h"
#include "records/track.h"
#include "scene/curves/clip_animation.h"
#include "scene/properties/property.h"

namespace Quorvel {

namespace {

// Stores 0 so that the property holds a value once the records are current; a property that is not
// an integer one is left unwritten and the pull still succeeds.
QvStatus settle(QvProperty* property) {
    if (auto* state = Properties::cast<QvIntegerProperty>(property))
        state->setValue(0);
    return kSuccess;
}

} // namespace

QvEntity QvAnimationClip::create(const std::string& name) const {
    const QvEntity clip = QvKindArchetype<kAnimationClip>::create(name);
    QvRegistry.emplace<QvParentComponent>(clip, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(clip);
    QvRegistry.emplace<QvRootComponent>(clip, QvNull);
    QvRegistry.emplace<QvClipComponent>(clip);
    QvRegistry.emplace<QvSceneComponent>(clip, QvNull);
    QvRegistry.emplace<QvTrackMembershipComponent>(clip, QvNull);
    QvRegistry.emplace<QvColorComponent>(clip);
    QvRegistry.emplace<QvExportComponent>(clip, true);
    QvRegistry.emplace<QvClipAnimation>(clip);
    return clip;
}

QvStatus QvAnimationClip::compute(QvEntity clip, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Leaves ahead of the host reads and of settle, so the colour record and the property's value
    // keep what they had.
    if (!Common::isEnabledInUi(clip))
        return kSuccess;
    // Pulls the clip's dirty inputs; the value itself means nothing.
    host->getInteger(clip, "inputStart");
    // Read into a local before the record is fetched, since a host read can pull other entities
    // and move component storage.
    const QvColor color = host->getColor(clip, "color");
    QvRegistry.get<QvColorComponent>(clip).value = color;
    return settle(property);
}

QvEntity QvAnimationTrack::create(const std::string& name) const {
    const QvEntity track = QvKindArchetype<kAnimationTrack>::create(name);
    QvRegistry.emplace<QvParentComponent>(track, QvNull);
    QvRegistry.emplace<QvChildrenComponent>(track);
    QvRegistry.emplace<QvColorComponent>(track);
    QvRegistry.emplace<QvSceneComponent>(track, QvNull);
    QvRegistry.emplace<QvTrackComponent>(track);
    return track;
}

QvStatus QvAnimationTrack::compute(QvEntity track, QvProperty* property, Host::Interface* host) const {
    if (property == nullptr || property->name != "startState")
        return kIgnored;
    // Pulls the track's clips whether or not the track is enabled.
    host->getInteger(track, "inputStart");
    if (!Common::isEnabledInUi(track))
        return kSuccess;
    // Writes both the track record and the colour record, so create has to attach both.
    Timeline::copyTrackSettings(track, *host);
    return settle(property);
}

} // namespace Quorvel
