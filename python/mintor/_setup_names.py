"""What the setup lines leave defined, as far as it decides which columns
a formula can read: its user functions (called before a variable of the
same name is read, so they hide a column) and whether a body reads the
parameter x (which a column named x hides inside every body)."""
from __future__ import annotations

import re
from dataclasses import dataclass
from typing import FrozenSet, Sequence

from ._mintor import Calculator

# The word x, not part of a longer name or of a number such as 0x1f.
_WORD_X = re.compile(r"(?<![A-Za-z0-9])x(?![A-Za-z0-9])")


@dataclass(frozen=True)
class SetupNames:
    functions: FrozenSet[str]
    variables: FrozenSet[str]
    body_reads_x: bool


def setup_names(setup: Sequence) -> SetupNames:
    """Runs the setup lines on an engine of their own and reads its names
    and its listing ("$"), whose user functions come after all variables,
    one "[name] = value" line each."""
    calculator = Calculator()
    for line in setup:
        calculator.evaluate(line)
    names = calculator._names()
    functions = frozenset(name for name, kind in names if kind == "function")
    variables = frozenset(name for name, kind in names if kind == "variable")
    listing = calculator.evaluate("$").split("\n")
    bodies = "\n".join(listing[len(variables):])
    return SetupNames(functions, variables, bool(functions) and bool(_WORD_X.search(bodies)))


def defines_function_reading_x(formula) -> bool:
    """Whether the formula defines a user function (":=") and has the word x."""
    text = formula.decode("latin-1") if isinstance(formula, bytes) else formula
    return ":=" in text and bool(_WORD_X.search(text))
