// The engine's stacks: last in, first out, only the top is ever touched.
//
// A stack can be sealed at its current height for a nested evaluation: below
// the seal it looks empty, so the nested evaluation can neither read nor
// remove what its caller holds, and unsealing drops whatever the nested
// evaluation left. Both cost the same whatever the stack holds.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "hot_path.h"

struct StackSeal {
    std::size_t height;
    std::size_t floor;
};

// Entries every stack keeps free above its checked room: the loop's own
// steps push into them without a test (PushIntoReserve), at most one entry
// a stack per step and fewer steps between two of the loop's height checks
// than this, and each check makes the reserve whole again (KeepReserve).
// A checked push keeps it too, as it grows before it would reach it.
inline constexpr std::size_t StackReserve = 512;

template <typename T>
class Stack {
public:
    Stack() = default;
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    // The top can be inside the reserve, after unchecked pushes.
    void Push(T value) {
        if (m_pTop >= m_pEnd) Grow();
        *m_pTop++ = value;
    }
    // Only where the reserve is known to have room: see StackReserve.
    void PushIntoReserve(T value) { *m_pTop++ = value; }
    void KeepReserve() {
        if (m_pTop >= m_pEnd) Grow();
    }
    // Precondition for Pop and Top: Count() > 0.
    T Pop() { return *--m_pTop; }
    T Top() const { return m_pTop[-1]; }
    T& Top() { return m_pTop[-1]; }
    T PopOr(T whenEmpty) { return m_pTop != m_pFloor ? *--m_pTop : whenEmpty; }
    T TopOr(T whenEmpty) const { return m_pTop != m_pFloor ? m_pTop[-1] : whenEmpty; }
    // The entry under the top one, when there are two.
    T BelowTopOr(T whenNone) const { return m_pTop - m_pFloor >= 2 ? m_pTop[-2] : whenNone; }
    std::size_t Count() const { return static_cast<std::size_t>(m_pTop - m_pFloor); }
    void Clear() {
        m_pTop = m_pFloor;
        if (m_pMark > m_pTop) m_pMark = m_pTop;
    }

    std::size_t Height() const { return static_cast<std::size_t>(m_pTop - m_pItems.get()); }
    // The same in bytes, for a key of an entry's place that takes no division.
    std::size_t HeightInBytes() const { return Height() * sizeof(T); }
    // The entry at a height below Height(), sealed or not.
    T At(std::size_t height) const { return m_pItems[height]; }
    T& At(std::size_t height) { return m_pItems[height]; }
    // The height of the floor: entries below it are sealed off.
    std::size_t FloorHeight() const { return static_cast<std::size_t>(m_pFloor - m_pItems.get()); }
    StackSeal Seal() {
        StackSeal seal{Height(), static_cast<std::size_t>(m_pFloor - m_pItems.get())};
        m_pFloor = m_pTop;
        return seal;
    }
    void Unseal(StackSeal seal) {
        m_pTop = m_pItems.get() + seal.height;
        m_pFloor = m_pItems.get() + seal.floor;
    }
    void Release() {
        m_pItems.reset();
        m_pTop = m_pFloor = m_pMark = m_pEnd = nullptr;
    }

    // A mark between the floor and the top, for an owner that wants to
    // know when an entry pushed before some moment is taken: the entries
    // below it were there when it was set. Pops do not move it; the owner
    // lowers it when it takes an entry from under it. Growing keeps it.
    void MarkTop() { m_pMark = m_pTop; }
    std::ptrdiff_t AboveMark() const { return m_pTop - m_pMark; }
    bool AtMark() const { return m_pTop == m_pMark; }
    std::size_t MarkHeight() const { return static_cast<std::size_t>(m_pMark - m_pItems.get()); }
    void SetMarkHeight(std::size_t height) { m_pMark = m_pItems.get() + height; }

    // Pushes first and then second when both fit without growing; false,
    // and nothing pushed, otherwise. A caller on a short way that must
    // make no call takes this and leaves the growing to its other way.
    bool PushTwoInPlace(T first, T second) {
        if (m_pEnd - m_pTop < 2) return false;
        m_pTop[0] = first;
        m_pTop[1] = second;
        m_pTop += 2;
        return true;
    }

private:
    [[MINTOR_OUT_OF_LINE]] void Grow() {
        std::size_t height = Height();
        std::size_t floor = static_cast<std::size_t>(m_pFloor - m_pItems.get());
        std::size_t mark = MarkHeight();
        std::size_t capacity = height < 16 ? 32 : height * 2;
        std::unique_ptr<T[]> items(new T[capacity + StackReserve]);
        std::copy(m_pItems.get(), m_pTop, items.get());
        m_pItems = std::move(items);
        m_pTop = m_pItems.get() + height;
        m_pFloor = m_pItems.get() + floor;
        m_pMark = m_pItems.get() + mark;
        m_pEnd = m_pItems.get() + capacity;
    }

    std::unique_ptr<T[]> m_pItems;
    T* m_pTop = nullptr;    // one past the top entry
    T* m_pFloor = nullptr;  // the seal: entries below it are out of reach
    T* m_pMark = nullptr;   // see MarkTop; null only while m_pItems is
    T* m_pEnd = nullptr;    // where the reserve begins
};

// A stack of byte strings kept end to end in one buffer, so that pushing a
// name costs no allocation once the buffer has grown. Only the first
// m_nUsed bytes hold names; the buffer never shrinks while names come and
// go, so a popped name's bytes stay where they were until the next Push.
class NameStack {
public:
    void Push(std::string_view name) {
        m_starts.push_back(m_nUsed);
        std::size_t needed = m_nUsed + name.size();
        if (needed > m_bytes.size()) m_bytes.resize(std::max(needed, 2 * m_bytes.size()));
        std::copy(name.begin(), name.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_nUsed));
        m_nUsed = needed;
    }
    // The view stays valid until the next Push.
    std::string_view Pop() {
        std::size_t start = m_starts.back();
        m_starts.pop_back();
        std::string_view name(m_bytes.data() + start, m_nUsed - start);
        m_nUsed = start;
        return name;
    }
    std::string_view Top() const {
        std::size_t start = m_starts.back();
        return std::string_view(m_bytes.data() + start, m_nUsed - start);
    }
    std::size_t Count() const { return m_starts.size() - m_nFloor; }
    void Clear() { Truncate(m_nFloor); }

    std::size_t Height() const { return m_starts.size(); }
    std::size_t Bytes() const { return m_nUsed; }
    StackSeal Seal() {
        StackSeal seal{m_starts.size(), m_nFloor};
        m_nFloor = m_starts.size();
        return seal;
    }
    void Unseal(StackSeal seal) {
        Truncate(seal.height);
        m_nFloor = seal.floor;
    }
    void Release() {
        std::vector<std::size_t>().swap(m_starts);
        std::vector<char>().swap(m_bytes);
        m_nUsed = 0;
        m_nFloor = 0;
    }

private:
    void Truncate(std::size_t height) {
        if (height < m_starts.size()) {
            m_nUsed = m_starts[height];
            m_starts.resize(height);
        }
    }

    std::vector<char> m_bytes;
    std::size_t m_nUsed = 0;
    std::vector<std::size_t> m_starts;
    std::size_t m_nFloor = 0;
};
