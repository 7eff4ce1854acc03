// The median of a sample. It sorts the array in place, so the caller's values come back in ascending order. An
// even count gives the mean of the two middle values; an empty array gives NaN.
#pragma once

#include <quorvel/export.h>

#include <cstddef>

namespace Quorvel::Math {

QV_EXPORT double computeMedian(double* values, std::size_t count);

} // namespace Quorvel::Math
