"""The shapes a run over columns can give back: the ColumnResult, or a
pandas DataFrame or Series on the input frame's index."""
from __future__ import annotations

from typing import Any, Optional

from ._columns import ColumnResult

OUTPUTS = ("result", "frame", "series")


def check_output(output: Any) -> None:
    if output not in OUTPUTS:
        raise ValueError(f"output must be one of {', '.join(map(repr, OUTPUTS))}, not {output!r}")


def shaped(outcome: tuple, output: str, index: Optional[Any]) -> Any:
    """outcome is (values, failed, texts, messages, notes), each unasked one
    None; index is the input frame's index, or None for a fresh one."""
    values, failed, texts, messages, notes = outcome
    if output == "result":
        return ColumnResult(values, failed, texts, messages, notes)
    import pandas as pd

    if output == "series":
        return pd.Series(values, index=index, name="value")
    data = {"value": values, "failed": failed}
    for name, column in (("text", texts), ("message", messages), ("notes", notes)):
        if column is not None:
            data[name] = column
    return pd.DataFrame(data, index=index)
