#!/usr/bin/env python3
"""The interactive calculator under a pseudo-terminal: the mintor binary in
$MINTOR, driven as a user at a terminal would drive it."""
import os
import shutil
import stat
import tempfile
import unittest

import pexpect

MINTOR = os.environ.get("MINTOR", "mintor")
PROMPT = "> "


class PromptSession(unittest.TestCase):
    def setUp(self):
        self.state = tempfile.mkdtemp(prefix="mintor-prompt-")
        self.addCleanup(shutil.rmtree, self.state)
        self.history = os.path.join(self.state, "mintor", "history")

    def start(self, *args, **env):
        """Starts a session with its history under a fresh XDG_STATE_HOME."""
        environment = {k: v for k, v in os.environ.items() if k != "MINTOR_HISTORY"}
        environment.update(TERM="xterm", XDG_STATE_HOME=self.state)
        environment.update(env)
        session = pexpect.spawn(MINTOR, list(args), env=environment, encoding="utf-8", timeout=10, cwd=self.state)
        self.addCleanup(session.close, force=True)
        session.expect_exact(PROMPT)
        return session

    def evaluate(self, session, line, result):
        session.sendline(line)
        session.expect_exact(result + "\r\n" + PROMPT)

    def end(self, session, line="quit"):
        """Ends the session with line, or with Ctrl-D for None; it must exit with 0."""
        if line is None:
            session.sendeof()
        else:
            session.sendline(line)
        session.expect(pexpect.EOF)
        session.close()
        self.assertEqual(session.exitstatus, 0)


class InterruptTest(PromptSession):
    def test_ctrl_c_drops_the_typed_line_and_keeps_the_session(self):
        session = self.start()
        self.evaluate(session, "width=12", "12")
        session.send("width=99")
        session.expect_exact("width=99")  # the editor has the line before Ctrl-C comes
        session.sendintr()
        session.expect_exact("^C (Ctrl-D or quit ends mintor)\r\n" + PROMPT)
        session.sendintr()  # on an empty line too
        session.expect_exact("quit ends mintor)\r\n" + PROMPT)
        self.evaluate(session, "width*2", "24")
        self.end(session)


class QuitTest(PromptSession):
    def test_banner_then_quit_or_exit_alone_ends_the_session(self):
        for word in ["quit", "  exit "]:
            with self.subTest(word=word):
                session = self.start()
                self.assertRegex(session.before, r"^mintor \d+\.\d+\S* - type help for .*, \? for .*\r\n$")
                self.evaluate(session, "quit=3", "3")  # a word of its own only when alone
                self.end(session, word)

    def test_ctrl_d_ends_the_session(self):
        session = self.start()
        self.evaluate(session, "1+1", "2")
        self.end(session, None)


class EmptyLineTest(PromptSession):
    def test_an_empty_line_only_prompts_again(self):
        session = self.start()
        self.evaluate(session, "2+3", "5")
        for line in ["", "   "]:
            session.sendline(line)
            session.expect_exact(PROMPT)
            self.assertEqual(session.before.strip(" "), "\r\n")  # no result: nothing evaluated
        self.evaluate(session, "@*2", "10")  # "@" is still the last result
        self.end(session)


class HelpTest(PromptSession):
    def test_help_alone_summarises_the_language(self):
        session = self.start()
        session.sendline("  help ")
        session.expect_exact("The language in brief")
        session.expect_exact("Tab completes names\r\n" + PROMPT)
        for words in ["right to left", "pi and e", "@ the last result", "! (not", "man mintor", "? prints"]:
            self.assertIn(words, session.before)
        self.evaluate(session, "help=2", "2")  # a word of its own only when alone
        self.end(session)


class NotesTest(PromptSession):
    STRAY_CLOSE, AT = "(1 + 2)) * 3", 7  # the second ")" closes no group

    def test_a_caret_under_the_line_marks_the_note_before_the_result(self):
        session = self.start()
        session.sendline(self.STRAY_CLOSE)
        session.expect_exact(self.STRAY_CLOSE + "\r\n" + " " * (len(PROMPT) + self.AT) + "^ note: ")
        session.expect_exact("\r\n9\r\n" + PROMPT)
        self.end(session)

    def test_quiet_shows_no_notes(self):
        session = self.start("--quiet")
        self.evaluate(session, self.STRAY_CLOSE, "9")
        self.assertNotIn("note", session.before)
        self.end(session)


