"""One formula over the rows of columns of numbers."""
from __future__ import annotations

import re
from dataclasses import dataclass
from functools import lru_cache
from typing import Any, Iterable, List, Mapping, Optional, Tuple, Union

import numpy as np

from ._mintor import Calculator, _evaluate_columns

Line = Union[str, bytes]

# A name the formula language reads: a letter, then letters and digits.
_NAME = re.compile(r"[A-Za-z][A-Za-z0-9]*\Z")
_NUMBER_KINDS = "biuf"  # bool, signed and unsigned integer, float


@dataclass(frozen=True)
class ColumnResult:
    """What :func:`evaluate_columns` gives, one entry for each row."""

    values: np.ndarray
    """float64: the double each row computed (the one ``@`` would hold), NaN where the row failed."""
    failed: np.ndarray
    """bool: whether the row's formula ended in an error."""
    texts: Optional[List[str]] = None
    """With ``texts=True``: each row's result text."""


@lru_cache(maxsize=1)
def _keywords() -> frozenset:
    """The built-in words, lower case. They come before variables, in any
    letter case, so a column of such a name could never be read."""
    return frozenset(name.lower() for name, kind in Calculator()._names() if kind == "keyword")


def _checked_name(name: Any) -> str:
    if not isinstance(name, str):
        raise TypeError(f"column names must be str, not {type(name).__name__} ({name!r})")
    if not _NAME.match(name):
        raise ValueError(f"column name {name!r} is no name a formula can use (a letter, then letters and digits)")
    if name.lower() in _keywords():
        raise ValueError(f"column name {name!r} is a built-in word, which a formula never reads as a variable")
    return name


def _as_float64(name: str, column: Any) -> np.ndarray:
    """The column as a contiguous float64 array; bool and integer columns are converted."""
    if hasattr(column, "to_numpy") and hasattr(column, "dtype"):  # a pandas Series
        # Nullable dtypes (Int64, boolean, Float64) name the NumPy dtype they hold; NA becomes NaN.
        dtype = getattr(column.dtype, "numpy_dtype", column.dtype)
        try:
            kind = np.dtype(dtype).kind
        except TypeError:  # categories and the like
            kind = "O"
        _check_kind(name, kind, column.dtype)
        return np.ascontiguousarray(column.to_numpy(dtype=np.float64, na_value=np.nan))
    array = np.asarray(column)
    _check_kind(name, array.dtype.kind, array.dtype)
    if array.ndim != 1:
        raise ValueError(f"column {name!r} has {array.ndim} dimensions; a column has one")
    return np.ascontiguousarray(array, dtype=np.float64)


def _check_kind(name: str, kind: str, dtype: Any) -> None:
    if kind not in _NUMBER_KINDS:
        raise TypeError(f"column {name!r} has dtype {dtype}; columns must hold numbers (bool, int or float)")


def _columns_of(columns: Any) -> Tuple[List[str], List[np.ndarray], int]:
    """Names, float64 arrays and the row count of a mapping or a DataFrame."""
    is_frame = hasattr(columns, "columns") and hasattr(columns, "index") and hasattr(columns, "__getitem__")
    if not is_frame and not isinstance(columns, Mapping):
        raise TypeError("columns must be a mapping of names to arrays or a pandas DataFrame, "
                        f"not {type(columns).__name__}")
    names = [_checked_name(name) for name in (columns.columns if is_frame else columns.keys())]
    if len(set(names)) != len(names):
        raise ValueError("column names must be unique")
    arrays = [_as_float64(name, columns[name]) for name in names]
    rows = len(columns.index) if is_frame else (len(arrays[0]) if arrays else 0)
    for name, array in zip(names, arrays):
        if len(array) != rows:
            raise ValueError(f"column {name!r} has {len(array)} rows, the first column {rows}")
    return names, arrays, rows


def evaluate_columns(
    formula: Line,
    columns: Union[Mapping[str, Any], Any],
    setup: Iterable[Line] = (),
    threads: int = 1,
    texts: bool = False,
) -> ColumnResult:
    """Evaluates ``formula`` once for every row of ``columns``.

    ``columns`` maps names to one-dimensional arrays of numbers (bool, int
    or float, converted to float64), or is a pandas DataFrame. Each row's
    values are lent to the engine as variables: read before the engine's
    own, never written (an assignment to such a name makes an engine
    variable, which the row's end drops).

    Every row starts from the state the ``setup`` lines leave (user
    functions, modes, constants); nothing a row does reaches another row.
    A setup line that fails raises ``ValueError``. ``threads`` splits the
    rows over that many engines, run at once without the interpreter lock.
    A failing row is flagged in ``failed`` and its value is NaN; a NaN
    input makes its row fail, as a NaN does in any line.
    """
    if isinstance(threads, bool) or not isinstance(threads, int):
        raise TypeError(f"threads must be an int, not {type(threads).__name__}")
    if threads < 1:
        raise ValueError(f"threads must be at least 1, not {threads}")
    if isinstance(setup, (str, bytes)):
        raise TypeError("setup must be an iterable of lines, not a single str or bytes")
    names, arrays, rows = _columns_of(columns)
    values, failed, text_list = _evaluate_columns(formula, names, arrays, list(setup), rows, threads, bool(texts))
    return ColumnResult(values=values, failed=failed, texts=text_list)
