// Many lines taken from Python at once, kept end to end in one buffer, so
// that the engine can run them all with the interpreter lock released.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mintor_py {
class LineBatch {
public:
    // Reads every line of an iterable (str or bytes each; see text.h),
    // each without its line end.
    explicit LineBatch(pybind11::handle lines);

    std::size_t Count() const { return m_ends.size(); }
    std::string_view Line(std::size_t i) const {
        std::size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::string_view(m_sBytes).substr(begin, m_ends[i] - begin);
    }
    // Appends a text, to collect results the same way.
    void Append(std::string_view text) {
        m_sBytes.append(text);
        m_ends.push_back(m_sBytes.size());
    }
    LineBatch() = default;

    // The lines as a list of str.
    pybind11::list ToList() const;

private:
    std::string m_sBytes;
    std::vector<std::size_t> m_ends;
};
}  // namespace mintor_py
