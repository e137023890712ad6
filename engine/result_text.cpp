#include "result_text.h"

#include <charconv>
#include <iterator>

#include "evaluator.h"
#include "integer_rule.h"
#include "number_chars.h"
#include "opcode.h"

namespace result_text {

namespace {
// A whole number of up to 15 digits, other than zero (which may be -0),
// reads the same in the free format as an integer, and is much cheaper to
// write as one.
bool IsSmallWholeNumber(double value, std::int64_t& whole) {
    if (!(value > -1e15 && value < 1e15)) return false;
    whole = static_cast<std::int64_t>(value);
    return whole != 0 && static_cast<double>(whole) == value;
}

// By length, which appends directly; a pair of pointers would take the
// general way of replacing a range.
void AppendRange(std::string& out, const char* first, const char* last) {
    out.append(first, static_cast<std::size_t>(last - first));
}

void AppendPadded(std::string& out, const char* first, const char* last, std::ptrdiff_t width) {
    for (std::ptrdiff_t pad = width - (last - first); pad > 0; --pad) out.push_back(' ');
    AppendRange(out, first, last);
}

}  // namespace

// Flattened: the integer and text helpers it calls are inlined into it, as
// they are where it is the writer's only copy.
[[gnu::flatten]] void Append(std::string& out, double value, std::int32_t outputMode, std::int32_t fix,
                             ToInteger toInteger, void* context) {
    char buffer[Evaluator::MaxNumberText];
    char* end = buffer;
    switch (outputMode) {
        case op::Hex:
            out.append("0x");
            end =
                std::to_chars(buffer, std::end(buffer), static_cast<std::uint32_t>(toInteger(value, context)), 16).ptr;
            AppendRange(out, buffer, end);
            return;
        case op::Bin:
            end = std::to_chars(buffer, std::end(buffer), static_cast<std::uint32_t>(toInteger(value, context)), 2).ptr;
            AppendRange(out, buffer, end);
            return;
        case op::Chr: {
            // Character, tab, hexadecimal code, tab, decimal code. A character
            // code of 0 ends the text there, so it stays empty.
            std::int32_t n = toInteger(value, context);
            char character = static_cast<char>(static_cast<std::uint32_t>(n) & 0xFF);
            if (character == '\0') return;
            out.push_back(character);
            out.append("\t0x");
            end = std::to_chars(buffer, std::end(buffer), static_cast<std::uint32_t>(n), 16).ptr;
            AppendPadded(out, buffer, end, 2);
            out.push_back('\t');
            end = std::to_chars(buffer, std::end(buffer), n).ptr;
            AppendPadded(out, buffer, end, 3);
            return;
        }
        default:
            std::int64_t whole;
            if (fix < 0 && IsSmallWholeNumber(value, whole)) end = std::to_chars(buffer, std::end(buffer), whole).ptr;
            else if (fix < 0)
                end = number_chars::Write(buffer, std::end(buffer), value, std::chars_format::general, 16).ptr;
            else end = number_chars::Write(buffer, std::end(buffer), value, std::chars_format::fixed, fix).ptr;
            AppendRange(out, buffer, end);
            return;
    }
}

std::int32_t PlainInteger(double value, void*) { return integer_rule::IntegerOf(value); }

}  // namespace result_text
