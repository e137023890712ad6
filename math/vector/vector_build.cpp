// One vector build's array entries: the lane kernels over arrays, each
// lane they leave finished by the scalar FMA build (paths.h), which gives
// the same bits for the lanes the kernels decide. Compiled once per lane
// width, with the instruction set's flags (math/CMakeLists.txt), its
// definitions in its own namespace (CRMATH_VECTOR_PATH, binary64.h).
#include "fp_mode.h"

#include <cstddef>

#include "paths.h"
#include "vector/exp_lanes.h"
#include "vector/log_lanes.h"
#include "vector/over_arrays.h"
#include "vector/pow_lanes.h"
#include "vector/sin_cos_lanes.h"
#include "vector/tan_lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {

void Sin(const double* x, double* out, std::size_t n) { lanes::Unary<lanes::Sin, fma_path::Sin>(x, out, n); }

void Cos(const double* x, double* out, std::size_t n) { lanes::Unary<lanes::Cos, fma_path::Cos>(x, out, n); }

void Tan(const double* x, double* out, std::size_t n) { lanes::Unary<lanes::Tan, fma_path::Tan>(x, out, n); }

void Exp(const double* x, double* out, std::size_t n) { lanes::Unary<lanes::Exp, fma_path::Exp>(x, out, n); }

void Log(const double* x, double* out, std::size_t n) {
    lanes::Unary<lanes::Log, fma_path::Log, lanes::TwoStepFinish<lanes::LogPrecise, fma_path::Log>>(x, out, n);
}

void Pow(const double* x, const double* y, double* out, std::size_t n) {
    lanes::Binary<lanes::PowCommonLanes, lanes::Pow, fma_path::Pow>(x, y, out, n);
}

}  // namespace CRMATH_PATH
}  // namespace crmath
