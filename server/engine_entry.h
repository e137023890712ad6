// The one way into the process's engine, with what it takes to get there
// and back: the caller's wide text narrowed to the engine's bytes, the lock
// that serves callers one at a time, and the engine's bytes widened back.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mintor {

// Evaluates one line on the process's one engine, whose variables,
// functions and modes every object shares and which lives until the module
// unloads, and reads its result text as a decimal number (ReadDecimal).
// Callers on any thread are served one at a time: the engine has no
// locks of its own, and a client may reach an object from several threads
// without going through the platform's apartments. Fails only when memory
// runs out; a malformed line is a result of 0, not a failure.
//
// The line comes as its characters and their count, each in a register.
// The 64-bit convention would pass a string view through a copy in memory;
// the caller writes that copy, or the argument it comes from, as two 8-byte
// halves, and the one 16-byte load that reads it back cannot be forwarded
// from two stores, so it waits until they reach the cache.
HRESULT EvaluateOnEngine(const wchar_t* expression, std::size_t length, double& value) noexcept;

// One of a line's notes, copied out of the engine.
struct NoteRecord {
    std::string kind;  // "missing-operand", ...
    std::uint32_t at;  // offset in the line, from 0
    std::string text;  // one English sentence
};

// Everything one line gave, in the engine's Latin-1 bytes, taken while the
// engine is still held: no other caller's line can come between the line
// and what is read of it.
struct LineOutcome {
    double value = 0.0;   // the result text read as Eval reads it
    bool failed = false;  // the line's last statement ended in an error
    std::string text;
    std::string message;            // the line's error message; empty when it did not fail
    std::vector<NoteRecord> notes;  // the first ones the engine keeps
    std::size_t notesNotKept = 0;   // how many more the line gave
};

// Which parts of a LineOutcome a caller needs; the value and the failed
// flag always come.
enum OutcomeParts : unsigned { OutcomeText = 1, OutcomeMessage = 2, OutcomeNotes = 4 };

// As above, with the parts asked for. Fails only when memory runs out.
HRESULT EvaluateOnEngine(const wchar_t* expression, std::size_t length, unsigned parts, LineOutcome& outcome) noexcept;

// Writes text in Windows code page 1252, whatever the thread's or the
// system's ANSI code page, so that the engine's special characters (the
// section sign, the degree sign, superscript two and three) arrive as the
// same single bytes on every system. Text from the first NUL on is dropped,
// as a C string would end there. A character the code page lacks (a lone
// surrogate among them) becomes the control character SUB, 0x1A, which the
// engine rejects as an undefined name: such a line fails.
void NarrowToWindows1252(std::wstring_view text, std::string& out);

// Reads text as Windows code page 1252, the code page the caller's text was
// narrowed to, so that a character comes back as it went in (the engine's
// CHR output of 128 is the euro sign, which narrowing makes 128). The five
// bytes the code page leaves undefined become the control characters of
// the same code, as the system's own table gives them.
std::wstring WidenFromWindows1252(std::string_view text);

// The same as a new BSTR; null when memory runs out.
BSTR AllocWidenedString(std::string_view text);

// A count of the callers that want the engine, in front of a semaphore that
// only callers who find it taken wait on: taking and giving back a free lock
// is one interlocked operation each, less than the system's locks do on a
// short line's call (bench/wine/profile.cpp times both). The semaphore is
// made the first time two callers meet. Constant-initialised, so it is
// usable before any constructor of the module has run.
class EngineLock {
public:
    constexpr EngineLock() = default;
    ~EngineLock();
    EngineLock(const EngineLock&) = delete;
    EngineLock& operator=(const EngineLock&) = delete;

    void Acquire();
    void Release();

private:
    // The semaphore, made once by whichever caller needs it first.
    HANDLE Semaphore();

    // The owner and the callers waiting behind it.
    LONG m_nWanting = 0;
    HANDLE m_hSemaphore = nullptr;
};

}  // namespace mintor
