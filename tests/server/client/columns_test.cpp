// EvalColumns: a formula for every row of a 2-D array in one call, each row
// checked against the same formula evaluated by Evaluate with the row's
// values, the array's shape and bounds, and the errors of bad arguments.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
// The low half 0x07DF is 2015 in decimal, the number CVErr takes; the high half 0x800A marks it as
// an automation error.
constexpr SCODE ValueError = static_cast<SCODE>(0x800A07DF);  // #VALUE!, CVErr(2015)

// A double owns no memory, so copies of this variant can be made freely and clearing it is
// optional.
VARIANT Number(double value) {
    VARIANT v;
    V_VT(&v) = VT_R8;
    V_R8(&v) = value;
    return v;
}
// The variant owns a new string. Plain copies of it share that string, so exactly one of them may
// be cleared.
VARIANT Text(const wchar_t* text) {
    VARIANT v;
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = SysAllocString(text);
    return v;
}
// The value field is left unset; callers fill it unless the type is VT_EMPTY or VT_NULL, which
// have none.
VARIANT Kind(VARTYPE type) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    return v;
}
VARIANT ErrorCell(SCODE code) {
    VARIANT v = Kind(VT_ERROR);
    V_ERROR(&v) = code;
    return v;
}

// A rows-by-columns array of Variant with the given lower bounds; cells
// are taken (copied in, then cleared).
SAFEARRAY* Table(std::vector<std::vector<VARIANT>>& rows, std::size_t columns, LONG lower = 1) {
    // The first bound is the leftmost dimension, so dimension 1 counts rows and dimension 2
    // columns. Both start at the same lower bound.
    SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows.size()), lower}, {static_cast<ULONG>(columns), lower}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < columns; ++c) {
            // The indexes go in as row, then column, shifted by the lower bound: with a lower
            // bound of 1, r = 0 and c = 2 become {1, 3}.
            LONG at[2] = {static_cast<LONG>(r) + lower, static_cast<LONG>(c) + lower};
            // SafeArrayPutElement copies the variant together with its string, so the caller's
            // cell can be cleared at once. The rows passed in are Empty afterwards and cannot fill
            // a second table.
            SafeArrayPutElement(array, at, &rows[r][c]);
            VariantClear(&rows[r][c]);
        }
    }
    return array;
}

// Builds a one-dimensional list counting from 0, whatever the bounds of the values it is used
// with. The array holds its own copies of the texts.
SAFEARRAY* Names(std::initializer_list<const wchar_t*> names) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(names.size()));
    LONG i = 0;
    for (const wchar_t* name : names) {
        VARIANT v = Text(name);
        SafeArrayPutElement(array, &i, &v);
        VariantClear(&v);
        ++i;
    }
    return array;
}

// The variant takes the array over without copying it: clearing the variant destroys the array.
VARIANT ArrayArgument(SAFEARRAY* array) {
    VARIANT v = Kind(VT_ARRAY | VT_VARIANT);
    V_ARRAY(&v) = array;
    return v;
}

// Holds everything one Invoke gives back and frees it at the end of the scope. The result starts
// uninitialized, so it needs VariantInit before the destructor runs; CallColumns does this.
// Copying a Call would free its strings twice.
struct Call {
    HRESULT hr = E_FAIL;
    VARIANT result;
    EXCEPINFO exception{};
    // An index no call here can produce, so that a test can tell whether Invoke reported one.
    UINT argumentError = 99;
    // A call that raised nothing leaves the pointer null, from which a wstring cannot be built, so
    // that case gives an empty text.
    std::wstring Description() const { return exception.bstrDescription != nullptr ? exception.bstrDescription : L""; }
    ~Call() {
        VariantClear(&result);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
    }
};

