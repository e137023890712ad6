// crmath_arrays.h's entries: the vector build chosen at start-up (paths.h)
// for the functions that have one, loops over crmath.h's functions for the
// rest and where none is chosen.
#include "fp_mode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "crmath.h"
#include "crmath_arrays.h"
#include "paths.h"
#include "vector/vector_paths.h"

#if CRMATH_WITH_VECTOR_PATHS
#include <cpuid.h>
#endif

namespace crmath {

VectorPath ProcessorVectorPath() {
#if CRMATH_WITH_VECTOR_PATHS
    if (!ProcessorHasFma()) return VectorPath::None;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return VectorPath::None;
    // Leaf 7, ebx: AVX2 (bit 5), AVX-512F (bit 16).
    constexpr unsigned Avx2 = 1u << 5, Avx512F = 1u << 16;
    // XCR0 bits 5 to 7: the system saves the mask registers and the upper
    // halves and upper sixteen of the 512-bit registers (ProcessorHasFma
    // has seen it save the SSE and AVX ones).
    unsigned xcr0Low = 0, xcr0High = 0;
    __asm__ volatile("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    constexpr unsigned Avx512State = 0xe0;
    if ((ebx & Avx512F) != 0 && (xcr0Low & Avx512State) == Avx512State) return VectorPath::Avx512;
    if ((ebx & Avx2) != 0) return VectorPath::Avx2;
#endif
    return VectorPath::None;
}

namespace {

using Unary = void (*)(const double*, double*, std::size_t);
using Binary = void (*)(const double*, const double*, double*, std::size_t);

template <double (*F)(double)>
void ScalarLoop(const double* x, double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = F(x[i]);
}

void PowLoop(const double* x, const double* y, double* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = crmath::Pow(x[i], y[i]);
}

// The entries of the functions with a vector build, constant-initialised
// to the loops, so that a call from another static initialiser that runs
// before the choice takes them, with the same results.
struct ChosenArrays {
    Unary m_pSin = &ScalarLoop<crmath::Sin>;
    Unary m_pCos = &ScalarLoop<crmath::Cos>;
    Unary m_pTan = &ScalarLoop<crmath::Tan>;
    Unary m_pExp = &ScalarLoop<crmath::Exp>;
    Unary m_pLog = &ScalarLoop<crmath::Log>;
    Binary m_pPow = &PowLoop;
};

constinit ChosenArrays Chosen;

VectorPath ChooseVectorPath() {
    VectorPath path = ProcessorVectorPath();
#if CRMATH_WITH_VECTOR_PATHS
    // Only where there is a vector build to choose: elsewhere (WebAssembly)
    // the environment is not asked at all.
    const char* forced = std::getenv("MINTOR_MATH_PATH");
    if (forced != nullptr) {
        if (std::strcmp(forced, "portable") == 0 || std::strcmp(forced, "fma") == 0) path = VectorPath::None;
        if (std::strcmp(forced, "avx2") == 0 && path == VectorPath::Avx512) path = VectorPath::Avx2;
    }
    if (path == VectorPath::Avx512)
        Chosen = {&avx512_path::Sin, &avx512_path::Cos, &avx512_path::Tan,
                  &avx512_path::Exp, &avx512_path::Log, &avx512_path::Pow};
    if (path == VectorPath::Avx2)
        Chosen = {&avx2_path::Sin, &avx2_path::Cos, &avx2_path::Tan, &avx2_path::Exp, &avx2_path::Log, &avx2_path::Pow};
#endif
    return path;
}

const VectorPath Active = ChooseVectorPath();

std::size_t Count(std::span<const double> x, std::span<double> out) { return std::min(x.size(), out.size()); }

}  // namespace

VectorPath ActiveVectorPath() { return Active; }

namespace arrays {

#define CRMATH_LOOP(f)                                              \
    void f(std::span<const double> x, std::span<double> out) {      \
        ScalarLoop<crmath::f>(x.data(), out.data(), Count(x, out)); \
    }
CRMATH_LOOP(Asin)
CRMATH_LOOP(Acos)
CRMATH_LOOP(Atan)
CRMATH_LOOP(Log10)
#undef CRMATH_LOOP

void Sin(std::span<const double> x, std::span<double> out) { Chosen.m_pSin(x.data(), out.data(), Count(x, out)); }
void Cos(std::span<const double> x, std::span<double> out) { Chosen.m_pCos(x.data(), out.data(), Count(x, out)); }
void Tan(std::span<const double> x, std::span<double> out) { Chosen.m_pTan(x.data(), out.data(), Count(x, out)); }
void Exp(std::span<const double> x, std::span<double> out) { Chosen.m_pExp(x.data(), out.data(), Count(x, out)); }
void Log(std::span<const double> x, std::span<double> out) { Chosen.m_pLog(x.data(), out.data(), Count(x, out)); }

void Sqrt(std::span<const double> x, std::span<double> out) {
    std::size_t n = Count(x, out);
    for (std::size_t i = 0; i < n; ++i) out[i] = std::sqrt(x[i]);
}

void Pow(std::span<const double> x, std::span<const double> y, std::span<double> out) {
    Chosen.m_pPow(x.data(), y.data(), out.data(), std::min({x.size(), y.size(), out.size()}));
}

}  // namespace arrays
}  // namespace crmath
