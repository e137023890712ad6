// What the methods of IEvaluator do with one line (IEVAL's Eval is the
// first of them), once the call's argument has been read. Each evaluates
// the line and takes what it reports of it in one hold of the engine.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string_view>

namespace mintor {

// The code of the automation error EvalStrict raises for a failed line:
// the first of the interface's own codes (vbObjectError + 513 in VBA).
inline constexpr HRESULT LineFailedCode = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, 0x0201);

// The result text read as a decimal number (VT_R8); never an error for
// what the line says.
HRESULT CallEval(std::wstring_view expression, VARIANT* result);
// The result text itself (VT_BSTR): HEX, BIN and CHR output, listings,
// messages.
HRESULT CallEvalText(std::wstring_view expression, VARIANT* result);
// As Eval, but a line whose last statement failed raises DISP_E_EXCEPTION
// with the source "Mintor", the engine's message as the description and
// LineFailedCode, and gives no result.
HRESULT CallEvalStrict(std::wstring_view expression, VARIANT* result, EXCEPINFO* exception);
// A new IEvalResult (VT_DISPATCH) holding the line's value, text, failed
// flag, message and notes.
HRESULT CallEvaluate(std::wstring_view expression, VARIANT* result);

}  // namespace mintor
