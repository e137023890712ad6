// The trigonometric reduction of each build of the fast paths, for the test
// that measures its error: reduction_paths.cpp is compiled once per build
// (tests/math/CMakeLists.txt), as the library's fast paths are, so that the
// inline reduction runs here with the same operations it has there.
#pragma once

#include "common/double_double.h"

namespace mathcheck {

// x = k pi/2 + hi + lo with quadrant = k mod 4; false where the reduction
// gives up (no double reaches that case).
struct Reduced {
    double hi, lo;
    unsigned quadrant;
};

namespace portable_path {
bool ReduceHalfPi(double x, Reduced& out);
}  // namespace portable_path

#if CRMATH_WITH_FMA_PATH
namespace fma_path {
bool ReduceHalfPi(double x, Reduced& out);
}  // namespace fma_path
#endif

}  // namespace mathcheck
