// Verifies the corpus on the real engine before anything is timed: each line
// gives its expected text, leaves nothing on the engine's stacks that the
// next line would meet, and does not make the engine's memory grow; and the
// peers' lines compute the same value.
#pragma once

#include "corpus.h"

// Prints what is wrong to stderr; false when any line fails.
bool CheckCorpus();
