"""Reads the tables of lines the tests run, as tests/common/line_table.h
describes them: the hostile-line tables and the engine's case files, whose
inputs also seed the fuzzer. Fields are bytes (the tables are Latin-1)."""
import re

ARROW = re.compile(r" (=>|=!) ")
ANY_RESULT = "<any>"
SIMPLE_ESCAPES = {"s": b" ", "t": b"\t", "n": b"\n"}


class Line:
    def __init__(self, number, text, result, failed, message):
        self.number, self.input, self.result, self.failed, self.message = number, text, result, failed, message
        self.check_failed = True  # False: the line may fail or not
        self.notes = None  # the "## NOTES" field as written, or None


class Group:
    def __init__(self, title):
        self.title, self.lines = title, []


def _escaped(text, pos):
    """Returns (bytes, pos after) for the escape whose backslash is at pos."""
    if pos + 1 >= len(text):
        raise ValueError("a lone \\ at the end")
    nxt = text[pos + 1]
    if nxt != "x":
        return SIMPLE_ESCAPES.get(nxt, nxt.encode("latin-1")), pos + 2
    digits = text[pos + 2:pos + 4]
    if len(digits) < 2:
        raise ValueError("a short \\x escape")
    try:
        return bytes([int(digits, 16)]), pos + 4
    except ValueError:
        raise ValueError("bad \\x escape") from None


def _expand_from(text, pos, in_repeat):
    """Returns (bytes, pos) read from pos up to an unescaped '}' or the end."""
    out = bytearray()
    while pos < len(text):
        c = text[pos]
        if c == "\\":
            unit, pos = _escaped(text, pos)
            out += unit
        elif c == "}" and in_repeat:
            return bytes(out), pos
        elif c == "{":
            colon = text.find(":", pos)
            if colon < 0:
                raise ValueError("a { without N:")
            count = int(text[pos + 1:colon])
            unit, pos = _expand_from(text, colon + 1, True)
            out += unit * count
            pos += 1
        else:
            out += c.encode("latin-1")
            pos += 1
    if in_repeat:
        raise ValueError("a { without its }")
    return bytes(out), pos


def expand_field(text):
    """The bytes of one field, its repeats and escapes expanded."""
    return _expand_from(text, 0, False)[0]


def _parse_line(line, number):
    line += " "  # an empty result may end the line right after its arrow
    match = ARROW.search(line)
    if not match:
        raise ValueError("no ' => ' or ' =! '")
    rest = line[match.end():]
    notes = None
    if " ## " in rest:
        rest, notes_text = rest.split(" ## ", 1)
        notes = notes_text.strip(" ")
    message = None
    if " ;; " in rest:
        rest, message_text = rest.split(" ;; ", 1)
        message = expand_field(message_text.strip(" "))
    result = None if rest.strip(" ") == ANY_RESULT else expand_field(rest.strip(" "))
    parsed = Line(number, expand_field(line[:match.start()].strip(" ")), result, match.group(1) == "=!", message)
    parsed.notes = notes
    return parsed


def read_table(path):
    """The groups of one table, in order."""
    groups = []
    with open(path, encoding="latin-1") as table:
        for number, line in enumerate(table.read().splitlines(), 1):
            if not line.strip(" ") or line.startswith("--"):
                continue
            if line.startswith("=="):
                groups.append(Group(line[2:].strip(" ")))
                continue
            if not groups:
                raise ValueError(f"{path}: a line before the first '== title'")
            try:
                groups[-1].lines.append(_parse_line(line, number))
            except ValueError as error:
                raise ValueError(f"{path}:{number}: {error}") from None
    return groups
