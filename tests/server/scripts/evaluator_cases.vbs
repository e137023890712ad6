' IEvaluator's methods through Wine's cscript, as a VBScript client calls
' them, each result of the type the type library gives. Prints one PASS or FAIL line per case, then DONE; quits with the
' count of failures. (A runtime error would end the script silently, so DONE
' shows it got through.)
Option Explicit
Dim failures : failures = 0

Sub Check(name, actual, expected)
    If actual = expected And TypeName(actual) = TypeName(expected) Then
        WScript.Echo "PASS vbscript: " & name
    Else
        WScript.Echo "FAIL vbscript: " & name & ": got " & actual & " (" & TypeName(actual) & ")"
        failures = failures + 1
    End If
End Sub

Dim calc, value, number, description, source, failed, passed
Set calc = CreateObject("Tolvy.EVAL")

' The type information names the object's interface.
Check "TypeName of the object", TypeName(calc), "IEvaluator"

Check "EvalText of a HEX result", calc.EvalText("hex(255)"), "0xff"
Check "Eval of a HEX result", calc.Eval("255"), CDbl(0)
Check "EvalText of a CHR result", calc.EvalText("chr(65)"), "A" & vbTab & "0x41" & vbTab & " 65"
Check "EvalText of a message", calc.EvalText("dec;2+"), "Syntax Error: value"
Check "EvalText of a number", calc.EvalText("2/3"), "0.6666666666666666"

On Error Resume Next
value = calc.EvalStrict("y")
number = Err.Number
description = Err.Description
source = Err.Source
On Error GoTo 0
Check "EvalStrict raises the engine's message", description, "Syntax Error: var y"
Check "EvalStrict's error comes from Mintor", source, "Mintor"
Check "EvalStrict's error number", number, vbObjectError + 513
Check "EvalStrict of a good line", calc.EvalStrict("2*3"), CDbl(6)

On Error Resume Next
value = calc.EvalStrict("y;1")
number = Err.Number
On Error GoTo 0
Check "EvalStrict: an earlier statement's error raises nothing", number, CLng(0)

' A date is no line: Eval answers 0, the others a type mismatch (13).
Check "Eval of a date", calc.Eval(DateSerial(2027, 1, 3)), CDbl(0)
On Error Resume Next
value = calc.EvalStrict(DateSerial(2027, 1, 3))
number = Err.Number
On Error GoTo 0
Check "EvalStrict of a date is a type mismatch", number, CLng(13)
Check "EvalStrict of a number", calc.EvalStrict(2.5), CDbl(2.5)

Dim bad, good
Set bad = calc.Evaluate("y")
Set good = calc.Evaluate("2*3")
Check "TypeName of a result", TypeName(good), "IEvalResult"
failed = bad.Failed
passed = good.Failed
Check "Evaluate: the failed line's flag", failed, True
Check "Evaluate: the failed line's message, after a later line", bad.Message, "Syntax Error: var y"
Check "Evaluate: the failed line's text", bad.Text, "0"
Check "Evaluate: the good line's flag", passed, False
Check "Evaluate: the good line has no message", good.Message, ""
Check "Evaluate: the good line's value", good.Value, CDbl(6)
Check "Evaluate: Value is the default member", CDbl(good), CDbl(6)
Check "Evaluate: note count", good.NoteCount, CLng(0)

Dim noted
calc.Eval "#"
Set noted = calc.Evaluate("2 pi")
calc.Eval "#"
Check "Evaluate: a line's notes", noted.NoteCount, CLng(2)
Check "Evaluate: a note's kind", noted.NoteKind(0), "dropped-operand"
Check "Evaluate: a note's offset", noted.NoteAt(0), CLng(2)
Check "Evaluate: a note's text", noted.NoteText(1), "1 value left for the next line"

WScript.Echo "DONE"
WScript.Quit failures
