// The type library embedded in the module, read back as clients read it.
#include <string>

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

void TestEvalMethod(ITypeInfo* info) {
    TYPEATTR* attributes = nullptr;
    if (FAILED(info->GetTypeAttr(&attributes))) return Expect(false, "typelib: IEVAL attributes");
    Expect(attributes->typekind == TKIND_DISPATCH && (attributes->wTypeFlags & TYPEFLAG_FDISPATCHABLE) &&
               NameOf(info, MEMBERID_NIL) == L"IEVAL",
           "typelib: dispinterface IEVAL, dispatchable");
    bool found = false;
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
        FUNCDESC* function = nullptr;
        if (FAILED(info->GetFuncDesc(i, &function))) continue;
        if (function->memid == 1) {
            found = true;
            BSTR names[2] = {};
            UINT nameCount = 0;
            info->GetNames(1, names, 2, &nameCount);
            bool namesOk = nameCount == 2 && std::wstring(names[0]) == L"Eval" && std::wstring(names[1]) == L"sExpression";
            bool ok = function->invkind == INVOKE_FUNC && function->funckind == FUNC_DISPATCH &&
                      function->elemdescFunc.tdesc.vt == VT_R8 && function->cParams == 1 &&
                      function->cParamsOpt == 0 && function->lprgelemdescParam[0].tdesc.vt == VT_BSTR &&
                      function->lprgelemdescParam[0].paramdesc.wParamFlags == PARAMFLAG_NONE && namesOk;
            Expect(ok, "typelib: Eval, dispatch id 1, returns VT_R8, takes BSTR sExpression");
            for (BSTR name : names) SysFreeString(name);
        }
        info->ReleaseFuncDesc(function);
    }
    if (!found) Expect(false, "typelib: Eval, dispatch id 1", "no such member");

    // The base is the system's IDispatch, referred to in stdole2, not a copy.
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
    Expect(fromStdOle, "typelib: IEVAL's base is IDispatch from stdole2");
    if (baseAttributes != nullptr) baseLibrary->ReleaseTLibAttr(baseAttributes);
    if (baseLibrary != nullptr) baseLibrary->Release();
    if (base != nullptr) base->Release();
    info->ReleaseTypeAttr(attributes);
}

void TestClass(ITypeInfo* info) {
    TYPEATTR* attributes = nullptr;
    if (FAILED(info->GetTypeAttr(&attributes))) return Expect(false, "typelib: coclass attributes");
    INT implementationFlags = 0;
    HREFTYPE reference = 0;
    ITypeInfo* defaultInterface = nullptr;
    TYPEATTR* defaultAttributes = nullptr;
    bool defaultIsIEval = attributes->cImplTypes == 1 && SUCCEEDED(info->GetImplTypeFlags(0, &implementationFlags)) &&
                          (implementationFlags & IMPLTYPEFLAG_FDEFAULT) &&
                          SUCCEEDED(info->GetRefTypeOfImplType(0, &reference)) &&
                          SUCCEEDED(info->GetRefTypeInfo(reference, &defaultInterface)) &&
                          SUCCEEDED(defaultInterface->GetTypeAttr(&defaultAttributes)) &&
                          defaultAttributes->guid == mintor::IID_IEVAL;
    Expect(attributes->typekind == TKIND_COCLASS && (attributes->wTypeFlags & TYPEFLAG_FCANCREATE) && defaultIsIEval,
           "typelib: creatable coclass with IEVAL as its default interface");
    if (defaultAttributes != nullptr) defaultInterface->ReleaseTypeAttr(defaultAttributes);
    if (defaultInterface != nullptr) defaultInterface->Release();
    info->ReleaseTypeAttr(attributes);
}

void TestTypeInfo(ITypeLib* library, const GUID& guid, const char* name, void (*test)(ITypeInfo*)) {
    ITypeInfo* info = nullptr;
    HRESULT hr = library->GetTypeInfoOfGuid(guid, &info);
    Expect(SUCCEEDED(hr), std::string("typelib: ") + name + " has the module's GUID", HexOf(hr));
    if (info == nullptr) return;
    test(info);
    info->Release();
}
}  // namespace

void TestTypeLibrary(const std::wstring& dllPath) {
    ITypeLib* library = nullptr;
    HRESULT hr = LoadTypeLibEx(dllPath.c_str(), REGKIND_NONE, &library);
    Expect(SUCCEEDED(hr), "typelib: LoadTypeLib from the module", HexOf(hr));
    if (library == nullptr) return;
    Expect(library->GetTypeInfoCount() == 2, "typelib: two type descriptions",
           std::to_string(library->GetTypeInfoCount()));
    TestLibrary(library);
    TestTypeInfo(library, mintor::IID_IEVAL, "IEVAL", TestEvalMethod);
    TestTypeInfo(library, mintor::CLSID_EVAL, "EVAL", TestClass);
    library->Release();
}
