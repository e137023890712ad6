// The Wine benchmarks' one way of making the object they call: Tolvy.EVAL
// from its ProgID, in process, with what failed said on standard output.
#pragma once

#include <windows.h>

#include <cstdio>

namespace wine_bench {

// The object's IDispatch, or null when it cannot be made.
inline IDispatch* CreateEvaluatorObject() {
    CLSID clsid;
    IDispatch* eval = nullptr;
    HRESULT hr = CLSIDFromProgID(L"Tolvy.EVAL", &clsid);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&eval));
    if (FAILED(hr)) {
        std::printf("cannot create Tolvy.EVAL: 0x%08lX\n", static_cast<unsigned long>(hr));
        return nullptr;
    }
    return eval;
}

}  // namespace wine_bench
