#include "hard_cases.h"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace mathcheck {

namespace {
// A hexadecimal float or a decimal; std::from_chars takes neither a sign
// for infinities in every version nor the 0x prefix, so both are read here.
bool ParseDouble(const std::string& text, double& value) {
    bool negative = !text.empty() && text[0] == '-';
    std::string body = text.substr(negative ? 1 : 0);
    double magnitude = 0.0;
    if (body == "inf") {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (body == "nan") {
        magnitude = std::numeric_limits<double>::quiet_NaN();
    } else {
        bool hex = body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
        const char* first = body.data() + (hex ? 2 : 0);
        const char* last = body.data() + body.size();
        auto [end, error] =
            std::from_chars(first, last, magnitude, hex ? std::chars_format::hex : std::chars_format::general);
        if (error != std::errc() || end != last) return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

bool ParseLine(const std::string& line, HardCase& c) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name, x, y, extra;
    if (!(words >> name)) return false;
    std::optional<MathFunction> f = FindFunction(name);
    if (!f || !(words >> x) || !ParseDouble(x, c.arguments.x)) return false;
    c.function = *f;
    c.arguments.y = 0.0;
    if (Arity(*f) == 2 && (!(words >> y) || !ParseDouble(y, c.arguments.y))) return false;
    return !(words >> extra);
}

bool IsBlank(const std::string& line) {
    std::size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}
}  // namespace

std::vector<HardCase> ReadHardCases(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<HardCase> cases;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (IsBlank(line)) continue;
        HardCase c{};
        if (!ParseLine(line, c))
            throw std::runtime_error(path + ":" + std::to_string(number) + ": cannot read \"" + line + "\"");
        c.lineNumber = number;
        cases.push_back(c);
    }
    return cases;
}

}  // namespace mathcheck
