// A keyframe curve of one scalar component: its keys in ascending time order, each key's index equal to its
// position, evaluated by evaluateCurve. Edits keep that order; key times, values and tangents must be finite, and an
// edit that would bring in one that is not is refused with kInvalid and changes nothing (isFiniteKey). Keys whose times differ by less than
// kKeyTimeTolerance match. getClosestKeyframe and getKeyframeAtIndex report key times rounded to whole frames
// (halves away from zero), as the matrix evaluation looks keys up.
#pragma once

#include "scene/curves/curve_interface.h"

#include <quorvel/types.h>

#include <cstddef>
#include <vector>

class QvCurve final : public Quorvel::Curves::CurveInterface {
public:
    using Keyframe = Quorvel::Curves::Keyframe;
    using Tangent = Quorvel::Curves::Tangent;
    using InfinityType = Quorvel::Curves::InfinityType;

    bool keyframeAtIndex(int index, Keyframe& key) const override;
    bool keyframe(double time, Keyframe& key) const override;
    bool first(Keyframe& key) const override;
    bool last(Keyframe& key) const override;
    InfinityType preInfinityType() const override { return InfinityType::kConstant; }
    InfinityType postInfinityType() const override { return InfinityType::kConstant; }
    bool isWeighted() const override { return false; }
    std::size_t keyframeCount() const override { return _keys.size(); }
    bool isStatic() const override { return _keys.size() <= 1; }

    // A key already within the tolerance of the time only takes the new value; otherwise a new key is inserted in
    // time order with quaternion w 1 and no linear flag, and the keys after it are renumbered.
    QvStatus setKeyframe(double time, double value, const Tangent& tanIn, const Tangent& tanOut);
    // Replaces every key. Keys out of time order are sorted, keeping the given order among equal times.
    QvStatus setKeyframes(std::vector<Keyframe> keys);
    QvStatus setInterpolation(int index, const Tangent& tanIn, const Tangent& tanOut);
    QvStatus removeKeyframe(int index);
    // Removes the key that indexAtTime finds.
    QvStatus removeKeyframe(double time);
    // The first key within the tolerance of the time, -1 when none.
    int indexAtTime(double time) const;
    // kIgnored for an empty curve.
    QvStatus offset(double delta);

    // keyframe() at the time, with the time rounded.
    bool getClosestKeyframe(double time, Keyframe& key) const;
    bool getKeyframeAtIndex(int index, Keyframe& key) const;
    // The values of the keys around the time and how far (0 to 1) the time lies from the earlier to the later;
    // before the first key both are the first key's value and the weight is 0. False for an empty curve.
    bool getSurroundingValues(double time, double& weight, double& previousValue, double& nextValue) const;

    double evaluate(double time) const;

    const std::vector<Keyframe>& keys() const { return _keys; }

private:
    void renumberFrom(std::size_t position);

    std::vector<Keyframe> _keys;
};
