// What the loop keeps while it scans a line: the memory of the last steps,
// the parentheses typed, the line's counters for the bounds, and the working
// lines of the nested evaluations. Each is written through its own methods.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "evaluator.h"
#include "hot_path.h"

// Within one statement: whether the step just taken, and the one before it,
// ended with an operand (a value pushed). The loop's own short steps say so
// at once; every other step starts with BeginStep and learns it from the
// value operations (Pushed).
class ScanMemory {
public:
    void BeginStatement() { m_bLastWasOperand = false; }
    bool LastWasOperand() const { return m_bLastWasOperand; }
    // A short step that knows its end: a number's (operand) or an operator's.
    void StepEnded(bool operand) { m_bLastWasOperand = operand; }

    void BeginStep() { m_bOperandPushed = false; }
    void Pushed() { m_bOperandPushed = true; }
    // Ends a step begun with BeginStep; returns whether it pushed an operand.
    bool EndStep() {
        m_bLastWasOperand = m_bOperandPushed;
        return m_bOperandPushed;
    }

private:
    bool m_bOperandPushed = false;   // the step being taken put a value on the stack
    bool m_bLastWasOperand = false;  // the step before it did
};

// The depth of parentheses typed in the statements being scanned, counted
// for the notes, across the user-function bodies a statement calls; each
// statement begins at 0. A ")" that the scan makes of an operand's last
// character (see Machine::RereadAsClose) closes no typed "(", so it counts
// as one opened too. Where the parentheses are is asked of the statement's
// text only when a note may need it.
class ParenDepth {
public:
    int Depth() const { return m_nDepth; }
    void Open() { ++m_nDepth; }
    void Close() { --m_nDepth; }
    // A statement or a body begins at 0; the caller's depth comes back after.
    void Start() { m_nDepth = 0; }
    void Resume(int depth) { m_nDepth = depth; }

private:
    int m_nDepth = 0;
};

// What one line, with all its statements and calls, has done so far, for
// the bounds and for what the line's end must undo.
class LineState {
public:
    // Whether one more call of a body this long stays within the line's bounds.
    bool CallAllowed(std::size_t bodyBytes) const {
        return m_nCalls < Evaluator::MaxCallsPerLine && bodyBytes <= Evaluator::MaxCallBytesPerLine - m_nCallBytes;
    }
    void CountCall(std::size_t bodyBytes) {
        ++m_nCalls;
        m_nCallBytes += bodyBytes;
        m_bTidyAtEnd = true;
    }
    void BufferGrew() { m_bTidyAtEnd = m_bBuffersGrew = true; }

    // A bound ended the statement: it goes on ending through every call it
    // is in, until the line's own statement ends the abort.
    void Abort() { m_bAbortingStatement = true; }
    bool Aborting() const { return m_bAbortingStatement; }
    // The stacks grew past their bound: their storage goes back when the abort ends.
    void StacksOverflowed() { m_bStacksOverflowed = true; }
    // Returns whether the stacks' storage is to go back.
    bool EndAbort() {
        m_bAbortingStatement = false;
        const bool overflowed = m_bStacksOverflowed;
        m_bStacksOverflowed = false;
        return overflowed;
    }

    // At the line's end: whether a call was made or a buffer grew, so that
    // there is something to undo. A single test for the common line.
    bool NeedsTidying() const { return m_bTidyAtEnd; }
    // The next line begins with no calls counted; returns whether a working
    // line's buffer grew, so that one may be too large to keep.
    bool Tidy() {
        m_bTidyAtEnd = false;
        m_nCalls = 0;
        m_nCallBytes = 0;
        const bool grew = m_bBuffersGrew;
        m_bBuffersGrew = false;
        return grew;
    }

private:
    int m_nCalls = 0;              // user-function calls
    std::size_t m_nCallBytes = 0;  // body bytes those calls scanned
    bool m_bAbortingStatement = false;
    bool m_bStacksOverflowed = false;
    bool m_bTidyAtEnd = false;
    bool m_bBuffersGrew = false;
};

// The working lines of the evaluations in progress, one buffer for each
// level of nesting (the line, a statement before ";", a body, ...), kept
// from line to line so that a line of a size seen before allocates nothing.
class WorkingLines {
public:
    // The buffer of the next level, which Entered then counts in Depth().
    std::string& Next() {
        if (m_nDepth >= m_buffers.size()) [[unlikely]]
            Add();
        return *m_buffers[m_nDepth];
    }
    void Entered() { ++m_nDepth; }
    void Leave() { --m_nDepth; }
    // The levels in use: 1 while the line's own statements are scanned.
    std::size_t Depth() const { return m_nDepth; }
    // Gives back the buffers above a size, so that one huge line does not
    // keep its memory for the life of the engine.
    [[MINTOR_OUT_OF_LINE]] void ReleaseLarge();

private:
    [[MINTOR_OUT_OF_LINE]] void Add();

    std::vector<std::unique_ptr<std::string>> m_buffers;
    std::size_t m_nDepth = 0;
};
