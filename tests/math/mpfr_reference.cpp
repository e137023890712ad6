#include "mpfr_reference.h"

#include <charconv>
#include <cstdio>

namespace mathcheck {

namespace {
// With MPFR's significands in [1/2, 1), doubles span the exponents
// [-1073, 1024]: 2^-1074 is 0.5 * 2^-1073, DBL_MAX just below 2^1024.
constexpr mpfr_exp_t DoubleMinExponent = -1073;
constexpr mpfr_exp_t DoubleMaxExponent = 1024;
constexpr mpfr_prec_t DoublePrecision = 53;
constexpr mpfr_prec_t WidePrecision = 256;

// The variables of one evaluation, kept for the process (MPFR's variables
// allocate): the checks run one thread each. Doubles convert to x and y
// exactly.
struct Workspace {
    Workspace() { mpfr_inits2(DoublePrecision, x, y, result, static_cast<mpfr_ptr>(nullptr)); }
    ~Workspace() { mpfr_clears(x, y, result, static_cast<mpfr_ptr>(nullptr)); }
    mpfr_t x, y, result;
};

Workspace& Scratch() {
    static Workspace w;
    return w;
}

// The result, rounded to 53 bits in the double range, rounded again if
// subnormal to its own precision, with the first rounding's direction taken
// into account so that this is one correct rounding.
double ToDouble(mpfr_ptr result, int ternary) {
    ternary = mpfr_check_range(result, ternary, MPFR_RNDN);
    mpfr_subnormalize(result, ternary, MPFR_RNDN);
    return mpfr_get_d(result, MPFR_RNDN);
}

// An mpfr_t that clears itself.
struct Number {
    explicit Number(mpfr_prec_t precision) { mpfr_init2(value, precision); }
    ~Number() { mpfr_clear(value); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_t value;
};
}  // namespace

std::string HexAndBits(double x) {
    char text[64];
    char* end = std::to_chars(text, text + sizeof text, x, std::chars_format::hex).ptr;
    std::string hex(text, end);
    std::size_t start = hex[0] == '-' ? 1 : 0;
    if (hex[start] >= '0' && hex[start] <= '9') hex.insert(start, "0x");  // not for inf and nan
    std::snprintf(text, sizeof text, " [%016llx]", static_cast<unsigned long long>(Bits(x)));
    return hex + text;
}

void UseDoubleRange() {
    mpfr_set_emin(DoubleMinExponent);
    mpfr_set_emax(DoubleMaxExponent);
}

int MpfrValue(MathFunction f, Arguments a, mpfr_ptr value) {
    Workspace& in = Scratch();
    mpfr_set_d(in.x, a.x, MPFR_RNDN);
    mpfr_set_d(in.y, a.y, MPFR_RNDN);
    switch (f) {
        case MathFunction::Sin: return mpfr_sin(value, in.x, MPFR_RNDN);
        case MathFunction::Cos: return mpfr_cos(value, in.x, MPFR_RNDN);
        case MathFunction::Tan: return mpfr_tan(value, in.x, MPFR_RNDN);
        case MathFunction::Asin: return mpfr_asin(value, in.x, MPFR_RNDN);
        case MathFunction::Acos: return mpfr_acos(value, in.x, MPFR_RNDN);
        case MathFunction::Atan: return mpfr_atan(value, in.x, MPFR_RNDN);
        case MathFunction::Exp: return mpfr_exp(value, in.x, MPFR_RNDN);
        case MathFunction::Log: return mpfr_log(value, in.x, MPFR_RNDN);
        case MathFunction::Log10: return mpfr_log10(value, in.x, MPFR_RNDN);
        case MathFunction::Pow: return mpfr_pow(value, in.x, in.y, MPFR_RNDN);
    }
    mpfr_set_nan(value);
    return 0;
}

double Rounded(MpfrUnary f, double x) {
    UseDoubleRange();
    Workspace& in = Scratch();
    mpfr_set_d(in.x, x, MPFR_RNDN);
    return ToDouble(in.result, f(in.result, in.x, MPFR_RNDN));
}

double Rounded(MpfrBinary f, double x, double y) {
    UseDoubleRange();
    Workspace& in = Scratch();
    mpfr_set_d(in.x, x, MPFR_RNDN);
    mpfr_set_d(in.y, y, MPFR_RNDN);
    return ToDouble(in.result, f(in.result, in.x, in.y, MPFR_RNDN));
}

double Reference(MathFunction f, Arguments a) {
    UseDoubleRange();
    mpfr_ptr result = Scratch().result;
    return ToDouble(result, MpfrValue(f, a, result));
}

double RelativeError(MathFunction f, Arguments a, crmath::DoubleDouble value, int k) {
    mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
    mpfr_set_emin(mpfr_get_emin_min());
    mpfr_set_emax(mpfr_get_emax_max());
    Number exact(WidePrecision), error(WidePrecision);
    MpfrValue(f, a, exact.value);
    mpfr_div_2si(exact.value, exact.value, k, MPFR_RNDN);
    mpfr_sub_d(error.value, exact.value, value.hi, MPFR_RNDN);
    mpfr_sub_d(error.value, error.value, value.lo, MPFR_RNDN);
    mpfr_div(error.value, error.value, exact.value, MPFR_RNDN);
    mpfr_abs(error.value, error.value, MPFR_RNDN);
    double result = mpfr_get_d(error.value, MPFR_RNDN);
    mpfr_set_emin(emin);
    mpfr_set_emax(emax);
    return result;
}

bool CheckOne(MathFunction f, Arguments a, CheckTally& tally, std::size_t mismatchesToDescribe) {
    return CheckResult(f, a, Evaluate(f, a), tally, mismatchesToDescribe);
}

bool CheckResult(MathFunction f, Arguments a, double got, CheckTally& tally, std::size_t mismatchesToDescribe) {
    ++tally.checked;
    double expected = Reference(f, a);
    if (SameResult(got, expected)) return true;
    ++tally.mismatches;
    if (tally.firstMismatches.size() < mismatchesToDescribe)
        tally.firstMismatches.push_back(DescribeMismatch(f, a, got, expected));
    return false;
}

std::string DescribeMismatch(MathFunction f, Arguments a, double got, double expected) {
    std::string text(Name(f));
    text += "(" + HexAndBits(a.x);
    if (Arity(f) == 2) text += ", " + HexAndBits(a.y);
    return text + ") = " + HexAndBits(got) + ", expected " + HexAndBits(expected);
}

}  // namespace mathcheck