// EvalColumns with the arguments in order (last first in rgvarg), any of
// them named by the ids given.
void CallColumns(IDispatch* eval, std::vector<VARIANT> arguments, Call& call, std::vector<DISPID> named = {}) {
    // Formula, names, values become values, names, formula. The copies are plain ones that share
    // strings and arrays with the originals, so they are not cleared here, and TestBadArguments
    // can still clear its own after the call.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    // The ids in named belong to the first entries of rgvarg, which are the last arguments in
    // calling order.
    DISPPARAMS params{reversed.data(), named.empty() ? nullptr : named.data(), static_cast<UINT>(reversed.size()),
                      static_cast<UINT>(named.size())};
    VariantInit(&call.result);
    call.hr =
        eval->Invoke(DispidOf(L"EvalColumns"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                     &params, &call.result, &call.exception, &call.argumentError);
}

// The result's cells, with its bounds checked: rows from rowLower, one
// column at columnLower.
bool ResultCells(const VARIANT& result, std::size_t rows, LONG lower, std::vector<VARIANT>& cells) {
    // The type is tested before V_ARRAY is read, since the field holds an array only for this
    // type.
    if (V_VT(&result) != (VT_ARRAY | VT_VARIANT) || SafeArrayGetDim(V_ARRAY(&result)) != 2) return false;
    SAFEARRAY* array = V_ARRAY(&result);
    LONG bounds[4] = {};
    SafeArrayGetLBound(array, 1, &bounds[0]);
    SafeArrayGetUBound(array, 1, &bounds[1]);
    SafeArrayGetLBound(array, 2, &bounds[2]);
    SafeArrayGetUBound(array, 2, &bounds[3]);
    // For 3 rows from 0 the bounds must be 0 to 2 and 0 to 0. Both dimensions are expected to
    // start at the same number, so an array with mixed lower bounds needs its own check, as in
    // TestBoundsAndDoubles.
    if (bounds[0] != lower || bounds[1] != lower + static_cast<LONG>(rows) - 1 || bounds[2] != lower ||
        bounds[3] != lower)
        return false;
    cells.resize(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        LONG at[2] = {lower + static_cast<LONG>(r), lower};
        VariantInit(&cells[r]);
        // SafeArrayGetElement hands out copies, so the cells stay valid after the result is freed,
        // and any string in them is the caller's to clear.
        SafeArrayGetElement(array, at, &cells[r]);
    }
    return true;
}

std::wstring Literal(double value) {
    wchar_t text[40];
    // 17 significant digits are enough to bring any finite double back exactly: 0.1 becomes
    // 0.10000000000000001, which reads as the same double. The longest such text has 24 characters
    // and fits the buffer.
    std::swprintf(text, 40, L"%.17g", value);
    return text;
}

// Whether the line failed on the shared engine, through Evaluate; value is
// then checked through "@", the double the line left.
bool ReferenceFails(IDispatch* eval, const std::wstring& line) {
    VARIANT result;
    CallMember(eval, DispidOf(L"Evaluate"), line, result);
    // Failure is assumed until the returned object says otherwise, so a call that yields no object
    // counts as failed too.
    bool failed = true;
    if (V_VT(&result) == VT_DISPATCH) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        VARIANT flag;
        VariantInit(&flag);
        // Reads the property with id 2 of the object Evaluate returned. Only a proper Boolean
        // False there counts as success.
        V_DISPATCH(&result)->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &flag, nullptr,
                                    nullptr);
        failed = V_VT(&flag) != VT_BOOL || V_BOOL(&flag) != VARIANT_FALSE;
    }
    VariantClear(&result);
    return failed;
}

// Whether value is the double "@" holds on the shared engine, compared in
// the engine itself (in DEC output, whatever mode the line left).
bool SameAsLastResult(IDispatch* eval, double value) {
    // The double is put in a variable first because the comparison is itself a line and would
    // replace "@" with its own result.
    EvalOrNaN(eval, L"mintorlast=@");
    // An infinity has no literal; the largest double is the engine's
    // missing-value marker, so 1e308 stands for "beyond every double".
    std::wstring test = std::isinf(value) ? (value > 0 ? L"mintorlast>1e308" : L"mintorlast<(-1e308)")
                                          : L"mintorlast==(" + Literal(value) + L")";
    // The comparison yields 1 when it holds. The literal stands in parentheses so that the minus
    // of a negative value does not directly follow the operator.
    return EvalOrNaN(eval, L"dec;" + test) == 1;
}

