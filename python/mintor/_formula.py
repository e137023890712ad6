"""A formula compiled once and evaluated over columns of numbers many times."""
from __future__ import annotations

import re
import warnings
from typing import Any, Dict, Iterable, Mapping, Optional, Sequence, Tuple, Union

from . import _output
from ._columns import ColumnResult, checked_name, columns_of, is_frame, names_of
from ._mintor import _Formula
from ._setup_names import SetupNames, defines_function_reading_x, setup_names

Line = Union[str, bytes]

# A word the formula could read as a variable: not inside a number (1e5, 0x1f).
_WORD = re.compile(r"(?<![A-Za-z0-9])[A-Za-z][A-Za-z0-9]*")
# Compiled forms kept for other sets of column names than the first.
_KEPT_FORMS = 16


class HiddenParameterWarning(UserWarning):
    """A column named x: inside a user function's body, x reads the
    column's value rather than the argument."""


class Formula:
    """A formula and its setup lines, compiled once; made by :func:`compile`.

    ``evaluate(columns, ...)`` takes the columns and options of
    :func:`evaluate_columns` and gives what it gives, row for row; call it
    as often as you like. Every call lends exactly the columns it is given:
    a set of column names not seen before is compiled for on first use.
    """

    __slots__ = ("_formula", "_setup", "_setup_names", "_forms", "_names", "_read", "_form")

    def __init__(self, formula: Line, setup: Iterable[Line] = (), names: Optional[Iterable[str]] = None,
                 _callers: Optional[int] = 1) -> None:
        # _callers: the frames between the caller to warn and this one, or
        # None for no warning.
        if isinstance(setup, (str, bytes)):
            raise TypeError("setup must be an iterable of lines, not a single str or bytes")
        self._formula = formula
        self._setup = tuple(setup)
        self._setup_names: Optional[SetupNames] = None
        self._forms: Dict[Tuple[str, ...], _Formula] = {}
        if names is None:
            self._names = self._free_words()
            self._form = self._compiled_for(self._names, None)
        else:
            if isinstance(names, str):
                raise TypeError("names must be an iterable of column names, not a single str")
            self._names = tuple(names)
            self._form = self._compiled_for(self._names, None if _callers is None else _callers + 1)
        self._read = tuple(self._names[i] for i in self._form.columns_read)

    def __repr__(self) -> str:
        return f"mintor.compile({self._formula!r}, setup={list(self._setup)!r}, names={list(self._names)!r})"

    def __reduce__(self):  # for Dask and other pickling: compiled again where it is unpickled
        return (_unpickled, (self._formula, self._setup, self._names))

    @property
    def formula(self) -> Line:
        return self._formula

    @property
    def setup(self) -> Tuple[Line, ...]:
        return self._setup

    @property
    def names(self) -> Tuple[str, ...]:
        """The names the formula reads among the column names it was compiled
        for: the columns it needs. Those are ``names`` as given to
        :func:`compile`, or by default the formula's own words that name
        nothing once the setup has run (no built-in word, variable or user
        function). Where the formula did not compile, every one of them."""
        return self._read

    @property
    def compiled(self) -> bool:
        """Whether the formula compiled; if not, every row runs through the
        engine itself (the same outcomes, more slowly) and ``reason`` says why."""
        return self._form.compiled

    @property
    def reason(self) -> str:
        """Why the formula did not compile, or ``""``."""
        return self._form.reason

    def evaluate(self, columns: Union[Mapping[str, Any], Any], threads: int = 1, texts: bool = False,
                 messages: bool = False, notes: bool = False, output: str = "result") -> Any:
        """Evaluates the formula once for every row of ``columns``; see
        :func:`evaluate_columns` for the columns, the options and the result."""
        if threads.__class__ is not int or threads < 1:
            _check_threads(threads)
        if output != "result":
            _output.check_output(output)
        if columns.__class__ is dict:
            key = tuple(columns)
            form = self._forms.get(key) or self._compiled_for(key, 1)
            outcome = form.run(list(columns.values()), -1, threads, texts, messages, notes)
            index = None
        else:
            names = names_of(columns)
            key = tuple(names)
            form = self._forms.get(key) or self._compiled_for(key, 1)
            outcome = None
            index = columns.index if is_frame(columns) else None
        if outcome is None:  # columns to convert, or an error to name
            _, arrays, rows = columns_of(columns)
            outcome = form.run(arrays, rows, threads, texts, messages, notes)
        return _output.shaped(outcome, output, index)

    def _free_words(self) -> Tuple[str, ...]:
        text = self._formula.decode("latin-1") if isinstance(self._formula, bytes) else self._formula
        if not isinstance(text, str):
            return ()  # the engine's own check names the wrong type
        defined = self._defined()
        words = []
        for word in _WORD.findall(text):
            if word not in words and word not in defined.functions and word not in defined.variables:
                try:
                    words.append(checked_name(word))
                except ValueError:  # a built-in word
                    pass
        return tuple(words)

    def _defined(self) -> SetupNames:
        if self._setup_names is None:
            self._setup_names = setup_names(self._setup)
        return self._setup_names

    def _compiled_for(self, names: Tuple[str, ...], callers: Optional[int]) -> _Formula:
        """The formula compiled for these column names, after the checks of
        the names; kept for the next call with the same names. callers: the
        frames between the caller to warn and this one, or None."""
        for name in names:
            checked_name(name)
        if len(set(names)) != len(names):
            raise ValueError("column names must be unique")
        form = _Formula(self._formula, list(names), self._setup)
        if form.failed_setup_line:
            raise ValueError(f"setup line {form.failed_setup_line} failed: {form.failed_setup_message}")
        if self._setup:
            self._check_against_setup(names, None if callers is None else callers + 1)
        elif callers is not None and "x" in names and defines_function_reading_x(self._formula):
            _warn_x(callers + 1)
        if len(self._forms) >= _KEPT_FORMS:
            self._forms.clear()
        self._forms[names] = form
        return form

    def _check_against_setup(self, names: Sequence[str], callers: Optional[int]) -> None:
        defined = self._defined()
        for name in names:
            if name in defined.functions:
                raise ValueError(f"column name {name!r} is a user function the setup defines, which a formula "
                                 "calls before it reads a variable, so the column could never be read")
        if callers is not None and "x" in names and (
                defined.body_reads_x or defines_function_reading_x(self._formula)):
            _warn_x(callers + 1)


