' EvalColumns through Wine's cscript, with VBScript's own arrays (2-D
' arrays of Variant from 0): every row against Evaluate of the same formula
' with the row's values, and bad arguments raising their messages. Prints
' one PASS or FAIL line per case, then DONE; quits with the count of
' failures.
Option Explicit
Dim failures : failures = 0

Sub Check(name, ok, detail)
    If ok Then
        WScript.Echo "PASS vbscript columns: " & name
    Else
        WScript.Echo "FAIL vbscript columns: " & name & ": " & detail
        failures = failures + 1
    End If
End Sub

Dim calc, cells(5, 2), results, i, j, line, expected, names, same, detail, reference
Set calc = CreateObject("Tolvy.EVAL")
names = Array("a", "b", "c")
cells(0, 0) = 2 : cells(0, 1) = 3 : cells(0, 2) = 4
cells(1, 0) = -1.5 : cells(1, 1) = 0.25 : cells(1, 2) = 1E+300
cells(2, 0) = "2.5" : cells(2, 1) = " 7 " : cells(2, 2) = Empty
cells(3, 0) = "abc" : cells(3, 1) = 1 : cells(3, 2) = 1
cells(4, 0) = 1 : cells(4, 1) = Null : cells(4, 2) = 1
cells(5, 0) = CInt(9) : cells(5, 1) = CLng(-2) : cells(5, 2) = CSng(0.5)
' Each row's values as the reference assigns them; "" where no number.
Dim values(5)
values(0) = Array("2", "3", "4")
values(1) = Array("-1.5", "0.25", "1e300")
values(2) = Array("2.5", "7", "0")
values(3) = Array("", "1", "1")
values(4) = Array("1", "", "1")
values(5) = Array("9", "-2", "0.5")

' Whether value is the double "@" holds: the engine writes "@" with 20
' decimals, enough to give back every double of these rows, and compares
' that with value, passed as a column to keep all its bits.
Function SameAsLast(value)
    Dim text, one(0, 0), compared
    calc.Eval "mintorlast=@"
    text = calc.EvalText("dec;fix(20);mintorlast")
    calc.Eval "fix(-1)"
    one(0, 0) = value
    compared = calc.EvalColumns("r==(" & text & ")", Array("r"), one)
    SameAsLast = compared(0, 0) = 1
End Function

Dim formulas : formulas = Array("a*b+c", "sqrt(a)", "a/b", "pow(a,b)-c", "y", "hex(a)")
For Each line In formulas
    results = calc.EvalColumns(line, names, cells)
    same = (LBound(results, 1) = 0 And UBound(results, 1) = 5 And LBound(results, 2) = 0 And UBound(results, 2) = 0)
    detail = "bounds"
    For i = 0 To 5
        reference = "#;"
        expected = True
        For j = 0 To 2
            If values(i)(j) = "" Then expected = False : reference = reference & names(j) & "=0;" _
                Else reference = reference & names(j) & "=" & values(i)(j) & ";"
        Next
        calc.Eval reference & "0"
        If expected Then expected = Not calc.Evaluate(line).Failed
        If expected Then
            If VarType(results(i, 0)) <> vbDouble Then
                same = False : detail = "row " & i & " is no number"
            ElseIf Not SameAsLast(results(i, 0)) Then
                same = False : detail = "row " & i & ": " & results(i, 0)
            End If
        ElseIf VarType(results(i, 0)) <> vbError Then
            same = False : detail = "row " & i & " should be an error value"
        End If
    Next
    Check line & ": every row as Evaluate gives it", same, detail
Next
calc.Eval "#"

Sub ExpectRaise(name, formula, columnNames, cellArray, message)
    Dim result, number, description
    On Error Resume Next
    result = calc.EvalColumns(formula, columnNames, cellArray)
    number = Err.Number
    description = Err.Description
    On Error GoTo 0
    Check name & " raises its message", number <> 0 And InStr(description, message) > 0, number & " " & description
End Sub

Dim ragged : ragged = Array(Array(1, 2), Array(3))
Dim small(0, 1)
small(0, 0) = 1 : small(0, 1) = 2
ExpectRaise "an array of arrays", "a", Array("a", "b"), ragged, "an array of arrays is none"
ExpectRaise "fewer names than columns", "a", Array("a"), small, "vNames has 1 names for the 2 columns of vValues"
ExpectRaise "a keyword as a name", "a", Array("a", "sqrt"), small, """sqrt"" is a built-in word"
ExpectRaise "a date as the formula", Now, Array("a", "b"), small, "Type mismatch"

WScript.Echo "DONE"
WScript.Quit failures
