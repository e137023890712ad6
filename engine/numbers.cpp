// Numbers on the way in (the literal scanner) and on the way out (the result
// text in the current output mode).
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "literal_scan.h"
#include "machine.h"
#include "result_text.h"

namespace {
using literal_scan::ToLower;

// A hexadecimal literal's characters add in with these values; ".", "x",
// "+" and "-", which the scanner also takes, give -2, 33, -5 and -3.
int HexValue(char c) {
    char lower = ToLower(c);
    return lower < 'a' ? lower - 48 : lower - 87;
}

// The same test where the integer is not needed: below 2^52, adding 2^52
// leaves no bits for a fraction, so taking it away again gives the value
// rounded to a whole number. No conversion to an integer, which the 32-bit
// builds make through the x87 unit, changing its rounding mode twice.
bool IsSmallWholeNumber(double value) {
    constexpr double NoFractionBits = 0x1p52;
    const double magnitude = value < 0.0 ? -value : value;
    return magnitude < 1e15 && value != 0.0 && (magnitude + NoFractionBits) - NoFractionBits == magnitude;
}

}  // namespace

double Machine::ParseNumber(std::string_view literal) {
    if (literal.size() > 2 && literal[0] == '0' && literal[1] == 'x') {
        double value = 0.0;
        for (char c : literal.substr(2)) value = value * 16.0 + HexValue(c);
        return value;
    }
    if (literal.back() == 'b') {
        double value = 0.0;
        for (char c : literal.substr(0, literal.size() - 1)) value = value * 2.0 + (c == '1' ? 1.0 : 0.0);
        return value;
    }
    return ReadDecimal(literal);
}

void Machine::WriteResult(double value) {
    result_text::Append(m_outcome.NewText(), value, m_modes.Output(), m_modes.Fix(), &Machine::NotedBitsInteger, this);
}

// Only the line's own last statement may go without its text: the texts of
// the statements before ";" and of the functions' bodies are read, or
// dropped, inside the line (m_working counts the working lines in use). The
// free format (the decimal mode without fixed decimals) writes zero as "0"
// or "-0" and a whole number of up to 15 digits in full, so reading the
// text back gives the value exactly, its sign included.
bool Machine::MayLeaveTextUnwritten(double value) {
    if (m_modes.Output() == op::Hex || m_modes.Output() == op::Bin || m_modes.Output() == op::Chr || m_modes.Fix() >= 0)
        return false;
    if (!(value == 0.0 || IsSmallWholeNumber(value)) || m_working.Depth() != 1) return false;
    m_bTextSkipped = true;
    return true;
}

bool Machine::EvaluateNumber(std::string_view expression, const VariableNames* outerVariables, double& number,
                             std::string_view& text) {
    m_bNumberWillDo = true;
    m_bTextSkipped = false;
    text = Evaluate(expression, outerVariables);
    m_bNumberWillDo = false;
    number = m_outcome.LastResult();
    if (!m_bTextSkipped) return false;
    text = {};
    return true;
}
