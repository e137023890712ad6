// The 25 built-in words: functions of the value stack, and the words that
// switch output mode, angle unit and fixed decimals.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <cmath>

#include "crmath.h"
#include "machine.h"
#include "name_scan.h"
#include "value_rules.h"

namespace {
struct Keyword {
    const char* name;
    OpCode code;
};

// The order of entry fixes the order within a hash bucket, and so the order
// of the help listing.
constexpr Keyword Keywords[] = {
    {"sin", op::Sin},   {"cos", op::Cos}, {"tan", op::Tan},     {"acos", op::Acos},   {"asin", op::Asin},
    {"atan", op::Atan}, {"dec", op::Dec}, {"hex", op::Hex},     {"bin", op::Bin},     {"chr", op::Chr},
    {"rad", op::Rad},   {"deg", op::Deg}, {"gon", op::Gon},     {"pow", op::Pow},     {"sqr", op::Sqr},
    {"sqrt", op::Sqrt}, {"exp", op::Exp}, {"log", op::Log},     {"log10", op::Log10}, {"cube", op::Cube},
    {"abs", op::Abs},   {"int", op::Int}, {"fract", op::Fract}, {"fak", op::Fak},     {"fix", op::Fix},
};
// Up to six bytes a name's key is its own (see name_scan::Head).
constexpr bool KeywordsFitTheirKeys = [] {
    for (const Keyword& keyword : Keywords) {
        if (std::string_view(keyword.name).size() > 6) return false;
    }
    return true;
}();
static_assert(KeywordsFitTheirKeys, "a keyword longer than six bytes shares its key with longer names");

// Keywords and function codes are looked up in 64 slots, placed by a
// multiplicative hash of 32 bits (the top bits of one product, which the
// 32-bit build also takes in one multiplication) whose multiplier is chosen
// here at compile time so that no two share a slot: the first of the odd
// multiples of 2^32 over the golden ratio that does.
constexpr int SlotBits = 6;
constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
constexpr std::uint32_t GoldenMultiplier = 0x9E3779B9;
constexpr int MultipliersTried = 1000;

constexpr std::size_t SlotOf(std::uint32_t value, std::uint32_t multiplier) {
    return static_cast<std::size_t>((value * multiplier) >> (32 - SlotBits));
}

template <std::size_t Count>
constexpr bool PlacesApart(const std::array<std::uint32_t, Count>& values, std::uint32_t multiplier) {
    std::uint64_t taken = 0;
    for (std::uint32_t value : values) {
        std::uint64_t bit = std::uint64_t{1} << SlotOf(value, multiplier);
        if (taken & bit) return false;
        taken |= bit;
    }
    return true;
}

template <std::size_t Count>
constexpr std::uint32_t MultiplierPlacingApart(const std::array<std::uint32_t, Count>& values) {
    std::uint32_t multiplier = GoldenMultiplier;
    for (int tried = 0; tried < MultipliersTried && !PlacesApart(values, multiplier); ++tried) {
        multiplier += 2 * GoldenMultiplier;  // the next odd multiple, modulo 2^32
    }
    return multiplier;
}

// A keyword's slot is that of its key's first four bytes, which are the
// keyword's own: none is another's first four bytes.
constexpr auto KeywordHeads = [] {
    std::array<std::uint32_t, std::size(Keywords)> heads{};
    for (std::size_t i = 0; i < heads.size(); ++i)
        heads[i] = static_cast<std::uint32_t>(name_scan::KeyOf(Keywords[i].name));
    return heads;
}();
constexpr std::uint32_t KeyMultiplier = MultiplierPlacingApart(KeywordHeads);
static_assert(PlacesApart(KeywordHeads, KeyMultiplier), "no multiplier tried places the keywords apart");

constexpr std::size_t KeySlot(std::uint64_t key) { return SlotOf(static_cast<std::uint32_t>(key), KeyMultiplier); }

// The key of an empty slot: no name has one, as its bytes are above 0x7F.
constexpr std::uint64_t EmptySlotKey = ~std::uint64_t{0};

struct KeywordSlot {
    std::uint64_t key = EmptySlotKey;
    OpCode code = 0;
};
constexpr auto KeywordSlots = [] {
    std::array<KeywordSlot, SlotCount> slots{};
    for (const Keyword& keyword : Keywords) {
        std::uint64_t key = name_scan::KeyOf(keyword.name);
        slots[KeySlot(key)] = {key, keyword.code};
    }
    return slots;
}();

// The functions' codes, for ApplyFunction's switch: every keyword's. Their
// order places nothing: the slots are apart whatever it is.
constexpr auto FunctionValues = [] {
    std::array<std::uint32_t, std::size(Keywords)> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint32_t>(Keywords[i].code);
    return values;
}();
constexpr std::uint32_t FunctionMultiplier = MultiplierPlacingApart(FunctionValues);
static_assert(PlacesApart(FunctionValues, FunctionMultiplier), "no multiplier tried places the functions apart");

constexpr std::size_t FunctionSlot(OpCode code) { return SlotOf(static_cast<std::uint32_t>(code), FunctionMultiplier); }

// Each function's code in its slot. An empty slot holds the code of a
// function placed elsewhere, so no code that comes to it finds itself.
constexpr auto FunctionSlots = [] {
    std::array<OpCode, SlotCount> slots{};
    slots.fill(op::Sin);
    for (std::uint32_t value : FunctionValues)
        slots[FunctionSlot(static_cast<OpCode>(value))] = static_cast<OpCode>(value);
    return slots;
}();

}  // namespace

