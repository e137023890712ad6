// EvalColumns over 100,000 rows of 3 columns of a 2-D Variant array against
// one Eval call per row of the same formula with the row's values written
// into its text, in the process of a client that created "Tolvy.EVAL"
// through COM (register the module first). The texts of the rows' lines
// are made before the timing, so only the calls are timed; EvalColumns'
// figure includes freeing its result, as its caller must. Prints the
// figures of this process's bitness, nanoseconds per row, then the call's
// pieces timed alone in this process: reading the Variant array as
// columns, the compiled formula's rows on one thread and on the threads
// the module gives it, and making and freeing the result array.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "best_time.h"
#include "evaluator_object.h"
#include "column_values.h"
#include "compiled.h"

namespace {
constexpr ULONG Rows = 100000;
constexpr ULONG Columns = 3;
constexpr int ColumnRounds = 10;
constexpr int EvalRounds = 3;
constexpr DISPID DispidEval = 1;
constexpr DISPID DispidEvalColumns = 5;

double Cell(ULONG row, ULONG column) { return static_cast<double>(row % 1000) * 0.25 + column + 1; }

SAFEARRAY* MakeCells() {
    SAFEARRAYBOUND bounds[2] = {{Rows, 1}, {Columns, 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    VARIANT* cells = nullptr;
    SafeArrayAccessData(array, reinterpret_cast<void**>(&cells));
    for (ULONG c = 0; c < Columns; ++c) {
        for (ULONG r = 0; r < Rows; ++r) {
            V_VT(&cells[c * Rows + r]) = VT_R8;
            V_R8(&cells[c * Rows + r]) = Cell(r, c);
        }
    }
    SafeArrayUnaccessData(array);
    return array;
}

SAFEARRAY* MakeNames() {
    SAFEARRAY* names = SafeArrayCreateVector(VT_VARIANT, 0, Columns);
    const wchar_t* text[Columns] = {L"a", L"b", L"c"};
    for (LONG i = 0; i < static_cast<LONG>(Columns); ++i) {
        VARIANT name;
        V_VT(&name) = VT_BSTR;
        V_BSTR(&name) = SysAllocString(text[i]);
        SafeArrayPutElement(names, &i, &name);
        VariantClear(&name);
    }
    return names;
}

// One EvalColumns call and the freeing of its result; the first row's value.
bool CallColumns(IDispatch* eval, SAFEARRAY* names, SAFEARRAY* cells, double& first) {
    VARIANT arguments[3];
    V_VT(&arguments[2]) = VT_BSTR;
    V_BSTR(&arguments[2]) = SysAllocString(L"a*b+c");
    V_VT(&arguments[1]) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&arguments[1]) = names;
    V_VT(&arguments[0]) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&arguments[0]) = cells;
    DISPPARAMS params{arguments, nullptr, 3, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = eval->Invoke(DispidEvalColumns, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                              &params, &result, nullptr, nullptr);
    SysFreeString(V_BSTR(&arguments[2]));
    if (FAILED(hr) || V_VT(&result) != (VT_ARRAY | VT_VARIANT)) return false;
    LONG at[2] = {1, 1};
    VARIANT cell;
    VariantInit(&cell);
    SafeArrayGetElement(V_ARRAY(&result), at, &cell);
    first = V_R8(&cell);
    VariantClear(&result);
    return true;
}

// One Eval call as automation clients make it: the argument string made for
// the call, Invoke with both flags, the string freed.
bool CallEval(IDispatch* eval, const std::wstring& line, double& value) {
    VARIANT argument;
    V_VT(&argument) = VT_BSTR;
    V_BSTR(&argument) = SysAllocStringLen(line.data(), static_cast<UINT>(line.size()));
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = eval->Invoke(DispidEval, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                              &params, &result, nullptr, nullptr);
    SysFreeString(V_BSTR(&argument));
    value = V_R8(&result);
    return SUCCEEDED(hr);
}

// Nanoseconds per row of body, the best of ColumnRounds rounds.
template <typename Body>
double PerRow(Body&& body) {
    return wine_bench::BestNanosecondsPerCall(ColumnRounds, 1,
                                              [&] {
                                                  body();
                                                  return true;
                                              }) /
           Rows;
}

void PrintPieces(SAFEARRAY* cells) {
    VARIANT argument;
    V_VT(&argument) = VT_ARRAY | VT_VARIANT;
    V_ARRAY(&argument) = cells;
    const double reading = PerRow([&] {
        mintor::ColumnValues values;
        std::wstring problem;
        values.Read(argument, problem);
    });
    mintor::ColumnValues values;
    std::wstring problem;
    values.Read(argument, problem);
    const std::string names[Columns] = {"a", "b", "c"};
    const CompiledFormula formula("a*b+c", names);
    std::vector<double> out(Rows);
    std::vector<std::uint8_t> failed(Rows);
    RowOutcomes outcomes;
    outcomes.values = out.data();
    outcomes.failed = failed.data();
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    RunOptions one, all;
    all.threads = system.dwNumberOfProcessors;
    const double oneThread = PerRow([&] { formula.Run(values.ColumnPointers(), Rows, outcomes, one); });
    const double threads = PerRow([&] { formula.Run(values.ColumnPointers(), Rows, outcomes, all); });
    const double result = PerRow([&] {
        SAFEARRAYBOUND bounds[2] = {{Rows, 1}, {1, 1}};
        SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
        VARIANT* data = nullptr;
        SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
        for (ULONG r = 0; r < Rows; ++r) {
            V_VT(&data[r]) = VT_R8;
            V_R8(&data[r]) = out[r];
        }
        SafeArrayUnaccessData(array);
        SafeArrayDestroy(array);
    });
    SAFEARRAY* kept = nullptr;
    const double making = PerRow([&] {
        if (kept != nullptr) SafeArrayDestroy(kept);
        SAFEARRAYBOUND bounds[2] = {{Rows, 1}, {1, 1}};
        kept = SafeArrayCreate(VT_VARIANT, 2, bounds);
    });
    SafeArrayDestroy(kept);
    std::printf(
        "%s pieces, ns per row: reading the cells %.1f, the rows on one thread %.1f, on up to %lu threads "
        "%.1f, the result made and freed %.1f (of which made and freed empty %.1f)\n",
        sizeof(void*) == 8 ? "x64" : "x86", reading, oneThread, system.dwNumberOfProcessors, threads, result, making);
}

std::wstring RowLine(ULONG row) {
    wchar_t text[96];
    std::swprintf(text, 96, L"%.17g*%.17g+%.17g", Cell(row, 0), Cell(row, 1), Cell(row, 2));
    return text;
}
}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IDispatch* eval = wine_bench::CreateEvaluatorObject();
    if (!eval) return 1;
    SAFEARRAY* cells = MakeCells();
    SAFEARRAY* names = MakeNames();
    std::vector<std::wstring> lines(Rows);
    for (ULONG r = 0; r < Rows; ++r) lines[r] = RowLine(r);

