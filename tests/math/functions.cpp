#include "functions.h"

#include <bit>
#include <vector>

#include "crmath.h"
#include "crmath_arrays.h"

namespace mathcheck {

namespace {
struct Entry {
    std::string_view name;
    double (*unary)(double);
    double (*binary)(double, double);
};

constexpr Entry Entries[FunctionCount] = {
    {"sin", crmath::Sin, nullptr},   {"cos", crmath::Cos, nullptr},   {"tan", crmath::Tan, nullptr},
    {"asin", crmath::Asin, nullptr}, {"acos", crmath::Acos, nullptr}, {"atan", crmath::Atan, nullptr},
    {"exp", crmath::Exp, nullptr},   {"log", crmath::Log, nullptr},   {"log10", crmath::Log10, nullptr},
    {"pow", nullptr, crmath::Pow},
};

using ArrayEntry = void (*)(std::span<const double>, std::span<double>);
constexpr ArrayEntry ArrayEntries[FunctionCount] = {
    crmath::arrays::Sin,  crmath::arrays::Cos, crmath::arrays::Tan, crmath::arrays::Asin,  crmath::arrays::Acos,
    crmath::arrays::Atan, crmath::arrays::Exp, crmath::arrays::Log, crmath::arrays::Log10, nullptr,
};

const Entry& EntryOf(MathFunction f) { return Entries[static_cast<int>(f)]; }
}  // namespace

std::string_view Name(MathFunction f) { return EntryOf(f).name; }

std::optional<MathFunction> FindFunction(std::string_view name) {
    for (MathFunction f : AllFunctions)
        if (Name(f) == name) return f;
    return std::nullopt;
}

int Arity(MathFunction f) { return EntryOf(f).binary ? 2 : 1; }

double Evaluate(MathFunction f, Arguments a) {
    const Entry& e = EntryOf(f);
    return e.binary ? e.binary(a.x, a.y) : e.unary(a.x);
}

void EvaluateOverArrays(MathFunction f, std::span<const Arguments> a, std::span<double> out) {
    std::vector<double> x, y;
    for (const Arguments& arguments : a) {
        x.push_back(arguments.x);
        y.push_back(arguments.y);
    }
    if (f == MathFunction::Pow) {
        crmath::arrays::Pow(x, y, out);
    } else {
        ArrayEntries[static_cast<int>(f)](x, out);
    }
}

std::uint64_t Bits(double x) { return std::bit_cast<std::uint64_t>(x); }
double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

bool SameResult(double a, double b) { return (a != a && b != b) || Bits(a) == Bits(b); }

}  // namespace mathcheck
