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

// Each build's functions, for the benchmark that times both; the FMA ones
// only where ProcessorHasFma().
namespace portable_path {
#include "function_declarations.inc"
}  // namespace portable_path

#if CRMATH_WITH_FMA_PATH
namespace fma_path {
#include "function_declarations.inc"
}  // namespace fma_path
#endif

}  // namespace crmath
