"""evaluate_columns: every row from the setup's state, lent names read
first and never written, failures flagged row by row, and clear errors for
columns the engine cannot take."""
import numpy as np
import pandas as pd
import pytest

import mintor

SETUP = ["f:=x*x+k", "k=10", "fix=2"]


# Each row changes some part of the state: a lent name assigned, a function
# defined or dropped, the output and angle modes, fixed decimals, values and
# groups left on the stacks, a reset. The rows after it must not see it.
DISRUPTING_ROWS = ["a=a+100", "f:=x", "f=3", "hex;a", "deg;a", "fix=7;a", "(a+1", "1,2,a", "#", "k=0;a", "y"]
# What a row reads of the state: f, k, the fixed decimals (a user function
# reads its body's text), the angle and output modes, and @. The engine's own
# test also probes what the stacks and the message keep.
PROBE = "f(a)+a+k+sin(1)+@"


@pytest.mark.parametrize("disruption", DISRUPTING_ROWS)
def test_nothing_a_row_does_reaches_the_next_row(disruption):
    columns = {"a": np.array([0.123, 1.234, 2.345, 3.456])}
    # The probe first, so each row shows the state it began with: as the
    # row's value after a definition or a command, which leave @ alone, and
    # as the last statement's after the others.
    for formula in (f"r={PROBE};{disruption}", f"r={PROBE};{disruption};r"):
        together = mintor.evaluate_columns(formula, columns, setup=SETUP, texts=True)
        alone = [mintor.evaluate_columns(formula, {"a": columns["a"][i : i + 1]}, setup=SETUP, texts=True)
                 for i in range(4)]
        assert together.texts == [row.texts[0] for row in alone], formula
        np.testing.assert_array_equal(together.values, [row.values[0] for row in alone], formula)


def test_rows_read_the_setup_state_as_a_calculator_does():
    calculator = mintor.Calculator()
    calculator.evaluate_many(SETUP)
    expected = [calculator.evaluate(PROBE.replace("a", "2.5"))]
    assert mintor.evaluate_columns(PROBE, {"a": [2.5]}, setup=SETUP, texts=True).texts == expected


def test_a_lent_name_assigned_by_the_formula_stays_unchanged():
    a = np.array([1.0, 2.0, 3.0])
    kept = a.copy()
    result = mintor.evaluate_columns("a=a*10;a+=1;a", {"a": a}, texts=True)
    np.testing.assert_array_equal(a, kept)
    # The row reads the lent value first, before and after its own assignment.
    assert result.texts == ["1", "2", "3"]


def test_setup_functions_modes_and_constants_are_visible():
    result = mintor.evaluate_columns("f(a)*g+sin(30)", {"a": [1, 2, 3]}, setup=["f:=x*x", "g=0.5", "deg", "fix=1"],
                                     texts=True)
    assert result.texts == ["1.0", "2.5", "5.0"]
    # A user function reads its body's result text, so in hexadecimal output it gives 0, as in any line.
    hexadecimal = mintor.evaluate_columns("f(a)+a", {"a": [3]}, setup=["f:=x*x", "hex"], texts=True)
    assert hexadecimal.texts == ["0x3"]


def test_values_are_the_computed_doubles_not_the_text():
    result = mintor.evaluate_columns("a/3", {"a": [1.0, 2.0]}, setup=["fix=1"], texts=True)
    assert result.texts == ["0.3", "0.7"]
    np.testing.assert_array_equal(result.values, [1.0 / 3.0, 2.0 / 3.0])


def test_nan_and_infinite_inputs_and_failed_rows():
    inf = float("inf")
    columns = {"a": [1.0, np.nan, inf, -inf, 4.0, 0.0, 1.7976931348623157e308], "b": [1, 1, 1, 1, -1, 0, 1]}
    result = mintor.evaluate_columns("sqrt(b)*a", columns, texts=True)
    # A NaN on the stack fails the row, as does the largest double, the engine's missing-value marker.
    assert result.texts == ["1", "Syntax Error: value", "inf", "-inf", "Syntax Error: value", "0", "Syntax Error: value"]
    np.testing.assert_array_equal(result.failed, [False, True, False, False, True, False, True])
    np.testing.assert_array_equal(np.isnan(result.values), result.failed)
    assert result.values[2] == inf and result.values[3] == -inf


