// IEvaluator's methods beyond Eval: the result text, the error a failed line
// raises, and the per-call IEvalResult with the line's notes.
#include <string>

#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
constexpr HRESULT LineFailed = static_cast<HRESULT>(0x80040201);

std::wstring TextOf(const VARIANT& value) {
    return V_VT(&value) == VT_BSTR ? std::wstring(V_BSTR(&value), SysStringLen(V_BSTR(&value))) : L"<not text>";
}

// Every kind of result text comes back as the engine wrote it, widened from
// the code page the line was narrowed to; the modes a case switches to are
// switched back after the table.
void TestEvalText(IDispatch* eval) {
    struct Case {
        const wchar_t* line;
        const wchar_t* text;
    };
    const Case cases[] = {
        {L"1+2*pow(3,4)-sqr(abs(-2))", L"159"},
        {L"0.1+0.2", L"0.3"},
        {L"fix(2);2/3", L"0.67"},
        {L"fix(-1);hex(255)", L"0xff"},
        {L"-1", L"0xffffffff"},
        {L"bin(5)", L"101"},
        {L"chr(65)", L"A\t0x41\t 65"},
        {L"chr(128)", L"\u20ac\t0x80\t128"},  // the euro sign's place in code page 1252
        {L"chr(233)", L"\u00e9\t0xe9\t233"},
        {L"0", L""},                      // character 0 ends the text
        {L"dec;y", L"0"},                 // an error whose text is 0
        {L"2+", L"Syntax Error: value"},  // an error whose text is its message
        {L"k:=2", L"Syntax Error: fn(x) = ..x.."},
        {L"f:=x*x+1", L"f := x*x+1"},
        {L"\u00a7", L"FIX = -1    RAD    DEC"},  // the section sign's command
    };
    for (const Case& c : cases) {
        VARIANT result;
        HRESULT hr = CallMember(eval, DispidOf(L"EvalText"), c.line, result);
        Expect(hr == S_OK && TextOf(result) == c.text, "evaluator: EvalText(\"" + Utf8Of(c.line) + "\")",
               HexOf(hr) + " \"" + Utf8Of(TextOf(result)) + "\"");
        VariantClear(&result);
    }
    EvalOrNaN(eval, L"dec;fix(-1)");
}

// A line whose last statement failed raises the engine's message; any other
// line, whatever its text, returns what Eval returns.
void TestEvalStrict(IDispatch* eval) {
    struct Case {
        const wchar_t* line;
        const wchar_t* message;  // null: no error
        double value;
    };
    const Case cases[] = {
        {L"2*3", nullptr, 6},
        {L"y", L"Syntax Error: var y", 0},
        {L"2+", L"Syntax Error: value", 0},
        {L"=5", L"Syntax Error: '='", 0},
        {L"y;1", nullptr, 1},  // an earlier statement's error does not end the line
        {L"hex(255)", nullptr, 0},
        {L"dec;0", nullptr, 0},
    };
    for (const Case& c : cases) {
        VARIANT result;
        EXCEPINFO exception;
        HRESULT hr = CallMember(eval, DispidOf(L"EvalStrict"), c.line, result, &exception);
        std::string name = "evaluator: EvalStrict(\"" + Utf8Of(c.line) + "\")";
        if (c.message == nullptr) {
            Expect(hr == S_OK && V_VT(&result) == VT_R8 && V_R8(&result) == c.value, name + " returns its value",
                   HexOf(hr));
        } else {
            bool raised = hr == DISP_E_EXCEPTION && V_VT(&result) == VT_EMPTY && exception.wCode == 0 &&
                          exception.scode == LineFailed && exception.bstrSource != nullptr &&
                          std::wstring(exception.bstrSource) == L"Mintor" && exception.bstrDescription != nullptr &&
                          std::wstring(exception.bstrDescription) == c.message;
            Expect(raised, name + " raises \"" + Utf8Of(c.message) + "\" from Mintor",
                   HexOf(hr) + " " + HexOf(exception.scode) + " \"" +
                       Utf8Of(exception.bstrDescription != nullptr ? exception.bstrDescription : L"") + "\"");
        }
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
        SysFreeString(exception.bstrHelpFile);
        VariantClear(&result);
    }
    VARIANT result;
    HRESULT hr = CallMember(eval, DispidOf(L"EvalStrict"), L"y", result, nullptr);
    Expect(hr == DISP_E_EXCEPTION, "evaluator: EvalStrict without room for the exception still fails", HexOf(hr));
}

// A property of a result object, read as scripts read it.
HRESULT ReadProperty(IDispatch* report, DISPID id, VARIANT& value, VARIANT* index = nullptr) {
    DISPPARAMS params{index, nullptr, index != nullptr ? 1u : 0u, 0};
    VariantInit(&value);
    return report->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &value,
                          nullptr, nullptr);
}

IDispatch* Evaluate(IDispatch* eval, const wchar_t* line) {
    VARIANT result;
    HRESULT hr = CallMember(eval, DispidOf(L"Evaluate"), line, result);
    if (hr != S_OK || V_VT(&result) != VT_DISPATCH) {
        VariantClear(&result);
        return nullptr;
    }
    return V_DISPATCH(&result);
}

