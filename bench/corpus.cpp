#include "corpus.h"

#include "result_text.h"

namespace {
// "1+2*3-4/5+6*7-..." : products of consecutive numbers, alternately "*"
// and "/", joined alternately by "+" and "-", padded with a final "+1000..."
// to exactly `length` characters. Only digits and the four operators, so
// every peer reads it as written. The calculator closes each product at the
// next joining operator and so sums left to right; the expected value is
// summed the same way.
struct TermsLine {
    std::string text;
    double value;
};

std::string PairText(int k) {
    std::string joint = k % 2 ? "+" : "-";
    return joint + std::to_string(2 * k) + (k % 2 ? "*" : "/") + std::to_string(2 * k + 1);
}

double PairValue(int k) {
    double a = 2.0 * k;
    double b = 2.0 * k + 1.0;
    return k % 2 ? a * b : a / b;
}

// Whether a line of `size` characters can be completed to `length`: exactly,
// or with room for a padding of at least "+1".
bool CanComplete(std::size_t size, std::size_t length) { return size == length || size + 2 <= length; }

TermsLine MakeTermsLine(std::size_t length) {
    TermsLine terms{"1", 1.0};
    int k = 1;
    while (CanComplete(terms.text.size() + PairText(k).size(), length)) {
        terms.text += PairText(k);
        terms.value = k % 2 ? terms.value + PairValue(k) : terms.value - PairValue(k);
        ++k;
    }
    if (terms.text.size() < length) {
        std::string pad = "1" + std::string(length - terms.text.size() - 2, '0');
        terms.text += "+" + pad;
        terms.value += std::stod(pad);
    }
    return terms;
}

std::string DecimalText(double value) {
    ResultBuffer buffer;
    return std::string(FormatResult(buffer, value, Shown::Decimal));
}

CorpusLine TermsCase(std::string name, std::size_t length) {
    TermsLine terms = MakeTermsLine(length);
    return {std::move(name), {}, terms.text, DecimalText(terms.value), terms.text, terms.text, terms.text};
}

std::vector<CorpusLine> BuildCorpus() {
    // clang-format off
    std::vector<CorpusLine> corpus = {
        // Neither peer has pow or sqr: "^" and "abs(..)^2" give the same value.
        {"help", {}, "1+2*pow(3,4)-sqr(abs(-2))", "159", "1+2*3^4-abs(-2)^2", "1+2*3^4-abs(-2)^2", "1+2*3^4-(-2)^2"},
        {"short", {}, "2*3+4", "10", "2*3+4", "2*3+4", "2*3+4"},
        // No group marker follows "*" or "/", so the calculator closes 3*3
        // at the second "+" and 13/5 at the "-": the peers' line spells that.
        {"groups", {}, "(1+2)*(3+4)/(5-6)", "-3.4", "((1+2)*3+4)/5-6", "((1+2)*3+4)/5-6", "((1+2)*3+4)/5-6"},
        {"variables", {MintorPreamble}, "a*b+c", "10", "a*b+c", "a*b+c", "a*b+c"},
        // libmatheval has no assignment; it computes the assigned value.
        {"assignment", {MintorPreamble}, "d=a*b", "6", "d=a*b", "a*b", ""},
        {"functions", {}, "sqrt(16)+sin(1)", "4.841470984807897", "sqrt(16)+sin(1)", "sqrt(16)+sin(1)",
         "sqrt(16)+s(1)"},
        // The peers have no user functions of text: they evaluate the body
        // with x bound to the argument.
        {"user_function", {"f:=x*x+1"}, "f(3)", "10", "x*x+1", "x*x+1", ""},
        // "hex" alone leaves its group marker behind once; the timed line
        // itself leaves nothing.
        {"hex_output", {"hex"}, "200+55", "0xff", "200+55", "200+55", "", Shown::Hex},
        {"fixed_decimals", {"fix=3"}, "1/3+2", "2.333", "1/3+2", "1/3+2", "", Shown::Fixed3},
    };
    // clang-format on
    corpus.push_back(TermsCase("terms_50", 287));
    corpus.push_back(TermsCase("chars_1000", 1000));
    return corpus;
}
}  // namespace

const std::vector<CorpusLine>& Corpus() {
    static const std::vector<CorpusLine> corpus = BuildCorpus();
    return corpus;
}

double ExpectedValue(const CorpusLine& entry) {
    if (entry.shown == Shown::Hex) return static_cast<double>(std::stoul(entry.expected.substr(2), nullptr, 16));
    return std::stod(entry.expected);
}