// A row's cell as the reference assigns it; empty when the cell is no
// number and the row must fail.
struct Row {
    // These are plain copies of the variants, without strings of their own. Once Table has cleared
    // the cells they must not be read; only the literals are used after that.
    std::vector<VARIANT> cells;
    std::vector<std::wstring> values;  // as literals, "" for no number
};

// Both lists run in column order and must be equally long, since the literal at index c says what
// the cell at index c is worth.
Row MakeRow(std::initializer_list<VARIANT> cells, std::initializer_list<const wchar_t*> values) {
    Row row{cells, {}};
    for (const wchar_t* value : values) row.values.push_back(value);
    return row;
}

// Each formula of the table over hostile rows: every row's cell equals what
// Evaluate makes of the formula with the row's values assigned, after the
// same setup, or #VALUE! where that fails or a cell is no number.
void TestAgainstEvaluate(IDispatch* eval) {
    // A quiet NaN, for a cell whose type is a number although its value is none.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Formula {
        const wchar_t* line;
        const wchar_t* setup;
    };
    // clang-format off
    const Formula formulas[] = {
        {L"a*b+c", nullptr},           {L"1+2*pow(a,b)-sqr(abs(c))", nullptr}, {L"a/b", nullptr},
        {L"sqrt(a)", nullptr},         {L"f(a)+c", L"f:=x*x+1"},                {L"hex(a)", nullptr},
        {L"k*a", L"k=3"},              {L"sin(a)+cos(b)", L"deg"},              {L"y", nullptr},
        {L"a>b", nullptr},             {L"(a+b))*c", nullptr},                  {L"b;a", nullptr},
    };
    // clang-format on
    for (const Formula& formula : formulas) {
        // The rows are built anew for every formula, because Table consumes their cells.
        std::vector<Row> rows;
        rows.push_back(MakeRow({Number(2), Number(3), Number(4)}, {L"2", L"3", L"4"}));
        // A negative number, a zero and a value close to the largest double make sqrt(a) and a/b
        // meet their edge cases. The cell must match Evaluate there, whether that fails or gives a
        // number.
        rows.push_back(MakeRow({Number(-1.5), Number(0), Number(1e308)}, {L"-1.5", L"0", L"1e308"}));
        // The NaN lies in column a, which every formula of the table except "y" reads.
        rows.push_back(MakeRow({Number(nan), Number(1), Number(1)}, {L"", L"1", L"1"}));
        // An empty cell counts as 0, as in a worksheet, and does not fail its row.
        rows.push_back(MakeRow({Kind(VT_EMPTY), Number(2), Kind(VT_EMPTY)}, {L"0", L"2", L"0"}));
        // Text that spells a number counts as that number, with blanks around it ignored and
        // exponents allowed: "-1e2" is -100.
        rows.push_back(MakeRow({Text(L"2.5"), Text(L" 7 "), Text(L"-1e2")}, {L"2.5", L"7", L"-100"}));
        rows.push_back(MakeRow({Text(L"abc"), Number(1), Number(1)}, {L"", L"1", L"1"}));
        rows.push_back(MakeRow({Number(1), ErrorCell(ValueError), Number(1)}, {L"1", L"", L"1"}));
        rows.push_back(MakeRow({Number(1), Number(2), Kind(VT_NULL)}, {L"1", L"2", L""}));
        // Neither hexadecimal, nor a decimal comma, nor an empty text is a number. The last
        // differs from an empty cell, which is 0.
        rows.push_back(MakeRow({Text(L"0x10"), Text(L"1,5"), Text(L"")}, {L"", L"", L""}));
        VARIANT date = Kind(VT_DATE);
        // Inside the values a date is simply its day count, 46390.5, although a date given as the
        // formula is refused.
        V_DATE(&date) = 46390.5;
        VARIANT integer = Kind(VT_I4);
        V_I4(&integer) = -7;
        VARIANT boolean = Kind(VT_BOOL);
        // A Boolean is not taken as a number, even though VARIANT_TRUE is stored as -1.
        V_BOOL(&boolean) = VARIANT_TRUE;
        rows.push_back(MakeRow({date, integer, Text(L"\t1e-3 ")}, {L"46390.5", L"-7", L"0.001"}));
        rows.push_back(MakeRow({Number(1), boolean, Number(1)}, {L"1", L"", L"1"}));
        std::vector<std::vector<VARIANT>> cells;
        // A shallow copy: Table clears these cells, which frees the strings that the rows still
        // point to.
        for (Row& row : rows) cells.push_back(row.cells);
        // An Empty setup stands for none, so the call can pass four arguments for every formula.
        VARIANT setup = formula.setup != nullptr ? Text(formula.setup) : Kind(VT_EMPTY);
        Call call;
        CallColumns(eval,
                    {Text(formula.line), ArrayArgument(Names({L"a", L"b", L"c"})), ArrayArgument(Table(cells, 3)),
                     setup},
                    call);
        std::vector<VARIANT> out;
        const std::string name = "columns: \"" + Utf8Of(formula.line) + "\"";
        // Without an array of the right shape there are no cells to compare, so the failure is
        // reported once and the next formula is tried.
        if (call.hr != S_OK || !ResultCells(call.result, rows.size(), 1, out)) {
            Expect(false, name + " gives a rows-by-1 array", HexOf(call.hr) + " " + Utf8Of(call.Description()));
            continue;
        }
        std::string wrong;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Rebuilds for one row the state EvalColumns should have given it. With the setup k=3
            // the first row is prepared by "#;k=3;a=2;b=3;c=4;0". The setup comes before the
            // columns, so a column's value is assigned last.
            std::wstring assign = L"#;";
            if (formula.setup != nullptr) assign += std::wstring(formula.setup) + L";";
            bool noNumber = false;
            const wchar_t* names[] = {L"a", L"b", L"c"};
            for (std::size_t c = 0; c < 3; ++c) {
                noNumber = noNumber || rows[r].values[c].empty();
                // A cell that is no number is assigned 0 just to keep the line valid; the result
                // is not compared, as that row is expected to fail.
                assign += std::wstring(names[c]) + L"=" + (rows[r].values[c].empty() ? L"0" : rows[r].values[c]) + L";";
            }
            EvalOrNaN(eval, assign + L"0");
            // A NaN cell is no literal: its row fails wherever the formula
            // reads the column, as the reference cannot show.
            const bool fails = noNumber || ReferenceFails(eval, formula.line);
            // ReferenceFails has just run the formula, and SameAsLastResult reads what it left in
            // "@". No other line may be evaluated between the two.
            const VARIANT& cell = out[r];
            bool ok = fails ? V_VT(&cell) == VT_ERROR && V_ERROR(&cell) == ValueError
                            : V_VT(&cell) == VT_R8 && SameAsLastResult(eval, V_R8(&cell));
            // Only the first wrong row is kept for the message; the remaining rows are still
            // evaluated.
            if (!ok && wrong.empty())
                wrong = "row " + std::to_string(r + 1) + ": vt " + std::to_string(V_VT(&cell)) +
                        (V_VT(&cell) == VT_R8 ? " " + NumberOf(V_R8(&cell)) : "") + (fails ? ", expected #VALUE!" : "");
        }
        Expect(wrong.empty(), name + ": every row as Evaluate gives it", wrong);
        for (VARIANT& cell : out) VariantClear(&cell);
    }
    // Lines such as "(a+b))*c" may leave something on the shared engine's stacks, which "#" drops
    // before the next test.
    EvalOrNaN(eval, L"#");
}

