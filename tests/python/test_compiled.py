"""mintor.compile: every row exactly as the one-shot engine gives it (value
bits, failed flag, text, message, notes), for fixed and random formulas,
setups in every output mode, and values at the edges of the doubles; the
same through evaluate_columns, over threads, and against a calculator."""
import pickle
import random
import threading

import numpy as np
import pytest

import mintor
from mintor._mintor import _reference_rows

MARKER = 1.7976931348623157e308  # the largest double, the engine's missing-value marker
EDGES = [np.nan, np.inf, -np.inf, MARKER, -MARKER, 5e-324, -5e-324, 2.2250738585072014e-308 / 3, -0.0, 0.0,
         2.0**31, 2.0**31 - 1, -2.0**31, -2.0**31 - 1, 2.0**32 + 0.5, 2.0**63, -2.0**64, 1e300, 3.0, -7.0, 0.5, 255.0]
SETUPS = [
    [],
    ["f:=x*x+1", "k=10"],
    ["fix=2", "g:=f(x)/3", "f:=x*x+1"],
    ["hex"],
    ["bin"],
    ["deg", "fix=0"],
    ["fix=17", "h:=sqrt(x)+@"],
    ["chr"],
]
FORMULAS = [
    "a*b+sqrt(c)", "a*b+c*a+b*c+a", "f(a)+f(b)*c", "pow(abs(a),1.5)+sin(b)*abs(c)-pow(b,3)",
    "1<a", "a==b", "!a", "~a", "a&b|c", "a%b", "int(a)+fract(b)", "-a", "@+a", "a/b", "r=a*2;r+b", "a+",
    "(a", "a b", "y*a", "fix=3;a*b", "hex;a", "a;b;c", "g(a)", "h(c)", "f(a;b)", "k+a", "a=1;a", "cube(a)-sqr(b)",
    "exp(a)+log(abs(b))", "fak(c)", "atan(a)*tan(b)", "$", "?", "#", "a:=x+1;a(b)",
]


def random_formula(rng):
    def term(depth):
        choice = rng.random()
        if depth > 2 or choice < 0.35:
            return rng.choice(["a", "b", "c", "1", "2.5", "0", "k", "1e300", "0x7fffffff"])
        if choice < 0.6:
            return f"{term(depth + 1)}{rng.choice(['+', '-', '*', '/', '%', '&', '|', '^', '<', '==', '>='])}" \
                   f"{term(depth + 1)}"
        if choice < 0.8:
            return f"{rng.choice(['sqrt', 'sin', 'abs', 'int', 'exp', 'f', 'log'])}({term(depth + 1)})"
        return f"({term(depth + 1)})" if rng.random() < 0.7 else f"pow({term(depth + 1)},{term(depth + 1)})"
    return term(0)


def edge_columns(rows, seed):
    rng = np.random.default_rng(seed)
    columns = {}
    for name in "abc":
        values = rng.choice([rng.normal(size=rows) * 10.0 ** rng.integers(-5, 12, size=rows),
                             rng.integers(-2**40, 2**40, size=rows).astype(float)], axis=0)
        edges = rng.random(rows) < 0.3
        values[edges] = rng.choice(EDGES, size=edges.sum())
        columns[name] = values
    return columns


def assert_rows_as_the_engine(formula, setup, columns, threads=1):
    names = list(columns)
    compiled = mintor.compile(formula, setup, names=names)
    got = compiled.evaluate(columns, threads=threads, texts=True, messages=True, notes=True)
    reference = _reference_rows(formula, names, [np.ascontiguousarray(columns[n]) for n in names], setup)
    for row, (value, failed, text, message, notes) in enumerate(reference):
        where = (formula, setup, row, [columns[n][row] for n in names])
        assert got.failed[row] == failed, where
        assert got.texts[row] == text, where
        assert got.messages[row] == (message if failed else ""), where
        assert got.notes[row] == notes, where
        expected = np.float64(np.nan) if failed else np.float64(value)
        assert got.values[row:row + 1].view(np.int64)[0] == expected.view(np.int64) or (failed and np.isnan(
            got.values[row])), where
    return got


@pytest.mark.parametrize("setup", SETUPS, ids=lambda s: ";".join(s) or "none")
def test_fixed_formulas_row_by_row(setup):
    columns = edge_columns(300, seed=len(setup))
    for formula in FORMULAS:
        assert_rows_as_the_engine(formula, setup, columns)


def test_random_formulas_row_by_row():
    rng = random.Random(23)
    columns = edge_columns(200, seed=5)
    for _ in range(150):
        assert_rows_as_the_engine(random_formula(rng), rng.choice(SETUPS), columns)


def test_a_check_failing_midway_and_the_signs_of_zero():
    # A NaN or the marker among ordinary rows fails its own row only; -0.0 keeps its sign.
    columns = {"a": np.array([1.0, np.nan, 2.0, MARKER, -0.0, 3.0] * 400), "b": np.full(2400, -0.0)}
    got = assert_rows_as_the_engine("a*1+b", [], columns)
    assert list(got.failed[:6]) == [False, True, False, True, False, False]
    assert np.signbit(got.values[4]) and got.texts[4] == "-0"


