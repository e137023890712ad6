// The vector builds' array entries (vector_build.cpp, compiled once for
// AVX2 with FMA and once for AVX-512F with FMA), which arrays.cpp calls
// where the processor runs them.
#pragma once

#include <cstddef>

#if CRMATH_WITH_VECTOR_PATHS
namespace crmath {

namespace avx2_path {
#include "vector/array_declarations.inc"
}  // namespace avx2_path

namespace avx512_path {
#include "vector/array_declarations.inc"
}  // namespace avx512_path

}  // namespace crmath
#endif
