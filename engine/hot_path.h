// The one inlining policy, named once for every hot path (the engine's, and
// the automation server's call into it).
//
// MINTOR_INLINE_STEP: a step of the per-character loop, or a small operation
// those steps take on most characters, made part of its caller; in the
// server, the handler of the call nearly every client makes. The Linux
// build inlines these of its own accord. The MinGW builds' calling
// convention (more registers the callee must keep) makes the compiler judge
// them too large there, and keep each a call with a frame of its own, saved
// and restored on every character; forcing them inline gives every build the
// same loop.
//
// MINTOR_OUT_OF_LINE: the rare side of a hot path, kept a call of its own so
// that the hot caller saves no registers for it and stays small enough to be
// inlined where it is used.
//
// bench/count-instructions.sh shows what each one is worth; a new use is one
// that the counts (or the MinGW build's code) show to matter.
#pragma once

#define MINTOR_INLINE_STEP gnu::always_inline
#define MINTOR_OUT_OF_LINE gnu::noinline
