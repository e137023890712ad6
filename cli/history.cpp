#include "history.h"

#include <editline/readline.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>

namespace {

constexpr mode_t FileMode = 0600;  // the history may hold private numbers: owner only
constexpr mode_t FolderMode = 0700;

// The last MaxEntries lines of the file, without empty lines and without
// repeats of the line before; lines counts every line read.
std::deque<std::string> ReadEntries(const std::string& path, std::size_t& lines) {
    std::deque<std::string> entries;
    std::ifstream file(path);
    lines = 0;
    for (std::string line; std::getline(file, line);) {
        ++lines;
        if (line.empty() || (!entries.empty() && entries.back() == line)) continue;
        entries.push_back(line);
        if (entries.size() > History::MaxEntries) entries.pop_front();
    }
    return entries;
}

// Creates the folders of path that do not exist yet.
void MakeParentFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), FolderMode);
    }
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(fd, text.data(), text.size());
        if (written < 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string History::DefaultPath() {
    if (const char* chosen = std::getenv("MINTOR_HISTORY")) return chosen;
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/mintor/history";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/state/mintor/history";
    return {};
}

History::History(std::string path) : m_sPath(std::move(path)) { stifle_history(static_cast<int>(MaxEntries)); }

void History::Load() {
    if (m_sPath.empty()) return;
    const std::deque<std::string> entries = ReadEntries(m_sPath, m_nFileLines);
    for (const std::string& entry : entries) add_history(entry.c_str());
    if (!entries.empty()) m_sLastEntry = entries.back();
}

std::string History::Record(std::string_view line) {
    if (line.empty() || line == m_sLastEntry) return {};
    m_sLastEntry = line;
    add_history(m_sLastEntry.c_str());
    if (m_sPath.empty()) return {};
    MakeParentFolders(m_sPath);
    const int fd = open(m_sPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, FileMode);
    if (fd < 0) return Warning(errno);
    const bool written = WriteAll(fd, m_sLastEntry + "\n");
    const int writeError = errno;
    close(fd);
    if (!written) return Warning(writeError);
    ++m_nFileLines;
    return {};
}

// Only the first failure is worth telling: the next ones have the same cause.
std::string History::Warning(int error) {
    if (m_bWarned) return {};
    m_bWarned = true;
    return "cannot save the history in '" + m_sPath + "': " + std::strerror(error) +
           " (this session's lines are kept until it ends)";
}

// The shorter file is written beside the old one and renamed over it, so a
// failure on the way leaves the old file whole.
std::string History::Trim() {
    if (m_sPath.empty() || m_nFileLines <= MaxEntries) return {};
    std::size_t lines = 0;
    std::string text;
    for (const std::string& entry : ReadEntries(m_sPath, lines)) text.append(entry).push_back('\n');
    const std::string temporary = m_sPath + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, FileMode);
    if (fd < 0) return Warning(errno);
    const bool written = WriteAll(fd, text);
    if (close(fd) == 0 && written && rename(temporary.c_str(), m_sPath.c_str()) == 0) return {};
    const int error = errno;
    unlink(temporary.c_str());
    return Warning(error);
}
