#include "prepared_engine.h"

std::unique_ptr<Evaluator> PreparedEngine(const CorpusLine& entry) {
    auto engine = std::make_unique<Evaluator>();
    for (const std::string& setupLine : entry.setup) engine->Evaluate(setupLine);
    return engine;
}
