"""Calculators in threads of their own: the same answers as one thread,
and the engine runs without the interpreter lock, so that the threads' runs
overlap in time. Timing is only compared in the large: a run held under
the lock cannot overlap another at all."""
import threading
import time

import numpy as np

import mintor

SETUP = ["f:=x*x+1", "k=3"]
LINES = [f"a={i};f(a)*k+sqrt(a)/7" for i in range(20_000)] + ["y", "hex;255", "dec"]


def run(lines):
    calculator = mintor.Calculator()
    calculator.evaluate_many(SETUP)
    start = time.perf_counter()
    values = calculator.values(lines)
    texts = calculator.evaluate_many(lines)
    return values, texts, (start, time.perf_counter())


def test_eight_threads_give_the_answers_of_one():
    values, texts, _ = run(LINES)
    outcomes = [None] * 8

    def work(slot):
        outcomes[slot] = run(LINES)

    threads = [threading.Thread(target=work, args=(slot,)) for slot in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for other_values, other_texts, _ in outcomes:
        np.testing.assert_array_equal(other_values, values)
        assert other_texts == texts
    assert np.isnan(values[-3]) and texts[-2] == "0xff"


def test_the_interpreter_runs_while_the_engine_does():
    """While one thread's calculator runs a long batch, this thread keeps
    running Python code: it could not if the batch held the lock."""
    lines = LINES * 20
    span = []

    def work():
        calculator = mintor.Calculator()
        calculator.evaluate_many(SETUP)
        start = time.perf_counter()
        calculator.values(lines)
        span.extend([start, time.perf_counter()])

    worker = threading.Thread(target=work)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
    worker.join()
    start, end = span
    assert end - start > 0.05, "the batch is too short to show anything"
    # Held under the lock, the batch would stop this thread for all its length
    # but perhaps a switch interval; released, ticks come all along it.
    inside = [start] + [tick for tick in ticks if start < tick < end] + [end]
    longest_gap = max(later - earlier for earlier, later in zip(inside, inside[1:]))
    assert longest_gap < 0.5 * (end - start), (longest_gap, end - start)


def test_threads_of_evaluate_columns_overlap():
    """threads=N runs N engines at once: their work takes more processor time
    than wall-clock time."""
    rng = np.random.default_rng(1)
    columns = {"a": rng.uniform(0, 1, 2_000_000), "b": rng.uniform(0, 1, 2_000_000)}
    cpu, wall = time.process_time(), time.perf_counter()
    mintor.evaluate_columns("f(a)*b+sqrt(a)", columns, setup=SETUP, threads=4)
    cpu, wall = time.process_time() - cpu, time.perf_counter() - wall
    assert cpu > 1.2 * wall, (cpu, wall)


def test_one_calculator_shared_by_threads_runs_one_call_at_a_time():
    calculator = mintor.Calculator()
    calculator.evaluate("n=0")
    lines = ["n+=1"] * 10_000

    def work():
        calculator.evaluate_many(lines)
        for _ in range(1000):
            calculator.evaluate("n+=1")

    threads = [threading.Thread(target=work) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert calculator.evaluate("n") == str(4 * 11_000)
