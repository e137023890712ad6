' Eval through Wine's cscript, as a VBScript client calls it. Prints one
' PASS or FAIL line per case, then DONE; quits with the count of failures.
' (A runtime error would end the script silently, so DONE shows it got through.)
Option Explicit
Dim failures : failures = 0

Sub Check(name, actual, expected)
    If actual = expected Then
        WScript.Echo "PASS vbscript: " & name
    Else
        WScript.Echo "FAIL vbscript: " & name & ": got " & actual
        failures = failures + 1
    End If
End Sub

Dim first, second, line, result
Set first = CreateObject("Tolvy.EVAL")
Set second = CreateObject("Tolvy.EVAL")

Check "help example", first.Eval("1+2*pow(3,4)-sqr(abs(-2))"), 159
Check "empty expression", first.Eval(""), 0
first.Eval "vbshared = 12"
Check "variable set through one object, read through another", second.Eval("vbshared*2"), 24
Check "BIN output of 5", first.Eval("bin(5)"), 101
Check "CHR output of 65", first.Eval("chr(65)"), 0
first.Eval "dec"

On Error Resume Next
result = first.Eval("1+")
Check "syntax error raises no automation error", Err.Number, 0
On Error GoTo 0
Check "syntax error returns 0", result, 0

Check "integer argument", first.Eval(7), 7
Check "fractional argument", first.Eval(1.5), 1.5
line = "2*3"
Check "variable argument", first.Eval(line), 6
Check "name in upper case", first.EVAL("2+2"), 4
Check "section sign", first.Eval("'" & Chr(167)), -89
Check "degree sign", first.Eval("'" & Chr(176)), -80

WScript.Echo "DONE"
WScript.Quit failures
