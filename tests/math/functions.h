// The ten functions of the math library as the checks see them: a name, an
// arity, and the library's result for a pair of arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace mathcheck {

enum class MathFunction { Sin, Cos, Tan, Asin, Acos, Atan, Exp, Log, Log10, Pow };

constexpr int FunctionCount = 10;
constexpr MathFunction AllFunctions[FunctionCount] = {MathFunction::Sin,  MathFunction::Cos,  MathFunction::Tan,
                                                      MathFunction::Asin, MathFunction::Acos, MathFunction::Atan,
                                                      MathFunction::Exp,  MathFunction::Log,  MathFunction::Log10,
                                                      MathFunction::Pow};

// The arguments of one call; y is used by Pow only.
struct Arguments {
    double x;
    double y;
};

std::string_view Name(MathFunction f);
std::optional<MathFunction> FindFunction(std::string_view name);
int Arity(MathFunction f);

// The library's (crmath's) result.
double Evaluate(MathFunction f, Arguments a);

// The library's results through its entries over arrays (crmath_arrays.h),
// for as many arguments as out holds.
void EvaluateOverArrays(MathFunction f, std::span<const Arguments> a, std::span<double> out);

std::uint64_t Bits(double x);
double FromBits(std::uint64_t bits);

// Results agree when both are NaN (of any sign or payload) or their bits are
// equal, so that signed zeros are told apart.
bool SameResult(double a, double b);

}  // namespace mathcheck
