/*
 * Keeps a vector of keys sorted by time and numbered by position. Each edit checks its input
 * before it touches the vector, so a refused edit leaves the curve as it was, and edits that shift
 * keys finish with renumberFrom. Readers step from a found key to its neighbours through its
 * index, which is why the numbering must hold. Evaluation and getSurroundingValues work on the
 * stored times; only the two lookups that go through withRoundedTime report whole frames.
 */
#include "scene/curves/curve.h"

#include "scene/curves/curve_evaluation.h"

#include <algorithm>
#include <cmath>
#include <utility>

using Quorvel::Curves::kKeyTimeTolerance;

namespace {

bool validIndex(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

QvCurve::Keyframe withRoundedTime(QvCurve::Keyframe key) {
    // The key is a copy, so the curve keeps the fraction: a key stored at 12.4 is reported at 12.
    key.time = std::round(key.time);
    return key;
}

} // namespace

bool Quorvel::Curves::isFiniteTangent(const Tangent& tangent) {
    return std::isfinite(tangent.x) && std::isfinite(tangent.y);
}

bool Quorvel::Curves::isFiniteKey(double time, double value, const Tangent& tanIn, const Tangent& tanOut) {
    return std::isfinite(time) && std::isfinite(value) && isFiniteTangent(tanIn) && isFiniteTangent(tanOut);
}

bool QvCurve::keyframeAtIndex(int index, Keyframe& key) const {
    if (!validIndex(index, _keys.size()))
        return false;
    key = _keys[static_cast<std::size_t>(index)];
    return true;
}

bool QvCurve::keyframe(double time, Keyframe& key) const {
    if (_keys.empty())
        return false;
    // No tolerance applies here. With keys at 0, 10 and 20, time 10 finds the key at 10, time 10.1
    // the key at 20, and time 25 falls back to the key at 20.
    const auto found =
        std::lower_bound(_keys.begin(), _keys.end(), time, [](const Keyframe& k, double t) { return k.time < t; });
    key = found == _keys.end() ? _keys.back() : *found;
    return true;
}

bool QvCurve::first(Keyframe& key) const {
    if (_keys.empty())
        return false;
    key = _keys.front();
    return true;
}

bool QvCurve::last(Keyframe& key) const {
    if (_keys.empty())
        return false;
    key = _keys.back();
    return true;
}

QvStatus QvCurve::setKeyframe(double time, double value, const Tangent& tanIn, const Tangent& tanOut) {
    if (!Quorvel::Curves::isFiniteKey(time, value, tanIn, tanOut))
        return kInvalid;
    // Adding the tolerance keeps a key just before the time from being skipped. For a key at 10
    // and a time of 10.0000005, 10.000001 is not below the time, so that key is found and takes
    // the value.
    const auto at = std::lower_bound(_keys.begin(), _keys.end(), time,
                                     [](const Keyframe& k, double t) { return k.time + kKeyTimeTolerance < t; });
    if (at != _keys.end() && std::abs(at->time - time) < kKeyTimeTolerance) {
        at->value = value;
        return kSuccess;
    }
    // The position is taken first because insert invalidates the iterator. Inserting time 5
    // between keys at 0 and 10 gives position 1, and renumbering from 2 moves the old key 1 to
    // index 2.
    const std::size_t position = static_cast<std::size_t>(at - _keys.begin());
    _keys.insert(at, Keyframe{time, value, static_cast<std::int32_t>(position), tanIn, tanOut, 1.0, false});
    renumberFrom(position + 1);
    return kSuccess;
}

QvStatus QvCurve::setKeyframes(std::vector<Keyframe> keys) {
    if (!std::all_of(keys.begin(), keys.end(), [](const Keyframe& k) {
            return Quorvel::Curves::isFiniteKey(k.time, k.value, k.tanIn, k.tanOut);
        }))
        return kInvalid;
    // The indices passed in are ignored and rewritten below; keys with equal times are all kept.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    _keys = std::move(keys);
    renumberFrom(0);
    return kSuccess;
}

QvStatus QvCurve::setInterpolation(int index, const Tangent& tanIn, const Tangent& tanOut) {
    if (!validIndex(index, _keys.size()))
        return kIgnored;
    if (!Quorvel::Curves::isFiniteTangent(tanIn) || !Quorvel::Curves::isFiniteTangent(tanOut))
        return kInvalid;
    Keyframe& key = _keys[static_cast<std::size_t>(index)];
    key.tanIn = tanIn;
    key.tanOut = tanOut;
    return kSuccess;
}

QvStatus QvCurve::removeKeyframe(int index) {
    if (!validIndex(index, _keys.size()))
        return kIgnored;
    _keys.erase(_keys.begin() + index);
    // The key after the removed one now sits at this index. Removing index 1 of four keys
    // renumbers the old 2 and 3 to 1 and 2.
    renumberFrom(static_cast<std::size_t>(index));
    return kSuccess;
}

// The argument's type picks the overload: removeKeyframe(5) removes the key at index 5,
// removeKeyframe(5.0) the key at time 5.
QvStatus QvCurve::removeKeyframe(double time) {
    const int index = indexAtTime(time);
    if (index < 0)
        return kIgnored;
    return removeKeyframe(index);
}

int QvCurve::indexAtTime(double time) const {
    // The keys are sorted, so the keys lying a tolerance or more before the time form a prefix and the first key
    // after it is the only one that can match.
    const auto candidate = std::partition_point(
        _keys.begin(), _keys.end(), [time](const Keyframe& k) { return k.time - time <= -kKeyTimeTolerance; });
    // Written as a negated "less than" so that a NaN time, for which every comparison is false,
    // also yields -1.
    if (candidate == _keys.end() || !(std::abs(candidate->time - time) < kKeyTimeTolerance))
        return -1;
    return static_cast<int>(candidate - _keys.begin());
}

QvStatus QvCurve::offset(double delta) {
    if (_keys.empty())
        return kIgnored;
    // All sums are tested before any key moves, so an overflow in one leaves every key in place.
    // One delta for all keeps their order, so neither sorting nor renumbering is needed.
    if (!std::isfinite(delta) ||
        !std::all_of(_keys.begin(), _keys.end(), [delta](const Keyframe& k) { return std::isfinite(k.time + delta); }))
        return kInvalid;
    for (Keyframe& key : _keys)
        key.time += delta;
    return kSuccess;
}

bool QvCurve::getClosestKeyframe(double time, Keyframe& key) const {
    Keyframe found;
    if (!keyframe(time, found))
        return false;
    // The search ran on stored times, so the reported time can lie below the one asked for: time
    // 10.2 finds a key at 10.4 and reports 10.
    key = withRoundedTime(found);
    return true;
}

bool QvCurve::getKeyframeAtIndex(int index, Keyframe& key) const {
    if (!validIndex(index, _keys.size()))
        return false;
    key = withRoundedTime(_keys[static_cast<std::size_t>(index)]);
    return true;
}

bool QvCurve::getSurroundingValues(double time, double& weight, double& previousValue, double& nextValue) const {
    Keyframe next;
    if (!keyframe(time, next))
        return false;
    nextValue = next.value;
    if (next.index == 0) {
        previousValue = next.value;
        weight = 0.0;
        return true;
    }
    // With value 1 at time 0 and value 5 at time 10, time 4 gives the values 1 and 5 and weight
    // 0.4. Past the last key the weight is clamped to 1.
    const Keyframe& previous = _keys[static_cast<std::size_t>(next.index - 1)];
    previousValue = previous.value;
    const double span = next.time - previous.time;
    // Keys at one time have no span between them; the later one is then fully reached.
    weight = span > 0.0 ? std::clamp((time - previous.time) / span, 0.0, 1.0) : 1.0;
    return true;
}

double QvCurve::evaluate(double time) const {
    return Quorvel::Curves::evaluateCurve(_keys, time);
}

void QvCurve::renumberFrom(std::size_t position) {
    // Does nothing when the position equals the count, as after adding or removing the last key.
    for (std::size_t i = position; i < _keys.size(); ++i)
        _keys[i].index = static_cast<std::int32_t>(i);
}
