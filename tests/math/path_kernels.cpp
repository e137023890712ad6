// Compiled once per build of the fast paths: CRMATH_PATH names the build.
#include "fp_mode.h"

#include "path_kernels.h"

#include "inverse_trig/asin_kernel.h"
#include "inverse_trig/atan_kernel.h"
#include "reduction/reduce_pi_over_two.h"

namespace mathcheck {
namespace CRMATH_PATH {
namespace {

bool ReduceHalfPi(double x, Reduced& out) {
    crmath::ReducedAngle a;
    if (!crmath::ReduceHalfPi(x, a)) return false;
    out = {a.r.hi, a.r.lo, a.quadrant};
    return true;
}

Bounded FromBounded(const crmath::BoundedValue& b) { return {b.v.hi, b.v.lo, b.error}; }

Bounded AcosUpToTableLimit(double x) { return FromBounded(crmath::AcosKernelUpToTableLimit(x)); }
Bounded AtanAboveOne(double x) { return FromBounded(crmath::AtanOfAboveOne(x)); }

}  // namespace

extern const PathKernels Kernels = {ReduceHalfPi, AcosUpToTableLimit, AtanAboveOne};

}  // namespace CRMATH_PATH
}  // namespace mathcheck
