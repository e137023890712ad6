// The type library embedded in the module, read back as clients read it:
// every member of every interface against what Mintor.idl declares.
#include <string>
#include <vector>

#include "groups.h"
#include "server_ids.h"
#include "test_log.h"

namespace {
// stdole2.tlb, where IDispatch comes from.
const GUID LibidStdOle = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

std::wstring NameOf(ITypeInfo* info, MEMBERID member) {
    BSTR name = nullptr;
    info->GetDocumentation(member, &name, nullptr, nullptr, nullptr);
    std::wstring text = name != nullptr ? name : L"";
    SysFreeString(name);
    return text;
}

// A type as the IDL writes it: a plain automation type, or a pointer to an
// interface of the library, named.
struct Type {
    VARTYPE vt;
    const wchar_t* pointee = nullptr;
};

struct Member {
    const wchar_t* name;
    DISPID id;
    INVOKEKIND kind;
    Type result;
    std::vector<std::pair<const wchar_t*, VARTYPE>> parameters;
    // The trailing parameters that may be left out ([optional], of type
    // VARIANT).
    SHORT optional = 0;
};

std::wstring TypeText(ITypeInfo* info, const TYPEDESC& type) {
    if (type.vt != VT_PTR) return std::to_wstring(type.vt);
    const TYPEDESC& pointee = *type.lptdesc;
    ITypeInfo* referenced = nullptr;
    if (pointee.vt != VT_USERDEFINED || FAILED(info->GetRefTypeInfo(pointee.hreftype, &referenced))) return L"ptr";
    std::wstring text = NameOf(referenced, MEMBERID_NIL) + L"*";
    referenced->Release();
    return text;
}

std::wstring TypeText(const Type& type) {
    return type.pointee != nullptr ? std::wstring(type.pointee) + L"*" : std::to_wstring(type.vt);
}

// The member's name, dispatch id, kind, result type, and each parameter's
// name and type, all as one text, so that a mismatch shows what differs.
std::wstring Describe(ITypeInfo* info, const FUNCDESC& function) {
    BSTR names[8] = {};
    UINT count = 0;
    info->GetNames(function.memid, names, 8, &count);
    std::wstring text = (count > 0 ? names[0] : L"?") + std::wstring(L" id ") + std::to_wstring(function.memid) +
                        L" kind " + std::to_wstring(function.invkind) + L" returns " +
                        TypeText(info, function.elemdescFunc.tdesc) + L" (";
    for (SHORT i = 0; i < function.cParams; ++i) {
        const ELEMDESC& parameter = function.lprgelemdescParam[i];
        // The flags that matter to a caller: optional, in, out.
        const USHORT flags = parameter.paramdesc.wParamFlags & (PARAMFLAG_FOPT | PARAMFLAG_FIN | PARAMFLAG_FOUT);
        text += (static_cast<UINT>(i + 1) < count ? names[i + 1] : L"?") + std::wstring(L" ") +
                TypeText(info, parameter.tdesc) + L" flags " + std::to_wstring(flags) + L";";
    }
    for (BSTR name : names) SysFreeString(name);
    const bool dispatch = function.funckind == FUNC_DISPATCH;
    return text + L")" + (dispatch ? L"" : L" not a dispatch member");
}

std::wstring Describe(const Member& member) {
    std::wstring text = std::wstring(member.name) + L" id " + std::to_wstring(member.id) + L" kind " +
                        std::to_wstring(member.kind) + L" returns " + TypeText(member.result) + L" (";
    const std::size_t firstOptional = member.parameters.size() - static_cast<std::size_t>(member.optional);
    for (std::size_t i = 0; i < member.parameters.size(); ++i) {
        const auto& [name, vt] = member.parameters[i];
        text += std::wstring(name) + L" " + std::to_wstring(vt) + L" flags " +
                std::to_wstring(i >= firstOptional ? PARAMFLAG_FOPT : 0) + L";";
    }
    return text + L")";
}

// The interface: a dispatchable dispinterface of the given name, based on
// the system's IDispatch from stdole2, with exactly the members listed.
void TestInterface(ITypeLib* library, const GUID& iid, const wchar_t* name, const std::vector<Member>& members) {
    std::string label = "typelib: " + Utf8Of(name);
    ITypeInfo* info = nullptr;
    TYPEATTR* attributes = nullptr;
    if (FAILED(library->GetTypeInfoOfGuid(iid, &info)) || FAILED(info->GetTypeAttr(&attributes))) {
        if (info != nullptr) info->Release();
        return Expect(false, label + " found by its IID");
    }
    Expect(attributes->typekind == TKIND_DISPATCH && (attributes->wTypeFlags & TYPEFLAG_FDISPATCHABLE) &&
               NameOf(info, MEMBERID_NIL) == name,
           label + ": a dispatchable dispinterface of that name", Utf8Of(NameOf(info, MEMBERID_NIL)));
    Expect(attributes->cFuncs == members.size() && attributes->cVars == 0, label + ": its members and no others",
           std::to_string(attributes->cFuncs) + " functions");
    for (const Member& member : members) {
        std::wstring found = L"no such member";
        for (UINT i = 0; i < attributes->cFuncs; ++i) {
            FUNCDESC* function = nullptr;
            if (FAILED(info->GetFuncDesc(i, &function))) continue;
            if (function->memid == member.id) found = Describe(info, *function);
            info->ReleaseFuncDesc(function);
        }
        Expect(found == Describe(member), label + ": " + Utf8Of(Describe(member)), Utf8Of(found));
    }

    HREFTYPE baseReference = 0;
    ITypeInfo* base = nullptr;
    ITypeLib* baseLibrary = nullptr;
    UINT index = 0;
    TLIBATTR* baseAttributes = nullptr;
    bool fromStdOle = SUCCEEDED(info->GetRefTypeOfImplType(0, &baseReference)) &&
                      SUCCEEDED(info->GetRefTypeInfo(baseReference, &base)) &&
                      SUCCEEDED(base->GetContainingTypeLib(&baseLibrary, &index)) &&
                      SUCCEEDED(baseLibrary->GetLibAttr(&baseAttributes)) && baseAttributes->guid == LibidStdOle &&
                      NameOf(base, MEMBERID_NIL) == L"IDispatch";
    Expect(fromStdOle, label + "'s base is IDispatch from stdole2");
    if (baseAttributes != nullptr) baseLibrary->ReleaseTLibAttr(baseAttributes);
    if (baseLibrary != nullptr) baseLibrary->Release();
    if (base != nullptr) base->Release();
    info->ReleaseTypeAttr(attributes);
    info->Release();
}

void TestLibrary(ITypeLib* library) {
    TLIBATTR* attributes = nullptr;
    if (FAILED(library->GetLibAttr(&attributes))) return Expect(false, "typelib: library attributes");
    SYSKIND expectedKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
    BSTR name = nullptr;
    library->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
    bool named = name != nullptr && std::wstring(name) == L"Mintor";
    Expect(named && attributes->guid == mintor::LIBID_Mintor && attributes->wMajorVerNum == 1 &&
               attributes->wMinorVerNum == 0 && attributes->lcid == 0x409 && attributes->syskind == expectedKind,
           "typelib: library Mintor 1.0, locale 0x409, the module's library id and bitness");
    SysFreeString(name);
    library->ReleaseTLibAttr(attributes);
}

// The implemented interface of the class at index, with its flags.
GUID ImplementedInterface(ITypeInfo* info, UINT index, INT& flags) {
    GUID guid = GUID_NULL;
    HREFTYPE reference = 0;
    ITypeInfo* implemented = nullptr;
    TYPEATTR* attributes = nullptr;
    if (SUCCEEDED(info->GetImplTypeFlags(index, &flags)) && SUCCEEDED(info->GetRefTypeOfImplType(index, &reference)) &&
        SUCCEEDED(info->GetRefTypeInfo(reference, &implemented)) && SUCCEEDED(implemented->GetTypeAttr(&attributes))) {
        guid = attributes->guid;
        implemented->ReleaseTypeAttr(attributes);
    }
    if (implemented != nullptr) implemented->Release();
    return guid;
}

void TestClass(ITypeLib* library) {
    ITypeInfo* info = nullptr;
    TYPEATTR* attributes = nullptr;
    if (FAILED(library->GetTypeInfoOfGuid(mintor::CLSID_EVAL, &info)) || FAILED(info->GetTypeAttr(&attributes))) {
        if (info != nullptr) info->Release();
        return Expect(false, "typelib: coclass found by the class id");
    }
    INT firstFlags = 0;
    INT secondFlags = 0;
    bool interfaces = attributes->cImplTypes == 2 &&
                      ImplementedInterface(info, 0, firstFlags) == mintor::IID_IEvaluator &&
                      (firstFlags & IMPLTYPEFLAG_FDEFAULT) &&
                      ImplementedInterface(info, 1, secondFlags) == mintor::IID_IEVAL &&
                      !(secondFlags & IMPLTYPEFLAG_FDEFAULT);
    Expect(attributes->typekind == TKIND_COCLASS && (attributes->wTypeFlags & TYPEFLAG_FCANCREATE) && interfaces,
           "typelib: creatable coclass with IEvaluator as its default interface and IEVAL beside it");
    info->ReleaseTypeAttr(attributes);
    info->Release();
}
std::wstring HelpOf(ITypeInfo* info, MEMBERID member) {
    BSTR help = nullptr;
    info->GetDocumentation(member, nullptr, &help, nullptr, nullptr);
    std::wstring text = help != nullptr ? help : L"";
    SysFreeString(help);
    return text;
}

// What an object browser shows: a help string for the library, for each
// type and for each member, and since a type library keeps none for a
// parameter, each member's names every one of its parameters.
void TestHelpStrings(ITypeLib* library) {
    BSTR help = nullptr;
    library->GetDocumentation(-1, nullptr, &help, nullptr, nullptr);
    Expect(help != nullptr && SysStringLen(help) > 0, "typelib: the library's help string");
    SysFreeString(help);
    for (UINT t = 0; t < library->GetTypeInfoCount(); ++t) {
        ITypeInfo* info = nullptr;
        TYPEATTR* attributes = nullptr;
        if (FAILED(library->GetTypeInfo(t, &info)) || FAILED(info->GetTypeAttr(&attributes))) {
            if (info != nullptr) info->Release();
            Expect(false, "typelib: type " + std::to_string(t) + " read");
            continue;
        }
        const std::string type = Utf8Of(NameOf(info, MEMBERID_NIL));
        Expect(!HelpOf(info, MEMBERID_NIL).empty(), "typelib: " + type + " has a help string");
        for (UINT i = 0; i < attributes->cFuncs; ++i) {
            FUNCDESC* function = nullptr;
            if (FAILED(info->GetFuncDesc(i, &function))) continue;
            BSTR names[8] = {};
            UINT count = 0;
            info->GetNames(function->memid, names, 8, &count);
            const std::wstring text = HelpOf(info, function->memid);
            std::string missing = text.empty() ? "no help string" : "";
            for (UINT n = 1; n < count; ++n) {
                if (text.find(names[n]) == std::wstring::npos) missing += " " + Utf8Of(names[n]) + " not named";
            }
            Expect(missing.empty(), "typelib: " + type + "." + Utf8Of(count > 0 ? names[0] : L"?") +
                                        "'s help string, naming its parameters", missing);
            for (BSTR name : names) SysFreeString(name);
            info->ReleaseFuncDesc(function);
        }
        info->ReleaseTypeAttr(attributes);
        info->Release();
    }
}
}  // namespace

