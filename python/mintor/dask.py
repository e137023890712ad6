"""Mintor over Dask collections, on any scheduler (a ``distributed``
cluster included). Each task builds its own engines, so nothing but the
formula, the setup lines and the data travels to the workers."""
from __future__ import annotations

from typing import Any, Iterable, List, Sequence, Union

import numpy as np
import pandas as pd

from . import Calculator
from ._columns import evaluate_columns as _evaluate_columns

Line = Union[str, bytes]

__all__ = ["evaluate_columns", "evaluate_lines"]


def _partition_values(partition: pd.DataFrame, formula: Line, setup: Sequence[Line]) -> pd.DataFrame:
    result = _evaluate_columns(formula, partition, setup=setup)
    return pd.DataFrame({"value": result.values, "failed": result.failed}, index=partition.index)


def evaluate_columns(frame: Any, formula: Line, setup: Iterable[Line] = ()) -> Any:
    """``mintor.evaluate_columns`` over every partition of a
    ``dask.dataframe.DataFrame``: a dask DataFrame with the frame's index
    and the columns ``value`` (float64, NaN where a row failed) and
    ``failed`` (bool). Every column of the frame is lent to the formula."""
    if isinstance(setup, (str, bytes)):
        raise TypeError("setup must be an iterable of lines, not a single str or bytes")
    setup_lines = list(setup)
    meta = pd.DataFrame({"value": np.array([], dtype=np.float64), "failed": np.array([], dtype=bool)})
    return frame.map_partitions(_partition_values, formula, setup_lines, meta=meta)


def _partition_texts(lines: Iterable[Line]) -> List[str]:
    return Calculator().evaluate_many(list(lines))


def evaluate_lines(bag: Any) -> Any:
    """The result texts of a ``dask.bag.Bag`` of lines: each partition is
    one sequence of lines, evaluated in order on a calculator of its own,
    so its lines share variables and modes and partitions share nothing."""
    return bag.map_partitions(_partition_texts)
