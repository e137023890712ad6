/*
 * Turns a two-dimensional SAFEARRAY into one pointer to doubles for each column. Read finds the
 * array, checks its type and shape, and locks its data, which stays locked until the destructor.
 * Double cells are then used where they lie, while Variant cells go through CellNumber into a
 * buffer the object owns, with a flag for each row where a cell gave no number. The column
 * pointers are therefore valid only while both this object and the caller's array live.
 */
#include "column_values.h"

#include <string_view>

#include "evaluator.h"

namespace mintor {
namespace {
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// Past the digits from at.
std::size_t SkipDigits(std::wstring_view text, std::size_t at) {
    while (at < text.size() && IsDigit(text[at])) ++at;
    return at;
}

// Whether text is exactly one number as ReadDecimal reads it: a sign,
// digits with at most one "." (a digit on either side), an exponent.
bool IsWholeDecimal(std::wstring_view text) {
    // For "-1.5e3" the sign moves at to 1, integerEnd is 2 and fractionEnd is 4, so digits is 2.
    // The exponent's digit ends at 6, the length of the text, and the answer is true.
    std::size_t at = 0;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) ++at;
    const std::size_t integerEnd = SkipDigits(text, at);
    std::size_t end = integerEnd;
    std::size_t digits = integerEnd - at;
    if (end < text.size() && text[end] == L'.') {
        const std::size_t fractionEnd = SkipDigits(text, end + 1);
        // The extra 1 leaves out the point itself. Counting both sides together lets "5." and ".5"
        // pass, while "." alone has no digit and fails.
        digits += fractionEnd - end - 1;
        end = fractionEnd;
    }
    if (digits == 0) return false;
    if (end < text.size() && (text[end] == L'e' || text[end] == L'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == L'+' || text[exponent] == L'-')) ++exponent;
        const std::size_t exponentEnd = SkipDigits(text, exponent);
        // An "e" without digits, as in "1e" or "1e+", is refused.
        if (exponentEnd == exponent) return false;
        end = exponentEnd;
    }
    return end == text.size();
}

bool TextNumber(BSTR text, double& number) {
    // The length comes from the string's own count, so a NUL inside the text stays in view and
    // fails the check below. A null string reads as empty, which is no number.
    std::wstring_view view(text != nullptr ? text : L"", text != nullptr ? SysStringLen(text) : 0);
    while (!view.empty() && IsBlank(view.front())) view.remove_prefix(1);
    while (!view.empty() && IsBlank(view.back())) view.remove_suffix(1);
    if (!IsWholeDecimal(view)) return false;
    // All ASCII now; the engine's reader takes bytes. Longer texts than
    // the buffer are rare enough to take a string.
    char bytes[64];
    if (view.size() <= sizeof bytes) {
        for (std::size_t i = 0; i < view.size(); ++i) bytes[i] = static_cast<char>(view[i]);
        number = ReadDecimal(std::string_view(bytes, view.size()));
        return true;
    }
    std::string copy(view.begin(), view.end());
    number = ReadDecimal(copy);
    return true;
}

// Numbers of the other kinds, converted by the platform.
bool OtherNumber(const VARIANT& cell, double& number) {
    switch (V_VT(&cell)) {
        // clang-format off
        case VT_R4: case VT_I1: case VT_I2: case VT_I4: case VT_I8: case VT_UI1: case VT_UI2: case VT_UI4:
        case VT_UI8: case VT_INT: case VT_UINT: case VT_CY: case VT_DECIMAL:
            break;
        default:
            // Booleans stop here because the platform would turn True into -1. Null, error values,
            // objects, arrays and numbers held by reference are refused here too.
            return false;
            // clang-format on
    }
    VARIANT converted;
    VariantInit(&converted);
    // The result is a plain double, which owns nothing, so converted needs no VariantClear.
    if (FAILED(VariantChangeTypeEx(&converted, const_cast<VARIANT*>(&cell), LOCALE_INVARIANT, 0, VT_R8))) return false;
    number = V_R8(&converted);
    return true;
}

const wchar_t* KindName(VARTYPE type) {
    if (type & VT_ARRAY) return L"an array";
    switch (type & VT_TYPEMASK) {
        case VT_EMPTY: return L"empty";
        case VT_NULL: return L"Null";
        case VT_BSTR: return L"a text";
        case VT_DATE: return L"a date";
        case VT_BOOL: return L"a Boolean";
        case VT_ERROR: return L"an error value or nothing";
        case VT_DISPATCH:
        case VT_UNKNOWN: return L"an object";
        default: return L"a single value";
    }
}

// The array an argument holds, by value or by reference.
SAFEARRAY* ArrayOf(const VARIANT& argument, VARTYPE& element) {
    element = V_VT(&argument) & VT_TYPEMASK;
    if ((V_VT(&argument) & (VT_ARRAY | VT_BYREF)) == (VT_ARRAY | VT_BYREF))
        return V_ARRAYREF(&argument) != nullptr ? *V_ARRAYREF(&argument) : nullptr;
    if (V_VT(&argument) & VT_ARRAY) return V_ARRAY(&argument);
    return nullptr;
}

std::size_t Extent(SAFEARRAY* array, UINT dimension, LONG& lower) {
    LONG upper = 0;
    SafeArrayGetLBound(array, dimension, &lower);
    SafeArrayGetUBound(array, dimension, &upper);
    // Both bounds are inclusive: 1 to 10 gives 10, and an upper bound below the lower gives 0. The
    // difference is taken in 64 bits because it can exceed the range of a LONG.
    return upper >= lower ? static_cast<std::size_t>(static_cast<LONGLONG>(upper) - lower + 1) : 0;
}
}  // namespace

bool CellNumber(const VARIANT& cell, double& number) {
    switch (V_VT(&cell)) {
        case VT_EMPTY: number = 0.0; return true;
        case VT_R8: number = V_R8(&cell); return true;
        case VT_DATE: number = V_DATE(&cell); return true;
        case VT_BSTR: return TextNumber(V_BSTR(&cell), number);
        case VT_BYREF | VT_VARIANT:
            // Only one level of reference is followed, so a variant that refers to itself cannot
            // recurse without end.
            return V_VARIANTREF(&cell) != nullptr && V_VT(V_VARIANTREF(&cell)) != (VT_BYREF | VT_VARIANT) &&
                   CellNumber(*V_VARIANTREF(&cell), number);
        default: return OtherNumber(cell, number);
    }
}

ColumnValues::~ColumnValues() {
    if (m_pLocked != nullptr) SafeArrayUnaccessData(m_pLocked);
}

HRESULT ColumnValues::Read(const VARIANT& argument, std::wstring& problem) {
    const VARIANT* value = &argument;
    // Script engines wrap arguments in a reference to a variant; it is taken off once, before
    // looking for the array.
    if (V_VT(value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(value) != nullptr) value = V_VARIANTREF(value);
    VARTYPE element = VT_EMPTY;
    SAFEARRAY* array = ArrayOf(*value, element);
    if (array == nullptr || (element != VT_VARIANT && element != VT_R8)) {
        problem = std::wstring(L"vValues must be a 2-D array of Variant or Double (rows by columns), not ") +
                  (array == nullptr ? KindName(V_VT(value)) : L"an array of another type");
        return DISP_E_TYPEMISMATCH;
    }
    const UINT dimensions = SafeArrayGetDim(array);
    if (dimensions != 2) {
        problem = L"vValues must be a 2-D array (rows by columns), not one of " + std::to_wstring(dimensions) +
                  (dimensions == 1 ? L" dimension (an array of arrays is none)" : L" dimensions");
        return DISP_E_TYPEMISMATCH;
    }
    m_nRows = Extent(array, 1, m_nRowLower);
    const std::size_t columns = Extent(array, 2, m_nColumnLower);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        problem = L"vValues cannot be read (the array is locked or has no data)";
        return DISP_E_TYPEMISMATCH;
    }
    // Recorded only once the access has succeeded, so the destructor undoes exactly one successful
    // SafeArrayAccessData. Call Read once for each object: a second array would replace the record
    // of the first.
    m_pLocked = array;
    // The first dimension varies fastest: each column's cells lie together.
    m_columns.resize(columns);
    if (element == VT_R8) {
        const double* cells = static_cast<const double*>(data);
        // With 3 rows, column 0 starts at cell 0, column 1 at cell 3 and column 2 at cell 6.
        for (std::size_t c = 0; c < columns; ++c) m_columns[c] = cells + c * m_nRows;
    } else {
        ConvertVariants(static_cast<const VARIANT*>(data));
    }
    return S_OK;
}

void ColumnValues::ConvertVariants(const VARIANT* cells) {
    const std::size_t columns = m_columns.size();
    // Sized in full before any pointer into it is stored, since a later resize could move the
    // buffer and leave m_columns pointing at freed memory.
    m_converted.resize(columns * m_nRows);
    // Filled only for Variant arrays. For Double arrays it stays empty, which RowHasNoNumber reads
    // as no failed row.
    m_noNumber.assign(m_nRows, 0);
    for (std::size_t c = 0; c < columns; ++c) {
        double* column = m_converted.data() + c * m_nRows;
        const VARIANT* cell = cells + c * m_nRows;
        for (std::size_t row = 0; row < m_nRows; ++row) {
            if (V_VT(&cell[row]) == VT_R8) {
                column[row] = V_R8(&cell[row]);
            } else if (!CellNumber(cell[row], column[row])) {
                // The 0.0 only gives the cell a defined value; the flag marks the whole row as
                // failed, whichever column the cell is in.
                column[row] = 0.0;
                m_noNumber[row] = 1;
            }
        }
        m_columns[c] = column;
    }
}

}  // namespace mintor