// Arrays that count from 0, as scripts make them, give a result that does
// too; an array of Double is read as one of Variant is.
void TestBoundsAndDoubles(IDispatch* eval) {
    // a-b is -1 in every row: 1-2, 3-4 and 5-6.
    std::vector<std::vector<VARIANT>> cells = {{Number(1), Number(2)}, {Number(3), Number(4)}, {Number(5), Number(6)}};
    Call zero;
    CallColumns(eval, {Text(L"a-b"), ArrayArgument(Names({L"a", L"b"})), ArrayArgument(Table(cells, 2, 0))}, zero);
    std::vector<VARIANT> out;
    bool ok = zero.hr == S_OK && ResultCells(zero.result, 3, 0, out);
    for (const VARIANT& cell : out) ok = ok && V_VT(&cell) == VT_R8 && V_R8(&cell) == -1;
    Expect(ok, "columns: an array from 0 gives a result from 0, each row its own", HexOf(zero.hr));

    // The names as a worksheet's header row gives them: 1 row by 2 columns.
    std::vector<std::vector<VARIANT>> header = {{Text(L"a"), Text(L"b")}};
    // With the header naming the columns a and b, the single row gives 7-2 = 5. Names in swapped
    // order would give -5.
    std::vector<std::vector<VARIANT>> row = {{Number(7), Number(2)}};
    Call fromHeader;
    CallColumns(eval, {Text(L"a-b"), ArrayArgument(Table(header, 2)), ArrayArgument(Table(row, 2))}, fromHeader);
    std::vector<VARIANT> one;
    Expect(fromHeader.hr == S_OK && ResultCells(fromHeader.result, 1, 1, one) && V_VT(&one[0]) == VT_R8 &&
               V_R8(&one[0]) == 5,
           "columns: names from a row of a 2-D array", HexOf(fromHeader.hr) + " " + Utf8Of(fromHeader.Description()));

    // Each pair is a count and a lower bound: rows 5 to 6 and columns -1 to 0. Different starts
    // for the two dimensions show up any mix-up between them.
    SAFEARRAYBOUND bounds[2] = {{2, 5}, {2, -1}};
    SAFEARRAY* doubles = SafeArrayCreate(VT_R8, 2, bounds);
    const double values[2][2] = {{10, 1}, {20, 2}};  // rows
    for (LONG r = 0; r < 2; ++r) {
        for (LONG c = 0; c < 2; ++c) {
            LONG at[2] = {5 + r, -1 + c};
            double value = values[r][c];
            // For an array of VT_R8 the element is passed as a pointer to a plain double, not to a
            // VARIANT.
            SafeArrayPutElement(doubles, at, &value);
        }
    }
    VARIANT doubleArgument = Kind(VT_ARRAY | VT_R8);
    V_ARRAY(&doubleArgument) = doubles;
    Call call;
    CallColumns(eval, {Text(L"a/b"), ArrayArgument(Names({L"a", L"b"})), doubleArgument}, call);
    ok = call.hr == S_OK && V_VT(&call.result) == (VT_ARRAY | VT_VARIANT);
    // ResultCells expects one lower bound for both dimensions, so the bounds are read here
    // instead.
    LONG lower[2] = {}, upper[2] = {};
    if (ok) {
        SafeArrayGetLBound(V_ARRAY(&call.result), 1, &lower[0]);
        SafeArrayGetUBound(V_ARRAY(&call.result), 1, &upper[0]);
        SafeArrayGetLBound(V_ARRAY(&call.result), 2, &lower[1]);
        SafeArrayGetUBound(V_ARRAY(&call.result), 2, &upper[1]);
        for (LONG r = 0; r < 2; ++r) {
            // The result's only column has the number of the first input column, -1. Both rows
            // give 10, from 10/1 and 20/2.
            LONG at[2] = {5 + r, -1};
            VARIANT cell;
            VariantInit(&cell);
            SafeArrayGetElement(V_ARRAY(&call.result), at, &cell);
            ok = ok && V_VT(&cell) == VT_R8 && V_R8(&cell) == 10;
        }
    }
    // The rows keep their range of 5 to 6, while the columns shrink to the single one at -1.
    Expect(ok && lower[0] == 5 && upper[0] == 6 && lower[1] == -1 && upper[1] == -1,
           "columns: an array of Double with its own bounds", HexOf(call.hr));
}

