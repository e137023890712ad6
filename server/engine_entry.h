// The one way into the process's engine.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string_view>

namespace mintor {

// Evaluates one line on theEvaluator and reads its result text as a decimal
// number. Callers on any thread are served one at a time: the engine has no
// locks of its own, and a client may reach an object from several threads
// without going through the platform's apartments. Fails only when memory
// runs out; a malformed line is a result of 0, not a failure.
HRESULT EvaluateOnEngine(std::wstring_view expression, double& value) noexcept;

}  // namespace mintor
