// Writes the input of the batch comparison: the same number of lines for the
// calculator and for "bc -l", line for line of the same value, cycling
// through the corpus lines that bc can compute. Lines longer than a typed
// formula (the 1,000-character one) stay out, to keep the files small.
//
// usage: mintor_batch_lines <line count> <calculator file> <bc file>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "corpus.h"

namespace {
constexpr std::size_t LongestBatchLine = 300;

std::vector<const CorpusLine*> BatchLines() {
    std::vector<const CorpusLine*> lines;
    for (const CorpusLine& entry : Corpus()) {
        if (!entry.bcLine.empty() && entry.line.size() <= LongestBatchLine) lines.push_back(&entry);
    }
    return lines;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <line count> <calculator file> <bc file>\n", argv[0]);
        return 2;
    }
    long count = std::strtol(argv[1], nullptr, 10);
    std::ofstream mintor(argv[2]);
    std::ofstream bc(argv[3]);
    // Both preambles bind a, b and c; each counts as one of the lines.
    mintor << MintorPreamble << '\n';
    bc << BcPreamble;
    std::vector<const CorpusLine*> lines = BatchLines();
    for (long i = 1; i < count; ++i) {
        const CorpusLine& entry = *lines[static_cast<std::size_t>(i) % lines.size()];
        mintor << entry.line << '\n';
        bc << entry.bcLine << '\n';
    }
    return mintor && bc ? 0 : 1;
}