// The rows of a large array split over threads: each row's value is its own.
void TestLargeArray(IDispatch* eval) {
    constexpr std::size_t Rows = 100000;
    SAFEARRAYBOUND bounds[2] = {{Rows, 1}, {3, 1}};
    SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
    VARIANT* data = nullptr;
    // Writing straight into the array's memory avoids 300,000 calls of SafeArrayPutElement. A new
    // array of Variant holds only Empty cells, so overwriting them loses nothing.
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    for (std::size_t r = 0; r < Rows; ++r) {
        // A SAFEARRAY stores the first dimension contiguously, so one whole column follows
        // another. The cell at r = 2, c = 1 is element 100002 and holds 2*2+0.5 = 4.5.
        for (std::size_t c = 0; c < 3; ++c) data[c * Rows + r] = Number(static_cast<double>(r * (c + 1)) + 0.5);
    }
    // The lock has to be given back, because a locked array cannot be destroyed.
    SafeArrayUnaccessData(array);
    Call call;
    CallColumns(eval, {Text(L"a*b+c"), ArrayArgument(Names({L"a", L"b", L"c"})), ArrayArgument(array)}, call);
    std::string wrong = call.hr == S_OK ? "" : HexOf(call.hr);
    if (call.hr == S_OK) {
        VARIANT* cells = nullptr;
        SafeArrayAccessData(V_ARRAY(&call.result), reinterpret_cast<void**>(&cells));
        // With just one column the element's index is the row itself. The loop ends at the first
        // mismatch.
        for (std::size_t r = 0; r < Rows && wrong.empty(); ++r) {
            const double a = static_cast<double>(r) + 0.5, b = static_cast<double>(2 * r) + 0.5,
                         c = static_cast<double>(3 * r) + 0.5;
            // Row 2 gives 2.5*4.5+6.5 = 17.75. Every product and sum here is a multiple of 0.25
            // below 2^35, which a double holds exactly, so the comparison needs no tolerance and
            // does not depend on how the engine rounds.
            const double expected = a * b + c;
            if (V_VT(&cells[r]) != VT_R8 || V_R8(&cells[r]) != expected) wrong = "row " + std::to_string(r + 1);
        }
        SafeArrayUnaccessData(V_ARRAY(&call.result));
    }
    Expect(wrong.empty(), "columns: 100,000 rows, each its own value", wrong);
}

