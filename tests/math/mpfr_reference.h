// MPFR, the reference of every math test and tool: the one wrapper of it.
// The correctly rounded double of a function or an arithmetic operation,
// the value of one of the library's functions at any precision, the error
// of a double-double against the exact value, and the comparison of the
// library's results with the reference that the reference check and the
// long check share.
#pragma once

#include <cstdint>
#include <mpfr.h>
#include <string>
#include <vector>

#include "common/double_double.h"
#include "functions.h"

namespace mathcheck {

using MpfrUnary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
using MpfrBinary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Sets MPFR's exponent range to that of doubles (subnormals included).
// Rounded and Reference set it themselves; it is here for the callers that
// round MPFR values to doubles on their own.
void UseDoubleRange();

// f(x) or f(x, y) for any of MPFR's functions or operations (mpfr_sin,
// mpfr_add, mpfr_sqrt, ...), rounded to the nearest double, ties to even,
// as IEEE arithmetic would round it: subnormal results with a subnormal's
// precision, overflow to an infinity.
double Rounded(MpfrUnary f, double x);
double Rounded(MpfrBinary f, double x, double y);

// The library's function f at a, rounded likewise. Special values as MPFR
// gives them, which are C99 Annex F's.
double Reference(MathFunction f, Arguments a);

// f(a) rounded to the precision of value, in MPFR's current exponent
// range: the one place that maps the library's functions to MPFR's.
// Returns MPFR's ternary value.
int MpfrValue(MathFunction f, Arguments a, mpfr_ptr value);

// The relative error of hi + lo against f(a) 2^-k, the exact value taken at
// 256 bits in MPFR's widest exponent range (where no double power
// overflows): the error of a core's result at its own scale.
double RelativeError(MathFunction f, Arguments a, crmath::DoubleDouble value, int k = 0);

// "0x1.8p+1 [4008000000000000]": a hexadecimal float and its raw bits.
std::string HexAndBits(double x);

// The count of arguments checked and of mismatches, with a description of
// the first few.
struct CheckTally {
    std::uint64_t checked = 0;
    std::uint64_t mismatches = 0;
    std::vector<std::string> firstMismatches;
};

// Checks one call; returns whether the library's result is MPFR's.
bool CheckOne(MathFunction f, Arguments a, CheckTally& tally, std::size_t mismatchesToDescribe = 5);
// The same for a result got otherwise (over arrays).
bool CheckResult(MathFunction f, Arguments a, double got, CheckTally& tally, std::size_t mismatchesToDescribe = 5);

// "pow(0x1.8p+1 [4008000000000000], 0x1.4p+5 [4044000000000000]) = ...
// [bits], expected ... [bits]": hexadecimal floats and raw bits.
std::string DescribeMismatch(MathFunction f, Arguments a, double got, double expected);

}  // namespace mathcheck
