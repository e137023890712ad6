// The compiled form replayed over a block of rows: each instruction over
// the whole block in turn, every result checked as the engine's value check
// would check it, so that a row whose values could take the line another
// way is marked for the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "program.h"

namespace replay {

// Rows replayed at a time: a block's slots stay in the first cache levels.
inline constexpr std::size_t BlockRows = 512;

// One thread's storage for replaying a program, made once for a run.
class Workspace {
public:
    explicit Workspace(const program::Program& program);

    // Replays rows [first, first + count) (count <= BlockRows) of columns.
    // Afterwards Bad(i) says whether row first + i must run through the
    // engine, and Value(slot)[i] is a slot's value in that row. With
    // integerChecks, a row is bad too where an integer wraps, or wrapped in
    // the recorded row: the note names the value.
    // A non-null resultInto (count values) takes the last result where the
    // last instruction makes it, in place of the workspace's block.
    void Run(std::span<const double* const> columns, std::size_t first, std::size_t count, bool integerChecks,
             double* resultInto = nullptr);
    const std::uint8_t* Bad() const { return m_bad.data(); }
    bool AnyBad() const { return m_anyBad; }
    const double* Value(std::uint32_t slot) const { return m_data[slot]; }

private:
    const program::Program& m_program;
    std::vector<double> m_storage;        // the constants' and results' blocks
    std::vector<const double*> m_data;    // each slot's block for the rows being replayed
    std::vector<double*> m_resultBlocks;  // each instruction's output block
    std::vector<std::uint8_t> m_bad;
    std::string m_text;    // a user function's result text, where its value is read back from it
    bool m_anyBad = true;  // m_bad holds a mark
};

}  // namespace replay
