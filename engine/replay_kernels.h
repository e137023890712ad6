// The replay's loops over a block, in builds for several vector widths
// (replay_kernels.inc, compiled once for each), of which the one the
// processor runs best is chosen at start-up. Each loop's operation is
// correctly rounded in every width (IEEE addition, subtraction,
// multiplication, division and square root, negation, absolute value,
// comparisons), and the wide builds' fused multiply-adds form exact error
// terms only, which the plain build forms by Dekker's product: every build
// gives the same bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace replay {

// Each operation's loop returns whether any result is a NaN or the missing
// value, as the value check asks, in the same pass.
struct Kernels {
    bool (*add)(const double* a, const double* b, double* out, std::size_t n);
    bool (*subtract)(const double* a, const double* b, double* out, std::size_t n);
    bool (*multiply)(const double* a, const double* b, double* out, std::size_t n);
    bool (*divide)(const double* a, const double* b, double* out, std::size_t n);
    bool (*sqrt)(const double* a, double* out, std::size_t n);
    bool (*negate)(const double* a, double* out, std::size_t n);
    bool (*abs)(const double* a, double* out, std::size_t n);
    bool (*square)(const double* a, double* out, std::size_t n);
    // Whether a value is a NaN or the missing value; bad[i] is set where
    // values[i] is.
    bool (*anyUnordinary)(const double* values, std::size_t n);
    void (*markUnordinary)(const double* values, std::uint8_t* bad, std::size_t n);
    // A user function's value in the free format (read_back.h) where it is
    // quick; slow[i] is set where out[i] is still to be had from ReadBack.
    bool (*quickReadBack)(const double* in, double* out, std::uint8_t* slow, std::size_t n);
    const char* name;
};

// The build chosen for this processor.
const Kernels& ChosenKernels();

}  // namespace replay
