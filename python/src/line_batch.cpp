#include "line_batch.h"

#include "text.h"

namespace py = pybind11;

namespace mintor_py {
namespace {
// A line read from a file keeps its end ("\n", "\r\n") in Python; the
// calculator drops it from a file's lines, and so does this.
void DropLineEnd(std::string& bytes, std::size_t begin) {
    if (bytes.size() > begin && bytes.back() == '\n') bytes.pop_back();
    if (bytes.size() > begin && bytes.back() == '\r') bytes.pop_back();
}
}  // namespace

LineBatch::LineBatch(py::handle lines) {
    if (PyUnicode_Check(lines.ptr()) || PyBytes_Check(lines.ptr())) {
        // A lone line would otherwise be taken as a sequence of one-character lines.
        throw py::type_error("lines must be an iterable of lines, not a single str or bytes");
    }
    for (py::handle line : py::iter(py::reinterpret_borrow<py::object>(lines))) {
        const std::size_t begin = m_sBytes.size();
        AppendLineBytes(line, m_sBytes);
        DropLineEnd(m_sBytes, begin);
        m_ends.push_back(m_sBytes.size());
    }
}

py::list LineBatch::ToList() const {
    py::list out(Count());
    for (std::size_t i = 0; i < Count(); ++i) out[i] = TextOf(Line(i));
    return out;
}
}  // namespace mintor_py
