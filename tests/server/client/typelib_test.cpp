// The type library embedded in the module, read back as clients read it:
// every member of every interface against the interface's table in the
// module's code, which its dispatch reads, so that a member declared in
// Mintor.idl and not in the table, or the other way round, fails here.
#include <span>
#include <string>
#include <vector>

#include "eval_object.h"
#include "eval_result.h"
#include "groups.h"
#include "server_ids.h"
#include "server_module.h"
#include "test_log.h"

namespace {
// stdole2.tlb, where IDispatch comes from.
const GUID LibidStdOle = {0x00020430, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// MEMBERID_NIL asks for the name of the type itself instead of one of its members. When the lookup
// fails, name stays null and the result is an empty text. The BSTR belongs to the caller, so it is
// copied and then freed.
std::wstring NameOf(ITypeInfo* info, MEMBERID member) {
    BSTR name = nullptr;
    info->GetDocumentation(member, &name, nullptr, nullptr, nullptr);
    std::wstring text = name != nullptr ? name : L"";
    SysFreeString(name);
    return text;
}

// A plain automation type by its number; a pointer to one of the
// library's dispinterfaces as "VT_DISPATCH", which is what a caller
// receives, with the interface's name in pointee.
std::wstring TypeText(ITypeInfo* info, const TYPEDESC& type, std::wstring* pointee = nullptr) {
    if (type.vt != VT_PTR) return std::to_wstring(type.vt);
    const TYPEDESC& pointed = *type.lptdesc;
    ITypeInfo* referenced = nullptr;
    TYPEATTR* attributes = nullptr;
    if (pointed.vt != VT_USERDEFINED || FAILED(info->GetRefTypeInfo(pointed.hreftype, &referenced))) return L"ptr";
    std::wstring text = L"ptr";
    if (SUCCEEDED(referenced->GetTypeAttr(&attributes))) {
        if (attributes->typekind == TKIND_DISPATCH) text = std::to_wstring(VT_DISPATCH);
        referenced->ReleaseTypeAttr(attributes);
    }
    if (pointee != nullptr) *pointee = NameOf(referenced, MEMBERID_NIL);
    referenced->Release();
    return text;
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

// A member of a table as Describe(info, function) gives the same member
// of the library: its optional parameters are those after the required
// ones.
template <typename Object>
std::wstring Describe(const mintor::DispatchMember<Object>& member) {
    std::wstring text = std::wstring(member.name) + L" id " + std::to_wstring(member.id) + L" kind " +
                        std::to_wstring(member.kind) + L" returns " + std::to_wstring(member.result) + L" (";
    for (std::size_t i = 0; i < member.parameters.size(); ++i) {
        text += std::wstring(member.parameters[i].name) + L" " + std::to_wstring(member.parameters[i].type) +
                L" flags " + std::to_wstring(i >= member.required ? PARAMFLAG_FOPT : 0) + L";";
    }
    return text + L")";
}

// The interface: a dispatchable dispinterface of the given name, based on
// the system's IDispatch from stdole2, with exactly the members of its
// table.
template <typename Object>
void TestInterface(ITypeLib* library, const GUID& iid, const wchar_t* name,
                   std::span<const mintor::DispatchMember<Object>> members) {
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
    for (const mintor::DispatchMember<Object>& member : members) {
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
    // Follows the pointer size of the test program, so the test has to be built for the same
    // bitness as the module it reads.
    SYSKIND expectedKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
    BSTR name = nullptr;
    // Index -1 stands for the library itself instead of one of its types.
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
    // The flags are fetched first and reach the caller even if a later step fails; the returned id
    // is then GUID_NULL.
    if (SUCCEEDED(info->GetImplTypeFlags(index, &flags)) && SUCCEEDED(info->GetRefTypeOfImplType(index, &reference)) &&
        SUCCEEDED(info->GetRefTypeInfo(reference, &implemented)) && SUCCEEDED(implemented->GetTypeAttr(&attributes))) {
        guid = attributes->guid;
        implemented->ReleaseTypeAttr(attributes);
    }
    // Outside the block above, because the type info may have been obtained although its
    // attributes were not.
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
    bool interfaces =
        attributes->cImplTypes == 2 && ImplementedInterface(info, 0, firstFlags) == mintor::IID_IEvaluator &&
        (firstFlags & IMPLTYPEFLAG_FDEFAULT) && ImplementedInterface(info, 1, secondFlags) == mintor::IID_IEVAL &&
        !(secondFlags & IMPLTYPEFLAG_FDEFAULT);
    Expect(attributes->typekind == TKIND_COCLASS && (attributes->wTypeFlags & TYPEFLAG_FCANCREATE) && interfaces,
           "typelib: creatable coclass with IEvaluator as its default interface and IEVAL beside it");
    info->ReleaseTypeAttr(attributes);
    info->Release();
}
// Each function member of a type with its names, the member's first and
// then its parameters' (a type library keeps at most a few).
template <typename Visit>
void ForEachFunction(ITypeInfo* info, const TYPEATTR& attributes, Visit visit) {
    for (UINT i = 0; i < attributes.cFuncs; ++i) {
        FUNCDESC* function = nullptr;
        if (FAILED(info->GetFuncDesc(i, &function))) continue;
        BSTR names[8] = {};
        UINT count = 0;
        info->GetNames(function->memid, names, 8, &count);
        visit(*function, names, count);
        for (BSTR name : names) SysFreeString(name);
        info->ReleaseFuncDesc(function);
    }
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
        ForEachFunction(info, *attributes, [&](const FUNCDESC& function, BSTR* names, UINT count) {
            const std::wstring text = HelpOf(info, function.memid);
            std::string missing = text.empty() ? "no help string" : "";
            for (UINT n = 1; n < count; ++n) {
                if (text.find(names[n]) == std::wstring::npos) missing += " " + Utf8Of(names[n]) + " not named";
            }
            Expect(missing.empty(),
                   "typelib: " + type + "." + Utf8Of(count > 0 ? names[0] : L"?") +
                       "'s help string, naming its parameters",
                   missing);
        });
        info->ReleaseTypeAttr(attributes);
        info->Release();
    }
}

// The interface Evaluate hands back, which a table's VT_DISPATCH leaves
// unnamed: IEvalResult.
void TestEvaluateResult(ITypeLib* library) {
    ITypeInfo* info = nullptr;
    std::wstring pointee;
    if (SUCCEEDED(library->GetTypeInfoOfGuid(mintor::IID_IEvaluator, &info))) {
        TYPEATTR* attributes = nullptr;
        if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
            for (UINT i = 0; i < attributes->cFuncs; ++i) {
                FUNCDESC* function = nullptr;
                if (FAILED(info->GetFuncDesc(i, &function))) continue;
                if (NameOf(info, function->memid) == L"Evaluate")
                    TypeText(info, function->elemdescFunc.tdesc, &pointee);
                info->ReleaseFuncDesc(function);
            }
            info->ReleaseTypeAttr(attributes);
        }
        info->Release();
    }
    Expect(pointee == L"IEvalResult", "typelib: IEvaluator.Evaluate returns IEvalResult*", Utf8Of(pointee));
}

// The running objects answer every name the library gives: each member's
// name and its parameters' names, as a script passes them, get the
// library's dispatch id and the parameters' places.
void TestObjectAnswersLibrary(ITypeLib* library, const GUID& iid, const char* label, IDispatch* object) {
    ITypeInfo* info = nullptr;
    TYPEATTR* attributes = nullptr;
    if (FAILED(library->GetTypeInfoOfGuid(iid, &info)) || FAILED(info->GetTypeAttr(&attributes))) {
        if (info != nullptr) info->Release();
        return Expect(false, std::string("typelib: ") + label + " found for its object");
    }
    ForEachFunction(info, *attributes, [&](const FUNCDESC& function, BSTR* names, UINT count) {
        DISPID ids[8] = {};
        HRESULT hr = object->GetIDsOfNames(IID_NULL, names, count, LOCALE_USER_DEFAULT, ids);
        bool same = hr == S_OK && count > 0 && ids[0] == function.memid;
        for (UINT n = 1; n < count; ++n) same = same && ids[n] == static_cast<DISPID>(n - 1);
        Expect(same,
               std::string("typelib: the ") + label + " object answers " + Utf8Of(count > 0 ? names[0] : L"?") +
                   " and its parameters as the library numbers them",
               HexOf(hr) + " id " + std::to_string(ids[0]));
    });
    info->ReleaseTypeAttr(attributes);
    info->Release();
}

void TestObjects(const std::wstring& dllPath, ITypeLib* library) {
    WithEval(dllPath, "typelib", [&](LoadedServer&, IDispatch* eval) {
        TestObjectAnswersLibrary(library, mintor::IID_IEvaluator, "IEvaluator", eval);
        IDispatch* classic = nullptr;
        eval->QueryInterface(mintor::IID_IEVAL, reinterpret_cast<void**>(&classic));
        if (classic == nullptr) return Expect(false, "typelib: IID_IEVAL answered");
        TestObjectAnswersLibrary(library, mintor::IID_IEVAL, "IEVAL", classic);
        classic->Release();
        VARIANT report;
        HRESULT hr = CallMember(eval, DispidOf(L"Evaluate"), L"1+", report);
        if (FAILED(hr) || V_VT(&report) != VT_DISPATCH) return Expect(false, "typelib: Evaluate's result", HexOf(hr));
        TestObjectAnswersLibrary(library, mintor::IID_IEvalResult, "IEvalResult", V_DISPATCH(&report));
        VariantClear(&report);
    });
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
    TestInterface(library, mintor::IID_IEVAL, L"IEVAL", mintor::ClassicMembers());
    TestInterface(library, mintor::IID_IEvaluator, L"IEvaluator", mintor::EvaluatorMembers());
    TestInterface(library, mintor::IID_IEvalResult, L"IEvalResult", mintor::EvalResultMembers());
    TestEvaluateResult(library);
    TestObjects(dllPath, library);
    TestClass(library);
    TestHelpStrings(library);
    library->Release();
}

const GroupRegistrar Registered(L"typelib", TestTypeLibrary);
