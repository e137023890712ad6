// The functions of crmath.h as the build being compiled defines them, in
// its namespace (double_double.h): dispatch.cpp calls one build or the
// other.
#pragma once

#include "common/double_double.h"

namespace crmath {
inline namespace CRMATH_PATH {

#include "function_declarations.inc"

}  // namespace CRMATH_PATH
}  // namespace crmath
