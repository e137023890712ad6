"""Lines are Latin-1: a str of Latin-1 characters or bytes, the same bytes
to the engine either way; anything else is refused before the engine sees
it, with the command line's wording for a character beyond Latin-1."""
import numpy as np
import pytest

import mintor

# The status line's command is the byte 0xA7; its str form is "§".
SAME_LINES = [("\xa7", b"\xa7"), ("'\xe9", b"'\xe9"), ("chr;233", b"chr;233"), ("2*3+4", b"2*3+4")]


@pytest.mark.parametrize("text, raw", SAME_LINES)
def test_str_and_bytes_give_the_same_answer(text, raw):
    assert mintor.Calculator().evaluate(text) == mintor.Calculator().evaluate(raw)


def test_result_texts_come_back_as_latin1_characters():
    calculator = mintor.Calculator()
    assert calculator.evaluate("chr;233") == "\xe9\t0xe9\t233"
    assert calculator.evaluate("'\xe0") == "\xe0\t0xffffffe0\t-32"  # quoted bytes are signed; still chr
    assert calculator.evaluate("\xa7") == "FIX = -1    RAD    CHR"


CALLS = {
    "evaluate": lambda line: mintor.Calculator().evaluate(line),
    "evaluate_many": lambda line: mintor.Calculator().evaluate_many(["1", line]),
    "values": lambda line: mintor.Calculator().values([line]),
    "formula": lambda line: mintor.evaluate_columns(line, {"a": [1.0]}),
    "setup": lambda line: mintor.evaluate_columns("a", {"a": [1.0]}, setup=[line]),
}
BAD_LINES = [
    ("\u03c0*2", ValueError, '"\u03c0" \\(U\\+03C0\\) has no Latin-1 form'),
    ("1+\U0001f600", ValueError, "U\\+1F600"),
    ("1+\0", ValueError, "NUL character at index 2"),
    (b"a\0", ValueError, "NUL character at index 1"),
    (3, TypeError, "must be str or bytes, not int"),
    (bytearray(b"1"), TypeError, "not bytearray"),
    (None, TypeError, "not NoneType"),
]


@pytest.mark.parametrize("call", CALLS.values(), ids=CALLS.keys())
@pytest.mark.parametrize("line, error, words", BAD_LINES, ids=[repr(line) for line, _, _ in BAD_LINES])
def test_lines_the_engine_cannot_take(call, line, error, words):
    with pytest.raises(error, match=words):
        call(line)


def test_a_single_line_is_no_sequence_of_lines():
    for lines in ("12", b"12"):
        with pytest.raises(TypeError, match="iterable of lines"):
            mintor.Calculator().evaluate_many(lines)


def test_a_refused_line_leaves_the_calculator_as_it_was():
    calculator = mintor.Calculator()
    calculator.evaluate("a=7")
    with pytest.raises(ValueError):
        calculator.evaluate_many(["a=1", "\u20ac"])  # refused before any line runs
    assert calculator.evaluate("a") == "7"


def test_a_huge_line_is_bounded_as_the_engine_bounds_it():
    calculator = mintor.Calculator()
    assert calculator.evaluate("(" * 20_000_000) == "Syntax Error: stack"
    assert calculator.last_failed
    assert calculator.evaluate("f:=f(x)+1") == "f := f(x)+1"
    assert calculator.evaluate("f(1)") == "Syntax Error: recursion"
    assert np.isnan(calculator.values(["f(2)"])[0])
