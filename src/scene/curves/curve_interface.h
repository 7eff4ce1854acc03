// What a keyframe curve offers to readers of its keys: lookup by index and by time, the ends, and how it behaves
// outside its keys. The declaration order of the operations is kept fixed: the slot order is part of the contract.
#pragma once

#include "scene/curves/keyframe.h"

#include <cstddef>
#include <cstdint>

namespace Quorvel::Curves {

// Outside its keys a curve holds the value of its nearest end key.
enum class InfinityType : std::int32_t {
    kConstant = 0,
};

class CurveInterface {
public:
    virtual ~CurveInterface() = default;

    // False when the index is negative or not below the count.
    virtual bool keyframeAtIndex(int index, Keyframe& key) const = 0;
    // The first key whose time is not below the time, else the last key; false for an empty curve.
    virtual bool keyframe(double time, Keyframe& key) const = 0;
    virtual bool first(Keyframe& key) const = 0;
    virtual bool last(Keyframe& key) const = 0;
    virtual InfinityType preInfinityType() const = 0;
    virtual InfinityType postInfinityType() const = 0;
    // Weighted tangents would let a tangent's length shape the curve; only their direction counts here.
    virtual bool isWeighted() const = 0;
    virtual std::size_t keyframeCount() const = 0;
    // At most one key: the curve has the same value everywhere.
    virtual bool isStatic() const = 0;

protected:
    CurveInterface() = default;
    CurveInterface(const CurveInterface&) = default;
    CurveInterface& operator=(const CurveInterface&) = default;
};

} // namespace Quorvel::Curves