// A bad argument raises an error whose message names it; a formula that is
// no line is a type mismatch, as for the other methods.
void TestBadArguments(IDispatch* eval) {
    struct Case {
        const char* name;
        std::vector<VARIANT> arguments;
        // The code expected in the exception record. Invoke itself returns DISP_E_EXCEPTION for
        // all cases of the table.
        SCODE code;
        const wchar_t* message;  // a part of the description
    };
    // Makes a new 1-by-2 array at each use, because each case owns its arguments and clears them
    // after its call.
    auto values = [] {
        std::vector<std::vector<VARIANT>> cells = {{Number(1), Number(2)}};
        return ArrayArgument(Table(cells, 2));
    };
    SAFEARRAYBOUND cube[3] = {{2, 0}, {2, 0}, {2, 0}};
    // One dimension of two Variants, left Empty, standing for the outer level of an array of
    // arrays.
    SAFEARRAY* ragged = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    VARIANT date = Kind(VT_DATE);
    V_DATE(&date) = 46390;
    Case cases[] = {
        {"a 3-D array",
         {Text(L"a"), ArrayArgument(Names({L"a", L"b"})), ArrayArgument(SafeArrayCreate(VT_VARIANT, 3, cube))},
         DISP_E_TYPEMISMATCH,
         L"must be a 2-D array (rows by columns), not one of 3 dimensions"},
        {"an array of arrays",
         {Text(L"a"), ArrayArgument(Names({L"a", L"b"})), ArrayArgument(ragged)},
         DISP_E_TYPEMISMATCH,
         L"an array of arrays is none"},
        {"a number for the values",
         {Text(L"a"), ArrayArgument(Names({L"a", L"b"})), Number(3)},
         DISP_E_TYPEMISMATCH,
         L"vValues must be a 2-D array of Variant or Double"},
        {"fewer names than columns",
         {Text(L"a"), ArrayArgument(Names({L"a"})), values()},
         E_INVALIDARG,
         L"vNames has 1 names for the 2 columns of vValues"},
        {"a keyword as a name",
         {Text(L"a"), ArrayArgument(Names({L"a", L"Sin"})), values()},
         E_INVALIDARG,
         L"\"Sin\" is a built-in word"},
        {"a name hidden by a setup function",
         {Text(L"a"), ArrayArgument(Names({L"a", L"f"})), values(), Text(L"f:=x+1")},
         E_INVALIDARG,
         L"\"f\" is a user function of the setup lines"},
        {"no name at all",
         {Text(L"a"), ArrayArgument(Names({L"a", L"2b"})), values()},
         E_INVALIDARG,
         L"\"2b\" is no name a formula can use"},
        {"a name twice",
         {Text(L"a"), ArrayArgument(Names({L"a", L"a"})), values()},
         E_INVALIDARG,
         L"\"a\" is given twice"},
        {"a name that is no text",
         {Text(L"a"), Number(1), values()},
         DISP_E_TYPEMISMATCH,
         L"vNames must be a text or a list of texts"},
        {"a failing setup line",
         {Text(L"a"), ArrayArgument(Names({L"a", L"b"})), values(), Text(L"2+")},
         E_INVALIDARG,
         L"vSetup: line 1 failed: Syntax Error: value"},
    };
    for (Case& c : cases) {
        Call call;
        CallColumns(eval, c.arguments, call);
        // The source is tested for null before a wstring is built from it. The description need
        // only contain the expected part, so text around it may differ.
        const bool ok = call.hr == DISP_E_EXCEPTION && call.exception.scode == c.code &&
                        call.exception.bstrSource != nullptr && std::wstring(call.exception.bstrSource) == L"Mintor" &&
                        call.Description().find(c.message) != std::wstring::npos;
        Expect(ok, std::string("columns: ") + c.name + " raises its message",
               HexOf(call.hr) + " " + HexOf(call.exception.scode) + " \"" + Utf8Of(call.Description()) + "\"");
        // The call received plain copies, so the strings and arrays are still owned here and are
        // freed once.
        for (VARIANT& argument : c.arguments) VariantClear(&argument);
    }
    Call call;
    CallColumns(eval, {date, ArrayArgument(Names({L"a", L"b"})), values()}, call);
    // The index counts within rgvarg, where the order is reversed: of three arguments the formula
    // lies last, at 2. This refusal is a plain return code, not an exception with a message.
    Expect(call.hr == DISP_E_TYPEMISMATCH && call.argumentError == 2,
           "columns: a date for the formula is a type mismatch",
           HexOf(call.hr) + " argument " + std::to_string(call.argumentError));
    Call few;
    CallColumns(eval, {Text(L"a"), ArrayArgument(Names({L"a"}))}, few);
    // The formula, names and values are required; only the setup may be left out, as the calls
    // with three arguments above do.
    Expect(few.hr == DISP_E_BADPARAMCOUNT, "columns: two arguments are too few", HexOf(few.hr));
}

