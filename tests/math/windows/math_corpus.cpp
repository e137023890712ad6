// Evaluates the fixed-seed corpus of the reference check (and the table of
// hard cases, when given) and prints one line per function: its name, the
// count of calls, an FNV-1a hash of all argument bits (which tells a
// generator that differs from a function that does) and one of all result
// bits. The Linux build's
// output was proved right against MPFR by the reference check; a Windows
// build printing the same bytes returns the same doubles.
//
//   math_corpus [HARD-CASES-FILE]       the summary lines
//   math_corpus --dump FUNCTION         one line per call: argument and result bits
//   math_corpus --path                  the build of the fast paths in use,
//                                       "fma" or "portable" (math/paths.h)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>

#include "generators.h"
#include "hard_cases.h"
#include "paths.h"

namespace {
using namespace mathcheck;

// FNV-1a over 64-bit words, byte by byte from the least significant, so the
// hash does not depend on the machine's byte order. Offset basis and prime
// are the published 64-bit ones.
class Fnv1a {
public:
    void Add(std::uint64_t word) {
        for (int byte = 0; byte < 8; ++byte) {
            hash_ ^= (word >> (8 * byte)) & 0xff;
            hash_ *= 0x100000001b3;
        }
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325;
};

struct CorpusHashes {
    Fnv1a arguments;
    Fnv1a results;
    int count = 0;

    void Add(MathFunction f, Arguments a) {
        arguments.Add(Bits(a.x));
        arguments.Add(Bits(a.y));
        results.Add(Bits(Evaluate(f, a)));
        ++count;
    }
    void Print(std::string_view name) const {
        std::printf("%.*s %d %016llx %016llx\n", static_cast<int>(name.size()), name.data(), count,
                    static_cast<unsigned long long>(arguments.Value()),
                    static_cast<unsigned long long>(results.Value()));
    }
};

void Summarize() {
    for (MathFunction f : AllFunctions) {
        ArgumentGenerator arguments(f, CorpusSeed);
        CorpusHashes hashes;
        for (int i = 0; i < CorpusCount; ++i) hashes.Add(f, arguments.Next());
        hashes.Print(Name(f));
    }
}

void SummarizeHardCases(const char* path) {
    CorpusHashes hashes;
    for (const HardCase& c : ReadHardCases(path)) hashes.Add(c.function, c.arguments);
    hashes.Print("hard-cases");
}

void Dump(MathFunction f) {
    ArgumentGenerator arguments(f, CorpusSeed);
    for (int i = 0; i < CorpusCount; ++i) {
        Arguments a = arguments.Next();
        std::printf("%016llx %016llx %016llx\n", static_cast<unsigned long long>(Bits(a.x)),
                    static_cast<unsigned long long>(Bits(a.y)), static_cast<unsigned long long>(Bits(Evaluate(f, a))));
    }
}
}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 2 && std::strcmp(argv[1], "--path") == 0) {
            std::printf("%s\n", crmath::ActivePath() == crmath::Path::Fma ? "fma" : "portable");
        } else if (argc == 3 && std::strcmp(argv[1], "--dump") == 0 && FindFunction(argv[2])) {
            Dump(*FindFunction(argv[2]));
        } else if (argc <= 2) {
            Summarize();
            if (argc == 2) SummarizeHardCases(argv[1]);
        } else {
            std::fprintf(stderr,
                         "usage: math_corpus [HARD-CASES-FILE] | math_corpus --dump FUNCTION | math_corpus --path\n");
            return 2;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "math_corpus: %s\n", e.what());
        return 2;
    }
    return 0;
}
