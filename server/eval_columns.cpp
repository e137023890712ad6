#include "eval_columns.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "column_names.h"
#include "column_values.h"
#include "compiled.h"
#include "dispatch_call.h"
#include "narrow.h"
#include "raise.h"
#include "text_list.h"
#include "widen.h"

namespace mintor {
namespace {
enum Parameter : UINT { Formula, Names, Values, Setup, ParameterTotal };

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
    if (FAILED(ReadTextList(*bound[Names], L"vNames", call.names, call.problem))) return Refuse(call, DISP_E_TYPEMISMATCH);
    if (FAILED(call.values.Read(*bound[Values], call.problem))) return Refuse(call, DISP_E_TYPEMISMATCH);
    if (!IsLeftOut(bound[Setup]) && FAILED(ReadTextList(*bound[Setup], L"vSetup", call.setup, call.problem)))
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

HRESULT CallEvalColumns(const DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    const VARIANT* bound[ParameterTotal];
    HRESULT hr = BindArguments(params, {ParameterTotal, Setup}, bound, argumentError);
    if (FAILED(hr)) return hr;
    ExpressionArgument formula;
    hr = ReadExpression(*params, *bound[Formula], argumentError, formula);
    if (FAILED(hr)) return hr;
    try {
        ColumnCall call;
        NarrowToWindows1252(formula.Text(), call.formula);
        if (!ReadLists(bound, call)) return RaiseError(exception, call.code, call.problem);
        return Run(call, result, exception);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace mintor
