/*
 * Turns one automation argument into a vector of narrowed strings. ReadTextList looks through one
 * variant reference, then takes a plain text as a list of one; otherwise it finds the array,
 * checks element type and shape, locks the data and walks it in memory order. The views that
 * TextOf yields point into the caller's strings, so Append converts each before the next is read.
 * The array stays locked until the function is left, by a return or by an exception.
 */
#include "text_list.h"

#include <string_view>

#include "narrow.h"

namespace mintor {
namespace {
// Follows one level only. A null reference comes back as it is, and neither TextOf nor ArrayOf
// takes it, so it ends as a type mismatch.
const VARIANT& Dereferenced(const VARIANT& value) {
    if (V_VT(&value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&value) != nullptr) return *V_VARIANTREF(&value);
    return value;
}

// The text a value holds, by value or by reference; false for another kind.
bool TextOf(const VARIANT& value, std::wstring_view& text) {
    BSTR string = nullptr;
    if (V_VT(&value) == VT_BSTR) string = V_BSTR(&value);
    else if (V_VT(&value) == (VT_BYREF | VT_BSTR) && V_BSTRREF(&value) != nullptr) string = *V_BSTRREF(&value);
    else return false;
    // A null BSTR is an empty text by convention; SysStringLen keeps embedded null characters in
    // the view.
    text = string != nullptr ? std::wstring_view(string, SysStringLen(string)) : std::wstring_view();
    return true;
}

void Append(std::wstring_view text, std::vector<std::string>& texts) {
    texts.emplace_back();
    NarrowToWindows1252(text, texts.back());
}

SAFEARRAY* ArrayOf(const VARIANT& value) {
    if ((V_VT(&value) & (VT_ARRAY | VT_BYREF)) == (VT_ARRAY | VT_BYREF))
        return V_ARRAYREF(&value) != nullptr ? *V_ARRAYREF(&value) : nullptr;
    return (V_VT(&value) & VT_ARRAY) ? V_ARRAY(&value) : nullptr;
}

// The array's elements, held for the life of the object.
class ArrayData {
public:
    explicit ArrayData(SAFEARRAY* array) : m_pArray(array), m_bHeld(SUCCEEDED(SafeArrayAccessData(array, &m_pData))) {}
    ~ArrayData() {
        if (m_bHeld) SafeArrayUnaccessData(m_pArray);
    }
    ArrayData(const ArrayData&) = delete;
    ArrayData& operator=(const ArrayData&) = delete;

    bool Held() const { return m_bHeld; }
    void* Data() const { return m_pData; }

private:
    // Members are initialised in this order: m_pData must come before m_bHeld, whose initialiser
    // fills it, or the null default would overwrite the pointer.
    SAFEARRAY* m_pArray;
    void* m_pData = nullptr;
    bool m_bHeld;
};

// How many elements the array has, when it is a list: one dimension, or
// two of which one has a single element.
bool ListLength(SAFEARRAY* array, std::size_t& length) {
    const UINT dimensions = SafeArrayGetDim(array);
    if (dimensions < 1 || dimensions > 2) return false;
    std::size_t extents[2] = {1, 1};
    for (UINT d = 1; d <= dimensions; ++d) {
        LONG lower = 0, upper = 0;
        SafeArrayGetLBound(array, d, &lower);
        SafeArrayGetUBound(array, d, &upper);
        // Bounds 0 to 4 count 5; an empty dimension, with upper below lower, counts 0. Widening
        // first keeps the subtraction from overflowing a LONG.
        extents[d - 1] = upper >= lower ? static_cast<std::size_t>(static_cast<LONGLONG>(upper) - lower + 1) : 0;
    }
    // One row of five passes as 1 * 5 = 5; two by three is refused. With one extent at 1, memory
    // order is list order, so ReadTextList can use a flat index.
    if (dimensions == 2 && extents[0] != 1 && extents[1] != 1) return false;
    length = extents[0] * extents[1];
    return true;
}
}  // namespace

HRESULT ReadTextList(const VARIANT& argument, const wchar_t* name, std::vector<std::string>& texts,
                     std::wstring& problem) {
    texts.clear();
    const VARIANT& value = Dereferenced(argument);
    std::wstring_view text;
    if (TextOf(value, text)) {
        Append(text, texts);
        return S_OK;
    }
    SAFEARRAY* array = ArrayOf(value);
    // The mask drops the array and reference flags, leaving the element type.
    const VARTYPE element = V_VT(&value) & VT_TYPEMASK;
    std::size_t length = 0;
    if (array == nullptr || (element != VT_VARIANT && element != VT_BSTR) || !ListLength(array, length)) {
        problem = std::wstring(name) + L" must be a text or a list of texts (an array of one dimension, or one row "
                                       L"or column)";
        return DISP_E_TYPEMISMATCH;
    }
    const ArrayData elements(array);
    void* data = elements.Data();
    if (!elements.Held()) {
        problem = std::wstring(name) + L" cannot be read (the array is locked)";
        return DISP_E_TYPEMISMATCH;
    }
    for (std::size_t i = 0; i < length; ++i) {
        bool isText = true;
        if (element == VT_BSTR) {
            BSTR string = static_cast<BSTR*>(data)[i];
            text = string != nullptr ? std::wstring_view(string, SysStringLen(string)) : std::wstring_view();
        } else {
            isText = TextOf(Dereferenced(static_cast<VARIANT*>(data)[i]), text);
        }
        if (!isText) {
            // The position counts from 1, whatever the array's lower bounds; texts still holds the
            // elements before it.
            problem = std::wstring(name) + L": element " + std::to_wstring(i + 1) + L" of " +
                      std::to_wstring(length) + L" is not a text";
            return DISP_E_TYPEMISMATCH;
        }
        Append(text, texts);
    }
    return S_OK;
}

}  // namespace mintor
