#!/usr/bin/env python3
"""End-to-end tests of the mintor binary, whose path is in $MINTOR."""
import json
import os
import select
import subprocess
import tempfile
import unittest

MINTOR = os.environ.get("MINTOR", "mintor")

STATUS_LINE = b"FIX = -1    RAD    DEC"
# The second ")" closes no group: the result is 9, with one note at its index.
STRAY_CLOSE, STRAY_CLOSE_AT = "(1 + 2)) * 3", 7


def run(*args, stdin=b"", merge_stderr=False):
    """Runs mintor with byte-string arguments; returns (rc, stdout, stderr)."""
    done = subprocess.run(
        [MINTOR, *args],
        input=stdin,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT if merge_stderr else subprocess.PIPE,
        timeout=30,
        check=False,
    )
    return done.returncode, done.stdout, done.stderr


def read_line(stream, timeout=10):
    """Reads one line from a pipe, waiting at most timeout seconds for each
    piece: a line held back in the writer's buffer would never come."""
    got = b""
    while not got.endswith(b"\n"):
        ready, _, _ = select.select([stream], [], [], timeout)
        if not ready:
            raise AssertionError(f"no whole line within {timeout} s, got {got!r}")
        piece = os.read(stream.fileno(), 4096)
        if not piece:
            raise AssertionError(f"end of output after {got!r}")
        got += piece
    return got


def run_json(*args):
    rc, out, _ = run("--json", *args)
    lines = out.decode("utf-8").split("\n")
    assert lines[-1] == "", "output must end with a line feed"
    return rc, [json.loads(line) for line in lines[:-1]]


class ArgumentsTest(unittest.TestCase):
    def test_arguments_are_lines_on_one_engine_in_order(self):
        rc, out, err = run("a=2", "1+2*pow(3,4)-sqr(abs(-2))", "a*3", "2*3+4", stdin=b"99\n")
        self.assertEqual(rc, 0)
        self.assertEqual(out, b"2\n159\n6\n10\n")  # stdin is not read
        self.assertEqual(err, b"")

    def test_double_dash_lets_an_expression_begin_with_minus(self):
        rc, out, _ = run("--", "-3+5", "--json")
        self.assertEqual(rc, 1)  # "--json" after "--" is a line, and no name
        self.assertEqual(out, b"2\n0\n")

    def test_multi_line_result_is_printed_as_is_with_one_line_feed(self):
        rc, out, _ = run("?")
        self.assertEqual(rc, 0)
        self.assertIn("$  #  @  §  ?\n".encode("utf-8"), out)
        self.assertTrue(out.endswith(b" \n") and not out.endswith(b"\n\n"))

    def test_help_and_version(self):
        rc, out, _ = run("--help")
        self.assertEqual(rc, 0)
        self.assertTrue(out.startswith(b"Usage: mintor"))
        for words in [b"--strict", b"--quiet", b"The language in brief", b"man mintor", b"int(3e9) is -1294967296"]:
            self.assertIn(words, out)
        rc, out, _ = run("--version")
        self.assertEqual(rc, 0)
        self.assertRegex(out, rb"^mintor \d+\.\d+")


class LeadingMinusTest(unittest.TestCase):
    def test_minus_then_digit_point_parenthesis_or_at_is_a_formula(self):
        rc, out, err = run("-3+5", "2", "-1", "-(1+2)", "-@", "-0.5*2")
        self.assertEqual((rc, err), (0, b""))
        self.assertEqual(out, b"2\n2\n-1\n-3\n3\n-1\n")

    def test_minus_then_a_letter_is_still_an_option(self):
        rc, out, err = run("-3", "-sin(1)")
        self.assertEqual((rc, out), (2, b""))  # nothing is evaluated before the usage error
        self.assertIn(b"unknown option '-sin(1)'", err)


class FilesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "wb") as f:
            f.write(text)
        return path

    def test_files_and_formulas_share_one_calculator_in_order(self):
        defs = self.write("defs.txt", b"f:=x*x+1\r\nb=3\n")
        more = self.write("more.txt", b"f(b)\nx")  # last line fails, no final line feed
        rc, out, err = run("b=1", "-f", defs, "f(b)", f"--file={more}", "-f", "-", stdin=b"b*2\n")
        self.assertEqual(rc, 0)  # the last line, from standard input, succeeded
        self.assertEqual(out, b"1\nf := x*x+1\n3\n10\n10\n0\n6\n")
        self.assertEqual(err, more.encode() + b":2: Syntax Error: var x\n")
        rc, _, _ = run("-f", more)
        self.assertEqual(rc, 1)
        rc, _, _ = run("x", "-f", self.write("empty.txt", b""))  # an empty file changes no status
        self.assertEqual(rc, 1)

    def test_a_file_that_cannot_be_opened_stops_everything_before_it_starts(self):
        good = self.write("good.txt", b"1\n")
        for bad, reason in [(os.path.join(self.folder.name, "missing.txt"), b"No such file or directory"),
                            (self.folder.name, b"Is a directory")]:
            with self.subTest(bad=bad):
                rc, out, err = run("7", "-f", good, "-f", bad, "8")
                self.assertEqual((rc, out), (2, b""))
                self.assertEqual(err, b"mintor: cannot open '" + bad.encode() + b"': " + reason + b"\n")

    def test_a_byte_order_mark_before_the_first_line_is_skipped(self):
        marked = self.write("marked.txt", b"\xef\xbb\xbf2*3\n\xef\xbb\xbf1\n")  # only the first one
        rc, out, err = run("-f", marked)
        self.assertEqual((rc, out), (1, b"6\n0\n"))
        where = marked.encode() + b":2: "
        self.assertEqual(err, where + '"\ufeff" (U+FEFF) has no Latin-1 form\n'.encode() + where + b"Syntax Error: var \n")
        rc, out, _ = run(stdin=b"\xef\xbb\xbf7\n")
        self.assertEqual((rc, out), (0, b"7\n"))

    def test_file_option_needs_a_name(self):
        for args in [["-f"], ["--file"], ["--file="]]:
            with self.subTest(args=args):
                rc, out, err = run("1", *args)
                self.assertEqual((rc, out), (2, b""))
                self.assertIn(b"needs a file name", err)

    def test_quit_and_exit_are_ordinary_lines_outside_the_prompt(self):
        path = self.write("quit.txt", b"quit\n5\n")
        rc, out, _ = run("exit", "-f", path, stdin=b"")
        self.assertEqual((rc, out), (0, b"0\n0\n5\n"))
        _, out, _ = run(stdin=b"exit\n6\n")
        self.assertEqual(out, b"0\n6\n")


class BatchTest(unittest.TestCase):
    def test_each_input_line_is_one_evaluation(self):
        rc, out, err = run(stdin=b"a=2\na*3\r\nx\n\nchr(65)")  # CR LF, empty line, no final LF
        self.assertEqual(rc, 0)
        self.assertEqual(out, b"2\n6\n0\n0\nA\t0x41\t 65\n")
        self.assertEqual(err, b"<stdin>:3: Syntax Error: var x\n")

    def test_messages_stay_in_order_when_both_streams_share_a_file(self):
        _, out, _ = run(stdin=b"1\nx\n2\n", merge_stderr=True)
        self.assertEqual(out, b"1\n0\n<stdin>:2: Syntax Error: var x\n2\n")

    def test_lines_across_read_blocks_arrive_whole(self):
        numbers = [str(i * 7919) for i in range(60000)]  # far more than one block
        long_line = "+".join(["1"] * 50000)  # one line longer than a block
        stdin = ("\n".join(numbers) + "\n" + long_line + "\n").encode()
        rc, out, _ = run(stdin=stdin)
        self.assertEqual(rc, 0)
        self.assertEqual(out.decode().split("\n"), numbers + ["50000", ""])


