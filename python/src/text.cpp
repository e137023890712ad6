// Python's str holds code points; the engine takes bytes. A str made of
// Latin-1 characters only is stored one byte a character, which is then
// exactly the engine's text.
#include "text.h"

#include <cstring>

namespace py = pybind11;

namespace mintor_py {
namespace {
[[noreturn]] void RejectNul(std::size_t at, const char* what) {
    throw py::value_error(py::str("{} holds a NUL character at index {}; the engine's lines cannot").format(what, at));
}

void CheckNoNul(const char* data, std::size_t size, const char* what) {
    if (const void* nul = std::memchr(data, 0, size)) {
        RejectNul(static_cast<std::size_t>(static_cast<const char*>(nul) - data), what);
    }
}

// Names the first character beyond Latin-1 as the command line does.
[[noreturn]] void RejectWide(PyObject* text) {
    int kind = PyUnicode_KIND(text);
    const void* data = PyUnicode_DATA(text);
    Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    for (Py_ssize_t i = 0; i < length; ++i) {
        Py_UCS4 code = PyUnicode_READ(kind, data, i);
        if (code <= 0xFF) continue;
        py::str character = py::reinterpret_steal<py::str>(PyUnicode_FromOrdinal(static_cast<int>(code)));
        throw py::value_error(py::str("\"{}\" (U+{:04X}) has no Latin-1 form").format(character, code));
    }
    throw py::value_error("a character has no Latin-1 form");  // not reached: a wide str has one
}

std::string_view ViewOf(py::handle line, const char* what) {
    PyObject* object = line.ptr();
    if (PyBytes_Check(object)) {
        std::string_view bytes(PyBytes_AS_STRING(object), static_cast<std::size_t>(PyBytes_GET_SIZE(object)));
        CheckNoNul(bytes.data(), bytes.size(), what);
        return bytes;
    }
    if (!PyUnicode_Check(object)) {
        py::object typeName = py::type::of(line).attr("__name__");
        throw py::type_error(py::str("{} must be str or bytes, not {}").format(what, typeName));
    }
    if (PyUnicode_READY(object) != 0) throw py::error_already_set();
    if (PyUnicode_KIND(object) != PyUnicode_1BYTE_KIND) RejectWide(object);
    // One byte a character: the bytes are the Latin-1 text.
    std::string_view text(static_cast<const char*>(PyUnicode_DATA(object)),
                          static_cast<std::size_t>(PyUnicode_GET_LENGTH(object)));
    CheckNoNul(text.data(), text.size(), what);
    return text;
}
}  // namespace

std::string LineBytes(py::handle line, const char* what) { return std::string(ViewOf(line, what)); }

void AppendLineBytes(py::handle line, std::string& out, const char* what) { out.append(ViewOf(line, what)); }

py::str TextOf(std::string_view text) {
    PyObject* decoded = PyUnicode_DecodeLatin1(text.data(), static_cast<Py_ssize_t>(text.size()), nullptr);
    if (!decoded) throw py::error_already_set();
    return py::reinterpret_steal<py::str>(decoded);
}
}  // namespace mintor_py
