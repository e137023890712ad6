#include "eval_result.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <new>
#include <utility>

#include "dispatch_call.h"
#include "module_lock.h"
#include "server_ids.h"
#include "type_library.h"
#include "widen.h"

namespace mintor {
namespace {
// IEvalResult's members, as Mintor.idl numbers them.
enum : DISPID { Value = DISPID_VALUE, Text = 1, Failed = 2, Message = 3, NoteCount = 4, NoteKind = 5, NoteAt = 6,
                NoteText = 7, NotesNotKept = 8 };

constexpr const wchar_t* IndexParameters[] = {L"nindex"};
constexpr DispatchName Names[] = {{L"value", Value},
                                  {L"text", Text},
                                  {L"failed", Failed},
                                  {L"message", Message},
                                  {L"notecount", NoteCount},
                                  {L"notekind", NoteKind, IndexParameters},
                                  {L"noteat", NoteAt, IndexParameters},
                                  {L"notetext", NoteText, IndexParameters},
                                  {L"notesnotkept", NotesNotKept}};

bool TakesIndex(DISPID id) { return id == NoteKind || id == NoteAt || id == NoteText; }
}  // namespace

HRESULT EvalResult::Create(LineOutcome&& outcome, IDispatch** object) {
    *object = nullptr;
    EvalResult* report = new (std::nothrow) EvalResult(std::move(outcome));
    if (report == nullptr) return E_OUTOFMEMORY;
    *object = report;
    return S_OK;
}

EvalResult::EvalResult(LineOutcome&& outcome) : m_outcome(std::move(outcome)) { LockModule(); }

EvalResult::~EvalResult() { UnlockModule(); }

HRESULT STDMETHODCALLTYPE EvalResult::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IEvalResult) {
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE EvalResult::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_nReferences)); }

ULONG STDMETHODCALLTYPE EvalResult::Release() {
    LONG left = InterlockedDecrement(&m_nReferences);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE EvalResult::GetTypeInfoCount(UINT* count) { return AnswerTypeInfoCount(count); }

HRESULT STDMETHODCALLTYPE EvalResult::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    return AnswerTypeInfo(index, IID_IEvalResult, info);
}

HRESULT STDMETHODCALLTYPE EvalResult::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return FindDispatchIds(Names, riid, names, count, ids);
}

HRESULT STDMETHODCALLTYPE EvalResult::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                             VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (id < Value || id > NotesNotKept) return DISP_E_MEMBERNOTFOUND;
    // Read-only: a property put finds no member.
    if (!IsCallOrGet(flags)) return DISP_E_MEMBERNOTFOUND;
    const UINT parameters = TakesIndex(id) ? 1 : 0;
    const VARIANT* indexArgument = nullptr;
    HRESULT hr = BindArguments(params, {parameters, parameters}, &indexArgument, argumentError);
    if (FAILED(hr)) return hr;
    if (!TakesIndex(id)) return GetProperty(id, result);
    LONG index = 0;
    hr = ReadIndex(*params, *indexArgument, argumentError, index);
    if (FAILED(hr)) return hr;
    return GetNoteProperty(id, index, result);
}

HRESULT EvalResult::GetProperty(DISPID id, VARIANT* result) const {
    switch (id) {
        case Value:
            SetDouble(result, m_outcome.value);
            return S_OK;
        case Text:
            return SetString(result, AllocWidenedString(m_outcome.text));
        case Failed:
            SetBool(result, m_outcome.failed);
            return S_OK;
        case Message:
            return SetString(result, AllocWidenedString(m_outcome.message));
        case NoteCount:
            SetLong(result, static_cast<LONG>(m_outcome.notes.size()));
            return S_OK;
        default:
            SetLong(result, static_cast<LONG>(std::min<std::size_t>(m_outcome.notesNotKept, LONG_MAX)));
            return S_OK;
    }
}

HRESULT EvalResult::GetNoteProperty(DISPID id, LONG index, VARIANT* result) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_outcome.notes.size()) return DISP_E_BADINDEX;
    const NoteRecord& note = m_outcome.notes[static_cast<std::size_t>(index)];
    switch (id) {
        case NoteKind:
            return SetString(result, AllocWidenedString(note.kind));
        case NoteAt:
            SetLong(result, static_cast<LONG>(note.at));
            return S_OK;
        default:
            return SetString(result, AllocWidenedString(note.text));
    }
}

}  // namespace mintor
