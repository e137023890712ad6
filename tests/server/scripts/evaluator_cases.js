// IEvaluator's methods through Wine's cscript, as a JScript client calls
// them. Prints one PASS or FAIL line per case, then DONE; quits with the
// count of failures.
var failures = 0;

function check(name, actual, expected) {
    if (actual === expected) {
        WScript.Echo("PASS jscript: " + name);
    } else {
        WScript.Echo("FAIL jscript: " + name + ": got " + actual + " (" + typeof actual + ")");
        failures++;
    }
}

var calc = new ActiveXObject("Tolvy.EVAL");

check("EvalText of a HEX result", calc.EvalText("hex(255)"), "0xff");
check("EvalText of a BIN result", calc.EvalText("bin(5)"), "101");
check("EvalText of a listing of a function", calc.EvalText("dec;f:=x*x+1"), "f := x*x+1");
check("EvalText of an error's text", calc.evaltext("y"), "0");

var message = null, number = 0, source = null;
try {
    calc.EvalStrict("2+");
} catch (e) {
    message = e.message;
    number = e.number;
    source = e.description;
}
check("EvalStrict raises the engine's message", message, "Syntax Error: value");
check("EvalStrict's description is the message too", source, "Syntax Error: value");
check("EvalStrict's error number", number, 0x80040201 - 0x100000000);
check("EvalStrict of a good line", calc.EvalStrict("f(3)"), 10);

var bad = calc.Evaluate("=5");
var good = calc.Evaluate("hex(255)");
calc.Eval("dec");
check("Evaluate: the failed line's flag", bad.Failed, true);
check("Evaluate: the failed line's message", bad.Message, "Syntax Error: '='");
check("Evaluate: the HEX line's text", good.Text, "0xff");
check("Evaluate: the HEX line's value", good.Value, 0);
check("Evaluate: the HEX line's flag", good.Failed, false);
check("Evaluate: the HEX line has no message", good.Message, "");
check("Evaluate: note count", good.NoteCount, 0);

calc.Eval("#");
var noted = calc.Evaluate("(1+2))*3");
check("Evaluate: a line's note", noted.NoteCount + " " + noted.NoteKind(0) + "@" + noted.NoteAt(0),
      "1 unmatched-close@5");
check("Evaluate: a note's text", noted.NoteText(0), "')' closes no group");

WScript.Echo("DONE");
WScript.Quit(failures);
