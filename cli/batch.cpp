#include "batch.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t BlockSize = std::size_t{1} << 16;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Collects lines from blocks: whole lines inside a block are reported
// straight from it; only a line that spans blocks is copied. Stops reporting
// once the reporter has stopped.
class LineSplitter {
public:
    explicit LineSplitter(Reporter& reporter) : m_reporter(reporter) {}

    void Feed(std::string_view block) {
        while (!block.empty() && !m_reporter.Stopped()) {
            const void* found = std::memchr(block.data(), '\n', block.size());
            if (!found) {
                m_sPartial.append(block);
                return;
            }
            const auto length = static_cast<std::size_t>(static_cast<const char*>(found) - block.data());
            if (m_sPartial.empty()) {
                Report(block.substr(0, length));
            } else {
                m_sPartial.append(block.substr(0, length));
                Report(m_sPartial);
                m_sPartial.clear();
            }
            block.remove_prefix(length + 1);
        }
    }

    void Finish() {
        if (m_sPartial.empty() || m_reporter.Stopped()) return;
        Report(m_sPartial);
        m_sPartial.clear();
    }

private:
    // Editors on some systems begin a UTF-8 file with a byte-order mark; it
    // is no part of the first line. The first line is whole here, however
    // the mark was split across reads.
    void Report(std::string_view line) {
        if (m_bFirstLine && line.starts_with(ByteOrderMark)) line.remove_prefix(ByteOrderMark.size());
        m_bFirstLine = false;
        m_reporter.Run(WithoutCarriageReturn(line));
    }

    Reporter& m_reporter;
    std::string m_sPartial;
    bool m_bFirstLine = true;
};

// Whether a read of fd would return at once: more input, its end, or an
// error. Only when it would wait does the output go out before it, so a
// program that writes a line and waits for its answer gets it, while a
// file or a full pipe is read and answered in whole blocks.
bool InputReady(int fd) {
    pollfd waiting{fd, POLLIN, 0};
    return poll(&waiting, 1, 0) != 0;
}

}  // namespace

bool RunBatch(int fd, Reporter& reporter) {
    std::vector<char> block(BlockSize);
    LineSplitter splitter(reporter);
    while (!reporter.Stopped()) {
        if (!InputReady(fd)) reporter.Flush();
        const ssize_t got = read(fd, block.data(), block.size());
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        splitter.Feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
    }
    splitter.Finish();
    return true;
}
