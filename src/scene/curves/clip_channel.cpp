/*
 * Stores curves by component and combines them into a scalar, a vector or a matrix at a time.
 * Scalars and vectors come straight from each curve's own evaluation. A matrix goes through
 * matrixSpan, which gathers keyed values around the time into whole matrices, and
 * QvMatrixSpan::evaluate, which blends them.
 */
#include "scene/curves/clip_channel.h"

#include <stdexcept>
#include <string>

using Quorvel::Curves::Keyframe;
using Quorvel::Curves::Tangent;
using Quorvel::Curves::TangentType;

namespace {

constexpr std::uint64_t kMatrixElements = 16;

// Index 0 matters here: a channel with no usable curve leaves endKey like this, and the span's
// evaluate then returns startMatrix, still the identity.
const Keyframe kClearedKey{0.0, 0.0, 0, Tangent{}, Tangent{}, 0.0, false};

} // namespace

QvCurve& QvClipChannel::curve(std::uint64_t component) {
    return _curves[component];
}

QvCurve* QvClipChannel::findCurve(std::uint64_t component) {
    const auto found = _curves.find(component);
    return found == _curves.end() ? nullptr : &found->second;
}

const QvCurve* QvClipChannel::findCurve(std::uint64_t component) const {
    const auto found = _curves.find(component);
    return found == _curves.end() ? nullptr : &found->second;
}

QvStatus QvClipChannel::removeCurve(std::uint64_t component) {
    return _curves.erase(component) == 0 ? kFailure : kSuccess;
}

double QvClipChannel::evaluate(double time, std::uint64_t component) const {
    const QvCurve* found = findCurve(component);
    if (!found)
        throw std::out_of_range("no curve for component " + std::to_string(component));
    return found->evaluate(time);
}

Quorvel::Math::Vector3d QvClipChannel::evaluateVector(double time) const {
    Quorvel::Math::Vector3d result;
    for (const auto& [component, curve] : _curves) {
        // Components ascend, so nothing after this one can fit the three elements of the vector.
        if (component >= 3)
            break;
        result[component] = curve.evaluate(time);
    }
    return result;
}

// With keys at 0, 10, 20 and 30 and a time of 15, the end key is 20, the start key 10, the
// previous key 0 and the next key 30.
void QvClipChannel::matrixSpan(double time, QvMatrixSpan& span) const {
    span.previousKey = span.startKey = span.endKey = span.nextKey = kClearedKey;
    span.previousMatrix = span.startMatrix = span.endMatrix = span.nextMatrix = Quorvel::Math::Matrix4d{};
    bool hasPrevious = true;
    bool hasNext = true;

    for (const auto& [component, curve] : _curves) {
        if (component >= kMatrixElements)
            break;
        // Each curve overwrites the span's keys, so after the loop they belong to the last
        // component that had any. Their times and tangents then drive the whole matrix.
        if (!curve.getClosestKeyframe(time, span.endKey))
            continue;
        // At or before the first key there is no earlier one, so start and end become the same
        // key.
        if (span.endKey.index == 0 || !curve.getKeyframeAtIndex(span.endKey.index - 1, span.startKey))
            span.startKey = span.endKey;
        span.startMatrix.data()[component] = span.startKey.value;
        span.endMatrix.data()[component] = span.endKey.value;

        // One curve without an earlier key clears the flag for good, since a previous matrix
        // filled for only some components would mix keyed elements with identity ones. hasNext
        // works the same way.
        if (hasPrevious && span.startKey.index > 0 &&
            curve.getKeyframeAtIndex(span.startKey.index - 1, span.previousKey))
            span.previousMatrix.data()[component] = span.previousKey.value;
        else
            hasPrevious = false;

        if (hasNext) {
            hasNext = curve.getKeyframeAtIndex(span.endKey.index + 1, span.nextKey);
            if (hasNext)
                span.nextMatrix.data()[component] = span.nextKey.value;
        }
    }
    span.hasPrevious = hasPrevious;
    span.hasNext = hasNext;
}

Quorvel::Math::Matrix4d QvClipChannel::evaluateMatrix(double time) const {
    QvMatrixSpan span;
    matrixSpan(time, span);
    return span.evaluate(time);
}

bool QvClipChannel::tweens(double time) const {
    if (_curves.empty())
        return false;
    const QvCurve& first = _curves.begin()->second;
    Keyframe end;
    if (!first.getClosestKeyframe(time, end) || end.index == 0)
        return false;
    Keyframe start;
    return first.getKeyframeAtIndex(end.index - 1, start) && start.tanOut.type != TangentType::kStep &&
           start.time < time && time < end.time;
}