void Machine::EnterKeywords() {
    for (const Keyword& keyword : Keywords) m_keywords.Set(keyword.name) = keyword.code;
}

// The keyword of a function's code, or empty for a code that is none.
std::string_view Machine::KeywordName(OpCode code) {
    for (const Keyword& keyword : Keywords) {
        if (keyword.code == code) return keyword.name;
    }
    return {};
}

// key is name_scan::ReadHead's for the name; keywords match in any letter
// case. The empty name's key, 0, and a long name's are no keyword's.
const OpCode* Machine::FindKeyword(std::uint64_t key) {
    const KeywordSlot& slot = KeywordSlots[KeySlot(key)];
    return slot.key == key ? &slot.code : nullptr;
}

// The conversions' roundings are part of every result: value_rules.h.
double Machine::ToRadians(double x) const { return value_rules::ToRadians(m_modes.Angle(), x); }
double Machine::FromRadians(double r) const { return value_rules::FromRadians(m_modes.Angle(), r); }

// The transcendental functions are the correctly rounded ones of crmath, so
// every platform gives the same bits; atan(x) is the two-argument arc
// tangent of x over 1 exactly. Codes that are no function (markers, ":") do
// nothing. The switch is over the codes' slots, small numbers, which makes
// it one jump through a table instead of a search through the codes.
template <bool Recording>
void Machine::ApplyFunction(OpCode code) {
    const std::size_t slot = FunctionSlot(code);
    if (FunctionSlots[slot] != code) return;
    if constexpr (Recording) m_pRecorder->Function(code);
    switch (slot) {
        case FunctionSlot(op::Sin): ChangeTopValue([this](double x) { return crmath::Sin(ToRadians(x)); }); return;
        case FunctionSlot(op::Cos): ChangeTopValue([this](double x) { return crmath::Cos(ToRadians(x)); }); return;
        case FunctionSlot(op::Tan): ChangeTopValue([this](double x) { return crmath::Tan(ToRadians(x)); }); return;
        case FunctionSlot(op::Acos): ChangeTopValue([this](double x) { return FromRadians(crmath::Acos(x)); }); return;
        case FunctionSlot(op::Asin): ChangeTopValue([this](double x) { return FromRadians(crmath::Asin(x)); }); return;
        case FunctionSlot(op::Atan): ChangeTopValue([this](double x) { return FromRadians(crmath::Atan(x)); }); return;
        case FunctionSlot(op::Pow):
            m_notes.OperatorsDroppedTo(m_opStack.HeightInBytes());  // pow's own entry, just taken
            CombineTopValues([](double base, double exponent) { return crmath::Pow(base, exponent); });
            return;
        case FunctionSlot(op::Sqr): ChangeTopValue([](double x) { return x * x; }); return;
        case FunctionSlot(op::Cube): ChangeTopValue([](double x) { return (x * x) * x; }); return;
        case FunctionSlot(op::Sqrt): ChangeTopValue([](double x) { return std::sqrt(x); }); return;
        case FunctionSlot(op::Exp): ChangeTopValue([](double x) { return crmath::Exp(x); }); return;
        case FunctionSlot(op::Log): ChangeTopValue([](double x) { return crmath::Log(x); }); return;
        case FunctionSlot(op::Log10): ChangeTopValue([](double x) { return crmath::Log10(x); }); return;
        case FunctionSlot(op::Abs): ChangeTopValue([](double x) { return std::fabs(x); }); return;
        case FunctionSlot(op::Int):
            ChangeTopValue([this](double x) { return double(NotedInteger(x, SignedLimit)); });
            return;
        case FunctionSlot(op::Fract):
            ChangeTopValue([this](double x) { return x - NotedInteger(x, SignedLimit); });
            return;
        case FunctionSlot(op::Fak): ChangeTopValue([](double x) { return value_rules::CountDownProduct(x); }); return;
        case FunctionSlot(op::Fix): {
            std::int32_t count = NotedInteger(PopValue(), SignedLimit);
            m_modes.SetFix(count);
            return;
        }
        case FunctionSlot(op::Dec):
        case FunctionSlot(op::Hex):
        case FunctionSlot(op::Bin):
        case FunctionSlot(op::Chr): m_modes.SetOutput(code); return;
        case FunctionSlot(op::Rad):
        case FunctionSlot(op::Deg):
        case FunctionSlot(op::Gon): m_modes.SetAngle(code); return;
        default: return;
    }
}

template void Machine::ApplyFunction<false>(OpCode);
template void Machine::ApplyFunction<true>(OpCode);
