// IEvaluator's EvalColumns(sFormula, vNames, vValues [, vSetup]): one
// formula for every row of a two-dimensional array, in one call.
#pragma once

#include <windows.h>
#include <ole2.h>

#include "dispatch.h"

namespace mintor {

// The method's parameters, in their places.
struct ColumnsPlace {
    enum : UINT { Formula, Names, Values, Setup };
};
inline constexpr DispatchParameter EvalColumnsParameters[] = {{L"sFormula", VT_BSTR},
                                                              {L"vNames", VT_VARIANT},
                                                              {L"vValues", VT_VARIANT},
                                                              {L"vSetup", VT_VARIANT}};
// vSetup may be left out.
inline constexpr UINT ColumnsRequired = ColumnsPlace::Setup;

// The error value a failed row gives: a worksheet's #VALUE!, which VBA
// writes CVErr(2015).
inline constexpr SCODE ValueErrorCode = static_cast<SCODE>(0x800A07DF);

// Each row of vValues is evaluated on an engine of its own in the state the
// setup lines leave, not on the shared engine of Eval, with the row's cells
// lent as variables under vNames; rows are independent, and large arrays are
// split over threads. The result is a 2-D array of Variant, rows by one,
// with vValues' lower bounds: each row's value (the double "@" holds after
// it), or ValueErrorCode where the row failed or a cell of it holds no
// number. A formula that is no line is DISP_E_TYPEMISMATCH; arguments of a
// wrong kind or shape, names that do not fit and setup lines that fail
// raise DISP_E_EXCEPTION with a message saying which (code
// DISP_E_TYPEMISMATCH or E_INVALIDARG).
HRESULT CallEvalColumns(const DispatchCall& call);

}  // namespace mintor
