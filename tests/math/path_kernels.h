// Steps of each build of the fast paths, for the tests that measure their
// errors against their bounds: path_kernels.cpp is compiled once per build
// (tests/math/CMakeLists.txt), as the library's fast paths are, so that the
// inline steps run here with the same operations they have there.
#pragma once

namespace mathcheck {

// x = k pi/2 + hi + lo with quadrant = k mod 4.
struct Reduced {
    double hi, lo;
    unsigned quadrant;
};

// A double-double with its error bound.
struct Bounded {
    double hi, lo, error;
};

struct PathKernels {
    // The trigonometric reduction; false where it gives up (no double
    // reaches that case).
    bool (*reduceHalfPi)(double x, Reduced& out);
    // acos x for |x| <= 15/16 by asin's terms summed with pi/2 at once (the
    // FMA build's Acos; the portable one sums asin's first).
    Bounded (*acosUpToTableLimit)(double x);
    // atan x for 1 < x <= 2^60.
    Bounded (*atanAboveOne)(double x);
};

namespace portable_path {
extern const PathKernels Kernels;
}  // namespace portable_path

#if CRMATH_WITH_FMA_PATH
namespace fma_path {
extern const PathKernels Kernels;
}  // namespace fma_path
#endif

}  // namespace mathcheck
