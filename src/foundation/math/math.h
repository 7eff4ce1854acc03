// Everything of the maths unit at once: the value types and the free functions of Quorvel::Math. Conventions for
// all of it: matrices are column-major with the translation in column 3 and transforms built as translation *
// rotation * scale; quaternions are (x, y, z, w) and p * q applies q first; Euler rotations turn about X, then Y,
// then Z of the parent frame; angles are radians. No function allocates, keeps state or throws.
#pragma once

#include <quorvel/math/angle.h>
#include <quorvel/math/fuzzy.h>
#include <quorvel/math/matrix.h>
#include <quorvel/math/quaternion.h>
#include <quorvel/math/vector.h>
#include <quorvel/values.h>

#include "foundation/math/boxes.h"
#include "foundation/math/conversions.h"
#include "foundation/math/decompose.h"
#include "foundation/math/edits.h"
#include "foundation/math/interpolate.h"
#include "foundation/math/intersections.h"
#include "foundation/math/median.h"
#include "foundation/math/orientation.h"
#include "foundation/math/transforms.h"
#include "foundation/math/vectors.h"
