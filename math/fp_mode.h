// The floating-point mode every source of the library is compiled in, the
// first thing each of them includes: the results are only those proved
// when each double operation rounds once, to a double, as written.
//
// - Doubles evaluated in wider registers (FLT_EVAL_METHOD 2, a 32-bit x87
//   build) round twice and keep excess precision across statements: the
//   double-double steps then give wrong results, so such a build stops here
//   (32-bit x86 needs -msse2 -mfpmath=sse).
// - A multiply and an add contracted into one fused operation change the
//   roundings the error bounds count, so contraction is turned off for the
//   rest of the including source, whatever the command line says (GCC's
//   default is to contract wherever the target has the instruction). The
//   library's fused operations are written out (MultiplyAdd in
//   double_double.h, in the build for processors with them) and never left
//   to the compiler. The build files pass -ffp-contract=off as well.
//   The basic-block vectorizer is off too: GCC 12 forms packed fused
//   multiply-subtract-adds from scalar operations side by side
//   (vfmsubadd, at -O2 with FMA enabled) whatever the contraction mode, and
//   the kernels gain nothing from packing their scalar steps.
#pragma once

#include <cfloat>

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error \
    "the math library needs double operations evaluated in double (FLT_EVAL_METHOD 0): on 32-bit x86 build with -msse2 -mfpmath=sse"
#endif

#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#elif defined(__GNUC__)
#pragma GCC optimize("fp-contract=off", "no-tree-slp-vectorize")
#else
#error "the math library turns contraction off with GCC's or Clang's pragma; add this compiler's"
#endif
