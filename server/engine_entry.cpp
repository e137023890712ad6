#include "engine_entry.h"

#include "globals.h"

#include <new>
#include <string>

#include "narrow.h"

namespace mintor {
namespace {
// Statically initialised: usable before any constructor has run and
// nothing to tear down at unload.
SRWLOCK engineLock = SRWLOCK_INIT;
// The narrowed line, kept between calls so that its storage is reused.
// Guarded by engineLock.
std::string narrowedLine;
}  // namespace

HRESULT EvaluateOnEngine(std::wstring_view expression, double& value) noexcept {
    HRESULT hr = S_OK;
    AcquireSRWLockExclusive(&engineLock);
    try {
        NarrowToWindows1252(expression, narrowedLine);
        value = ReadDecimal(theEvaluator.Evaluate(narrowedLine));
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    ReleaseSRWLockExclusive(&engineLock);
    return hr;
}

}  // namespace mintor
