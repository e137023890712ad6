"""What a data user found over columns, each mended: why a row failed, a
column no formula can read, a column hiding the parameter x, pandas in and
out, line ends from files, and the package's version."""
import importlib.metadata
import re
import warnings

import numpy as np
import pandas as pd
import pytest

import mintor
from conftest import ROOT


@pytest.mark.parametrize("run", [
    lambda formula, columns, **options: mintor.evaluate_columns(formula, columns, **options),
    lambda formula, columns, **options: mintor.compile(formula).evaluate(columns, **options),
], ids=["evaluate_columns", "compile"])
def test_messages_notes_and_texts_say_why_a_row_failed(run):
    columns = {"a": [4.0, -1.0, 0.0]}
    result = run("sqrt(a)", columns, texts=True, messages=True, notes=True)
    assert result.texts == ["2", "Syntax Error: value", "0"]
    assert result.messages == ["", "Syntax Error: value", ""]
    assert run("y*a", columns, messages=True).messages == ["Syntax Error: var y"] * 3
    # A failure the result does not show is a note.
    hidden = run("sqrt(a);a", columns, texts=True, messages=True, notes=True)
    assert hidden.texts == ["4", "-1", "0"] and hidden.messages == ["", "", ""] and not hidden.failed.any()
    assert hidden.notes == [[], [("hidden-error", 0, "a statement before ';' failed: Syntax Error: value")], []]
    plain = run("a", columns)
    assert plain.texts is None and plain.messages is None and plain.notes is None


def test_a_column_hidden_by_a_setup_function_is_refused():
    with pytest.raises(ValueError, match="'tax' is a user function the setup defines"):
        mintor.evaluate_columns("tax*2", {"tax": [5.0, 7.0]}, setup=["tax:=x*0.2"])
    with pytest.raises(ValueError, match="'tax' is a user function"):
        mintor.compile("tax*2", ["tax:=x*0.2"]).evaluate({"tax": [5.0]})
    # Dropped again by an assignment, the name is a variable and the column reads.
    assert mintor.evaluate_columns("tax*2", {"tax": [5.0]}, setup=["tax:=x*0.2", "tax=1"], texts=True).texts == ["10"]


@pytest.mark.parametrize("formula, setup, warns", [
    ("f(a)", ["f:=x*x+1"], True),
    ("g(a)", ["g:=max(a,2)", "f:=x+1"], True),   # another function's body reads x
    ("f(a)", ["f:=0x1f+a"], False),             # the x of 0x1f is no name
    ("f:=x*2;f(a)", [], True),                  # defined by the formula itself
    ("a+x", [], False),                         # no user function: x is just a column
])
def test_a_column_named_x_warns_where_a_body_reads_x(formula, setup, warns):
    columns = {"a": [1.0, 2.0], "x": [10.0, 20.0]}
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = mintor.evaluate_columns(formula, columns, setup=setup)
    hidden = [w for w in caught if issubclass(w.category, mintor.HiddenParameterWarning)]
    assert bool(hidden) == warns, [str(w.message) for w in caught]
    if warns:
        assert hidden[0].filename == __file__  # it points at the caller
    if formula == "f(a)" and warns:
        np.testing.assert_array_equal(result.values, [101.0, 401.0])  # the column's x, not the argument


def test_a_frame_in_gives_a_frame_or_series_out_with_its_index():
    frame = pd.DataFrame({"a": [4.0, -1.0, 9.0], "b": [1, 2, 3]}, index=pd.Index(["x1", "y2", "z3"], name="key"))
    out = mintor.evaluate_columns("sqrt(a)+b", frame, output="frame", texts=True, messages=True)
    assert list(out.columns) == ["value", "failed", "text", "message"]
    pd.testing.assert_index_equal(out.index, frame.index)
    assert out["text"].tolist() == ["3", "Syntax Error: value", "6"] and out["failed"].tolist() == [False, True, False]
    series = mintor.compile("sqrt(a)+b").evaluate(frame, output="series")
    pd.testing.assert_series_equal(series, pd.Series([3.0, np.nan, 6.0], index=frame.index, name="value"))
    with_notes = mintor.evaluate_columns("a 1", frame, output="frame", notes=True)
    assert list(with_notes.columns) == ["value", "failed", "notes"] and isinstance(with_notes["notes"][0], list)
    # A mapping in: a fresh index.
    pd.testing.assert_index_equal(mintor.evaluate_columns("a", {"a": [1, 2]}, output="series").index,
                                  pd.RangeIndex(2))
    with pytest.raises(ValueError, match="output must be one of"):
        mintor.evaluate_columns("a", frame, output="table")


def without_line_end(line):
    """The calculator's rule for a file's line: up to the "\n", without a "\r" before it."""
    end = b"\n" if isinstance(line, bytes) else "\n"
    line = line[:-1] if line.endswith(end) else line
    return line[:-1] if line.endswith(b"\r" if isinstance(line, bytes) else "\r") else line


@pytest.mark.parametrize("lines, texts", [
    (["1+2\n", "3*4\r\n", "5\r", "6"], ["3", "12", "5", "6"]),
    ([b"a=2\n", b"a*a\r\n"], ["2", "4"]),
    (["\n", "7\n\n", "8\n\r"], None),  # only one line end goes
])
def test_evaluate_many_and_values_drop_a_line_end(lines, texts):
    one_by_one = mintor.Calculator()
    expected = [one_by_one.evaluate(without_line_end(line)) for line in lines]
    assert mintor.Calculator().evaluate_many(lines) == expected == (texts or expected)
    one_by_one = mintor.Calculator()
    values = []
    for line in lines:
        one_by_one.evaluate(without_line_end(line))
        values.append(np.nan if one_by_one.last_failed else one_by_one.result)
    np.testing.assert_array_equal(mintor.Calculator().values(lines), values)


def test_the_version_is_the_package_s_and_the_project_s():
    assert mintor.__version__ == importlib.metadata.version("mintor")
    project = re.search(r"project\(Mintor VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)
    assert mintor.__version__ == project