class CoprocessTest(unittest.TestCase):
    """A program drives mintor through a pipe pair, as it would drive bc:
    each answer must come before the next line is written."""

    def converse(self, args, exchanges):
        with subprocess.Popen([MINTOR, *args], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE) as calculator:
            for line, answer, message in exchanges:
                calculator.stdin.write(line + b"\n")
                calculator.stdin.flush()
                self.assertEqual(read_line(calculator.stdout), answer)
                if message:
                    self.assertEqual(read_line(calculator.stderr), message)
            calculator.stdin.close()
            self.assertEqual(calculator.wait(timeout=10), 1)

    def test_each_line_is_answered_before_the_next_is_written(self):
        self.converse([], [(b"a=6", b"6\n", None), (b"x", b"0\n", b"<stdin>:2: Syntax Error: var x\n"),
                           (b"a*7", b"42\n", None), (b"y", b"0\n", b"<stdin>:4: Syntax Error: var y\n")])
        self.converse(["-f", "-"], [(b"1+1", b"2\n", None), (b"x", b"0\n", None)])
        self.converse(["--json"], [(b"2*3", b'{"text":"6","value":6,"error":false,"message":""}\n', None),
                                   (b"x", b'{"text":"0","value":0,"error":true,"message":"Syntax Error: var x"}\n', None)])


class JsonTest(unittest.TestCase):
    def test_fields_for_ordinary_error_and_bin_lines(self):
        rc, objects = run_json("2*3+4", "x", "bin;5", "dec;0/0")
        self.assertEqual(rc, 1)
        self.assertEqual(objects, [
            {"text": "10", "value": 10, "error": False, "message": ""},
            {"text": "0", "value": 0, "error": True, "message": "Syntax Error: var x"},
            # a successful line leaves the last message standing
            {"text": "101", "value": 101, "error": False, "message": "Syntax Error: var x"},
            {"text": "Syntax Error: value", "value": 0, "error": True, "message": "Syntax Error: value"},
        ])

    def test_value_is_the_decimal_reading_of_the_text(self):
        cases = [  # (line, text, value)
            ("1/3", "0.3333333333333333", 0.3333333333333333),
            ("0.1+0.2", "0.3", 0.3),  # the text's number, not the sum's double
            ("fix(2);2/3", "0.67", 0.67),
            ("fix(-1);hex;255", "0xff", 0),
            ("chr;55", "7\t0x37\t 55", 7),
            ("dec;1e300*1e10", "inf", 0),
            ("1.7976931348623155e308", "1.797693134862316e+308", float("inf")),  # text beyond the double range
            ("0-1.7976931348623155e308", "-1.797693134862316e+308", float("-inf")),
        ]
        _, objects = run_json(*[line for line, _, _ in cases])
        for (line, text, value), got in zip(cases, objects, strict=True):
            with self.subTest(line=line):
                self.assertEqual(got["text"], text)
                self.assertEqual(got["value"], value)

    def test_control_and_latin1_characters_are_escaped_on_one_line(self):
        rc, out, _ = run("--json", "chr;10", "chr;167", "dec;?")
        self.assertEqual(rc, 0)
        lines = out.split(b"\n")
        self.assertEqual(len(lines), 4)  # three objects, each on its own line
        objects = [json.loads(line) for line in lines[:3]]
        self.assertEqual(objects[0]["text"], "\n\t0x a\t 10")
        self.assertIn(b'"\\n\\t0x a\\t 10"', lines[0])
        self.assertEqual(objects[1]["text"], "§\t0xa7\t167")
        self.assertIn("@  §  ?\n", objects[2]["text"])


class NotesTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name

    def json_notes(self, *lines):
        """Each line's notes as --json gives them, and notes_not_kept."""
        _, objects = run_json(*lines)
        return [(o.get("notes", []), o.get("notes_not_kept", 0)) for o in objects]

    def test_json_adds_notes_after_the_fields_only_where_there_are_some(self):
        _, out, _ = run("--json", "1+2", STRAY_CLOSE)
        clean, noted = out.decode().splitlines()
        self.assertEqual(clean, '{"text":"3","value":3,"error":false,"message":""}')  # as before notes
        noted = json.loads(noted)
        self.assertEqual(list(noted), ["text", "value", "error", "message", "notes"])
        self.assertEqual(noted["text"], "9")
        [note] = noted["notes"]
        self.assertEqual((list(note), note["kind"], note["at"]), (["kind", "at", "text"], "unmatched-close", STRAY_CLOSE_AT))
        self.assertTrue(note["text"])

    def test_messages_begin_with_the_file_line_and_column(self):
        lines = ["1", STRAY_CLOSE, "int(3e9)+x"]  # the last one fails, and has notes after its error
        notes = self.json_notes(*lines)
        self.assertTrue(notes[2][0])
        path = os.path.join(self.folder, "rates.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")

        def in_file(name):
            return lambda number, column=None: f"{name}:{number}:" + (f"{column}:" if column else "") + " "

        def expected(where):
            text = ""
            for number, (line_notes, _) in enumerate(notes, 1):
                if number == 3:
                    text += where(number) + "Syntax Error: var x\n"
                text += "".join(f"{where(number, note['at'] + 1)}note: {note['text']}\n" for note in line_notes)
            return text.encode("utf-8")

        stdin = "\n".join(lines).encode()
        for args, stdin, where in [(lines, b"", lambda number, column=None: "mintor: "),
                                   (["-f", path], b"", in_file(path)),
                                   ([], stdin, in_file("<stdin>")),
                                   (["-f", "-"], stdin, in_file("<stdin>"))]:
            with self.subTest(args=args):
                rc, out, err = run(*args, stdin=stdin)
                self.assertEqual((rc, out), (1, b"1\n9\n0\n"))
                self.assertEqual(err, expected(where))
        self.assertIn(f"{path}:2:{STRAY_CLOSE_AT + 1}: note: ".encode(), run("-f", path)[2])

    def test_notes_beyond_those_kept_are_counted(self):
        line = "1" + ")" * 20
        [(kept, more)] = self.json_notes(line)
        self.assertGreater(more, 0)
        _, _, err = run(line)
        self.assertEqual(err.decode().splitlines(), [f"mintor: note: {n['text']}" for n in kept] +
                         [f"mintor: note: and {more} more notes"])

    def test_quiet_hides_the_notes_but_not_the_errors(self):
        rc, out, err = run("-q", STRAY_CLOSE, "int(3e9)+x")
        self.assertEqual((rc, out, err), (1, b"9\n0\n", b"mintor: Syntax Error: var x\n"))
        _, objects = run_json("--quiet", STRAY_CLOSE)
        self.assertEqual(len(objects[0]["notes"]), 1)  # data a program asked for stays

    def test_strict_stops_after_a_line_with_a_note(self):
        cases = [  # (arguments, output)
            (["--strict", "1", STRAY_CLOSE, "2"], b"1\n9\n"),
            (["--strict", "--quiet", STRAY_CLOSE, "2"], b"9\n"),  # even where the note is not shown
            (["--strict", "a=1;x;a", "2"], b"1\n"),  # the failed statement before ";" is a note
        ]
        for args, output in cases:
            with self.subTest(args=args):
                rc, out, _ = run(*args)
                self.assertEqual((out, rc), (output, 1))


class StrictTest(unittest.TestCase):
    def test_strict_stops_after_the_first_line_that_fails(self):
        cases = [  # (arguments, stdin, output, status)
            (["--strict", "1", "x", "2"], b"", b"1\n0\n", 1),
            (["--strict", "-f", "-", "5"], b"1\nx\n3\n", b"1\n0\n", 1),  # no later line, no later source
            (["--strict"], b"1\n0/0\n3\n", b"1\nSyntax Error: value\n", 1),
            (["--strict", "--json", "x", "2"], b"", b'{"text":"0","value":0,"error":true,"message":"Syntax Error: var x"}\n', 1),
            (["--strict"], b"1\n2\n", b"1\n2\n", 0),
            (["1", "x", "2"], b"", b"1\n0\n2\n", 0),  # without it every line runs
        ]
        for args, stdin, output, status in cases:
            with self.subTest(args=args, stdin=stdin):
                rc, out, _ = run(*args, stdin=stdin)
                self.assertEqual((out, rc), (output, status))


