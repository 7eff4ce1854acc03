// QvTrackFn: which clips of a track (animation or simulation) take part, which of them play at a time, and a number
// that changes whenever anything that changes the track's evaluation changes. Clips are the track's members of kind
// animation clip or simulation clip in membership order; their "start", "end" and "mute" and the track's "loopMode"
// are read through the host interface, whose defaults answer missing properties. Nothing here fails: a track
// without clips lists nothing and gives the starting seed. Main thread only.
#pragma once

#include <quorvel/export.h>
#include <quorvel/types.h>

#include <cstdint>
#include <vector>

class QV_EXPORT QvTrackFn {
public:
    explicit QvTrackFn(QvEntity track) : _track(track) {}

    // The clips that are enabled, not removed and not muted.
    std::vector<QvEntity> ls() const;
    // Those of ls() that play at the time (absolute frames): from their start through their end, and past their
    // end unless the loop mode is "None" or, on an animation track, a clip starting later exists.
    std::vector<QvEntity> ls(double time) const;
    // Appends what ls(time) lists to clips, for callers that reuse one list.
    void ls(double time, std::vector<QvEntity>& clips) const;
    // Starts at loopMode + 0x9e3779b97f4a7c15 and folds in every member clip, listed or not.
    std::uint64_t revision() const;

private:
    QvEntity _track;
};
