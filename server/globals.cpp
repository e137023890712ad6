// The module-wide objects, defined in one translation unit so that they are
// constructed in this order at load (the engine exists before a client can
// reach the factory, which only happens after all three are built) and
// destroyed in the reverse order at unload.
#include "globals.h"

#include "eval_object.h"
#include "server_ids.h"

mintor::CEvalApp theApp;
mintor::ObjectFactory factory(mintor::CLSID_EVAL, &mintor::EVAL::Create, mintor::ProgIdEval, L"EVAL");
Evaluator theEvaluator;