class TextEdgeTest(unittest.TestCase):
    def test_utf8_section_sign_is_the_status_command(self):
        rc, out, _ = run("§".encode("utf-8"))
        self.assertEqual((rc, out), (0, STATUS_LINE + b"\n"))

    def test_latin1_output_becomes_utf8(self):
        _, out, _ = run("chr(167)")
        self.assertEqual(out, "§\t0xa7\t167\n".encode("utf-8"))

    def test_unrepresentable_input_is_rejected_and_named_once_per_line(self):
        # "€" has no Latin-1 form; a lone 0xA7 is malformed UTF-8 and must
        # not turn into the status command. Only the first rejected
        # character of a line is named.
        cases = [  # (line, note)
            ("€".encode("utf-8"), '"€" (U+20AC) has no Latin-1 form'),
            ("2π+π€".encode("utf-8"), '"π" (U+03C0) has no Latin-1 form'),
            ("1\u0301".encode("utf-8"), '"\u0301" (U+0301) has no Latin-1 form'),
            ("\U0001F600".encode("utf-8"), '"\U0001F600" (U+1F600) has no Latin-1 form'),
            (b"\xa7", "byte 0xA7 is not valid UTF-8"),
            (b"2+\xc2", "byte 0xC2 is not valid UTF-8"),
        ]
        for line, note in cases:
            with self.subTest(line=line):
                rc, out, err = run("--quiet", line)  # some leave a value behind: a note of its own
                self.assertEqual(rc, 1)
                self.assertEqual(out, b"0\n")
                self.assertEqual(err.decode("utf-8"), f"mintor: {note}\nmintor: Syntax Error: var \n")

    def test_rejection_note_goes_to_stderr_in_every_mode(self):
        _, out, err = run(stdin="1\nπ\n2\n".encode("utf-8"))
        self.assertEqual(out, b"1\n0\n2\n")
        self.assertEqual(err.count(b"(U+03C0)"), 1)
        rc, objects = run_json("π", "3")
        self.assertEqual([o["text"] for o in objects], ["0", "3"])  # stdout stays pure JSON
        _, _, err = run("--latin1", "π".encode("utf-8"))  # bytes passed through: nothing is converted
        self.assertNotIn(b"Latin-1 form", err)

    def test_latin1_flag_passes_bytes_both_ways(self):
        rc, out, _ = run("--latin1", b"\xa7", "chr(167)")
        self.assertEqual(rc, 0)
        self.assertEqual(out, STATUS_LINE + b"\n\xa7\t0xa7\t167\n")
        _, out, _ = run("--latin1", stdin="§\n".encode("utf-8"))  # 0xC2 0xA7 are two bytes now
        self.assertNotEqual(out, STATUS_LINE + b"\n")


class ExitStatusTest(unittest.TestCase):
    def test_status_follows_the_last_line(self):
        cases = [  # (arguments, stdin, status)
            (["x", "1"], b"", 0),
            (["1", "x"], b"", 1),
            (["0/0"], b"", 1),
            ([], b"x\n1\n", 0),
            ([], b"1\nx\n", 1),
            ([], b"1\nx", 1),
            ([], b"", 0),
            (["--json", "x"], b"", 1),
            (["a=1;x;a"], b"", 0),  # only the last statement counts
        ]
        for args, stdin, status in cases:
            with self.subTest(args=args, stdin=stdin):
                rc, _, _ = run(*args, stdin=stdin)
                self.assertEqual(rc, status)

    def test_a_mistyped_long_option_names_the_nearest(self):
        cases = [("--jsno", "--json"), ("--quite", "--quiet"), ("--stric", "--strict"), ("--ver", "--version"),
                 ("--files=a.txt", "--file"), ("--Latin1", "--latin1")]
        for typed, nearest in cases:
            with self.subTest(typed=typed):
                rc, out, err = run(typed, "1")
                self.assertEqual((rc, out), (2, b""))
                self.assertIn(f"mintor: unknown option '{typed}'; did you mean '{nearest}'?\n".encode(), err)
        _, _, err = run("--bogus")  # nothing near: the hint for formulas stays
        self.assertIn(b"unknown option '--bogus' (use '--' before", err)

    def test_usage_errors(self):
        for args in [["--bogus"], ["-x+5"], ["1", "-x"], ["-"]]:
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual(rc, 2)
                self.assertEqual(out, b"")
                self.assertIn(b"mintor: unknown option", err)


if __name__ == "__main__":
    unittest.main()
