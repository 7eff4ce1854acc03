/*
 * Edits a transform by touching single columns or by assigning a whole product back to it.
 * Position lives in column 3, so an edit moves the object only if it reaches that column.
 */
#include "foundation/math/edits.h"

#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"

namespace Quorvel::Math {

Matrix4d& setTranslation(Matrix4d& m, const Vector3d& t) {
    m[3] = {t, 1.0};
    return m;
}

Matrix4d& preTranslate(Matrix4d& m, const Vector3d& t) {
    // Equals m * translation(t) without the full product, as the other three columns would come
    // out unchanged.
    m[3] += m[0] * t.x() + m[1] * t.y() + m[2] * t.z();
    return m;
}

Matrix4d& postTranslate(Matrix4d& m, const Vector3d& t) {
    return m = Matrix4d::translation(t) * m;
}

Matrix4d& setRotation(Matrix4d& m, const Quaterniond& q) {
    const Vector3d scale = m.scaling();
    const Vector3d translation = m.translation();
    const Matrix3d r = q.toMatrix();
    return m = Matrix4d::from({r[0] * scale, r[1] * scale, r[2] * scale}, translation);
}

Matrix4d& preRotate(Matrix4d& m, const Quaterniond& q) {
    return m = m * toMatrix(q);
}
Matrix4d& preRotate(Matrix4d& m, const QvEulerRotation& e) {
    return m = m * toMatrix(e);
}
Matrix4d& postRotate(Matrix4d& m, const Quaterniond& q) {
    return m = toMatrix(q) * m;
}
Matrix4d& postRotate(Matrix4d& m, const QvEulerRotation& e) {
    return m = toMatrix(e) * m;
}

Matrix4d& setScale(Matrix4d& m, const Vector3d& s) {
    // Drops the old lengths first; otherwise an axis of length 2 set to 3 would end up at 6.
    m = descaleMatrix(m);
    return preScale(m, s);
}

Matrix4d& preScale(Matrix4d& m, const Vector3d& s) {
    for (std::size_t i = 0; i < 3; ++i)
        m[i] *= s[i];
    return m;
}

Matrix4d& postScale(Matrix4d& m, const Vector3d& s) {
    // The loop includes column 3, so with s = (2, 2, 2) a translation of (1, 2, 3) becomes (2, 4,
    // 6); the factor 1 keeps w.
    const Vector4d rowFactors{s, 1.0};
    for (std::size_t c = 0; c < 4; ++c)
        m[c] *= rowFactors;
    return m;
}

void toPhysicalScale(Matrix4d* m, double factor) {
    (*m)[3] = {m->translation() * factor, 1.0};
}

Matrix4d toPhysicalScale(Matrix4d m, double factor) {
    toPhysicalScale(&m, factor);
    return m;
}

void toApplicationScale(Matrix4d* m, double factor) {
    if (factor == 0.0)
        return;
    (*m)[3] = {m->translation() / factor, 1.0};
}

} // namespace Quorvel::Math
