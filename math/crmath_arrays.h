// crmath.h's functions over arrays, for evaluations over columns: out[i] =
// f(x[i]) (Pow: pow(x[i], y[i])) for every i below n, the least of the
// spans' sizes; out's elements from n on are left alone. out may be one of
// the argument spans itself (the same data, in place), but must not
// overlap them otherwise.
//
// Every result is the very double crmath.h's function returns for that
// argument: Sin, Cos, Tan, Exp, Log and Pow evaluate several arguments at
// once where the processor has AVX2 or AVX-512F with FMA, lane by lane as
// the scalar functions do (the lanes they cannot decide are finished by
// them), and the others loop over the scalar functions. Sqrt is the IEEE
// square root, correctly rounded as the others are.
#pragma once

#include <span>

namespace crmath::arrays {

void Sin(std::span<const double> x, std::span<double> out);
void Cos(std::span<const double> x, std::span<double> out);
void Tan(std::span<const double> x, std::span<double> out);
void Asin(std::span<const double> x, std::span<double> out);
void Acos(std::span<const double> x, std::span<double> out);
void Atan(std::span<const double> x, std::span<double> out);
void Exp(std::span<const double> x, std::span<double> out);
void Log(std::span<const double> x, std::span<double> out);
void Log10(std::span<const double> x, std::span<double> out);
void Sqrt(std::span<const double> x, std::span<double> out);
void Pow(std::span<const double> x, std::span<const double> y, std::span<double> out);

}  // namespace crmath::arrays
