// The interactive calculator: a prompt, line editing and history.
#pragma once

#include "calculator.h"

// Reads lines from the terminal until end of input (Ctrl-D). History lives
// in memory for the session only. Returns the exit status.
int RunInteractive(Calculator& calculator, bool passBytes);
