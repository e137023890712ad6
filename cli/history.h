// The interactive calculator's history, kept across sessions in a file of
// its own: one entry per line, as typed.
#pragma once

#include <string>
#include <string_view>

class History {
public:
    // Bound on the entries kept, in memory and in the file.
    static constexpr std::size_t MaxEntries = 1000;

    // The file is $MINTOR_HISTORY when that is set (set and empty: no file),
    // otherwise $XDG_STATE_HOME/mintor/history, where an unset, empty or
    // relative XDG_STATE_HOME means ~/.local/state.
    static std::string DefaultPath();

    // path: the history file; empty keeps the history in memory only.
    explicit History(std::string path);

    // Gives the line editor the entries of earlier sessions.
    void Load();
    // Records an entered line, unless it is empty or repeats the entry
    // before it: in the line editor and at the end of the file, which is
    // created with mode 0600 (its folders with 0700). Returns a warning the
    // first time the file cannot be written, otherwise an empty string.
    std::string Record(std::string_view line);
    // Cuts the file back to its last MaxEntries entries when it has grown
    // beyond them; called as the session ends. Returns a warning as Record.
    std::string Trim();

private:
    std::string Warning(int error);

    std::string m_sPath;
    std::string m_sLastEntry;
    std::size_t m_nFileLines = 0;  // lines in the file, counted as they are read and written
    bool m_bWarned = false;
};
