/*
 * Builds the replay's loops from one shared source and picks which build runs. The source is
 * included once plain and, on x86, twice more under wider instruction targets, each time with its
 * own namespace and name. ChosenKernels hands out the widest build that the processor supports and
 * the environment allows.
 */
#include "replay_kernels.h"

#include <cstdlib>
#include <cstring>

namespace replay {

#define REPLAY_TARGET
#define REPLAY_FUSED 0
#define REPLAY_NAMESPACE plain_build
#define REPLAY_NAME "plain"
#include "replay_kernels.inc"
#undef REPLAY_TARGET
#undef REPLAY_NAMESPACE
#undef REPLAY_NAME

#if defined(__x86_64__) || defined(__i386__)
#define REPLAY_WIDE_BUILDS 1
#undef REPLAY_FUSED
// Set once for both wide builds, so the clean-up after each inclusion leaves it defined.
#define REPLAY_FUSED 1
#define REPLAY_TARGET __attribute__((target("avx2,fma")))
#define REPLAY_NAMESPACE avx2_build
#define REPLAY_NAME "avx2"
#include "replay_kernels.inc"
#undef REPLAY_TARGET
#undef REPLAY_NAMESPACE
#undef REPLAY_NAME

#define REPLAY_TARGET __attribute__((target("avx512f,fma")))
#define REPLAY_NAMESPACE avx512_build
#define REPLAY_NAME "avx512"
#include "replay_kernels.inc"
#undef REPLAY_TARGET
#undef REPLAY_NAMESPACE
#undef REPLAY_NAME
#endif

namespace {
// MINTOR_REPLAY_BUILD=plain (or avx2) keeps a narrower build, for the tests
// that compare the builds on one processor.
const Kernels& Choose() {
#if REPLAY_WIDE_BUILDS
    const char* forced = std::getenv("MINTOR_REPLAY_BUILD");
    auto allowed = [&](const char* name) { return forced == nullptr || std::strcmp(forced, name) == 0; };
    __builtin_cpu_init();
    const bool fma = __builtin_cpu_supports("fma");
    // A forced name only narrows the choice: avx512 forced on a processor without it also rules
    // out avx2, so plain runs.
    if (allowed("avx512") && fma && __builtin_cpu_supports("avx512f")) return avx512_build::Build;
    if (allowed("avx2") && fma && __builtin_cpu_supports("avx2")) return avx2_build::Build;
#endif
    return plain_build::Build;
}
}  // namespace

const Kernels& ChosenKernels() {
    // Chosen on the first call; later changes to the environment have no effect.
    static const Kernels& chosen = Choose();
    return chosen;
}

}  // namespace replay