    double first = 0, checksum = 0;
    bool ok = CallColumns(eval, names, cells, first);
    const double columns =
        wine_bench::BestNanosecondsPerCall(ColumnRounds, 1, [&] { return CallColumns(eval, names, cells, first); }) /
        Rows;
    double perRow = 1e300;
    for (int round = 0; round < EvalRounds && ok; ++round) {
        const double start = wine_bench::NowInSeconds();
        for (ULONG r = 0; r < Rows && ok; ++r) {
            double value = 0;
            ok = CallEval(eval, lines[r], value);
            checksum += value;
        }
        perRow = std::min(perRow, (wine_bench::NowInSeconds() - start) / Rows * 1e9);
    }
    ok = ok && columns > 0 && first == Cell(0, 0) * Cell(0, 1) + Cell(0, 2);
    std::printf(
        "%s: %lu rows x %lu columns of Variant, a*b+c: EvalColumns %.1f ns per row, Eval per row %.0f ns, "
        "ratio %.1f%s\n",
        sizeof(void*) == 8 ? "x64" : "x86", Rows, Columns, columns, perRow, perRow / columns,
        ok ? "" : " (a call failed)");
    PrintPieces(cells);
    SafeArrayDestroy(cells);
    SafeArrayDestroy(names);
    eval->Release();
    CoUninitialize();
    return ok && checksum > 0 ? 0 : 1;
}
