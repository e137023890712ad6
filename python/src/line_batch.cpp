#include "line_batch.h"

#include "text.h"

namespace py = pybind11;

namespace mintor_py {
LineBatch::LineBatch(py::handle lines) {
    if (PyUnicode_Check(lines.ptr()) || PyBytes_Check(lines.ptr())) {
        // A lone line would otherwise be taken as a sequence of one-character lines.
        throw py::type_error("lines must be an iterable of lines, not a single str or bytes");
    }
    for (py::handle line : py::iter(py::reinterpret_borrow<py::object>(lines))) {
        AppendLineBytes(line, m_sBytes);
        m_ends.push_back(m_sBytes.size());
    }
}

py::list LineBatch::ToList() const {
    py::list out(Count());
    for (std::size_t i = 0; i < Count(); ++i) out[i] = TextOf(Line(i));
    return out;
}
}  // namespace mintor_py
