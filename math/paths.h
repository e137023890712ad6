// The two builds of the fast paths (double_double.h) and the choice between
// them, made once at start-up: the FMA build where the processor has a
// fused multiply-add and the system keeps its registers, unless the
// environment variable MINTOR_MATH_PATH is "portable"; the portable build
// otherwise. Both give the same correctly rounded bits: the choice is one
// of speed, and the variable lets the tests check the portable build on a
// processor with FMA.
#pragma once

namespace crmath {

enum class Path { Portable, Fma };

// The build that crmath.h's functions call.
Path ActivePath();

// Whether this processor and system can run the FMA build (cpuid: FMA, AVX
// and OSXSAVE, and the system saving the AVX state). False where no FMA
// build is compiled in.
bool ProcessorHasFma();

// The vector build that the array entries (crmath_arrays.h) run where they
// have one: AVX-512F with FMA, else AVX2 with FMA, where the processor has
// them and the system saves their registers; none (a loop over crmath.h's
// functions) otherwise, or where MINTOR_MATH_PATH is "portable" or "fma"
// (the scalar builds); "avx2" limits it to AVX2. Every choice gives the
// same bits.
enum class VectorPath { None, Avx2, Avx512 };

VectorPath ActiveVectorPath();

// The widest vector build this processor and system run; None where no
// vector build is compiled in.
VectorPath ProcessorVectorPath();

// Each build's functions, for the benchmark that times both; the FMA ones
// only where ProcessorHasFma(). A source compiled as one of the builds
// (binary64.h included before this) has that build's namespace open as
// inline already, and reopens it as inline.
#if defined(CRMATH_PATH) && !CRMATH_FMA_PATH
inline namespace portable_path {
#else
namespace portable_path {
#endif
#include "function_declarations.inc"
}  // namespace portable_path

#if CRMATH_WITH_FMA_PATH
#if defined(CRMATH_PATH) && CRMATH_FMA_PATH && !defined(CRMATH_VECTOR_PATH)
inline namespace fma_path {
#else
namespace fma_path {
#endif
#include "function_declarations.inc"
}  // namespace fma_path
#endif

}  // namespace crmath
