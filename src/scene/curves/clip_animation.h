// A clip's keyframes: per target entity a set of channels by property name (QvClipTarget), and the clip
// animation component of clip entities holding the targets with a stamp of the last change. Targets and channels
// are kept in ascending order of entity and of name, so walks over them are the same on every run.
#pragma once

#include "scene/curves/clip_channel.h"

#include <quorvel/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

class QvClipTarget {
public:
    using ChannelMap = std::map<std::string, QvClipChannel, std::less<>>;

    const ChannelMap& getChannels() const { return _channels; }
    // The named channel, created empty when there is none.
    QvClipChannel& channel(std::string_view name);
    QvClipChannel* findChannel(std::string_view name);
    const QvClipChannel* findChannel(std::string_view name) const;
    QvStatus removeChannel(std::string_view name);

private:
    ChannelMap _channels;
};

struct QvClipAnimation {
    using TargetMap = std::map<QvEntity, QvClipTarget>;

    TargetMap targets;
    std::uint64_t version{0};

    // Stamps the next value of one process-wide counter, so every change anywhere gets a stamp of its own; the
    // first stamp is 1.
    void touch();
    QvStatus removeTarget(QvEntity entity);
};
