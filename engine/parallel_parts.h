// Runs the parts of one job on threads of their own, the first on the
// calling thread, and waits for all of them. The MinGW builds' threads
// model has no std::thread, so Windows takes its own threads here.
#pragma once

#include <cstddef>
#include <functional>

// Calls part(i) for every i below parts, each on a thread of its own; a part
// that cannot have a thread runs on the calling thread after its own part.
void RunParts(std::size_t parts, const std::function<void(std::size_t)>& part);
