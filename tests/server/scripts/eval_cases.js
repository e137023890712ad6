// Eval through Wine's cscript, as a JScript client calls it. Prints one
// PASS or FAIL line per case, then DONE; quits with the count of failures.
var failures = 0;

function check(name, actual, expected) {
    if (actual === expected) {
        WScript.Echo("PASS jscript: " + name);
    } else {
        WScript.Echo("FAIL jscript: " + name + ": got " + actual);
        failures++;
    }
}

var first = new ActiveXObject("Tolvy.EVAL");
var second = new ActiveXObject("Tolvy.EVAL");

check("help example", first.Eval("1+2*pow(3,4)-sqr(abs(-2))"), 159);
check("empty expression", first.Eval(""), 0);
first.Eval("jsshared = 5");
check("variable set through one object, read through another", second.Eval("jsshared+1"), 6);
check("BIN output of 5", first.Eval("bin(5)"), 101);
check("CHR output of 65", first.Eval("chr(65)"), 0);
first.Eval("dec");

var raised = false;
var result;
try {
    result = first.Eval("=5");
} catch (e) {
    raised = true;
}
check("syntax error raises no automation error", raised, false);
check("syntax error returns 0", result, 0);

check("integer argument", first.Eval(42), 42);
check("fractional argument", first.Eval(0.25), 0.25);
check("name in lower case", first.eval("3*3"), 9);
check("section sign", first.Eval("'\u00a7"), -89);
check("superscript two", first.Eval("'\u00b2"), -78);

WScript.Echo("DONE");
WScript.Quit(failures);
