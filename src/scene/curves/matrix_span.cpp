/*
 * Blends the keyed matrices that QvClipChannel::matrixSpan has filled in. The evaluation first
 * settles the cases with a single key or a step, then linear spans, then tangents that only shape
 * a blend weight. What remains is the cubic path, where translation and rotation get velocities at
 * both ends and are interpolated apart. Key times are whole frames while the time may be
 * fractional, so it can fall outside the span.
 */
#include "scene/curves/matrix_span.h"

#include "scene/curves/curve_evaluation.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "foundation/math/interpolate.h"

#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>

#include <algorithm>
#include <array>

using Quorvel::Curves::Keyframe;
using Quorvel::Curves::Tangent;
using Quorvel::Curves::TangentType;
using Quorvel::Math::Matrix4d;
using Quorvel::Math::Quaterniond;
using Quorvel::Math::Vector3d;

namespace {

bool isHermiteType(TangentType type) {
    return type == TangentType::kLinear || type == TangentType::kFlat || type == TangentType::kSmooth;
}

// q and -q are the same rotation; choosing the sign nearer the reference makes the relative
// rotation taken from the pair go the short way round.
Quaterniond sameHemisphere(const Quaterniond& q, const Quaterniond& reference) {
    return Quorvel::Math::dot(q, reference) < 0.0 ? -q : q;
}

// De Casteljau's scheme with slerps in place of straight blends: u 0 gives the rotation q0 and u 1
// gives q3, while q1 and q2 only steer the path.
Quaterniond bezier(const Quaterniond& q0, const Quaterniond& q1, const Quaterniond& q2, const Quaterniond& q3,
                   double u) {
    using Quorvel::Math::slerpShortestPath;
    const Quaterniond a = slerpShortestPath(q0, q1, u);
    const Quaterniond b = slerpShortestPath(q1, q2, u);
    const Quaterniond c = slerpShortestPath(q2, q3, u);
    const Quaterniond d = slerpShortestPath(a, b, u);
    const Quaterniond e = slerpShortestPath(b, c, u);
    return slerpShortestPath(d, e, u).normalized();
}

} // namespace

bool QvMatrixSpan::tweens(double time) const {
    return endKey.index != 0 && startKey.tanOut.type != TangentType::kStep && startKey.time < time &&
           time < endKey.time;
}

TangentType QvMatrixSpan::typeIn() const {
    return isHermiteType(endKey.tanIn.type) ? endKey.tanIn.type : startKey.tanOut.type;
}

// A linear start with a kStep in-tangent at the end still counts, as typeIn then falls back to the
// start's type; a flat end does not and takes the cubic path.
bool QvMatrixSpan::isLinear() const {
    return startKey.tanOut.type == TangentType::kLinear && typeIn() == TangentType::kLinear;
}

Matrix4d QvMatrixSpan::evaluate(double time) const {
    using namespace Quorvel::Math;

    if (endKey.index == 0)
        return startMatrix;
    const TangentType outType = startKey.tanOut.type;
    if (outType == TangentType::kStep)
        return time < endKey.time ? startMatrix : endMatrix;

    const double dt = endKey.time - startKey.time;
    if (isLinear()) {
        // Keys rounded onto one frame leave no span to divide by; the end key then holds from its time on.
        const double u =
            dt > 0.0 ? std::clamp((time - startKey.time) / dt, 0.0, 1.0) : (time < startKey.time ? 0.0 : 1.0);
        return interpolateMatrix(startMatrix, endMatrix, u);
    }
    if (!isHermiteType(outType)) {
        // The keys' values are replaced by 0 and 1, so the tangents shape a weight rather than a
        // matrix element. Slopes see only these two keys, not the previous or next one.
        const std::array<Keyframe, 2> weightCurve{
            Keyframe{startKey.time, 0.0, 0, Tangent{}, startKey.tanOut, 1.0, false},
            Keyframe{endKey.time, 1.0, 1, endKey.tanIn, Tangent{}, 1.0, false},
        };
        return interpolateMatrix(startMatrix, endMatrix, Quorvel::Curves::evaluateCurve(weightCurve, time));
    }
    if (!(dt > 0.0))
        return endMatrix;

    const TangentType inType = typeIn();
    const Quaterniond qS = rotationOf(startMatrix);
    const Quaterniond qE = sameHemisphere(rotationOf(endMatrix), qS);
    const Vector3d pS = startMatrix.translation();
    const Vector3d pE = endMatrix.translation();
    const Vector3d rotationSE = toRotationVector(qS.conjugated() * qE);

    // Velocities per frame; a flat side leaves its pair at zero.
    Vector3d vS, wS, vE, wE;
    if (outType != TangentType::kFlat) {
        vS = (pE - pS) / dt;
        wS = rotationSE / dt;
        const double d = endKey.time - previousKey.time;
        if (outType == TangentType::kSmooth && hasPrevious && d > 0.0) {
            const Quaterniond qP = sameHemisphere(rotationOf(previousMatrix), qS);
            // The mean velocity across both neighbours: x of 0, 10 and 40 at frames 0, 10 and 20
            // gives 40 / 20 = 2 at the middle key, against 3 from the span alone.
            vS = (pE - previousMatrix.translation()) / d;
            wS = (toRotationVector(qP.conjugated() * qS) + rotationSE) / d;
        }
    }
    if (inType != TangentType::kFlat) {
        vE = (pE - pS) / dt;
        wE = rotationSE / dt;
        const double d = nextKey.time - startKey.time;
        if (inType == TangentType::kSmooth && hasNext && d > 0.0) {
            const Quaterniond qN = sameHemisphere(rotationOf(nextMatrix), qE);
            vE = (nextMatrix.translation() - pS) / d;
            wE = (rotationSE + toRotationVector(qE.conjugated() * qN)) / d;
        }
    }

    double u = (time - startKey.time) / dt;
    Vector3d position;
    // A start key stored at 10.6 counts as 11, so time 10.8 gives a negative u and holds the
    // start; times after the last key hold the end.
    if (u < 0.0) {
        u = 0.0;
        position = pS;
    } else if (u > 1.0) {
        u = 1.0;
        position = pE;
    } else {
        position = Quorvel::Curves::hermite(pS, pE, vS, vE, dt, u);
    }

    // A cubic Bezier leaves its end at three times the step to the next control point per unit of
    // u, so a third of the span's rotation gives the wanted velocity. The end side steps
    // backwards, hence the minus.
    const Quaterniond q1 = qS * fromRotationVector(wS * (dt / 3.0));
    const Quaterniond q2 = qE * fromRotationVector(wE * (-dt / 3.0));
    Matrix4d result = toMatrix(bezier(qS, q1, q2, qE, u));
    result[3] = {position, 1.0};
    return result;
}
