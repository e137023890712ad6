// The server's own share of an Eval call, piece by piece, in this process
// under Wine: the engine alone (its Evaluate, and the EvaluateNumber the
// module calls, with the text read where one is made), narrowing the
// caller's text, taking and giving back the lock, reading the result text
// (the engine's ReadDecimal, as the module reads it), and the whole call
// into the module's entry through DllGetClassObject, whose excess over the
// pieces strung together is the dispatch layer's. Prints nanoseconds per
// piece, with the system's lock beside the module's own.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "best_time.h"
#include "engine_entry.h"
#include "evaluator.h"

namespace {
constexpr int Calls = 100000;
constexpr int Rounds = 15;

template <typename Body>
double Nanoseconds(Body&& body) {
    return wine_bench::BestNanosecondsPerCall(Rounds, Calls, [&] {
        body();
        return true;
    });
}

volatile double sink;

void Profile(const wchar_t* wide, const char* label, IDispatch* eval) {
    std::string narrow;
    mintor::NarrowToWindows1252(wide, narrow);
    Evaluator evaluator;
    std::string text(evaluator.Evaluate(narrow));
    SRWLOCK lock = SRWLOCK_INIT;
    static mintor::EngineLock engineLock;
    std::string out;

    double engine = Nanoseconds([&] { sink = static_cast<double>(evaluator.Evaluate(narrow).size()); });
    // The module's way: the number without its text where it reads back as
    // itself, the text read otherwise.
    auto evaluateNumber = [&](const std::string& line) {
        double number = 0;
        std::string_view result;
        return evaluator.EvaluateNumber(line, number, result) ? number : ReadDecimal(result);
    };
    double engineNumber = Nanoseconds([&] { sink = evaluateNumber(narrow); });
    // A view of known length, as the argument's BSTR gives it.
    std::wstring_view view(wide);
    double narrowing = Nanoseconds([&] {
        mintor::NarrowToWindows1252(view, out);
        sink = static_cast<double>(out.size());
    });
    double locking = Nanoseconds([&] {
        AcquireSRWLockExclusive(&lock);
        ReleaseSRWLockExclusive(&lock);
    });
    double engineLocking = Nanoseconds([&] {
        engineLock.Acquire();
        engineLock.Release();
    });
    double reading = Nanoseconds([&] { sink = ReadDecimal(text); });
    // All the pieces in one call, as the module strings them together.
    double together = Nanoseconds([&] {
        engineLock.Acquire();
        mintor::NarrowToWindows1252(view, out);
        sink = evaluateNumber(out);
        engineLock.Release();
    });
    BSTR argumentText = SysAllocString(wide);
    double call = Nanoseconds([&] {
        VARIANT argument;
        V_VT(&argument) = VT_BSTR;
        V_BSTR(&argument) = argumentText;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        VARIANT result;
        VariantInit(&result);
        eval->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &result,
                     nullptr, nullptr);
        sink = V_R8(&result);
    });
    double allocation = Nanoseconds([&] { SysFreeString(SysAllocString(wide)); });
    SysFreeString(argumentText);
    std::printf(
        "%s %-26s engine %4.0f (number %4.0f)  narrow %3.0f  lock %3.0f (SRW %3.0f)  read %3.0f  "
        "| together %4.0f | Invoke %4.0f, rest %4.0f | BSTR %3.0f ns\n",
        sizeof(void*) == 8 ? "x64" : "x86", label, engine, engineNumber, narrowing, engineLocking, locking, reading,
        together, call, call - together, allocation);
}
}  // namespace

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE module =
        LoadLibraryW(argc > 1 ? std::wstring(argv[1], argv[1] + std::strlen(argv[1])).c_str() : L"Mintor.dll");
    auto getClassObject = reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    const GUID clsid = {0x16E35C43, 0x7CB9, 0x453F, {0xB6, 0x00, 0xE7, 0x7D, 0x78, 0xCF, 0x91, 0x2A}};
    IClassFactory* factory = nullptr;
    IDispatch* eval = nullptr;
    if (getClassObject == nullptr ||
        FAILED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&eval)))) {
        std::puts("cannot load Mintor.dll");
        return 1;
    }
    factory->Release();
    Profile(L"1+2*pow(3,4)-sqr(abs(-2))", "1+2*pow(3,4)-sqr(abs(-2))", eval);
    Profile(L"0", "0", eval);
    Profile(L"1/3", "1/3", eval);
    eval->Release();
    CoUninitialize();
    return 0;
}
