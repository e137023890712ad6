// The text of the argument of Eval.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string_view>

namespace mintor {

// A string argument, or a reference to one, is used in place: no copy and no
// conversion call on the common path. Any other value is coerced to a string
// the way automation clients expect, except that numbers are written with
// the invariant locale: the formula language's decimal point is always ".",
// whatever the user's locale says ("1,5" would read as 1 and 5). A date,
// an object or an array is no line: the platform would write a date as
// "1/3/2027", a division, and an object as its default property, so these
// are refused.
class ExpressionArgument {
public:
    // VariantInit's whole work, without the call into the system's module.
    ExpressionArgument() { V_VT(&m_converted) = VT_EMPTY; }
    ~ExpressionArgument() {
        if (V_VT(&m_converted) != VT_EMPTY) VariantClear(&m_converted);
    }
    ExpressionArgument(const ExpressionArgument&) = delete;
    ExpressionArgument& operator=(const ExpressionArgument&) = delete;

    // DISP_E_TYPEMISMATCH when the value cannot become a string, or is a
    // date, an object or an array (NotALine then tells which it was).
    HRESULT Read(const VARIANT& argument);
    std::wstring_view Text() const { return m_sText; }
    bool NotALine() const { return m_bNotALine; }

private:
    VARIANT m_converted;
    std::wstring_view m_sText;
    bool m_bNotALine = false;
};

}  // namespace mintor
