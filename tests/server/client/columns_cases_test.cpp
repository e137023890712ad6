// EvalColumns over every line of the engine's case files (run.sh puts them
// in the test folder's cases\): each line as the formula, the lines before
// it in its group as the setup, over rows whose columns the line does not
// read, each row against Evaluate of the same line on the shared engine
// after the same setup. A NaN or an empty cell the line never reads fails
// no row.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "engine_entry.h"
#include "groups.h"
#include "line_table.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
constexpr SCODE ValueError = static_cast<SCODE>(0x800A07DF);
constexpr std::size_t Rows = 3;
// Most groups' later lines have only lines that succeed before them; the
// count shows the check did not pass for want of cases.
constexpr int FewestCases = 300;

// The engine's bytes as the text a client passes, which narrowing gives
// back byte for byte.
std::wstring Widened(const std::string& bytes) { return mintor::WidenFromWindows1252(bytes); }

VARIANT Text(const std::wstring& text) {
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}

SAFEARRAY* TextArray(const std::vector<std::wstring>& texts) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(texts.size()));
    for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
        VARIANT v = Text(texts[static_cast<std::size_t>(i)]);
        SafeArrayPutElement(array, &i, &v);
        VariantClear(&v);
    }
    return array;
}

// Rows of two columns, mq and mr, that no case line names: a number, a NaN
// and an empty cell.
SAFEARRAY* Cells() {
    SAFEARRAYBOUND bounds[2] = {{Rows, 1}, {2, 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    VARIANT* cells = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&cells));
    const double values[Rows][2] = {{1.5, -2}, {std::numeric_limits<double>::quiet_NaN(), 3}, {0, 0}};
    for (std::size_t r = 0; r < Rows; ++r) {
        for (std::size_t c = 0; c < 2; ++c) {
            V_VT(&cells[c * Rows + r]) = r == 2 ? VT_EMPTY : VT_R8;
            V_R8(&cells[c * Rows + r]) = values[r][c];
        }
    }
    SafeArrayUnaccessData(array);
    return array;
}

VARIANT ArrayOf(SAFEARRAY* array) {
    VARIANT v;
    V_VT(&v) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&v) = array;
    return v;
}

std::wstring Literal(double value) {
    wchar_t text[40];
    std::swprintf(text, 40, L"%.17g", value);
    return text;
}

// The line on the shared engine in the state a new engine has after the
// setup lines: whether it fails, and else whether "@" is value.
bool ReferenceAgrees(IDispatch* eval, const std::vector<std::wstring>& setup, const std::wstring& line,
                     const VARIANT& cell) {
    EvalOrNaN(eval, L"#");
    EvalOrNaN(eval, L"fix(-1)");
    EvalOrNaN(eval, L"0");
    for (const std::wstring& earlier : setup) EvalOrNaN(eval, earlier);
    VARIANT result;
    EXCEPINFO exception;
    const HRESULT hr = CallMember(eval, DispidOf(L"EvalStrict"), line, result, &exception);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    VariantClear(&result);
    if (hr != S_OK) return V_VT(&cell) == VT_ERROR && V_ERROR(&cell) == ValueError;
    if (V_VT(&cell) != VT_R8) return false;
    const double value = V_R8(&cell);
    // "#" keeps "@" and drops what the line left on the stacks, which
    // would take part in the next line.
    EvalOrNaN(eval, L"#");
    EvalOrNaN(eval, L"mintorlast=@");
    if (std::isnan(value)) return false;
    // Beyond 1e308 the literal could be the largest double, the engine's
    // missing-value marker, which no line may use: such a value is only
    // placed beyond 1e308.
    const bool huge = std::fabs(value) > 1e308;
    const std::wstring test =
        huge ? (value > 0 ? L"mintorlast>1e308" : L"mintorlast<(-1e308)") : L"mintorlast==(" + Literal(value) + L")";
    return EvalOrNaN(eval, L"dec;fix(-1);" + test) == 1;
}

bool Usable(const std::string& input) { return input.find('\0') == std::string::npos; }
}  // namespace

void TestColumnsOverCases(const std::wstring& dllPath) {
    WithEval(dllPath, "columns over the cases", [](LoadedServer&, IDispatch* eval) {
        std::vector<TableGroup> groups;
        try {
            groups = ReadLineTables("cases", ".cases");
        } catch (const std::exception& e) {
            return Expect(false, "columns over the cases: the case files read", e.what());
        }
        int checked = 0;
        std::string wrong;
        for (const TableGroup& group : groups) {
            std::vector<std::wstring> setup;
            for (const TableLine& line : group.lines) {
                if (!Usable(line.input)) break;
                const std::wstring formula = Widened(line.input);
                VARIANT arguments[4] = {ArrayOf(TextArray(setup)), ArrayOf(Cells()), ArrayOf(TextArray({L"mq", L"mr"})),
                                        Text(formula)};
                DISPPARAMS params{arguments, nullptr, 4, 0};
                VARIANT result;
                VariantInit(&result);
                EXCEPINFO exception{};
                const HRESULT hr = eval->Invoke(DispidOf(L"EvalColumns"), IID_NULL, LOCALE_USER_DEFAULT,
                                                DISPATCH_METHOD, &params, &result, &exception, nullptr);
                for (VARIANT& argument : arguments) VariantClear(&argument);
                SysFreeString(exception.bstrSource);
                SysFreeString(exception.bstrDescription);
                SysFreeString(exception.bstrHelpFile);
                bool agrees = hr == S_OK && V_VT(&result) == (VT_ARRAY | VT_VARIANT);
                std::string detail = HexOf(hr);
                for (LONG r = 0; agrees && r < static_cast<LONG>(Rows); ++r) {
                    LONG at[2] = {1 + r, 1};
                    VARIANT cell;
                    VariantInit(&cell);
                    SafeArrayGetElement(V_ARRAY(&result), at, &cell);
                    agrees = ReferenceAgrees(eval, setup, formula, cell);
                    detail = "row " + std::to_string(r + 1) + ": " +
                             (V_VT(&cell) == VT_R8 ? NumberOf(V_R8(&cell)) : "vt " + std::to_string(V_VT(&cell)));
                    VariantClear(&cell);
                }
                VariantClear(&result);
                ++checked;
                if (!agrees && wrong.empty())
                    wrong = group.file + ":" + std::to_string(line.lineNumber) + ", " + detail;
                // A failed line would fail the next formula's setup.
                if (line.failed || !line.checkFailed) break;
                setup.push_back(formula);
            }
        }
        EvalOrNaN(eval, L"#");
        Expect(wrong.empty() && checked >= FewestCases,
               "columns over the cases: every row of " + std::to_string(checked) + " case lines as Evaluate gives it",
               wrong);
    });
}

const GroupRegistrar Registered(L"columns-cases", TestColumnsOverCases);
