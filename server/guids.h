// The fixed identifiers of the server, written once as plain text so that
// both the interface description (through widl's preprocessor) and the C++
// code (through server_ids.h) take them from here. Never change them:
// clients and registrations out in the field carry these values.
#pragma once

#define MINTOR_LIBID_TEXT CFBA7D81-900A-4170-A990-DABF81B54725
#define MINTOR_IID_IEVAL_TEXT 12712704-E4A5-4350-9C8E-0FAC7F72F7DF
#define MINTOR_CLSID_EVAL_TEXT 16E35C43-7CB9-453F-B600-E77D78CF912A
#define MINTOR_IID_IEVALUATOR_TEXT 251B9FCA-413F-4217-B1BD-84AD76CCE165
#define MINTOR_IID_IEVALRESULT_TEXT F0477516-9B23-41C7-AB0B-5D4F8E263DC1
