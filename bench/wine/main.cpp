// The cost of one Eval call through IDispatch::Invoke against a call of the
// same shape that does nothing, in the process of a client that created
// "Tolvy.EVAL" through COM (register the module first). Prints the figures
// of this process's bitness.
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>

#include "best_time.h"
#include "evaluator_object.h"
#include "null_dispatch.h"

namespace {
// Many short rounds, the three calls' rounds taken in turn: on a shared
// machine a round that another program disturbed is dropped by the minimum,
// and each figure is taken over the same stretch of time as the others.
constexpr int CallsPerRound = 20000;
constexpr int Rounds = 60;
constexpr wchar_t Line[] = L"1+2*pow(3,4)-sqr(abs(-2))";
// The shortest line, to tell the cost of the call from that of the engine.
constexpr wchar_t ShortLine[] = L"0";

// One call as automation clients make it: the argument string made for the
// call, Invoke with both flags, the string freed.
bool CallOnce(IDispatch* target, const wchar_t* line, double& value) {
    VARIANT argument;
    V_VT(&argument) = VT_BSTR;
    V_BSTR(&argument) = SysAllocString(line);
    DISPPARAMS params{&argument, nullptr, 1, 0};
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = target->Invoke(1, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                                &result, nullptr, nullptr);
    SysFreeString(V_BSTR(&argument));
    value = V_R8(&result);
    return SUCCEEDED(hr);
}

// Nanoseconds per call of one round; -1 when a call fails.
double RoundNanoseconds(IDispatch* volatile& target, const wchar_t* line, double& checksum) {
    return wine_bench::BestNanosecondsPerCall(1, CallsPerRound, [&] {
        double value = 0;
        if (!CallOnce(target, line, value)) return false;
        checksum += value;
        return true;
    });
}

struct Figures {
    double eval = 1e300, empty = 1e300, shortLine = 1e300;
};

// The best round of each, the rounds of the three in turn.
Figures Measure(IDispatch* volatile& eval, IDispatch* volatile& empty, double& checksum) {
    Figures best;
    for (int round = 0; round < Rounds; ++round) {
        best.eval = std::min(best.eval, RoundNanoseconds(eval, Line, checksum));
        best.empty = std::min(best.empty, RoundNanoseconds(empty, Line, checksum));
        best.shortLine = std::min(best.shortLine, RoundNanoseconds(eval, ShortLine, checksum));
    }
    return best;
}
}  // namespace

int main() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IDispatch* eval = wine_bench::CreateEvaluatorObject();
    if (!eval) return 1;
    // Kept in volatile storage, so the compiler cannot see through the null
    // object's calls.
    IDispatch* volatile evalTarget = eval;
    IDispatch* volatile nullTarget = CreateNullDispatch();

    double checksum = 0;
    double warm = 0;
    CallOnce(evalTarget, Line, warm);
    const Figures figures = Measure(evalTarget, nullTarget, checksum);
    const double evalTime = figures.eval, nullTime = figures.empty, shortTime = figures.shortLine;
    std::printf("%s: Eval %.0f ns, empty call %.0f ns, ratio %.2f (result %g); Eval(\"0\") %.0f ns\n",
                sizeof(void*) == 8 ? "x64" : "x86", evalTime, nullTime, evalTime / nullTime, warm, shortTime);
    nullTarget->Release();
    eval->Release();
    CoUninitialize();
    return checksum >= 0 && warm == 159 ? 0 : 1;
}
