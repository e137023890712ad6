"""Ctrl-C stops a long call over columns soon: a real SIGINT sent to a
process in the middle of a call that would run for half a minute ends it
within a second or two, with KeyboardInterrupt."""
import os
import signal
import subprocess
import sys
import time

import pytest

# Each row calls user functions a thousand times, so that the call is long
# however fast the rows run; the process sizes it to about 30 s.
CHILD = r"""
import sys, time
import numpy as np
import mintor

setup = ["f:=x+1", "g:=f(f(f(f(f(f(f(f(f(f(x))))))))))", "h:=g(g(g(g(g(g(g(g(g(g(x))))))))))",
         "k:=h(h(h(h(h(h(h(h(h(h(x))))))))))"]
formula = mintor.compile("k(a)*2", setup)
threads = int(sys.argv[1])
trial = np.arange(2000.0)
start = time.perf_counter()
formula.evaluate({"a": trial}, threads=threads)
per_row = (time.perf_counter() - start) / len(trial)
rows = int(min(30.0 / per_row, 50_000_000))
columns = {"a": np.arange(float(rows))}
print("running", flush=True)
formula.evaluate(columns, threads=threads)
print("finished", flush=True)
"""


@pytest.mark.parametrize("threads", [1, 4])
def test_sigint_stops_a_long_call_soon(threads):
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(threads)], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "running\n", child.stderr.read()
        time.sleep(0.5)  # well inside the call
        sent = time.perf_counter()
        child.send_signal(signal.SIGINT)
        stdout, stderr = child.communicate(timeout=10)
        took = time.perf_counter() - sent
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert "KeyboardInterrupt" in stderr and "finished" not in stdout, (stdout, stderr)
    assert child.returncode != 0
    assert took < 2.0, took
