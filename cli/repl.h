// The interactive calculator: a prompt, line editing, Tab completion and a
// history kept across sessions.
#pragma once

#include "calculator.h"
#include "options.h"

// Reads lines from the terminal until Ctrl-D, or "quit" or "exit" alone on
// a line; "help" alone shows the language in brief, and an empty line only
// prompts again. Ctrl-C drops the line being typed and keeps the session.
// Returns the exit status, which is 0.
int RunInteractive(Calculator& calculator, const Options& options);