def _warn_x(callers: int) -> None:
    """Warns the caller that many frames above the one calling this."""
    warnings.warn("a column named 'x' hides the parameter x inside user functions: their bodies read the "
                  "column's value, not the argument, so every call gives another value",
                  HiddenParameterWarning, stacklevel=callers + 2)


def _check_threads(threads: Any) -> None:
    if isinstance(threads, bool) or not isinstance(threads, int):
        raise TypeError(f"threads must be an int, not {type(threads).__name__}")
    if threads < 1:
        raise ValueError(f"threads must be at least 1, not {threads}")


def _unpickled(formula: Line, setup: Tuple[Line, ...], names: Tuple[str, ...]) -> Formula:
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", HiddenParameterWarning)
        return Formula(formula, setup, names, None)


def compile(formula: Line, setup: Iterable[Line] = (), names: Optional[Iterable[str]] = None) -> Formula:
    """Compiles ``formula`` once, after the ``setup`` lines, for columns of
    the given ``names`` (by default the formula's words that the setup
    leaves undefined); its ``evaluate(columns, ...)`` then runs it over the
    rows of columns as often as you like, taking the same columns and
    options as :func:`evaluate_columns` and giving the same rows.

    ``names`` tells which of the names it reads (the columns it needs),
    ``compiled`` whether the formula compiled and ``reason`` why not (a
    formula that does not compile still runs, every row through the engine).
    A setup line that fails raises ``ValueError``, as does a column name
    that no formula can read (a built-in word, a user function of the
    setup); a column named ``x`` while a user function's body reads x
    gives a :class:`HiddenParameterWarning`.
    """
    return Formula(formula, setup, names, 1)


def evaluate_columns(
    formula: Line,
    columns: Union[Mapping[str, Any], Any],
    setup: Iterable[Line] = (),
    threads: int = 1,
    texts: bool = False,
    messages: bool = False,
    notes: bool = False,
    output: str = "result",
) -> Any:
    """Evaluates ``formula`` once for every row of ``columns``.

    ``columns`` maps names to one-dimensional arrays of numbers (bool, int
    or float, converted to float64), or is a pandas DataFrame. Each row's
    values are lent to the engine as variables: read before the engine's
    own, never written (an assignment to such a name makes an engine
    variable, which the row's end drops). A column cannot have the name of
    a built-in word or of a user function the setup defines (those come
    before variables, so the column could never be read): that raises
    ``ValueError``.

    Every row starts from the state the ``setup`` lines leave (user
    functions, modes, constants); nothing a row does reaches another row.
    A setup line that fails raises ``ValueError``. ``threads`` splits the
    rows over that many engines, run at once without the interpreter lock.
    A failing row is flagged in ``failed`` and its value is NaN; a NaN
    input makes its row fail, as a NaN does in any line. Ctrl-C stops a
    long call soon (``KeyboardInterrupt``).

    The result is a :class:`ColumnResult` (``values``, ``failed``, and with
    ``texts=True`` each row's result text, with ``messages=True`` each
    row's error message, ``""`` where it did not fail, with ``notes=True``
    each row's notes as ``(kind, at, text)`` tuples). ``output="frame"``
    gives a pandas DataFrame instead, with the columns ``value``,
    ``failed`` and those asked for (``text``, ``message``, ``notes``), and
    ``output="series"`` a Series of the values named ``value``; both have
    the index of a DataFrame given as ``columns`` (a fresh one otherwise).

    To run one formula over many sets of columns, :func:`compile` it once.
    """
    if threads.__class__ is not int or threads < 1:
        _check_threads(threads)
    if isinstance(setup, (str, bytes)):
        raise TypeError("setup must be an iterable of lines, not a single str or bytes")
    return Formula(formula, setup, names_of(columns), 1).evaluate(
        columns, threads, texts, messages, notes, output)
