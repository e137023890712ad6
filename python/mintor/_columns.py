"""Columns of numbers as the engine takes them: checked names, float64
arrays of one length, and what a run over their rows gives back."""
from __future__ import annotations

import re
from dataclasses import dataclass
from functools import lru_cache
from typing import Any, List, Mapping, Optional, Tuple

import numpy as np

from ._mintor import Calculator

# A name the formula language reads: a letter, then letters and digits.
_NAME = re.compile(r"[A-Za-z][A-Za-z0-9]*\Z")
_NUMBER_KINDS = "biuf"  # bool, signed and unsigned integer, float


@dataclass(frozen=True)
class ColumnResult:
    """What :func:`evaluate_columns` and :meth:`Formula.evaluate` give,
    one entry for each row."""

    values: np.ndarray
    """float64: the double each row computed (the one ``@`` would hold), NaN where the row failed."""
    failed: np.ndarray
    """bool: whether the row's formula ended in an error."""
    texts: Optional[List[str]] = None
    """With ``texts=True``: each row's result text."""
    messages: Optional[List[str]] = None
    """With ``messages=True``: each row's error message, ``""`` where the row did not fail."""
    notes: Optional[List[List[Tuple[str, int, str]]]] = None
    """With ``notes=True``: each row's notes, in the order they arose, as
    ``(kind, at, text)``: the kind's name (``"missing-operand"``, ...), the
    byte offset in the formula, and the note as one English sentence."""


@lru_cache(maxsize=1)
def _keywords() -> frozenset:
    """The built-in words, lower case. They come before variables, in any
    letter case, so a column of such a name could never be read."""
    return frozenset(name.lower() for name, kind in Calculator()._names() if kind == "keyword")


def checked_name(name: Any) -> str:
    if not isinstance(name, str):
        raise TypeError(f"column names must be str, not {type(name).__name__} ({name!r})")
    if not _NAME.match(name):
        raise ValueError(f"column name {name!r} is no name a formula can use (a letter, then letters and digits)")
    if name.lower() in _keywords():
        raise ValueError(f"column name {name!r} is a built-in word, which a formula never reads as a variable")
    return name


def check_pandas_dtype(name: str, dtype: Any) -> None:
    """Raises TypeError unless a pandas column of this dtype holds numbers."""
    # Nullable dtypes (Int64, boolean, Float64) name the NumPy dtype they hold.
    numpy_dtype = getattr(dtype, "numpy_dtype", dtype)
    try:
        kind = np.dtype(numpy_dtype).kind
    except TypeError:  # categories and the like
        kind = "O"
    _check_kind(name, kind, dtype)


def _as_float64(name: str, column: Any) -> np.ndarray:
    """The column as a contiguous float64 array; bool and integer columns are converted."""
    if hasattr(column, "to_numpy") and hasattr(column, "dtype"):  # a pandas Series
        check_pandas_dtype(name, column.dtype)
        # NA becomes NaN.
        return np.ascontiguousarray(column.to_numpy(dtype=np.float64, na_value=np.nan))
    array = np.asarray(column)
    _check_kind(name, array.dtype.kind, array.dtype)
    if array.ndim != 1:
        raise ValueError(f"column {name!r} has {array.ndim} dimensions; a column has one")
    return np.ascontiguousarray(array, dtype=np.float64)


def _check_kind(name: str, kind: str, dtype: Any) -> None:
    if kind not in _NUMBER_KINDS:
        raise TypeError(f"column {name!r} has dtype {dtype}; columns must hold numbers (bool, int or float)")


def is_frame(columns: Any) -> bool:
    """Whether columns is a pandas DataFrame (or looks like one)."""
    return hasattr(columns, "columns") and hasattr(columns, "index") and hasattr(columns, "__getitem__")


def names_of(columns: Any) -> List[str]:
    """The checked names of a mapping's or a DataFrame's columns."""
    frame = is_frame(columns)
    if not frame and not isinstance(columns, Mapping):
        raise TypeError("columns must be a mapping of names to arrays or a pandas DataFrame, "
                        f"not {type(columns).__name__}")
    names = [checked_name(name) for name in (columns.columns if frame else columns.keys())]
    if len(set(names)) != len(names):
        raise ValueError("column names must be unique")
    return names


def columns_of(columns: Any) -> Tuple[List[str], List[np.ndarray], int]:
    """Names, float64 arrays and the row count of a mapping or a DataFrame."""
    names = names_of(columns)
    arrays = [_as_float64(name, columns[name]) for name in names]
    rows = len(columns.index) if is_frame(columns) else (len(arrays[0]) if arrays else 0)
    for name, array in zip(names, arrays):
        if len(array) != rows:
            raise ValueError(f"column {name!r} has {len(array)} rows, the first column {rows}")
    return names, arrays, rows
