"""Mintor over Dask collections, on any scheduler (a ``distributed``
cluster included). The formula, the setup lines and the column names are
checked when the graph is built; each task compiles the formula again
where it runs, so nothing but them and the data travels to the workers."""
from __future__ import annotations

from typing import Any, Iterable, List, Union

import numpy as np
import pandas as pd

from . import Calculator
from ._columns import check_pandas_dtype
from ._formula import Formula

Line = Union[str, bytes]

__all__ = ["evaluate_columns", "evaluate_lines"]


def _partition_values(partition: pd.DataFrame, formula: Formula, texts: bool, messages: bool,
                      notes: bool) -> pd.DataFrame:
    return formula.evaluate(partition, texts=texts, messages=messages, notes=notes, output="frame")


def evaluate_columns(frame: Any, formula: Line, setup: Iterable[Line] = (), texts: bool = False,
                     messages: bool = False, notes: bool = False) -> Any:
    """``mintor.evaluate_columns`` over every partition of a
    ``dask.dataframe.DataFrame``: a dask DataFrame with the frame's index
    and the columns ``value`` (float64, NaN where a row failed) and
    ``failed`` (bool), then as asked ``text``, ``message`` (``""`` where
    the row did not fail) and ``notes`` (a list of ``(kind, at, text)``
    for each row). Every column of the frame is lent to the formula.

    What ``mintor.evaluate_columns`` refuses (a formula or setup line of
    the wrong type, a setup line that fails, a column name no formula can
    read, a column of no numbers) raises here, as the graph is built."""
    compiled = Formula(formula, setup, list(frame.columns), 1)  # warns this function's caller
    for name, dtype in frame.dtypes.items():
        check_pandas_dtype(name, dtype)
    meta = {"value": np.array([], dtype=np.float64), "failed": np.array([], dtype=bool)}
    for name, asked in (("text", texts), ("message", messages), ("notes", notes)):
        if asked:
            meta[name] = np.array([], dtype=object)
    return frame.map_partitions(_partition_values, compiled, bool(texts), bool(messages), bool(notes),
                                meta=pd.DataFrame(meta))


def _partition_texts(lines: Iterable[Line]) -> List[str]:
    return Calculator().evaluate_many(list(lines))


def evaluate_lines(bag: Any) -> Any:
    """The result texts of a ``dask.bag.Bag`` of lines: each partition is
    one sequence of lines, evaluated in order on a calculator of its own,
    so its lines share variables and modes and partitions share nothing.
    A line's end (``"\\n"``, ``"\\r\\n"``, as ``dask.bag.read_text`` keeps
    it) is dropped."""
    return bag.map_partitions(_partition_texts)
