"""A Calculator's own state: what a line leaves for the next, its notes,
names, reset, and evaluate_many and values against single lines."""
import math

import numpy as np

import mintor

LINES = ["a=2;b=3;a*b", "f:=x*x+1", "f(a)", "hex;255", "y", "dec;fix=2;1/3", "2 *", "@+1", "#", "a"]


def test_many_lines_at_once_answer_as_one_at_a_time():
    single = mintor.Calculator()
    texts, values = [], []
    for line in LINES:
        texts.append(single.evaluate(line))
        values.append(math.nan if single.last_failed else single.result)
    assert mintor.Calculator().evaluate_many(LINES) == texts
    np.testing.assert_array_equal(mintor.Calculator().values(LINES), values)
    assert texts[3] == "0xff" and values[3] == 255.0  # the value, not its text
    assert math.isnan(values[4]) and math.isnan(values[-1])


def test_notes_tell_what_the_text_does_not():
    calculator = mintor.Calculator()
    calculator.evaluate("f:=x*")
    assert calculator.evaluate("2 * f(1)") == "0"  # the body failed; only the notes say so
    # The notes' own rules are the engine's tables' to check; here, that each field comes through.
    notes = {note.kind: note for note in calculator.notes}
    assert (notes["missing-operand"].at, notes["missing-operand"].function) == (4, "f")
    hidden = notes["hidden-error"]
    assert (hidden.at, hidden.function, hidden.subject) == (4, "f", "Syntax Error: value")
    assert hidden.text == "in f: Syntax Error: value"
    calculator.evaluate("sin(1,2)")
    assert [note.kind for note in calculator.notes] == ["extra-argument", "left-over"]  # in the order they arose
    assert calculator.notes[0].subject == "sin" and calculator.notes[0].function == ""
    calculator.evaluate("#")
    assert calculator.notes == [] and calculator.notes_not_kept == 0


def test_names_list_keywords_then_variables_then_functions():
    calculator = mintor.Calculator()
    calculator.evaluate_many(["rate=2", "g:=x+1"])
    names = calculator.names()
    kinds = [name.kind for name in names]
    assert kinds == sorted(kinds, key=["keyword", "variable", "function"].index)
    assert ("rate", "variable") in names and names[-1] == ("g", "function")
    assert {"sin", "hex", "deg"} <= {name.name for name in names if name.kind == "keyword"}


def test_reset_forgets_variables_and_functions():
    calculator = mintor.Calculator()
    calculator.evaluate_many(["rate=2", "g:=x+1"])
    calculator.reset()
    assert calculator.evaluate("rate") == "0" and calculator.message == "Syntax Error: var rate"
    assert calculator.evaluate("pi") == "3.141592653589793"
    assert [name for name in calculator.names() if name.kind == "function"] == []
