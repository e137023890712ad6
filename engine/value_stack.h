// The value stack, with the value check's memory: whether the value on top
// is known to pass the check. Every change of the top goes through here, so
// that knowledge can never outlive the value it was about.
//
// It also tells the line's notes when a value is taken that the line did not
// push: the missing value of an empty stack, or a value an earlier line left.
// Those are the values below the mark set at the start of each line, so the
// pops check the mark where they would check the floor, at the same cost.
#pragma once

#include <cmath>
#include <cstddef>

#include "hot_path.h"
#include "note_log.h"
#include "stack.h"

class ValueStack {
public:
    // The value an empty stack yields, and that the value check reports.
    static constexpr double Missing = 1.7976931348623157e308;

    // Neither the missing value nor a NaN: ordered and unequal, which is one
    // quiet comparison whose "not equal" already excludes the unordered.
    static bool IsOrdinary(double value) { return std::islessgreater(value, Missing); }

    // Inlined everywhere, the functions' pushes included, where the compiler
    // would otherwise call it from all of them: a call costs about as much
    // as the push.
    [[MINTOR_INLINE_STEP]] void Push(double value) {
        m_items.Push(value);
        m_bTopChecked = IsOrdinary(value);
    }
    // For the loop's own steps: see StackReserve.
    void PushIntoReserve(double value) {
        m_items.PushIntoReserve(value);
        m_bTopChecked = IsOrdinary(value);
    }
    // The same, for a value known to pass the check, such as a short literal.
    void PushOrdinaryIntoReserve(double value) {
        m_items.PushIntoReserve(value);
        m_bTopChecked = true;
    }
    void KeepReserve() { m_items.KeepReserve(); }
    // The missing value when the stack is empty.
    [[MINTOR_INLINE_STEP]] double Pop() {
        m_bTopChecked = false;
        return m_items.AboveMark() > 0 ? m_items.Pop() : TakeFromBelowMark();
    }

    // Pops b, then a, and pushes combine(a, b), as Pop and Push would; with
    // two values on the stack, in place.
    template <typename Combine>
    [[MINTOR_INLINE_STEP]] void CombineTopTwo(Combine&& combine) {
        if (m_items.AboveMark() >= 2) {
            double b = m_items.Pop();
            double& a = m_items.Top();
            a = combine(a, b);
            m_bTopChecked = IsOrdinary(a);
            return;
        }
        double b = Pop();
        double a = Pop();
        Push(combine(a, b));
    }

    // Pops a value and pushes change(it), as Pop and Push would; with a
    // value above the mark, in place, and otherwise through a call, so
    // that the usual way makes none.
    template <typename Change>
    void ChangeTop(Change change) {
        if (m_items.AboveMark() >= 1) {
            double& x = m_items.Top();
            x = change(x);
            m_bTopChecked = IsOrdinary(x);
            return;
        }
        ChangeTopAtMark(change);
    }

    // The value check: an empty stack passes, and so does an ordinary top.
    bool TopPasses() {
        if (m_bTopChecked || m_items.Count() == 0) return true;
        if (!IsOrdinary(m_items.Top())) return false;
        m_bTopChecked = true;
        return true;
    }

    std::size_t Count() const { return m_items.Count(); }
    // The entry at a height below Height(), and the floor's height, for
    // the compiled form's recorder.
    double At(std::size_t height) const { return m_items.At(height); }
    std::size_t FloorHeight() const { return m_items.FloorHeight(); }
    std::size_t Height() const { return m_items.Height(); }
    void Clear() {
        m_items.Clear();
        m_bTopChecked = false;
    }
    // Everything below the seal is also below the mark while it holds.
    struct Seal {
        StackSeal items;
        std::size_t markHeight;
    };
    Seal SealOff() {
        m_bTopChecked = false;
        Seal seal{m_items.Seal(), m_items.MarkHeight()};
        m_items.MarkTop();
        return seal;
    }
    void Unseal(Seal seal) {
        m_items.Unseal(seal.items);
        m_items.SetMarkHeight(seal.markHeight);
        m_bTopChecked = false;
    }

    // The values now on the stack become an earlier line's.
    void MarkTop() { m_items.MarkTop(); }
    // How many values the line pushed and left.
    std::size_t AboveMark() const { return static_cast<std::size_t>(m_items.AboveMark()); }
    bool AtMark() const { return m_items.AtMark(); }
    void ReportTo(NoteLog* notes) { m_pNotes = notes; }
    void Release() {
        m_items.Release();
        m_bTopChecked = false;
    }

private:
    template <typename Change>
    [[MINTOR_OUT_OF_LINE]] void ChangeTopAtMark(Change change) {
        Push(change(Pop()));
    }

    // The rare side of Pop: at the mark.
    [[MINTOR_OUT_OF_LINE]] double TakeFromBelowMark() {
        if (m_items.Count() == 0) {
            m_pNotes->Add(NoteKind::MissingOperand);
            return Missing;
        }
        double value = m_items.Pop();
        m_items.MarkTop();
        m_pNotes->AddValue(NoteKind::EarlierLeftOver, value);
        return value;
    }

    Stack<double> m_items;
    bool m_bTopChecked = false;
    NoteLog* m_pNotes = nullptr;
};
