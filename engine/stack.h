// The engine's stacks: last in, first out, only the top is ever touched.
//
// A stack can be sealed at its current height for a nested evaluation: below
// the seal it looks empty, so the nested evaluation can neither read nor
// remove what its caller holds, and unsealing drops whatever the nested
// evaluation left. Both cost the same whatever the stack holds.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct StackSeal {
    std::size_t height;
    std::size_t floor;
};

template <typename T>
class Stack {
public:
    void Push(T value) { m_items.push_back(value); }
    // Precondition for Pop and Top: Count() > 0.
    T Pop() {
        T value = m_items.back();
        m_items.pop_back();
        return value;
    }
    T Top() const { return m_items.back(); }
    T PopOr(T whenEmpty) { return Count() ? Pop() : whenEmpty; }
    T TopOr(T whenEmpty) const { return Count() ? Top() : whenEmpty; }
    std::size_t Count() const { return m_items.size() - m_floor; }
    void Clear() { m_items.resize(m_floor); }

    std::size_t Height() const { return m_items.size(); }
    StackSeal Seal() {
        StackSeal seal{m_items.size(), m_floor};
        m_floor = m_items.size();
        return seal;
    }
    void Unseal(StackSeal seal) {
        m_items.resize(seal.height);
        m_floor = seal.floor;
    }
    void Release() {
        m_items.clear();
        m_items.shrink_to_fit();
        m_floor = 0;
    }

private:
    std::vector<T> m_items;
    std::size_t m_floor = 0;
};

// A stack of byte strings kept end to end in one buffer, so that pushing a
// name costs no allocation once the buffer has grown.
class NameStack {
public:
    void Push(std::string_view name) {
        m_starts.push_back(m_bytes.size());
        m_bytes.insert(m_bytes.end(), name.begin(), name.end());
    }
    // The view stays valid until the next Push.
    std::string_view Pop() {
        std::size_t start = m_starts.back();
        m_starts.pop_back();
        std::string_view name(m_bytes.data() + start, m_bytes.size() - start);
        m_bytes.resize(start);  // a vector leaves the popped bytes in place until the next Push
        return name;
    }
    std::string_view Top() const {
        std::size_t start = m_starts.back();
        return std::string_view(m_bytes.data() + start, m_bytes.size() - start);
    }
    std::size_t Count() const { return m_starts.size() - m_floor; }
    void Clear() { Truncate(m_floor); }

    std::size_t Height() const { return m_starts.size(); }
    std::size_t Bytes() const { return m_bytes.size(); }
    StackSeal Seal() {
        StackSeal seal{m_starts.size(), m_floor};
        m_floor = m_starts.size();
        return seal;
    }
    void Unseal(StackSeal seal) {
        Truncate(seal.height);
        m_floor = seal.floor;
    }
    void Release() {
        m_starts.clear();
        m_starts.shrink_to_fit();
        m_bytes.clear();
        m_bytes.shrink_to_fit();
        m_floor = 0;
    }

private:
    void Truncate(std::size_t height) {
        if (height < m_starts.size()) {
            m_bytes.resize(m_starts[height]);
            m_starts.resize(height);
        }
    }

    std::vector<char> m_bytes;
    std::vector<std::size_t> m_starts;
    std::size_t m_floor = 0;
};
