/*
 * Exposes the stored outcome of one evaluated line as a read-only Automation object. Create moves
 * a LineOutcome into a new object, and Invoke passes each call, together with the member table, to
 * InvokeMember. The getters in that table read the outcome through Outcome() and write the answer
 * to the call's result; those for a single note first go through FindNote. The object counts its
 * own references and holds a module lock from constructor to destructor.
 */
#include "eval_result.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

#include "module.h"
#include "server_ids.h"

namespace mintor {
namespace {
HRESULT Value(const EvalResult& report, const DispatchCall& call) {
    SetDouble(call.result, report.Outcome().value);
    return S_OK;
}

HRESULT Text(const EvalResult& report, const DispatchCall& call) {
    return SetString(call.result, AllocWidenedString(report.Outcome().text));
}

HRESULT Failed(const EvalResult& report, const DispatchCall& call) {
    SetBool(call.result, report.Outcome().failed);
    return S_OK;
}

HRESULT Message(const EvalResult& report, const DispatchCall& call) {
    return SetString(call.result, AllocWidenedString(report.Outcome().message));
}

HRESULT NoteCount(const EvalResult& report, const DispatchCall& call) {
    SetLong(call.result, static_cast<LONG>(report.Outcome().notes.size()));
    return S_OK;
}

HRESULT NotesNotKept(const EvalResult& report, const DispatchCall& call) {
    // Capped before the cast because the count is a size_t: 3,000,000,000 would otherwise become a
    // negative LONG, and is reported as 2,147,483,647 instead.
    SetLong(call.result, static_cast<LONG>(std::min<std::size_t>(report.Outcome().notesNotKept, LONG_MAX)));
    return S_OK;
}

// The note the call's index argument names; DISP_E_BADINDEX beyond those
// kept.
HRESULT FindNote(const EvalResult& report, const DispatchCall& call, const NoteRecord*& note) {
    LONG index = 0;
    HRESULT hr = ReadIndex(call, 0, index);
    if (FAILED(hr)) return hr;
    const std::vector<NoteRecord>& notes = report.Outcome().notes;
    // Indexes start at 0: with three notes, 0 to 2 are accepted, while 3 and -1 are refused. The
    // caller's note pointer is set only on success, so callers must check the result before using
    // it.
    if (index < 0 || static_cast<std::size_t>(index) >= notes.size()) return DISP_E_BADINDEX;
    note = &notes[static_cast<std::size_t>(index)];
    return S_OK;
}

HRESULT NoteKind(const EvalResult& report, const DispatchCall& call) {
    const NoteRecord* note = nullptr;
    HRESULT hr = FindNote(report, call, note);
    return FAILED(hr) ? hr : SetString(call.result, AllocWidenedString(note->kind));
}

HRESULT NoteAt(const EvalResult& report, const DispatchCall& call) {
    const NoteRecord* note = nullptr;
    HRESULT hr = FindNote(report, call, note);
    if (FAILED(hr)) return hr;
    SetLong(call.result, static_cast<LONG>(note->at));
    return S_OK;
}

HRESULT NoteText(const EvalResult& report, const DispatchCall& call) {
    const NoteRecord* note = nullptr;
    HRESULT hr = FindNote(report, call, note);
    return FAILED(hr) ? hr : SetString(call.result, AllocWidenedString(note->text));
}

constexpr DispatchParameter IndexParameters[] = {{L"nIndex", VT_I4}};
constexpr auto Get = INVOKE_PROPERTYGET;

// DISPID_VALUE makes Value the default member, which a script reads by using the object without
// naming a member. Clients may bind to these numbers, so an existing one must keep its meaning.
// The count after the parameter list has to agree with it: 1 for the indexed members, 0 for the
// others.
constexpr DispatchMember<EvalResult> Members[] = {
    {L"Value", DISPID_VALUE, Get, VT_R8, {}, 0, Value},
    {L"Text", 1, Get, VT_BSTR, {}, 0, Text},
    {L"Failed", 2, Get, VT_BOOL, {}, 0, Failed},
    {L"Message", 3, Get, VT_BSTR, {}, 0, Message},
    {L"NoteCount", 4, Get, VT_I4, {}, 0, NoteCount},
    {L"NoteKind", 5, Get, VT_BSTR, IndexParameters, 1, NoteKind},
    {L"NoteAt", 6, Get, VT_I4, IndexParameters, 1, NoteAt},
    {L"NoteText", 7, Get, VT_BSTR, IndexParameters, 1, NoteText},
    {L"NotesNotKept", 8, Get, VT_I4, {}, 0, NotesNotKept},
};
static_assert(IsWellFormed<EvalResult>(Members));
}  // namespace

std::span<const DispatchMember<EvalResult>> EvalResultMembers() { return Members; }

HRESULT EvalResult::Create(LineOutcome&& outcome, IDispatch** object) {
    *object = nullptr;
    // The new object starts with a reference count of 1, and that reference passes to the caller,
    // so no AddRef is needed here.
    EvalResult* report = new (std::nothrow) EvalResult(std::move(outcome));
    if (report == nullptr) return E_OUTOFMEMORY;
    *object = report;
    return S_OK;
}

EvalResult::EvalResult(LineOutcome&& outcome) : m_outcome(std::move(outcome)) { LockModule(); }

EvalResult::~EvalResult() { UnlockModule(); }

HRESULT STDMETHODCALLTYPE EvalResult::QueryInterface(REFIID riid, void** object) {
    if (object == nullptr) return E_POINTER;
    // A single pointer answers all three ids, so repeated requests for IUnknown give the same
    // address, as COM's identity rule demands.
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
    // The count is kept in a local because the member is gone once the object has deleted itself.
    LONG left = InterlockedDecrement(&m_nReferences);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE EvalResult::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                             VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
    return InvokeMember<Members>(*this, id, riid, flags, params, result, exception, argumentError);
}

}  // namespace mintor
