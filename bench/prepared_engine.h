// An engine that has run a corpus line's setup lines (variables, a user
// function, an output mode), ready to evaluate the line itself.
#pragma once

#include <memory>

#include "corpus.h"
#include "evaluator.h"

std::unique_ptr<Evaluator> PreparedEngine(const CorpusLine& entry);
