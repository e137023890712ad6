// hard_case_search FUNCTION COUNT SEED [KEEP]: samples COUNT arguments of
// the fixed-seed generators, evaluates each exactly enough with MPFR, and
// prints the KEEP (default 8) whose value lies nearest a rounding boundary
// (a midpoint between two doubles), as lines of hard_cases.txt with the
// distance in ulps. Used to find the sampled part of the table; built, not
// run by CTest.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "generators.h"
#include "mpfr_reference.h"

namespace {
using namespace mathcheck;

// Enough bits that the distance to a midpoint is resolved far below the
// 2^-53 ulps or so that sampling can reach.
constexpr mpfr_prec_t WorkingPrecision = 256;

// The distance from the value to the nearest midpoint of two doubles, in
// ulps of the double below it; 1 for values that are no double's neighbour
// (NaN, infinities, zero, and results outside the normal range, which the
// table covers by hand).
double DistanceToMidpoint(mpfr_t value) {
    if (!mpfr_regular_p(value) || std::fabs(mpfr_get_d(value, MPFR_RNDN)) < 0x1p-1022 ||
        std::isinf(mpfr_get_d(value, MPFR_RNDZ)))
        return 1.0;
    mpfr_t scaled;
    mpfr_init2(scaled, WorkingPrecision);
    // value = m 2^e with m in [1/2, 1); m 2^53 has its ulp at 1.
    mpfr_exp_t e = mpfr_get_exp(value);
    mpfr_mul_2si(scaled, value, 53 - e, MPFR_RNDN);
    mpfr_abs(scaled, scaled, MPFR_RNDN);
    mpfr_frac(scaled, scaled, MPFR_RNDN);
    double distance = std::fabs(mpfr_get_d(scaled, MPFR_RNDN) - 0.5);
    mpfr_clear(scaled);
    return distance;
}

bool IsKept(const std::multimap<double, Arguments>& nearest, double d, Arguments a) {
    auto [first, last] = nearest.equal_range(d);
    for (auto i = first; i != last; ++i)
        if (Bits(i->second.x) == Bits(a.x) && Bits(i->second.y) == Bits(a.y)) return true;
    return false;
}

std::string Hex(double x) {
    char text[40];
    char* end = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::hex).ptr;
    return std::string(x < 0 ? "-0x" : "0x") + std::string(text, end);
}
}  // namespace

int main(int argc, char** argv) {
    unsigned long long count = 0, seed = 0, keep = 8;
    std::optional<MathFunction> f = argc >= 4 ? FindFunction(argv[1]) : std::nullopt;
    if (!f || std::sscanf(argv[2], "%llu", &count) != 1 || std::sscanf(argv[3], "%llu", &seed) != 1 ||
        (argc == 5 && std::sscanf(argv[4], "%llu", &keep) != 1)) {
        std::fprintf(stderr, "usage: hard_case_search FUNCTION COUNT SEED [KEEP]\n");
        return 2;
    }
    mpfr_t value;
    mpfr_init2(value, WorkingPrecision);
    ArgumentGenerator arguments(*f, seed);
    std::multimap<double, Arguments> nearest;  // the KEEP smallest distances
    for (unsigned long long i = 0; i < count; ++i) {
        Arguments a = arguments.Next();
        MpfrValue(*f, a, value);
        double d = DistanceToMidpoint(value);
        if (d == 0.0 || (nearest.size() == keep && d >= nearest.rbegin()->first))
            continue;                         // exact midpoints are made by hand
        if (IsKept(nearest, d, a)) continue;  // the generators repeat some arguments
        nearest.emplace(d, a);
        if (nearest.size() > keep) nearest.erase(std::prev(nearest.end()));
    }
    for (const auto& [d, a] : nearest)
        std::printf("%s %s%s%s  # %.2g ulp from a midpoint\n", argv[1], Hex(a.x).c_str(), Arity(*f) == 2 ? " " : "",
                    Arity(*f) == 2 ? Hex(a.y).c_str() : "", d);
    mpfr_clear(value);
    return 0;
}