// Value, Text, Failed, Message and the note count of a result, as one text.
std::wstring Describe(IDispatch* report) {
    VARIANT value, text, failed, message, notes;
    ReadProperty(report, DISPID_VALUE, value);
    ReadProperty(report, 1, text);
    ReadProperty(report, 2, failed);
    ReadProperty(report, 3, message);
    ReadProperty(report, 4, notes);
    std::wstring description =
        (V_VT(&value) == VT_R8 ? std::to_wstring(V_R8(&value)) : L"?") + L" \"" + TextOf(text) + L"\" " +
        (V_VT(&failed) != VT_BOOL ? L"?"
         : V_BOOL(&failed)        ? L"failed"
                                  : L"ok") +
        L" \"" + TextOf(message) + L"\" notes " + (V_VT(&notes) == VT_I4 ? std::to_wstring(V_I4(&notes)) : L"?");
    for (VARIANT* part : {&value, &text, &failed, &message, &notes}) VariantClear(part);
    return description;
}

// Each result holds its own line's report: a later line, successful or not,
// changes none of an earlier result, and a successful line has no message.
void TestResults(IDispatch* eval) {
    IDispatch* failed = Evaluate(eval, L"y");
    IDispatch* succeeded = Evaluate(eval, L"2*3");
    IDispatch* hex = Evaluate(eval, L"hex(255)");
    EvalOrNaN(eval, L"dec");
    if (failed == nullptr || succeeded == nullptr || hex == nullptr) return Expect(false, "evaluator: Evaluate");
    Expect(Describe(failed) == L"0.000000 \"0\" failed \"Syntax Error: var y\" notes 0",
           "evaluator: the failed line's result", Utf8Of(Describe(failed)));
    Expect(Describe(succeeded) == L"6.000000 \"6\" ok \"\" notes 0", "evaluator: the next line's result, no message",
           Utf8Of(Describe(succeeded)));
    Expect(Describe(hex) == L"0.000000 \"0xff\" ok \"\" notes 0", "evaluator: a HEX result's text",
           Utf8Of(Describe(hex)));

    VARIANT value;
    VARIANT badIndex;
    V_VT(&badIndex) = VT_I4;
    V_I4(&badIndex) = 0;
    HRESULT hr = ReadProperty(succeeded, 7, value, &badIndex);
    Expect(hr == DISP_E_BADINDEX, "evaluator: a note beyond the count", HexOf(hr));
    hr = ReadProperty(succeeded, 7, value);
    Expect(hr == DISP_E_BADPARAMCOUNT, "evaluator: a note without its index", HexOf(hr));
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    hr = succeeded->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr);
    Expect(hr == DISP_E_MEMBERNOTFOUND, "evaluator: a result is read-only", HexOf(hr));
    hr = ReadProperty(succeeded, 9, value);
    Expect(hr == DISP_E_MEMBERNOTFOUND, "evaluator: a result's unknown dispatch id", HexOf(hr));

    struct NameCase {
        const wchar_t* name;
        DISPID id;
    };
    bool namesOk = true;
    for (const NameCase& c :
         {NameCase{L"Value", DISPID_VALUE}, NameCase{L"text", 1}, NameCase{L"FAILED", 2}, NameCase{L"Message", 3},
          NameCase{L"NoteCount", 4}, NameCase{L"notekind", 5}, NameCase{L"NoteAt", 6}, NameCase{L"NoteText", 7},
          NameCase{L"notesNotKept", 8}, NameCase{L"Eval", DISPID_UNKNOWN}}) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.name)};
        DISPID id = 99;
        hr = succeeded->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
        namesOk = namesOk && id == c.id && hr == (c.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK);
    }
    Expect(namesOk, "evaluator: a result's names, in any letter case");

    ITypeInfo* info = nullptr;
    TYPEATTR* attributes = nullptr;
    bool described = SUCCEEDED(succeeded->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info)) &&
                     SUCCEEDED(info->GetTypeAttr(&attributes)) && attributes->guid == mintor::IID_IEvalResult;
    Expect(described, "evaluator: a result describes itself as IEvalResult");
    if (attributes != nullptr) info->ReleaseTypeAttr(attributes);
    if (info != nullptr) info->Release();

    IUnknown* asResult = nullptr;
    succeeded->QueryInterface(mintor::IID_IEvalResult, reinterpret_cast<void**>(&asResult));
    Expect(asResult == succeeded, "evaluator: a result answers IID_IEvalResult");
    if (asResult != nullptr) asResult->Release();
    for (IDispatch* report : {failed, succeeded, hex}) report->Release();
}

