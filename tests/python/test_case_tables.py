"""The package answers every line of the engine's case tables, and of the
hostile-line table, as the command line does: the same text, failed flag,
message and notes, each group on a fresh calculator; and ``result`` is the
very double ``@`` holds."""
import math

import pytest
from conftest import CASES_DIR, HOSTILE_DIR
from line_table import read_table

import mintor

GROUPS = [(path.name, group) for path in sorted(CASES_DIR.glob("*.cases")) for group in read_table(path)]
HOSTILE_GROUPS = [(HOSTILE_DIR.name, group) for group in read_table(HOSTILE_DIR / "hostile.lines")]


def test_the_tables_are_found():
    assert len(GROUPS) > 100 and len(HOSTILE_GROUPS) > 20


@pytest.mark.parametrize("group", [group for _, group in GROUPS + HOSTILE_GROUPS],
                         ids=[f"{name}:{group.title}" for name, group in GROUPS + HOSTILE_GROUPS])
def test_lines_give_their_table_results(group):
    calculator = mintor.Calculator()
    for row in group.lines:
        text = calculator.evaluate(row.input)
        where = f"line {row.number} {row.input!r}"
        if row.result is not None:
            assert text.encode("latin-1") == row.result, where
        if row.check_failed:
            assert calculator.last_failed == row.failed, where
        if row.message is not None:
            assert calculator.message.encode("latin-1") == row.message, where
        if row.notes is not None:
            assert notes_field(calculator) == " ".join(row.notes.split()), where


def notes_field(calculator):
    """The notes as the tables write them: KIND@OFFSET ..., "+N" for those not kept, "-" for none."""
    fields = [f"{note.kind}@{note.at}" for note in calculator.notes]
    if calculator.notes_not_kept:
        fields.append(f"+{calculator.notes_not_kept}")
    return " ".join(fields) or "-"


def _results_through_at(lines):
    """For each line up to the group's first failing one, whether ``result``
    after it equals the value ``@`` gives a next line: lent back to a row
    that starts from the state the lines left, and compared there by the
    engine itself (setup lines must not fail)."""
    calculator = mintor.Calculator()
    checks = []
    for i, line in enumerate(lines):
        calculator.evaluate(line)
        if calculator.last_failed:
            break
        row = mintor.evaluate_columns("@==resultlent", {"resultlent": [calculator.result]}, setup=lines[: i + 1])
        checks.append((line, calculator.result, row.values[0]))
    return checks


def test_result_is_the_double_at_holds():
    checked = 0
    for _, group in GROUPS:
        for line, result, same in _results_through_at([row.input for row in group.lines]):
            assert same == 1.0, f"{group.title}: {line!r} gave result {result!r}"
            checked += 1
    assert checked > 300
