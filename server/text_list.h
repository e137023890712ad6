// A list of texts passed as one argument: EvalColumns' column names and
// setup lines.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

namespace mintor {

// A single text is a list of one; an array of texts (of String or of
// Variant, 1-D, or 2-D with one row or one column, as a worksheet range of
// one row gives it, any lower bounds) is its texts in order. Each text is
// narrowed as a line is. S_OK, or DISP_E_TYPEMISMATCH with problem naming
// what is wrong (name is the parameter's name). May throw std::bad_alloc.
HRESULT ReadTextList(const VARIANT& argument, const wchar_t* name, std::vector<std::string>& texts,
                     std::wstring& problem);

}  // namespace mintor
