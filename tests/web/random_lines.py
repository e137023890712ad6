"""Random lines for comparing two builds of the engine: the inputs of the
engine's case tables (the fuzzer's seeds, fuzz/make-corpus.py) cut, spliced
and mixed with the language's tokens (the fuzzer's dictionary: keywords,
operator spellings, the pieces of tests/engine/number_entry_test.cpp), as
one long run, so that what a line leaves meets the lines after it."""
import pathlib
import random
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "common"))
from line_table import read_table  # noqa: E402  (found through the path above)

# The pieces the engine's own random-line test joins, and the bytes the
# engine has codes for.
PIECES = [b"0", b"1", b"2", b"7", b"-", b"+", b"*", b"/", b"^", b"%", b"(", b")", b",", b";", b"=", b"x", b"y",
          b"f", b"@", b"'a", b"0x1F", b"101b", b"1.5", b"1e15", b"1e-7", b"0.1", b"999999999999999", b"pow", b"sqr",
          b"abs", b"sin", b"hex", b"dec", b"bin", b"chr", b"fix=", b"-0", b" ", b"$", b"?", b"#", b"&", b"|",
          b"\xa7", b"\xb2", b"\xb3", b"\xb0", b"\"", b"e+308", b"e-324", b"1.7976931348623157e308", b"2147483647",
          b"-2147483648", b"f:=x*x+1", b"g:=f(x)+x", b"f(3)", b"a=2", b"b+=3", b"deg", b"rad", b"gon", b"fix(2)",
          b"1/3", b"\x1a", b"\xe9", b"a", b"b", b"pi", b"e"]
# Bytes the command line treats as the line's end; the run leaves them out.
TRANSPORT = {0x00, 0x0A, 0x0D}


def seeds(cases_dir):
    lines = []
    for path in sorted(pathlib.Path(cases_dir).glob("*.cases")):
        for group in read_table(path):
            lines.extend(line.input for line in group.lines if len(line.input) < 300)
    return lines


def generate(count, cases_dir, words, seed=20270103):
    """count lines; words: the keywords and operator spellings to mix in."""
    rng = random.Random(seed)
    tokens = PIECES + list(words)
    corpus = seeds(cases_dir)

    def token_run(n):
        return b"".join(rng.choice(tokens) for _ in range(n))

    out = []
    while len(out) < count:
        kind = rng.random()
        if kind < 0.4:
            line = token_run(rng.randint(1, 12))
        elif kind < 0.8:
            line = bytearray(rng.choice(corpus))
            for _ in range(rng.randint(1, 3)):
                at = rng.randint(0, len(line))
                cut = rng.randint(0, 3) if line else 0
                line[at:at + cut] = token_run(rng.randint(0, 2))
            line = bytes(line)
        else:
            line = rng.choice(corpus) + rng.choice([b";", b"+", b"*", b",", b"", b")"]) + rng.choice(corpus)
        line = bytes(b for b in line if b not in TRANSPORT)
        out.append(line)
    return out
