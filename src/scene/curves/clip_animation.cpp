/*
 * Looks up, creates and removes the named channels of a clip's targets, and hands out change
 * stamps. Neither creating nor removing a channel or target alters version; that happens only in
 * touch.
 */
#include "scene/curves/clip_animation.h"

#include <atomic>

namespace {

std::atomic<std::uint64_t> changeCounter{0};

} // namespace

QvClipChannel& QvClipTarget::channel(std::string_view name) {
    const auto found = _channels.find(name);
    if (found != _channels.end())
        return found->second;
    return _channels.emplace(std::string{name}, QvClipChannel{}).first->second;
}

QvClipChannel* QvClipTarget::findChannel(std::string_view name) {
    const auto found = _channels.find(name);
    return found == _channels.end() ? nullptr : &found->second;
}

const QvClipChannel* QvClipTarget::findChannel(std::string_view name) const {
    const auto found = _channels.find(name);
    return found == _channels.end() ? nullptr : &found->second;
}

QvStatus QvClipTarget::removeChannel(std::string_view name) {
    const auto found = _channels.find(name);
    if (found == _channels.end())
        return kFailure;
    _channels.erase(found);
    return kSuccess;
}

void QvClipAnimation::touch() {
    // fetch_add returns the value before the addition, hence the + 1. Relaxed order is enough
    // because only the counter itself must be atomic for stamps to differ.
    version = changeCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

QvStatus QvClipAnimation::removeTarget(QvEntity entity) {
    return targets.erase(entity) == 0 ? kFailure : kSuccess;
}
