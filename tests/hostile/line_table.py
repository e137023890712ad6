"""Reads the hostile-line tables; the format is described in tests/common/line_table.h."""
import re

ARROW = re.compile(r" (=>|=!) ")
ANY_RESULT = "<any>"
SIMPLE_ESCAPES = {"s": b" ", "t": b"\t", "n": b"\n"}


class Line:
    def __init__(self, number, text, result, failed, message):
        self.number, self.input, self.result, self.failed, self.message = number, text, result, failed, message
        self.check_failed = True  # False: the line may fail or not


class Group:
    def __init__(self, title):
        self.title, self.skip_reason, self.lines = title, "", []


def _expand_from(text, pos, in_repeat):
    """Returns (bytes, pos) read from pos up to an unescaped '}' or the end."""
    out = bytearray()
    while pos < len(text):
        c = text[pos]
        if c == "\\":
            nxt = text[pos + 1]
            if nxt == "x":
                out.append(int(text[pos + 2:pos + 4], 16))
                pos += 4
                continue
            out += SIMPLE_ESCAPES.get(nxt, nxt.encode("latin-1"))
            pos += 2
        elif c == "}" and in_repeat:
            return bytes(out), pos
        elif c == "{":
            colon = text.index(":", pos)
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
    return _expand_from(text, 0, False)[0]


def _parse_line(line, number):
    line += " "
    match = ARROW.search(line)
    if not match:
        raise ValueError(f"line {number}: no ' => ' or ' =! '")
    rest = line[match.end():]
    message = None
    if " ;; " in rest:
        rest, message_text = rest.split(" ;; ", 1)
        message = expand_field(message_text.strip(" "))
    result = None if rest.strip(" ") == ANY_RESULT else expand_field(rest.strip(" "))
    return Line(number, expand_field(line[:match.start()].strip(" ")), result, match.group(1) == "=!", message)


def read_table(path):
    groups = []
    with open(path, encoding="latin-1") as table:
        for number, line in enumerate(table.read().splitlines(), 1):
            if not line.strip(" ") or line.startswith("--"):
                continue
            if line.startswith("=="):
                groups.append(Group(line[2:].strip(" ")))
            elif line.startswith("!! skip:"):
                groups[-1].skip_reason = line[8:].strip(" ")
            else:
                groups[-1].lines.append(_parse_line(line, number))
    return groups