// Named arguments, by the ids GetIDsOfNames gives the type library's
// parameter names, in any order.
void TestNamedArguments(IDispatch* eval) {
    // The member comes first and its parameters follow, as GetIDsOfNames requires. They are listed
    // from last to first, so ids handed out in the order of asking would be noticed.
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"EvalColumns"), const_cast<LPOLESTR>(L"vSetup"),
                        const_cast<LPOLESTR>(L"vValues"), const_cast<LPOLESTR>(L"vNames"),
                        const_cast<LPOLESTR>(L"sFormula")};
    DISPID ids[5] = {};
    HRESULT hr = eval->GetIDsOfNames(IID_NULL, names, 5, LOCALE_USER_DEFAULT, ids);
    // A parameter's id is its position in the declaration: sFormula 0, vNames 1, vValues 2, vSetup
    // 3.
    Expect(hr == S_OK && ids[0] == DispidOf(L"EvalColumns") && ids[1] == 3 && ids[2] == 2 && ids[3] == 1 && ids[4] == 0,
           "columns: GetIDsOfNames of the parameters", HexOf(hr));
    std::vector<std::vector<VARIANT>> cells = {{Number(2)}, {Number(5)}};
    // By place: the formula; by name: setup, values, names.
    Call named;
    // Reversed, this becomes values, names, setup, formula: the three named arguments first and
    // the positional one at the end, as Invoke demands.
    std::vector<VARIANT> arguments = {Text(L"k*a"), Text(L"k=10"), ArrayArgument(Names({L"a"})),
                                      ArrayArgument(Table(cells, 1))};
    // rgvarg holds the named ones first; CallColumns reverses the order.
    std::vector<VARIANT> reversed(arguments.rbegin(), arguments.rend());
    DISPID order[3] = {2, 1, 3};  // vValues, vNames, vSetup as they lie in rgvarg
    // Four arguments, of which the first three are named by order; the one left over is the
    // formula by place.
    DISPPARAMS params{reversed.data(), order, 4, 3};
    // This call does not go through CallColumns, so the result is initialized by hand for the
    // destructor of Call.
    VariantInit(&named.result);
    named.hr = eval->Invoke(DispidOf(L"EvalColumns"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                            &named.result, &named.exception, &named.argumentError);
    for (VARIANT& argument : arguments) VariantClear(&argument);
    std::vector<VARIANT> out;
    // With k = 10 from the setup, k*a gives 20 and 50 for the rows 2 and 5. Names and setup taken
    // for one another could not give these.
    bool ok = named.hr == S_OK && ResultCells(named.result, 2, 1, out) && V_VT(&out[0]) == VT_R8 &&
              V_R8(&out[0]) == 20 && V_VT(&out[1]) == VT_R8 && V_R8(&out[1]) == 50;
    Expect(ok, "columns: named vValues, vNames and vSetup",
           HexOf(named.hr) + " " + Utf8Of(named.Description()) +
               (out.size() == 2 ? " " + std::to_string(V_VT(&out[0])) + " " + NumberOf(V_R8(&out[0])) : ""));
    VARIANT line = Text(L"2*3");
    DISPID expressionId = 0;
    // A single argument passed by name, with id 0 for the first parameter, must be accepted just
    // like one by place.
    DISPPARAMS strict{&line, &expressionId, 1, 1};
    VARIANT result;
    VariantInit(&result);
    hr = eval->Invoke(DispidOf(L"EvalStrict"), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &strict, &result,
                      nullptr, nullptr);
    Expect(hr == S_OK && V_VT(&result) == VT_R8 && V_R8(&result) == 6, "columns: EvalStrict(sExpression:=...)",
           HexOf(hr));
    VariantClear(&line);
}
}  // namespace

void TestColumns(const std::wstring& dllPath) {
    // All five tests run on one evaluator, so variables and modes set by an earlier test can
    // persist. The tests that compare with Evaluate set what they need themselves.
    WithEval(dllPath, "columns", [](LoadedServer&, IDispatch* eval) {
        TestAgainstEvaluate(eval);
        TestBoundsAndDoubles(eval);
        TestLargeArray(eval);
        TestBadArguments(eval);
        TestNamedArguments(eval);
    });
}

// Runs at program start and ties the group's name to its function, so main needs no list of this
// file's tests.
const GroupRegistrar Registered(L"columns", TestColumns);
