// Compiled once per build of the fast paths: CRMATH_PATH names the build.
#include "fp_mode.h"

#include "reduction_paths.h"

#include "reduction/reduce_pi_over_two.h"

namespace mathcheck {
namespace CRMATH_PATH {

bool ReduceHalfPi(double x, Reduced& out) {
    crmath::ReducedAngle a;
    if (!crmath::ReduceHalfPi(x, a)) return false;
    out = {a.r.hi, a.r.lo, a.quadrant};
    return true;
}

}  // namespace CRMATH_PATH
}  // namespace mathcheck