// The notes of a line, each with its kind, its offset in the line as typed
// and its sentence; a fresh engine first, so that no earlier line's
// leftovers take part.
void TestNotes(IDispatch* eval) {
    EvalOrNaN(eval, L"#");
    struct Case {
        const wchar_t* line;
        std::wstring notes;  // "kind@at: text" each, joined by " | "
    };
    const Case cases[] = {
        {L"1 ) )", L"unmatched-close@2: ')' closes no group | unmatched-close@4: ')' closes no group"},
        {L"y;1", L"hidden-error@0: a statement before ';' failed: Syntax Error: var y"},
        {L"2 pi",
         L"dropped-operand@2: no operator before 'pi': the operand before it is dropped | "
         L"left-over@4: 1 value left for the next line"},
        {L"#", L""},
    };
    for (const Case& c : cases) {
        IDispatch* report = Evaluate(eval, c.line);
        if (report == nullptr) return Expect(false, "evaluator: Evaluate");
        VARIANT count;
        ReadProperty(report, 4, count);
        std::wstring notes;
        for (LONG i = 0; V_VT(&count) == VT_I4 && i < V_I4(&count); ++i) {
            VARIANT index, kind, at, text;
            V_VT(&index) = VT_I4;
            V_I4(&index) = i;
            ReadProperty(report, 5, kind, &index);
            ReadProperty(report, 6, at, &index);
            ReadProperty(report, 7, text, &index);
            notes += (i > 0 ? L" | " : L"") + TextOf(kind) + L"@" +
                     (V_VT(&at) == VT_I4 ? std::to_wstring(V_I4(&at)) : L"?") + L": " + TextOf(text);
            for (VARIANT* part : {&kind, &at, &text}) VariantClear(part);
        }
        report->Release();
        Expect(notes == c.notes, "evaluator: the notes of \"" + Utf8Of(c.line) + "\"", Utf8Of(notes));
    }
}

// A line keeps its first eight notes and counts the others, whatever their
// kind; a line that fails has no hidden errors to count. The count is the
// line's own: a later line changes none of an earlier result's.
void TestNotesNotKept(IDispatch* eval) {
    EvalOrNaN(eval, L"#");
    std::wstring hidden;  // twelve statements that fail before the last
    for (int i = 0; i < 12; ++i) hidden += L"b=c;";
    struct Case {
        std::wstring line;
        LONG kept;
        LONG notKept;
    };
    const Case cases[] = {
        {L"1" + std::wstring(8, L')'), 8, 0},
        {L"1" + std::wstring(9, L')'), 8, 1},
        {L"1" + std::wstring(40, L')'), 8, 32},
        {L"sin(1,2)+sin(1,2)+sin(1,2)+sin(1,2)+sin(1,2)+sin(1,2)+sin(1,2)+sin(1,2)+sin(1,2)+sin(1,2)", 8,
         3},  // ten extra arguments, the values they leave
        {hidden + L"1", 8, 4},
        {hidden + L"y", 0, 0},  // the line's own error, not the twelve before it
        {L"2+3", 0, 0},
    };
    auto counts = [](IDispatch* report) {
        VARIANT kept, notKept;
        ReadProperty(report, 4, kept);
        ReadProperty(report, 8, notKept);
        return (V_VT(&kept) == VT_I4 ? std::to_string(V_I4(&kept)) : "?") + " kept, " +
               (V_VT(&notKept) == VT_I4 ? std::to_string(V_I4(&notKept)) : "?") + " not";
    };
    IDispatch* first = nullptr;
    std::string firstCounts;
    for (const Case& c : cases) {
        IDispatch* report = Evaluate(eval, c.line.c_str());
        if (report == nullptr) return Expect(false, "evaluator: Evaluate");
        std::string expected = std::to_string(c.kept) + " kept, " + std::to_string(c.notKept) + " not";
        Expect(counts(report) == expected, "evaluator: notes kept and not kept of \"" + Utf8Of(c.line) + "\"",
               counts(report));
        if (first == nullptr && c.notKept > 0) {
            first = report;
            firstCounts = expected;
        } else {
            report->Release();
        }
    }
    if (first == nullptr) return;
    Expect(counts(first) == firstCounts, "evaluator: a result's notes not kept stay its line's", counts(first));
    first->Release();
}

// A result's code is the module's: the module stays while one lives, even
// once the object that made it is gone.
void TestResultHoldsModule(const std::wstring& dllPath) {
    LoadedServer server(dllPath);
    IDispatch* eval = nullptr;
    server.CreateEval(&eval);
    if (eval == nullptr) return Expect(false, "evaluator: create");
    IDispatch* report = Evaluate(eval, L"1+1");
    eval->Release();
    if (report == nullptr) return Expect(false, "evaluator: Evaluate");
    HRESULT whileHeld = server.CanUnloadNow();
    report->Release();
    HRESULT afterwards = server.CanUnloadNow();
    Expect(whileHeld == S_FALSE && afterwards == S_OK, "evaluator: a result keeps the module busy until released",
           HexOf(whileHeld) + " " + HexOf(afterwards));
}
}  // namespace

void TestEvaluator(const std::wstring& dllPath) {
    WithEval(dllPath, "evaluator", [](LoadedServer&, IDispatch* eval) {
        TestEvalText(eval);
        TestEvalStrict(eval);
        TestResults(eval);
        TestNotes(eval);
        TestNotesNotKept(eval);
    });
    TestResultHoldsModule(dllPath);
}

const GroupRegistrar Registered(L"evaluator", TestEvaluator);