void TestTypeLibrary(const std::wstring& dllPath) {
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLibEx(dllPath.c_str(), REGKIND_NONE, &library);
    Expect(SUCCEEDED(hr), "typelib: LoadTypeLib from the module", HexOf(hr));
    if (library == nullptr) return;
    Expect(library->GetTypeInfoCount() == 4, "typelib: four type descriptions",
           std::to_string(library->GetTypeInfoCount()));
    TestLibrary(library);
    const auto method = INVOKE_FUNC;
    const auto get = INVOKE_PROPERTYGET;
    const wchar_t* expression = L"sExpression";
    TestInterface(library, mintor::IID_IEVAL, L"IEVAL", {{L"Eval", 1, method, {VT_R8}, {{expression, VT_BSTR}}}});
    TestInterface(library, mintor::IID_IEvaluator, L"IEvaluator",
                  {{L"Eval", 1, method, {VT_R8}, {{expression, VT_BSTR}}},
                   {L"EvalText", 2, method, {VT_BSTR}, {{expression, VT_BSTR}}},
                   {L"EvalStrict", 3, method, {VT_R8}, {{expression, VT_BSTR}}},
                   {L"Evaluate", 4, method, {VT_PTR, L"IEvalResult"}, {{expression, VT_BSTR}}},
                   {L"EvalColumns",
                    5,
                    method,
                    {VT_VARIANT},
                    {{L"sFormula", VT_BSTR}, {L"vNames", VT_VARIANT}, {L"vValues", VT_VARIANT}, {L"vSetup", VT_VARIANT}},
                    1}});
    TestInterface(library, mintor::IID_IEvalResult, L"IEvalResult",
                  {{L"Value", DISPID_VALUE, get, {VT_R8}, {}},
                   {L"Text", 1, get, {VT_BSTR}, {}},
                   {L"Failed", 2, get, {VT_BOOL}, {}},
                   {L"Message", 3, get, {VT_BSTR}, {}},
                   {L"NoteCount", 4, get, {VT_I4}, {}},
                   {L"NoteKind", 5, get, {VT_BSTR}, {{L"nIndex", VT_I4}}},
                   {L"NoteAt", 6, get, {VT_I4}, {{L"nIndex", VT_I4}}},
                   {L"NoteText", 7, get, {VT_BSTR}, {{L"nIndex", VT_I4}}},
                   {L"NotesNotKept", 8, get, {VT_I4}, {}}});
    TestClass(library);
    TestHelpStrings(library);
    library->Release();
}

const GroupRegistrar Registered(L"typelib", TestTypeLibrary);
