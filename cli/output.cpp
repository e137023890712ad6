#include "output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {
constexpr std::size_t BlockSize = std::size_t{1} << 16;
}

OutputSink::OutputSink(int fd, bool flushEachLine) : m_nFd(fd), m_bFlushEachLine(flushEachLine) {
    m_sBuffer.reserve(BlockSize + BlockSize / 4);
}

OutputSink::~OutputSink() { Flush(); }

void OutputSink::FlushIfDue() {
    if (m_bFlushEachLine || m_sBuffer.size() >= BlockSize) Flush();
}

void OutputSink::Flush() {
    std::size_t done = 0;
    while (done < m_sBuffer.size() && !m_bFailed) {
        const ssize_t written = write(m_nFd, m_sBuffer.data() + done, m_sBuffer.size() - done);
        if (written >= 0) {
            done += static_cast<std::size_t>(written);
        } else if (errno != EINTR) {
            m_bFailed = true;
        }
    }
    m_sBuffer.clear();
}

bool IsTerminal(int fd) { return isatty(fd) == 1; }

bool SameFile(int fd1, int fd2) {
    struct stat first {
    }, second{};
    if (fstat(fd1, &first) != 0 || fstat(fd2, &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
