// A chained hash table of names: 17 buckets that never grow, new entries
// linked in at the head of their chain. The listings walk it in table order
// (buckets in ascending index, each chain from its head), so that order is
// part of what users see and must not change.
//
// Lookups do not walk those chains, which grow with the table: a second,
// growing index finds an entry in a few steps however many there are, so
// that a line defining a hundred thousand variables stays linear.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline std::uint32_t HashName(std::string_view name) {
    std::uint32_t hash = 0;
    for (unsigned char c : name) hash = hash * 33u + static_cast<std::uint32_t>(c);
    return hash;
}

template <typename V>
class NameTable {
public:
    static constexpr int BucketCount = 17;

    V* Find(std::string_view name) {
        if (m_count == 0) return nullptr;
        int index = Locate(name, HashName(name));
        return index < 0 ? nullptr : &At(index).value;
    }
    const V* Find(std::string_view name) const { return const_cast<NameTable*>(this)->Find(name); }

    // The entry's value; an absent name is entered first with a zero value.
    // The reference stays valid until the table next changes.
    V& Set(std::string_view name) {
        std::uint32_t hash = HashName(name);
        int index = m_count ? Locate(name, hash) : -1;
        if (index < 0) index = Insert(name, hash);
        return At(index).value;
    }

    bool Remove(std::string_view name) {
        if (m_count == 0) return false;
        std::uint32_t hash = HashName(name);
        int* link = &m_slots[hash & SlotMask()];
        while (*link >= 0 && !(At(*link).hash == hash && At(*link).name == name)) link = &At(*link).nextInSlot;
        if (*link < 0) return false;
        int index = *link;
        Entry& entry = At(index);
        *link = entry.nextInSlot;
        (entry.previous >= 0 ? At(entry.previous).next : m_heads[entry.hash % BucketCount]) = entry.next;
        if (entry.next >= 0) At(entry.next).previous = entry.previous;
        entry.value = V{};
        entry.next = m_free;
        m_free = index;
        if (--m_count == 0) Clear();
        return true;
    }

    // Removes every entry and gives back all storage.
    void Clear() {
        std::vector<Entry>().swap(m_entries);
        std::vector<int>().swap(m_slots);
        m_free = -1;
        m_count = 0;
    }

    std::size_t Count() const { return m_count; }

    // Calls visit(name, value) for every entry, in table order.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        if (m_count == 0) return;
        for (int head : m_heads) {
            for (int index = head; index >= 0; index = At(index).next) visit(std::string_view(At(index).name), At(index).value);
        }
    }

private:
    struct Entry {
        std::string name;
        V value{};
        std::uint32_t hash = 0;  // its bucket is hash % BucketCount
        int next = -1;           // the bucket's chain, newest first; the free list
        int previous = -1;
        int nextInSlot = -1;     // the lookup index's chain
    };

    Entry& At(int index) { return m_entries[static_cast<std::size_t>(index)]; }
    const Entry& At(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    std::uint32_t SlotMask() const { return static_cast<std::uint32_t>(m_slots.size() - 1); }

    int Locate(std::string_view name, std::uint32_t hash) const {
        for (int index = m_slots[hash & SlotMask()]; index >= 0; index = At(index).nextInSlot) {
            if (At(index).hash == hash && At(index).name == name) return index;
        }
        return -1;
    }

    int Insert(std::string_view name, std::uint32_t hash) {
        if (m_count == 0) m_heads.fill(-1);  // the first entry starts a fresh bucket array
        if (m_count >= m_slots.size()) GrowSlots();
        int index;
        if (m_free >= 0) {
            index = m_free;
            m_free = At(index).next;
        } else {
            index = static_cast<int>(m_entries.size());
            m_entries.emplace_back();
        }
        Entry& entry = At(index);
        entry.name.assign(name);
        entry.value = V{};
        entry.hash = hash;
        int& head = m_heads[hash % BucketCount];
        entry.previous = -1;
        entry.next = head;
        if (head >= 0) At(head).previous = index;
        head = index;
        int& slot = m_slots[hash & SlotMask()];
        entry.nextInSlot = slot;
        slot = index;
        ++m_count;
        return index;
    }

    // Doubles the lookup index (at least 16 slots) and files every entry anew.
    void GrowSlots() {
        m_slots.assign(m_slots.empty() ? 16 : m_slots.size() * 2, -1);
        if (m_count == 0) return;
        for (int head : m_heads) {
            for (int index = head; index >= 0; index = At(index).next) {
                int& slot = m_slots[At(index).hash & SlotMask()];
                At(index).nextInSlot = slot;
                slot = index;
            }
        }
    }

    std::vector<Entry> m_entries;  // entry storage; freed entries are chained through m_free
    std::array<int, BucketCount> m_heads{};
    std::vector<int> m_slots;      // the lookup index: a power of two of chains, at least one per entry
    int m_free = -1;
    std::size_t m_count = 0;
};
