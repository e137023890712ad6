// A dispatch object of the same shape as EVAL (one string in, a double out)
// whose method does nothing: the floor that a call through Invoke costs.
#pragma once

#include <windows.h>
#include <ole2.h>

IDispatch* CreateNullDispatch();