class HistoryTest(PromptSession):
    def test_history_is_private_and_read_back_by_the_next_session(self):
        session = self.start()
        for line, result in [("a=6", "6"), ("a*7", "42"), ("a*7", "42"), ("x", "0    (Syntax Error: var x)")]:
            self.evaluate(session, line, result)
        self.end(session)
        self.assertEqual(stat.S_IMODE(os.stat(self.history).st_mode), 0o600)
        with open(self.history, encoding="utf-8") as f:
            self.assertEqual(f.read(), "a=6\na*7\nx\n")  # no repeat, no empty line, no quit

        session = self.start()
        session.send("\x1b[A\x1b[A")  # up twice: the line before the last
        session.expect_exact("a*7")
        session.sendline("+1")
        session.expect_exact("+1\r\n0    (Syntax Error: var a)\r\n" + PROMPT)  # recalled, not its variable
        self.end(session)

    def test_history_keeps_the_last_thousand_lines(self):
        os.makedirs(os.path.dirname(self.history))
        with open(self.history, "w", encoding="utf-8") as f:
            f.writelines(f"{i}\n" for i in range(1500))
        session = self.start()
        self.evaluate(session, "2+2", "4")
        self.end(session)
        with open(self.history, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(len(lines), 1000)
        self.assertEqual((lines[0], lines[-1]), ("501", "2+2"))

    def test_a_history_that_cannot_be_saved_is_warned_of_once(self):
        blocker = os.path.join(self.state, "file")
        open(blocker, "w").close()  # a folder of this name cannot be made, not even by root
        path = os.path.join(blocker, "history")
        session = self.start(MINTOR_HISTORY=path)
        session.sendline("1+1")
        session.expect_exact(f"mintor: cannot save the history in '{path}': Not a directory")
        session.expect_exact("2\r\n" + PROMPT)
        self.evaluate(session, "2+2", "4")
        self.assertNotIn("cannot save", session.before)  # one warning, not one a line
        session.send("\x1b[A")  # this session's lines are still there
        session.expect_exact("2+2")
        session.sendline("")
        session.expect_exact("4\r\n" + PROMPT)
        self.end(session)

    def test_environment_chooses_the_file_or_none(self):
        home = os.path.join(self.state, "home")
        home_default = os.path.join(home, ".local", "state", "mintor", "history")
        chosen = os.path.join(self.state, "chosen")
        cases = [  # (environment, the one file written)
            ({"MINTOR_HISTORY": chosen}, chosen),
            ({"XDG_STATE_HOME": "", "HOME": home}, home_default),
            ({"XDG_STATE_HOME": "relative", "HOME": home}, home_default),  # only an absolute one counts
            ({"MINTOR_HISTORY": ""}, None),
        ]
        for env, expected in cases:
            with self.subTest(env=env):
                session = self.start(**env)
                self.evaluate(session, "1+1", "2")
                self.end(session)
                written = [os.path.join(folder, name) for folder, _, names in os.walk(self.state) for name in names]
                self.assertEqual(written, [expected] if expected else [])
                for path in written:
                    os.remove(path)

    def test_batch_use_writes_no_history(self):
        session = pexpect.spawn("/bin/sh", ["-c", f"echo 1+1 | {MINTOR}; {MINTOR} 2+2"],
                                env=dict(os.environ, XDG_STATE_HOME=self.state), encoding="utf-8")
        session.expect(pexpect.EOF)
        self.assertEqual(session.before, "2\r\n4\r\n")
        self.assertFalse(os.path.exists(self.history))


class CompletionTest(PromptSession):
    def test_tab_completes_keywords_variables_and_functions(self):
        open(os.path.join(self.state, "fakes.txt"), "w").close()  # file names are no candidates
        session = self.start()
        self.evaluate(session, "width=12", "12")
        self.evaluate(session, "square:=x*x", "square := x*x")
        for typed, rest, result in [("wid", "*2", "24"), ("fa", "(4)", "24"), ("squ", "(3)", "9")]:
            with self.subTest(typed=typed):
                self.complete(session, typed, rest, result)
        self.end(session)

    def complete(self, session, typed, rest, result):
        session.send(typed + "\t")
        session.send(rest + "\r")
        session.expect_exact(result + "\r\n" + PROMPT)

    def test_tab_completes_after_every_operator_and_separator(self):
        session = self.start()
        self.evaluate(session, "width=12", "12")
        cases = [  # (typed, rest, result): a name to complete right after the operator
            ("1+wid", "", "13"), ("20-wid", "", "8"), ("2*wid", "", "24"), ("24/wid", "", "2"),
            ("pow(2,wid", ")", "4096"), ("1^wid", "", "13"), ("13%wid", "", "1"), ("~wid", "", "-13"),
            ("!wid", "", "0"), ("4&wid", "", "4"), ("1|wid", "", "13"), ("13>wid", "", "1"), ("12==wid", "", "1"),
            ("a=wid", "", "12"), ("1;wid", "", "12"), ("(wid", ")", "12"), ("f:=x+wid", "", "f := x+width"),
        ]
        for typed, rest, result in cases:
            with self.subTest(typed=typed):
                self.complete(session, typed, rest, result)
        self.end(session)

    def test_keywords_complete_in_the_letter_case_typed(self):
        session = self.start()
        self.evaluate(session, "Wide=3", "3")
        for typed, rest, result in [("FA", "(4)", "24"), ("Po", "(2,3)", "8"), ("LOG1", "(100)", "2")]:
            with self.subTest(typed=typed):
                self.complete(session, typed, rest, result)
        session.send("wi\t")  # a variable keeps its own spelling: no match
        session.send("\r")
        session.expect_exact("0    (Syntax Error: var wi)\r\n" + PROMPT)
        self.end(session)


if __name__ == "__main__":
    unittest.main()
