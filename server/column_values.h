// The values argument of EvalColumns: a two-dimensional array, rows by
// columns, as a worksheet range's Value gives it, read as columns of
// doubles for the compiled formula.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mintor {

// The cells of an array of Double are read in place while the table
// lives; an array of Variant is converted. Its dimensions may start at any
// lower bound: a worksheet's arrays count from 1, a script's from 0.
class ColumnValues {
public:
    ColumnValues() = default;
    ~ColumnValues();
    ColumnValues(const ColumnValues&) = delete;
    ColumnValues& operator=(const ColumnValues&) = delete;

    // S_OK, or DISP_E_TYPEMISMATCH with problem saying what the argument
    // is instead of such an array. May throw std::bad_alloc.
    HRESULT Read(const VARIANT& argument, std::wstring& problem);

    std::size_t Rows() const { return m_nRows; }
    std::size_t Columns() const { return m_columns.size(); }
    LONG RowLowerBound() const { return m_nRowLower; }
    LONG ColumnLowerBound() const { return m_nColumnLower; }
    // One pointer to Rows() values for each column.
    const std::vector<const double*>& ColumnPointers() const { return m_columns; }
    // Whether a cell of the row holds no number (text that does not read as
    // one, an error value, a Boolean, Null, an object, an array): such a
    // row fails.
    bool RowHasNoNumber(std::size_t row) const { return !m_noNumber.empty() && m_noNumber[row] != 0; }

private:
    void ConvertVariants(const VARIANT* cells);

    SAFEARRAY* m_pLocked = nullptr;
    std::size_t m_nRows = 0;
    LONG m_nRowLower = 0;
    LONG m_nColumnLower = 0;
    std::vector<double> m_converted;
    std::vector<const double*> m_columns;
    std::vector<std::uint8_t> m_noNumber;
};

// A cell's number: an empty cell is 0, a number of any kind its value, a
// date its serial number (as a worksheet's Value2 gives it), and a text
// that holds one decimal number in the formula language's own form (sign,
// digits with at most one ".", exponent; "." whatever the locale), with
// blanks or tabs around it allowed, that number. False for anything else.
bool CellNumber(const VARIANT& cell, double& number);

}  // namespace mintor
