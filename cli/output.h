// Buffered writing to a file descriptor, so that batch output costs one
// system call per block instead of one per line.
#pragma once

#include <string>
#include <string_view>

class OutputSink {
public:
    // flushEachLine: write every line at once (for terminals, where the user
    // waits for it); otherwise lines collect until the buffer is full.
    OutputSink(int fd, bool flushEachLine);
    OutputSink(const OutputSink&) = delete;
    OutputSink& operator=(const OutputSink&) = delete;
    ~OutputSink();

    // The pending bytes; callers append to it directly and then call FlushIfDue.
    std::string& Buffer() { return m_sBuffer; }
    void Append(std::string_view text) { m_sBuffer.append(text); }
    // Writes the pending bytes when each line is to go at once, or when a
    // block is full; otherwise they wait for more.
    void FlushIfDue();
    void Flush();
    // Whether any write has failed (a full disk, a closed descriptor).
    bool Failed() const { return m_bFailed; }

private:
    int m_nFd;
    bool m_bFlushEachLine;
    bool m_bFailed = false;
    std::string m_sBuffer;
};

bool IsTerminal(int fd);
// Whether two descriptors lead to the same file, as with "2>&1".
bool SameFile(int fd1, int fd2);
