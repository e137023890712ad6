// The loop of the vector builds' array entries: the arguments a vector at
// a time, the lanes a kernel leaves finished by the scalar FMA build, and
// the last, partial vector padded with copies of its first argument whose
// results are dropped. Arguments are read before any result of their
// vector is written, so a result array may be the argument array itself.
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

template <UnaryKernel Kernel, UnaryScalar Scalar>
void UnaryBlock(D x, double* out, int count) {
    D result;
    unsigned left = ~Kernel(x, result) & ((1u << count) - 1);
    StoreLanes(out, result, count);
    for (; left != 0; left &= left - 1) {
        int l = __builtin_ctz(left);
        out[l] = Scalar(x[l]);
    }
}

template <UnaryKernel Kernel, UnaryScalar Scalar>
void Unary(const double* x, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + Width <= n; i += Width) UnaryBlock<Kernel, Scalar>(Lanes::Load(x + i), out + i, Width);
    if (i < n) {
        int count = static_cast<int>(n - i);
        UnaryBlock<Kernel, Scalar>(LoadPart(x + i, count), out + i, count);
    }
}

template <BinaryKernel Kernel, BinaryScalar Scalar>
void BinaryBlock(D x, D y, double* out, int count) {
    D result;
    unsigned left = ~Kernel(x, y, result) & ((1u << count) - 1);
    StoreLanes(out, result, count);
    for (; left != 0; left &= left - 1) {
        int l = __builtin_ctz(left);
        out[l] = Scalar(x[l], y[l]);
    }
}

template <BinaryKernel Kernel, BinaryScalar Scalar>
void Binary(const double* x, const double* y, double* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + Width <= n; i += Width)
        BinaryBlock<Kernel, Scalar>(Lanes::Load(x + i), Lanes::Load(y + i), out + i, Width);
    if (i < n) {
        int count = static_cast<int>(n - i);
        BinaryBlock<Kernel, Scalar>(LoadPart(x + i, count), LoadPart(y + i, count), out + i, count);
    }
}

}  // namespace lanes
}  // namespace CRMATH_PATH
}  // namespace crmath
