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

// The choice, made during the library's static initialisation.
bool ChooseFma() { return ProcessorHasFma() && !PortableForced(); }

// The chosen build of each function, called through its pointer: one
// indirect jump per call, where a test of the choice and a jump cost four
// instructions. Constant-initialised to the portable build, so that a call
// from another static initialiser that runs before the choice takes it,
// with the same results; ChooseBuild sets the FMA build's once, during the
// library's static initialisation.
#define CRMATH_FUNCTIONS(X) X(Sin) X(Cos) X(Tan) X(Asin) X(Acos) X(Atan) X(Exp) X(Log) X(Log10) X(Pow)

struct ChosenBuild {
#define CRMATH_ENTRY(f) decltype(&portable_path::f) m_p##f = &portable_path::f;
    CRMATH_FUNCTIONS(CRMATH_ENTRY)
#undef CRMATH_ENTRY
};

constinit ChosenBuild Chosen;

bool ChooseBuild() {
    bool fma = ChooseFma();
#if CRMATH_WITH_FMA_PATH
    if (fma) {
#define CRMATH_ENTRY(f) Chosen.m_p##f = &fma_path::f;
        CRMATH_FUNCTIONS(CRMATH_ENTRY)
#undef CRMATH_ENTRY
    }
#endif
    return fma;
}

const bool UseFma = ChooseBuild();

}  // namespace

Path ActivePath() { return UseFma ? Path::Fma : Path::Portable; }

double Sin(double x) { return Chosen.m_pSin(x); }
double Cos(double x) { return Chosen.m_pCos(x); }
double Tan(double x) { return Chosen.m_pTan(x); }
double Asin(double x) { return Chosen.m_pAsin(x); }
double Acos(double x) { return Chosen.m_pAcos(x); }
double Atan(double x) { return Chosen.m_pAtan(x); }
double Exp(double x) { return Chosen.m_pExp(x); }
double Log(double x) { return Chosen.m_pLog(x); }
double Log10(double x) { return Chosen.m_pLog10(x); }
double Pow(double x, double y) { return Chosen.m_pPow(x, y); }

}  // namespace crmath