def test_threads_and_blocks_give_the_rows_of_one_thread():
    columns = edge_columns(70_001, seed=9)
    one = mintor.compile("f(a)*b+sqrt(c)", SETUPS[1]).evaluate(columns, texts=True, messages=True)
    for threads in (2, 3, 8):
        many = mintor.compile("f(a)*b+sqrt(c)", SETUPS[1]).evaluate(columns, threads=threads, texts=True,
                                                                    messages=True)
        np.testing.assert_array_equal(many.values.view(np.int64), one.values.view(np.int64))
        np.testing.assert_array_equal(many.failed, one.failed)
        assert many.texts == one.texts and many.messages == one.messages
    # The first and the last of the many rows, against the engine.
    assert_rows_as_the_engine("f(a)*b+sqrt(c)", SETUPS[1], {n: v[-3:] for n, v in columns.items()}, threads=3)


def test_the_same_rows_as_a_calculator_given_the_values_as_variables():
    """Rows of values a variable can hold (no NaN, no marker): each as a
    calculator gives it, the values assigned before the setup runs."""
    columns = edge_columns(60, seed=11)
    for values in columns.values():
        values[np.isnan(values) | (np.abs(values) == MARKER)] = 1.25
    for formula, setup in [("a*b+sqrt(c)", []), ("f(a)+f(b)*c", SETUPS[1]), ("a&b|c", ["hex"]),
                           ("pow(abs(a),1.5)+sin(b)*abs(c)-pow(b,3)", ["fix=4"]), ("1/a+b", [])]:
        got = mintor.compile(formula, setup).evaluate(columns, texts=True, messages=True, notes=True)
        for row in range(60):
            calculator = mintor.Calculator()
            for name in "abc":
                calculator.evaluate(f"{name}={columns[name][row]!r}".replace("inf", "1e999"))
            calculator.evaluate("0")  # @ as a new engine has it
            calculator.evaluate_many(setup)
            text = calculator.evaluate(formula)
            assert (got.texts[row], bool(got.failed[row])) == (text, calculator.last_failed), (formula, row)
            assert got.notes[row] == [note[:3] for note in calculator.notes]
            if not calculator.last_failed:
                assert got.values[row:row + 1].view(np.int64) == np.float64(calculator.result).view(np.int64)


def test_evaluate_columns_is_the_compiled_form():
    columns = edge_columns(500, seed=3)
    for formula in FORMULAS[:12]:
        compiled = mintor.compile(formula, SETUPS[2]).evaluate(columns, texts=True)
        direct = mintor.evaluate_columns(formula, columns, setup=SETUPS[2], texts=True)
        np.testing.assert_array_equal(direct.values, compiled.values)
        np.testing.assert_array_equal(direct.failed, compiled.failed)
        assert direct.texts == compiled.texts


def test_names_compiled_reason_and_reuse():
    formula = mintor.compile("f(a)+k*b+q", ["f:=x*x+1", "k=10"])
    # The formula's words that name nothing after the setup: f and k are the setup's, sqrt a built-in word.
    assert formula.names == ("a", "b", "q")
    assert isinstance(formula.compiled, bool) and (formula.reason == "") == formula.compiled
    assert mintor.compile("a*b", names=["b", "a", "z"]).names in (("b", "a"), ("b", "a", "z"))
    # One object, many calls, other sets of columns too; a column it lacks is an unknown name, as ever.
    small = {"a": np.array([1.0, 2.0]), "b": np.array([3.0, 4.0]), "q": np.array([0.5, 0.25])}
    for _ in range(3):
        assert formula.evaluate(small, texts=True).texts == ["32.5", "45.25"]
    assert formula.evaluate({"q": [1.0], "b": [2.0], "a": [3.0]}, texts=True).texts == ["31"]
    lacking = formula.evaluate({"a": [1.0]}, texts=True, messages=True)
    assert lacking.texts == ["0"] and lacking.messages == ["Syntax Error: var b"]
    # Pickled (as Dask sends it), it compiles again where it is read.
    again = pickle.loads(pickle.dumps(formula))
    assert again.names == formula.names and again.evaluate(small, texts=True).texts == ["32.5", "45.25"]


def test_columns_of_other_types_are_converted_on_the_way():
    formula = mintor.compile("a+b")
    expected = formula.evaluate({"a": np.array([1.0, 2.0]), "b": np.array([10.0, 20.0])}).values
    for a in ([1, 2], np.array([1, 2], dtype=np.int32), np.array([1.0, 0, 2.0])[::2], np.array([1.0, 2.0], ">f8")):
        np.testing.assert_array_equal(formula.evaluate({"a": a, "b": np.array([10.0, 20.0])}).values, expected)


def test_one_compiled_formula_shared_by_threads():
    formula = mintor.compile("f(a)*b+sqrt(c)", SETUPS[1])
    columns = edge_columns(50_000, seed=13)
    expected = formula.evaluate(columns, texts=True)
    outcomes = [None] * 6

    def work(slot):
        outcomes[slot] = formula.evaluate(columns, threads=1 + slot % 3, texts=True)

    threads = [threading.Thread(target=work, args=(slot,)) for slot in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for outcome in outcomes:
        np.testing.assert_array_equal(outcome.values.view(np.int64), expected.values.view(np.int64))
        assert outcome.texts == expected.texts
