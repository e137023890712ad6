// The loop of the vector builds' array entries: the arguments a vector at
// a time, the lanes a kernel leaves finished by the scalar FMA build, and
// the last, partial vector padded with copies of its first argument whose
// results are dropped.
//
// The vectors go in chunks: first the kernel over the whole chunk, which
// notes each vector with lanes left and keeps its arguments, then the
// scalar calls for those lanes. The kernel's loop makes no call, so its
// constants stay in registers across its vectors (a call may change every
// vector register). Arguments are read before any result of their vector
// is written and kept for the scalar calls, so a result array may be the
// argument array itself. A binary kernel may come in two parts, one for
// the vectors of a common case and one for every vector, each in its own
// call-free loop (Binary below).
#pragma once

#include <cstddef>

#include "vector/lanes.h"

namespace crmath {
inline namespace CRMATH_PATH {
namespace lanes {

using UnaryKernel = unsigned (*)(D, D&);
using BinaryKernel = unsigned (*)(D, D, D&);
using UnaryScalar = double (*)(double);
using BinaryScalar = double (*)(double, double);

// With 32 vector registers (AVX-512) the kernels' constants and values fit
// together, and a chunk of vectors per call-free loop pays; with 16 (AVX2)
// they do not, and a constant kept in a register across the loop spills a
// value the kernel needs, dearer than the constant's reload from memory
// after each call: there a chunk is one vector.
constexpr std::size_t ChunkVectors = Width == 8 ? 64 : 1;

// count lanes of v (a full vector or the last part) into out.
inline void StoreLanes(double* out, D v, int count) {
    if (count == Width) {
        Lanes::Store(out, v);
        return;
    }
    for (int l = 0; l < count; ++l) out[l] = v[l];
}

// The first count elements of p, padded with copies of p[0].
inline D LoadPart(const double* p, int count) {
    double part[Width];
    for (int l = 0; l < Width; ++l) part[l] = p[l < count ? l : 0];
    return Lanes::Load(part);
}

// The vectors of a chunk with lanes left for the scalar path: where their
// results go, which lanes, and their arguments.
struct Pending {
    std::size_t count = 0;
    double* out[ChunkVectors];
    unsigned lanes[ChunkVectors];
    D x[ChunkVectors];
    D y[ChunkVectors];  // Binary's only
};

// Stores the kernel's results for count lanes and notes those left. The
// note is written whether or not any lane is left, and kept by counting it
// only if one is: no jump on the outcome, which follows the arguments.
// Binary keeps y as well.
template <bool Binary>
void Finish(D x, D y, D result, unsigned decided, double* out, int count, Pending& pending) {
    StoreLanes(out, result, count);
    unsigned left = ~decided & ((1u << count) - 1);
    std::size_t p = pending.count;
    pending.out[p] = out;
    pending.lanes[p] = left;
    pending.x[p] = x;
    if constexpr (Binary) pending.y[p] = y;
    pending.count = p + (left != 0 ? 1 : 0);
}

template <UnaryScalar Scalar>
void FinishUnary(const Pending& pending) {
    for (std::size_t p = 0; p < pending.count; ++p) {
        for (unsigned left = pending.lanes[p]; left != 0; left &= left - 1) {
            int l = __builtin_ctz(left);
            pending.out[p][l] = Scalar(pending.x[p][l]);
        }
    }
}

// The same with a second step on lanes before the scalar calls: the lanes
// left are packed into full vectors (the last padded), Second takes them,
// and the scalar path those Second leaves. Worth it where the first step
// leaves few lanes in many vectors and the scalar path's cost is mostly a
// step that Second does on lanes. Out of line and flattened, so that
// Second's constants are its own loop's.
template <UnaryKernel Second, UnaryScalar Scalar>
[[gnu::noinline, gnu::flatten]] void FinishUnaryInTwoSteps(const Pending& pending) {
    constexpr std::size_t Most = ChunkVectors * Width;
    double x[Most];
    double* out[Most];
    std::size_t k = 0;
    for (std::size_t p = 0; p < pending.count; ++p) {
        for (unsigned left = pending.lanes[p]; left != 0; left &= left - 1) {
            int l = __builtin_ctz(left);
            x[k] = pending.x[p][l];
            out[k] = pending.out[p] + l;
            ++k;
        }
    }
    for (std::size_t j = 0; j < k; j += Width) {
        int count = k - j < Width ? static_cast<int>(k - j) : Width;
        D result;
        unsigned decided = Second(LoadPart(x + j, count), result);
        for (std::size_t l = 0; l < static_cast<std::size_t>(count); ++l) {
            *out[j + l] = ((decided >> l) & 1) != 0 ? result[l] : Scalar(x[j + l]);
        }
    }
}

template <BinaryScalar Scalar>
void FinishBinary(const Pending& pending) {
    for (std::size_t p = 0; p < pending.count; ++p) {
        for (unsigned left = pending.lanes[p]; left != 0; left &= left - 1) {
            int l = __builtin_ctz(left);
            pending.out[p][l] = Scalar(pending.x[p][l], pending.y[p][l]);
        }
    }
}

// What finishes the lanes a unary kernel left: the scalar path, or
// Second and then the scalar path.
template <UnaryScalar Scalar>
struct ScalarFinish {
    static void Run(const Pending& pending) { FinishUnary<Scalar>(pending); }
};

template <UnaryKernel Second, UnaryScalar Scalar>
struct TwoStepFinish {
    static void Run(const Pending& pending) {
        if (pending.count != 0) FinishUnaryInTwoSteps<Second, Scalar>(pending);
    }
};

template <UnaryKernel Kernel, UnaryScalar Scalar, typename Left = ScalarFinish<Scalar>>
void Unary(const double* x, double* out, std::size_t n) {
    Pending pending;
    std::size_t i = 0;
    while (i + Width <= n) {
        pending.count = 0;
        std::size_t end = i + ChunkVectors * Width <= n ? i + ChunkVectors * Width : n - (n - i) % Width;
        for (; i < end; i += Width) {
            D v = Lanes::Load(x + i);
            D result;
            unsigned decided = Kernel(v, result);
            Finish<false>(v, v, result, decided, out + i, Width, pending);
        }
        Left::Run(pending);
    }
    if (i < n) {
        pending.count = 0;
        int count = static_cast<int>(n - i);
        D v = LoadPart(x + i, count);
        D result;
        unsigned decided = Kernel(v, result);
        Finish<false>(v, v, result, decided, out + i, count, pending);
        Left::Run(pending);
    }
}

// A binary kernel in two parts: Quick, for the vectors wholly in a common
// case, which returns NotCommon for any other vector, and Full, for every
// vector. Each runs in a loop of its own, Full's out of line with every
// step inlined into it: each loop keeps its own constants in registers,
// where one loop holding both kernels has more of them than registers.
constexpr unsigned NotCommon = ~0u;

// Full over the vectors from i to end of a chunk, noted in pending.
template <BinaryKernel Full>
[[gnu::noinline, gnu::flatten]] void BinaryFull(const double* x, const double* y, double* out, std::size_t i,
                                                std::size_t end, Pending& pending) {
    for (; i < end; i += Width) {
        D u = Lanes::Load(x + i);
        D v = Lanes::Load(y + i);
        D result;
        unsigned decided = Full(u, v, result);
        Finish<true>(u, v, result, decided, out + i, Width, pending);
    }
}

// Each chunk runs Quick until a vector is not its own, then Full for the
// rest of the chunk.
template <BinaryKernel Quick, BinaryKernel Full, BinaryScalar Scalar>
void Binary(const double* x, const double* y, double* out, std::size_t n) {
    Pending pending;
    std::size_t i = 0;
    while (i + Width <= n) {
        pending.count = 0;
        std::size_t end = i + ChunkVectors * Width <= n ? i + ChunkVectors * Width : n - (n - i) % Width;
        for (; i < end; i += Width) {
            D u = Lanes::Load(x + i);
            D v = Lanes::Load(y + i);
            D result;
            unsigned decided = Quick(u, v, result);
            if (decided == NotCommon) break;
            Finish<true>(u, v, result, decided, out + i, Width, pending);
        }
        if (i < end) {
            BinaryFull<Full>(x, y, out, i, end, pending);
            i = end;
        }
        FinishBinary<Scalar>(pending);
    }
    if (i < n) {
        pending.count = 0;
        int count = static_cast<int>(n - i);
        D u = LoadPart(x + i, count);
        D v = LoadPart(y + i, count);
        D result;
        unsigned decided = Full(u, v, result);
        Finish<true>(u, v, result, decided, out + i, count, pending);
        FinishBinary<Scalar>(pending);
    }
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