def test_a_failing_row_stops_no_other_and_message_rows_fail():
    result = mintor.evaluate_columns("y*a", {"a": [1, 2]}, texts=True)
    assert result.texts == ["0", "0"] and result.failed.all()
    result = mintor.evaluate_columns("1/a+nope*(a==2)", {"a": [1, 2, 4]}, texts=True)
    np.testing.assert_array_equal(result.failed, [True, True, True])


def test_threads_give_the_same_rows_as_one_engine():
    rng = np.random.default_rng(7)
    columns = {"a": rng.normal(size=10_001), "b": rng.uniform(-1, 1, size=10_001)}
    formula = "c=a*b;f(c)+sqrt(b)+hex*0"
    one = mintor.evaluate_columns(formula, columns, setup=SETUP, texts=True)
    for threads in (2, 3, 8, 20_000):
        many = mintor.evaluate_columns(formula, columns, setup=SETUP, threads=threads, texts=True)
        np.testing.assert_array_equal(many.values, one.values)
        np.testing.assert_array_equal(many.failed, one.failed)
        assert many.texts == one.texts
    assert one.failed.any() and not one.failed.all()  # negative b fails its row


def test_dataframes_and_number_dtypes():
    frame = pd.DataFrame({
        "a": np.array([1, 2, 3], dtype=np.int64),
        "b": [True, False, True],
        "c": np.array([0.5, 0.25, 0.125], dtype=np.float32),
        "d": pd.array([1, None, 3], dtype="Int64"),
    })
    result = mintor.evaluate_columns("a+b+c+d", frame, texts=True)
    assert result.texts == ["3.5", "Syntax Error: value", "7.125"]  # NA becomes NaN, which fails its row


def test_zero_rows_and_a_frame_without_columns():
    assert len(mintor.evaluate_columns("1", {"a": np.array([])}).values) == 0
    result = mintor.evaluate_columns("2*3", pd.DataFrame(index=range(3)), texts=True)
    assert result.texts == ["6", "6", "6"]


@pytest.mark.parametrize("columns, error, words", [
    ({"a": [1, 2], "b": [1]}, ValueError, "'b' has 1 rows"),
    ({"a": ["x", "y"]}, TypeError, "'a' has dtype <U1"),
    ({"a": np.array([1 + 2j])}, TypeError, "complex128"),
    ({"a": np.zeros((2, 2))}, ValueError, "2 dimensions"),
    ({"a": [1], "a b": [2]}, ValueError, "'a b' is no name"),
    ({"1a": [1]}, ValueError, "'1a' is no name"),
    ({"Sin": [1]}, ValueError, "built-in word"),
    ({0: [1]}, TypeError, "must be str"),
    ([1, 2], TypeError, "mapping of names to arrays"),
    (pd.DataFrame({"a": pd.to_datetime(["2020-01-01"])}), TypeError, "datetime64"),
])
def test_columns_the_engine_cannot_take(columns, error, words):
    with pytest.raises(error, match=words):
        mintor.evaluate_columns("a", columns)


@pytest.mark.parametrize("call, error, words", [
    (lambda: mintor.evaluate_columns("a", {"a": [1]}, setup=["fine=1", "y"]), ValueError,
     "setup line 2 failed: Syntax Error: var y"),
    (lambda: mintor.evaluate_columns("a", {"a": [1]}, setup="f:=x"), TypeError, "iterable of lines"),
    (lambda: mintor.evaluate_columns("a", {"a": [1]}, threads=0), ValueError, "at least 1"),
    (lambda: mintor.evaluate_columns("a", {"a": [1]}, threads=2.0), TypeError, "int"),
    (lambda: mintor.evaluate_columns(5, {"a": [1]}), TypeError, "formula must be str or bytes"),
    (lambda: mintor.evaluate_columns("a\0", {"a": [1]}), ValueError, "NUL"),
    (lambda: mintor.evaluate_columns("a", {"a": [1]}, setup=["\u20ac=1"]), ValueError, "U\\+20AC"),
])
def test_bad_arguments(call, error, words):
    with pytest.raises(error, match=words):
        call()
