#include "physics/bullet/spring_rows.h"

namespace Quorvel {

btScalar SpringRowConstraint::springRow(int row, btScalar x, btScalar vT, btScalar k, btScalar c, btScalar g,
                                        btScalar h) {
    const btScalar resistance = h * k + c;
    if (!(resistance > 0) || !(g > 0)) {
        // Nothing to give with: the row stays free of the spring.
        softness_[row] = 0;
        return 0;
    }
    softness_[row] = 1 / (h * g * resistance);
    if (!(softness_[row] < SIMD_INFINITY)) {
        // A spring so weak that its softness overflows gives no impulse at all (softenSpringRows frees the row);
        // left in, the overflow turned the row's mixing into NaN and the bodies with it.
        softness_[row] = SIMD_INFINITY;
        return 0;
    }
    return (c * vT - k * x) / resistance;
}

void softenSpringRows(btTypedConstraint* const* constraints, int count,
                      const btAlignedObjectArray<btTypedConstraint::btConstraintInfo1>& sizes,
                      btAlignedObjectArray<btSolverConstraint>& rows) {
    int first = 0;
    for (int i = 0; i < count; ++i) {
        const int rowCount = sizes[i].m_numConstraintRows;
        if (rowCount > 0 && constraints[i]->getConstraintType() == MAX_CONSTRAINT_TYPE) {
            const auto* springs = static_cast<const SpringRowConstraint*>(constraints[i]);
            for (int r = 0; r < rowCount && r < SpringRowConstraint::kMaxRows; ++r) {
                const btScalar q = springs->softness(r);
                if (!(q > 0))
                    continue;
                btSolverConstraint& row = rows[first + r];
                if (!(q < SIMD_INFINITY)) {
                    row.m_jacDiagABInv = 0;
                    row.m_rhs = 0;
                    row.m_cfm = 0;
                    continue;
                }
                const btScalar share = 1 / (1 + q);
                row.m_jacDiagABInv *= share;
                row.m_rhs *= share;
                row.m_cfm = q * share;
            }
        }
        first += rowCount;
    }
}

} // namespace Quorvel
