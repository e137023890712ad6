"""mintor.dask on a real distributed cluster of two worker processes: the
same rows as in this process, and bags whose partitions share nothing."""
import os

import dask.bag as db
import dask.dataframe as dd
import numpy as np
import pandas as pd
import pytest
from distributed import Client, LocalCluster

import mintor
import mintor.dask

SETUP = ["f:=x*x+1", "fix=3"]
FORMULA = "f(a)*b+sqrt(c)"


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with Client(cluster) as connected:
            yield connected


def test_a_million_rows_on_two_workers_match_this_process(client):
    rng = np.random.default_rng(3)
    rows = 1_000_000
    frame = pd.DataFrame({"a": rng.normal(size=rows), "b": rng.normal(size=rows), "c": rng.normal(size=rows)})
    frame.loc[::1000, "a"] = np.nan
    here = mintor.evaluate_columns(FORMULA, frame, setup=SETUP)

    distributed = mintor.dask.evaluate_columns(dd.from_pandas(frame, npartitions=8), FORMULA, setup=SETUP)
    assert list(distributed.columns) == ["value", "failed"]
    computed = client.compute(distributed).result()
    pd.testing.assert_index_equal(computed.index, frame.index)
    np.testing.assert_array_equal(computed["value"].to_numpy(), here.values)
    np.testing.assert_array_equal(computed["failed"].to_numpy(), here.failed)
    assert 0 < here.failed.sum() < rows  # negative c and the NaN rows fail
    # The partitions ran in the workers' processes, not here.
    pids = client.run(os.getpid)
    assert len(pids) == 2 and os.getpid() not in pids.values()


def test_texts_messages_and_notes_come_along(client):
    frame = pd.DataFrame({"a": [4.0, -1.0, 9.0, 0.0]}, index=[10, 20, 30, 40])
    here = mintor.evaluate_columns("sqrt(a);a", frame, texts=True, messages=True, notes=True, output="frame")
    there = mintor.dask.evaluate_columns(dd.from_pandas(frame, npartitions=2), "sqrt(a);a", texts=True,
                                         messages=True, notes=True)
    assert list(there.columns) == ["value", "failed", "text", "message", "notes"]
    pd.testing.assert_frame_equal(client.compute(there).result(), here)
    failing = mintor.dask.evaluate_columns(dd.from_pandas(frame, npartitions=2), "sqrt(a)", messages=True)
    assert client.compute(failing).result()["message"].tolist() == ["", "Syntax Error: value", "", ""]


def test_partitions_of_lines_share_nothing(client):
    parts = [["a=1", "a+=1", "a"], ["a", "hex;255"], ["f:=x*2", "f(21)"]]
    bag = db.concat([db.from_sequence(part, npartitions=1) for part in parts])
    texts = client.compute(mintor.dask.evaluate_lines(bag)).result()
    assert list(texts) == ["1", "2", "2", "0", "0xff", "f := x*2", "42"]


def test_lines_read_from_a_file_lose_their_line_ends(client, tmp_path):
    path = tmp_path / "lines.txt"
    path.write_bytes(b"a=6\r\na*7\nhex;a*7\n")
    texts = client.compute(mintor.dask.evaluate_lines(db.read_text(str(path)))).result()
    assert list(texts) == ["6", "42", "0x2a"]


@pytest.mark.parametrize("frame, formula, setup, error, words", [
    (pd.DataFrame({"a": ["x", "y"]}), "a", (), TypeError, "'a' has dtype object"),
    (pd.DataFrame({"a": [1.0]}), 5, (), TypeError, "formula must be str or bytes"),
    (pd.DataFrame({"a": [1.0]}), "a", ["y"], ValueError, "setup line 1 failed: Syntax Error: var y"),
    (pd.DataFrame({"tax": [1.0]}), "tax", ["tax:=x*0.2"], ValueError, "'tax' is a user function"),
    (pd.DataFrame({"Sin": [1.0]}), "Sin", (), ValueError, "built-in word"),
])
def test_the_graph_is_checked_when_it_is_built(frame, formula, setup, error, words):
    # Raised by the call that builds the graph, before anything is computed.
    with pytest.raises(error, match=words):
        mintor.dask.evaluate_columns(dd.from_pandas(frame, npartitions=1), formula, setup=setup)
