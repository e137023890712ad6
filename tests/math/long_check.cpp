// long_check FUNCTION COUNT SEED [arrays]: checks COUNT arguments of the
// fixed-seed generators against MPFR and prints one line, "FUNCTION COUNT
// MISMATCHES SECONDS", after the first mismatches (at most 10); with
// "arrays", the results of the entries over arrays (crmath_arrays.h), a
// block of arguments at a time. Exits 1 on a mismatch.
// long_check --path: the builds in use (math/paths.h), scalar and vector.
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "generators.h"
#include "mpfr_reference.h"
#include "paths.h"

namespace {
bool ParseCount(const char* text, std::uint64_t& value) {
    const char* end = text + std::strlen(text);
    auto [last, error] = std::from_chars(text, end, value);
    return error == std::errc() && last == end;
}
}  // namespace

int main(int argc, char** argv) {
    using namespace mathcheck;
    if (argc == 2 && std::strcmp(argv[1], "--path") == 0) {
        const char* const vector[] = {"none", "avx2", "avx512"};
        std::printf("%s, vector %s\n", crmath::ActivePath() == crmath::Path::Fma ? "fma" : "portable",
                    vector[static_cast<int>(crmath::ActiveVectorPath())]);
        return 0;
    }
    std::uint64_t count = 0, seed = 0;
    bool arrays = argc == 5 && std::strcmp(argv[4], "arrays") == 0;
    std::optional<MathFunction> f = argc == 4 || arrays ? FindFunction(argv[1]) : std::nullopt;
    if (!f || !ParseCount(argv[2], count) || !ParseCount(argv[3], seed)) {
        std::fprintf(stderr,
                     "usage: long_check FUNCTION COUNT SEED [arrays] (FUNCTION: sin cos tan asin acos atan exp log "
                     "log10 pow)\n");
        return 2;
    }
    UseDoubleRange();
    auto start = std::chrono::steady_clock::now();
    ArgumentGenerator arguments(*f, seed);
    CheckTally tally;
    constexpr std::size_t MismatchesShown = 10;
    if (arrays) {
        constexpr std::uint64_t Block = 4099;  // no multiple of a vector's width
        std::vector<Arguments> block;
        std::vector<double> results(Block);
        for (std::uint64_t done = 0; done < count; done += block.size()) {
            block.clear();
            for (std::uint64_t i = done; i < count && block.size() < Block; ++i) block.push_back(arguments.Next());
            EvaluateOverArrays(*f, block, results);
            for (std::size_t i = 0; i < block.size(); ++i)
                CheckResult(*f, block[i], results[i], tally, MismatchesShown);
        }
    } else {
        for (std::uint64_t i = 0; i < count; ++i) CheckOne(*f, arguments.Next(), tally, MismatchesShown);
    }
    std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    for (const std::string& m : tally.firstMismatches) std::printf("MISMATCH %s\n", m.c_str());
    std::printf("%s %llu %llu %.1f\n", argv[1], static_cast<unsigned long long>(tally.checked),
                static_cast<unsigned long long>(tally.mismatches), seconds.count());
    return tally.mismatches == 0 ? 0 : 1;
}
