// The keyframes of one property of one target: one curve per scalar component. Components 0 to 2 are x, y, z of a
// vector; components 0 to 15 are the elements of a matrix in its storage order (column by column, translation in
// 12, 13 and 14). Curves are kept in ascending component order, which is the order "first curve" refers to.
// A matrix evaluated from a channel that lacks some component curves takes those elements from the identity;
// curves of components 16 and above, and curves without keys, play no part in it.
#pragma once

#include "scene/curves/curve.h"
#include "scene/curves/matrix_span.h"

#include <quorvel/math/matrix.h>
#include <quorvel/math/vector.h>
#include <quorvel/types.h>

#include <cstdint>
#include <map>

class QvClipChannel {
public:
    using CurveMap = std::map<std::uint64_t, QvCurve>;

    const CurveMap& curves() const { return _curves; }
    // The component's curve, created empty when there is none.
    QvCurve& curve(std::uint64_t component);
    QvCurve* findCurve(std::uint64_t component);
    const QvCurve* findCurve(std::uint64_t component) const;
    QvStatus removeCurve(std::uint64_t component);

    // Throws std::out_of_range for a component without a curve.
    double evaluate(double time, std::uint64_t component) const;
    // Zero where component 0, 1 or 2 has no curve.
    Quorvel::Math::Vector3d evaluateVector(double time) const;
    // Fills the span from scratch: nothing of an earlier fill survives.
    void matrixSpan(double time, QvMatrixSpan& span) const;
    Quorvel::Math::Matrix4d evaluateMatrix(double time) const;
    // Whether the time lies strictly between two keys of the first curve and the earlier key does not step.
    bool tweens(double time) const;

private:
    CurveMap _curves;
};
