"""Mintor's formula engine for Python.

A line of the formula language in, its result text out, as the ``mintor``
command answers it. Lines are ``str`` whose characters all have a Latin-1
form, or ``bytes``; the engine works in Latin-1.

- :class:`Calculator`: one engine; its lines share variables, user
  functions and modes.
- :func:`evaluate_columns`: one formula for every row of columns of
  numbers, each row's values lent to the engine as variables.
- :func:`compile`: a formula compiled once, to evaluate over columns as
  often as you like.
- :mod:`mintor.dask`: the same over Dask collections.
"""
from __future__ import annotations

from typing import List, NamedTuple

from ._columns import ColumnResult
from ._formula import Formula, HiddenParameterWarning, compile, evaluate_columns
from ._mintor import Calculator as _EngineCalculator
from ._version import __version__

__all__ = ["Calculator", "ColumnResult", "Formula", "HiddenParameterWarning", "Name", "Note", "__version__",
           "compile", "evaluate_columns"]


class Note(NamedTuple):
    """Something a line did that its result text does not show."""

    kind: str
    """The kind's machine-readable name, such as ``"missing-operand"``."""
    at: int
    """Byte offset in the line as it was given."""
    text: str
    """The note as one short English sentence."""
    subject: str
    """The name, function or message the note concerns, or ``""``."""
    function: str
    """The user function in whose body it arose (``at`` is then the call in the line), or ``""``."""


class Name(NamedTuple):
    """A name a line can use."""

    name: str
    kind: str
    """``"keyword"``, ``"variable"`` or ``"function"``."""


class Calculator(_EngineCalculator):
    """One engine. Its lines share variables, user functions, modes and
    fixed decimals, and ``@`` is the last line's value.

    ``evaluate_many`` and ``values`` take a sequence of lines, each without
    its line end (a final ``"\n"`` or ``"\r\n"`` is dropped, as the
    calculator drops it from a file's lines), and run them with the
    interpreter lock released, so calculators in several threads run at once; one
    calculator used from several threads runs one call at a time.
    """

    @property
    def notes(self) -> List[Note]:
        """The notes of the last line, in the order they arose."""
        return [Note(*note) for note in self._notes()]

    def names(self) -> List[Name]:
        """The keywords, then the variables, then the user functions, each
        in listing order."""
        return [Name(*name) for name in self._names()]
