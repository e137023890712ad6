// The module-wide objects.
#pragma once

#include "evaluator.h"

#include "class_factory.h"
#include "eval_app.h"

extern mintor::CEvalApp theApp;
extern mintor::ObjectFactory factory;
// The process's one engine: its variables, functions and modes are shared by
// every EVAL object and live until the module unloads.
extern Evaluator theEvaluator;
