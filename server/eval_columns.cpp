#include "eval_columns.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "column_values.h"
#include "compiled.h"
#include "engine_entry.h"
#include "evaluator.h"

namespace mintor {
namespace {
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
        extents[d - 1] = upper >= lower ? static_cast<std::size_t>(static_cast<LONGLONG>(upper) - lower + 1) : 0;
    }
    if (dimensions == 2 && extents[0] != 1 && extents[1] != 1) return false;
    length = extents[0] * extents[1];
    return true;
}

// A single text is a list of one; an array of texts (of String or of
// Variant, 1-D, or 2-D with one row or one column, as a worksheet range of
// one row gives it, any lower bounds) is its texts in order. Each text is
// narrowed as a line is. S_OK, or DISP_E_TYPEMISMATCH with problem naming
// what is wrong (name is the parameter's name). May throw std::bad_alloc.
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
    const VARTYPE element = V_VT(&value) & VT_TYPEMASK;
    std::size_t length = 0;
    if (array == nullptr || (element != VT_VARIANT && element != VT_BSTR) || !ListLength(array, length)) {
        problem = std::wstring(name) +
                  L" must be a text or a list of texts (an array of one dimension, or one row "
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
            problem = std::wstring(name) + L": element " + std::to_wstring(i + 1) + L" of " + std::to_wstring(length) +
                      L" is not a text";
            return DISP_E_TYPEMISMATCH;
        }
        Append(text, texts);
    }
    return S_OK;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsName(std::string_view name) {
    if (name.empty() || !IsLetter(name[0])) return false;
    for (char c : name) {
        if (!IsLetter(c) && !IsDigit(c)) return false;
    }
    return true;
}

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::wstring Quoted(std::string_view name) { return L"\"" + WidenFromWindows1252(name) + L"\""; }

// Empty when every name is one a formula reads as the column's value;
// otherwise a message naming the first name that is not: not a name at
// all (a letter, then letters and digits), a built-in word (which a formula
// always reads as itself, in any letter case), a user function the setup
// lines define (which a formula calls), or a name given twice. The setup
// lines are run on an engine of its own to find their functions. May throw
// std::bad_alloc.
std::wstring ColumnNameProblem(std::span<const std::string> names, std::span<const std::string> setup) {
    Evaluator engine;
    for (const std::string& line : setup) engine.Evaluate(line);
    std::set<std::string> keywords;
    std::set<std::string> functions;
    engine.ForEachName([&](std::string_view name, Evaluator::NameKind kind) {
        if (kind == Evaluator::NameKind::Keyword) keywords.insert(LowerCase(name));
        if (kind == Evaluator::NameKind::Function) functions.insert(std::string(name));
    });
    std::set<std::string_view> seen;
    for (const std::string& name : names) {
        if (!IsName(name))
            return L"the column name " + Quoted(name) +
                   L" is no name a formula can use (a letter, then letters and "
                   L"digits)";
        if (keywords.count(LowerCase(name)) != 0)
            return L"the column name " + Quoted(name) +
                   L" is a built-in word, which a formula never reads as a "
                   L"variable";
        if (functions.count(name) != 0)
            return L"the column name " + Quoted(name) +
                   L" is a user function of the setup lines, which a formula "
                   L"calls in place of the column";
        if (!seen.insert(name).second) return L"the column name " + Quoted(name) + L" is given twice";
    }
    return {};
}

// Threads beyond the processors' count would only wait.
unsigned ThreadsToUse() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return std::clamp<unsigned>(system.dwNumberOfProcessors, 1, 64);
}

