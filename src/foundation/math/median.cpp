/*
 * Sorts, then reads the middle: 9, 1, 5, 3 gives (5 + 3) * 0.5 = 4.
 */
#include "foundation/math/median.h"

#include <algorithm>
#include <limits>

namespace Quorvel::Math {

double computeMedian(double* values, std::size_t count) {
    if (count == 0)
        return std::numeric_limits<double>::quiet_NaN();
    // Values must not be NaN, which breaks the ordering std::sort requires.
    std::sort(values, values + count);
    const std::size_t middle = count / 2;
    return count % 2 == 1 ? values[middle] : (values[middle] + values[middle - 1]) * 0.5;
}

} // namespace Quorvel::Math
