// crmath.h's functions: the build of the fast paths chosen at start-up
// (paths.h).
#include "fp_mode.h"

#include <cstdlib>
#include <cstring>

#include "crmath.h"
#include "paths.h"

#if CRMATH_WITH_FMA_PATH
#include <cpuid.h>
#endif

namespace crmath {

bool ProcessorHasFma() {
#if CRMATH_WITH_FMA_PATH
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    // Leaf 1, ecx: FMA (bit 12), OSXSAVE (27: the system enables xgetbv),
    // AVX (28: the fused operations are VEX-encoded).
    constexpr unsigned Fma = 1u << 12, OsXsave = 1u << 27, Avx = 1u << 28;
    if ((ecx & (Fma | OsXsave | Avx)) != (Fma | OsXsave | Avx)) return false;
    // XCR0 bits 1 and 2: the system saves the SSE and AVX registers.
    unsigned xcr0Low = 0, xcr0High = 0;
    __asm__ volatile("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
    return (xcr0Low & 6u) == 6u;
#else
    return false;
#endif
}

namespace {

bool PortableForced() {
    const char* path = std::getenv("MINTOR_MATH_PATH");
    return path != nullptr && std::strcmp(path, "portable") == 0;
}

// Set during the library's static initialisation. A call from another
// static initialiser that runs earlier sees false and takes the portable
// build, which gives the same results.
const bool UseFma = ProcessorHasFma() && !PortableForced();

}  // namespace

Path ActivePath() { return UseFma ? Path::Fma : Path::Portable; }

#if CRMATH_WITH_FMA_PATH
#define CRMATH_CHOSEN(f) (UseFma ? fma_path::f : portable_path::f)
#else
#define CRMATH_CHOSEN(f) portable_path::f
#endif

double Sin(double x) { return CRMATH_CHOSEN(Sin)(x); }
double Cos(double x) { return CRMATH_CHOSEN(Cos)(x); }
double Tan(double x) { return CRMATH_CHOSEN(Tan)(x); }
double Asin(double x) { return CRMATH_CHOSEN(Asin)(x); }
double Acos(double x) { return CRMATH_CHOSEN(Acos)(x); }
double Atan(double x) { return CRMATH_CHOSEN(Atan)(x); }
double Exp(double x) { return CRMATH_CHOSEN(Exp)(x); }
double Log(double x) { return CRMATH_CHOSEN(Log)(x); }
double Log10(double x) { return CRMATH_CHOSEN(Log10)(x); }
double Pow(double x, double y) { return CRMATH_CHOSEN(Pow)(x, y); }

}  // namespace crmath