bool IsLeftOut(const VARIANT* argument) {
    if (argument == nullptr) return true;
    const VARIANT* value = argument;
    if (V_VT(value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(value) != nullptr) value = V_VARIANTREF(value);
    return V_VT(value) == VT_EMPTY || V_VT(value) == VT_NULL;
}

// Everything the call was given, read and checked; problem and code say
// what is wrong otherwise.
struct ColumnCall {
    std::string formula;
    std::vector<std::string> names;
    std::vector<std::string> setup;
    ColumnValues values;
    std::wstring problem;
    HRESULT code = S_OK;
};

bool Refuse(ColumnCall& call, HRESULT code) {
    call.code = code;
    return false;
}

bool ReadLists(const VARIANT* const* bound, ColumnCall& call) {
    const VARIANT* setup = bound[ColumnsPlace::Setup];
    if (FAILED(ReadTextList(*bound[ColumnsPlace::Names], L"vNames", call.names, call.problem)))
        return Refuse(call, DISP_E_TYPEMISMATCH);
    if (FAILED(call.values.Read(*bound[ColumnsPlace::Values], call.problem))) return Refuse(call, DISP_E_TYPEMISMATCH);
    if (!IsLeftOut(setup) && FAILED(ReadTextList(*setup, L"vSetup", call.setup, call.problem)))
        return Refuse(call, DISP_E_TYPEMISMATCH);
    if (call.names.size() != call.values.Columns()) {
        call.problem = L"vNames has " + std::to_wstring(call.names.size()) + L" names for the " +
                       std::to_wstring(call.values.Columns()) + L" columns of vValues";
        return Refuse(call, E_INVALIDARG);
    }
    call.problem = ColumnNameProblem(call.names, call.setup);
    return call.problem.empty() || Refuse(call, E_INVALIDARG);
}

HRESULT MakeResult(const ColumnValues& values, const std::vector<double>& numbers,
                   const std::vector<std::uint8_t>& failed, VARIANT* result) {
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(values.Rows()), values.RowLowerBound()},
                                {1, values.ColumnLowerBound()}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    if (array == nullptr) return E_OUTOFMEMORY;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        return E_OUTOFMEMORY;
    }
    VARIANT* cells = static_cast<VARIANT*>(data);
    for (std::size_t row = 0; row < values.Rows(); ++row) {
        if (failed[row] != 0 || values.RowHasNoNumber(row)) {
            V_VT(&cells[row]) = VT_ERROR;
            V_ERROR(&cells[row]) = ValueErrorCode;
        } else {
            V_VT(&cells[row]) = VT_R8;
            V_R8(&cells[row]) = numbers[row];
        }
    }
    SafeArrayUnaccessData(array);
    V_VT(result) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(result) = array;
    return S_OK;
}

HRESULT Run(ColumnCall& call, VARIANT* result, EXCEPINFO* exception) {
    const CompiledFormula compiled(call.formula, call.names, call.setup);
    if (compiled.FailedSetupLine() != 0) {
        return RaiseError(exception, E_INVALIDARG,
                          L"vSetup: line " + std::to_wstring(compiled.FailedSetupLine()) + L" failed: " +
                              WidenFromWindows1252(compiled.FailedSetupMessage()));
    }
    const std::size_t rows = call.values.Rows();
    std::vector<double> numbers(rows);
    std::vector<std::uint8_t> failed(rows);
    RowOutcomes out;
    out.values = numbers.data();
    out.failed = failed.data();
    RunOptions options;
    options.threads = ThreadsToUse();
    compiled.Run(call.values.ColumnPointers(), rows, out, options);
    if (result == nullptr) return S_OK;
    return MakeResult(call.values, numbers, failed, result);
}
}  // namespace

HRESULT CallEvalColumns(const DispatchCall& call) {
    ExpressionArgument formula;
    HRESULT hr = ReadExpression(call, ColumnsPlace::Formula, formula);
    if (FAILED(hr)) return hr;
    try {
        ColumnCall columns;
        NarrowToWindows1252(formula.Text(), columns.formula);
        if (!ReadLists(call.arguments, columns)) return RaiseError(call.exception, columns.code, columns.problem);
        return Run(columns, call.result, call.exception);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace mintor
