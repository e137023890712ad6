// The math library's entries over arrays (crmath_arrays.h) against a loop
// over its scalar functions, glibc's scalar functions and, from
// math_arrays_numpy.py, numpy's ufuncs: 10^6 uniform arguments per
// function from the ranges of math_bench.cpp, one thread, the fastest of
// several passes, in ns per element. The vector builds are timed each
// where the processor runs them; "arrays" is the one the entries choose.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "crmath.h"
#include "crmath_arrays.h"
#include "paths.h"
#include "vector/vector_paths.h"

namespace {

constexpr std::size_t Count = 1000000;
constexpr int Passes = 15;

using Over = void (*)(std::span<const double> x, std::span<const double> y, std::span<double> out);
using Raw = void (*)(const double*, double*, std::size_t);
using RawBinary = void (*)(const double*, const double*, double*, std::size_t);

struct Function {
    const char* name;
    Over scalar, arrays, glibc;
    Over avx2, avx512;  // nullptr where the function has no vector build
    double xLow, xHigh, yLow, yHigh;
    bool wholeX = false;  // x rounded to whole numbers
};

template <double (*F)(double)>
void Loop(std::span<const double> x, std::span<const double>, std::span<double> out) {
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = F(x[i]);
}

template <void (*F)(std::span<const double>, std::span<double>)>
void Entry(std::span<const double> x, std::span<const double>, std::span<double> out) {
    F(x, out);
}

// clang-format off
#define UNARY(name, f, low, high) \
    {#name, Loop<crmath::f>, Entry<crmath::arrays::f>, Loop<::name>, nullptr, nullptr, low, high, 0, 0}

#if CRMATH_WITH_VECTOR_PATHS
#define WITH_VECTOR(f) \
    [](std::span<const double> x, std::span<const double>, std::span<double> out) { crmath::avx2_path::f(x.data(), out.data(), x.size()); }, \
    [](std::span<const double> x, std::span<const double>, std::span<double> out) { crmath::avx512_path::f(x.data(), out.data(), x.size()); }
#else
#define WITH_VECTOR(f) nullptr, nullptr
#endif

#define VECTOR_UNARY(name, f, low, high) \
    {#name, Loop<crmath::f>, Entry<crmath::arrays::f>, Loop<::name>, WITH_VECTOR(f), low, high, 0, 0}

void PowLoop(std::span<const double> x, std::span<const double> y, std::span<double> out) {
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = crmath::Pow(x[i], y[i]);
}
void GlibcPowLoop(std::span<const double> x, std::span<const double> y, std::span<double> out) {
    for (std::size_t i = 0; i < x.size(); ++i) out[i] = ::pow(x[i], y[i]);
}

#if CRMATH_WITH_VECTOR_PATHS
#define POW_VECTOR                                                                           \
    [](std::span<const double> x, std::span<const double> y, std::span<double> out) {        \
        crmath::avx2_path::Pow(x.data(), y.data(), out.data(), x.size());                     \
    },                                                                                        \
    [](std::span<const double> x, std::span<const double> y, std::span<double> out) {        \
        crmath::avx512_path::Pow(x.data(), y.data(), out.data(), x.size());                   \
    }
#else
#define POW_VECTOR nullptr, nullptr
#endif

#define POW(name, xLow, xHigh, yLow, yHigh, ...) \
    {name, PowLoop, crmath::arrays::Pow, GlibcPowLoop, POW_VECTOR, xLow, xHigh, yLow, yHigh, __VA_ARGS__}
// clang-format on

const Function Functions[] = {
    VECTOR_UNARY(sin, Sin, -100, 100),
    VECTOR_UNARY(cos, Cos, -100, 100),
    VECTOR_UNARY(tan, Tan, -100, 100),
    UNARY(asin, Asin, -1, 1),
    UNARY(acos, Acos, -1, 1),
    UNARY(atan, Atan, -100, 100),
    VECTOR_UNARY(exp, Exp, -700, 700),
    VECTOR_UNARY(log, Log, 0, 1e6),
    UNARY(log10, Log10, 0, 1e6),
    POW("pow", 0, 100, -20, 20),
    // One exponent over the whole array, as a formula's constant gives it:
    // a fraction, the whole exponents that pow.cpp classifies first (a
    // square, small powers, powers of two, the largest), negative ones.
    POW("pow(x, 1.5)", 0, 100, 1.5, 1.5),
    POW("pow(x, 2)", 0, 100, 2, 2),
    POW("pow(x, 3)", 0, 100, 3, 3),
    POW("pow(x, 4)", 0, 100, 4, 4),
    POW("pow(x, 5)", 0, 100, 5, 5),
    POW("pow(x, 8)", 0, 100, 8, 8),
    POW("pow(x, 17)", 0, 100, 17, 17),
    POW("pow(x, 64)", 0, 100, 64, 64),
    POW("pow(x, -2)", 0, 100, -2, -2),
    POW("pow(x, -3)", 0, 100, -3, -3),
    POW("pow(+-x, 3)", -100, 100, 3, 3),
    // Whole bases, whose small powers are exact products.
    POW("pow(n, 3)", -1000, 1000, 3, 3, true),
};

// The fastest pass, in ns per element.
double Time(Over f, const std::vector<double>& x, const std::vector<double>& y, std::vector<double>& out) {
    double fastest = 1e30;
    for (int pass = 0; pass < Passes; ++pass) {
        auto start = std::chrono::steady_clock::now();
        f(x, y, out);
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        fastest = std::min(fastest, took.count() / static_cast<double>(x.size()));
    }
    return fastest;
}

}  // namespace

// An argument, if given, picks the functions whose names contain it.
int main(int argc, char** argv) {
    const char* only = argc > 1 ? argv[1] : "";
    std::mt19937_64 random(1000000);
    auto uniform = [&random](double low, double high) {
        return low + (high - low) * (static_cast<double>(random() >> 11) * 0x1p-53);
    };
    bool avx2 = crmath::ProcessorVectorPath() != crmath::VectorPath::None;
    bool avx512 = crmath::ProcessorVectorPath() == crmath::VectorPath::Avx512;
    std::printf("| function | scalar | arrays | avx2 | avx512 | glibc | scalar/arrays |\n");
    std::printf("|---|--:|--:|--:|--:|--:|--:|\n");
    std::vector<double> x(Count), y(Count), out(Count);
    for (const Function& f : Functions) {
        if (std::strstr(f.name, only) == nullptr) continue;
        for (std::size_t i = 0; i < Count; ++i) {
            x[i] = uniform(f.xLow, f.xHigh);
            if (f.wholeX) x[i] = std::round(x[i]);
            y[i] = uniform(f.yLow, f.yHigh);
        }
        double scalar = Time(f.scalar, x, y, out);
        double arrays = Time(f.arrays, x, y, out);
        double glibc = Time(f.glibc, x, y, out);
        char avx2Text[16] = "-", avx512Text[16] = "-";
        if (f.avx2 && avx2) std::snprintf(avx2Text, sizeof avx2Text, "%.2f", Time(f.avx2, x, y, out));
        if (f.avx512 && avx512) std::snprintf(avx512Text, sizeof avx512Text, "%.2f", Time(f.avx512, x, y, out));
        std::printf("| %s | %.2f | %.2f | %s | %s | %.2f | %.2f |\n", f.name, scalar, arrays, avx2Text, avx512Text,
                    glibc, scalar / arrays);
    }
}
