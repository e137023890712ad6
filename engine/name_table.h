// A chained hash table of names: 17 buckets that never grow, new entries
// linked in at the head of their chain. The listings walk it in table order
// (buckets in ascending index, each chain from its head), so that order is
// part of what users see and must not change.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline std::uint32_t HashName(std::string_view name) {
    std::uint32_t hash = 0;
    for (unsigned char c : name) hash = hash * 33u + c;
    return hash;
}

template <typename V>
class NameTable {
public:
    static constexpr int BucketCount = 17;

    V* Find(std::string_view name) {
        if (m_count == 0) return nullptr;
        int index = Locate(name, HashName(name));
        return index < 0 ? nullptr : &m_entries[static_cast<std::size_t>(index)].value;
    }
    const V* Find(std::string_view name) const { return const_cast<NameTable*>(this)->Find(name); }

    // The entry's value; an absent name is entered first with a zero value.
    // The reference stays valid until the table next changes.
    V& Set(std::string_view name) {
        std::uint32_t hash = HashName(name);
        int index = Locate(name, hash);
        if (index < 0) index = Insert(name, hash);
        return m_entries[static_cast<std::size_t>(index)].value;
    }

    bool Remove(std::string_view name) {
        if (m_count == 0) return false;
        int* link = &m_heads[HashName(name) % BucketCount];
        while (*link >= 0) {
            Entry& entry = m_entries[static_cast<std::size_t>(*link)];
            if (entry.name == name) {
                int index = *link;
                *link = entry.next;
                entry.value = V{};
                entry.next = m_free;
                m_free = index;
                if (--m_count == 0) Clear();
                return true;
            }
            link = &entry.next;
        }
        return false;
    }

    // Removes every entry and gives back all storage.
    void Clear() {
        std::vector<Entry>().swap(m_entries);
        m_free = -1;
        m_count = 0;
    }

    std::size_t Count() const { return m_count; }

    // Calls visit(name, value) for every entry, in table order.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        if (m_count == 0) return;
        for (int head : m_heads) {
            for (int index = head; index >= 0; index = m_entries[static_cast<std::size_t>(index)].next) {
                const Entry& entry = m_entries[static_cast<std::size_t>(index)];
                visit(std::string_view(entry.name), entry.value);
            }
        }
    }

private:
    struct Entry {
        std::string name;
        V value{};
        std::uint32_t hash = 0;  // the bucket is hash % BucketCount; comparing it first spares most byte compares
        int next = -1;
    };

    int Locate(std::string_view name, std::uint32_t hash) const {
        if (m_count == 0) return -1;
        for (int index = m_heads[hash % BucketCount]; index >= 0;
             index = m_entries[static_cast<std::size_t>(index)].next) {
            const Entry& entry = m_entries[static_cast<std::size_t>(index)];
            if (entry.hash == hash && entry.name == name) return index;
        }
        return -1;
    }

    int Insert(std::string_view name, std::uint32_t hash) {
        if (m_count == 0) m_heads.fill(-1);  // the first entry starts a fresh bucket array
        int index;
        if (m_free >= 0) {
            index = m_free;
            m_free = m_entries[static_cast<std::size_t>(index)].next;
        } else {
            index = static_cast<int>(m_entries.size());
            m_entries.emplace_back();
        }
        Entry& entry = m_entries[static_cast<std::size_t>(index)];
        entry.name.assign(name);
        entry.value = V{};
        entry.hash = hash;
        entry.next = m_heads[hash % BucketCount];
        m_heads[hash % BucketCount] = index;
        ++m_count;
        return index;
    }

    std::vector<Entry> m_entries;  // entry storage; freed entries are chained through m_free
    std::array<int, BucketCount> m_heads{};
    int m_free = -1;
    std::size_t m_count = 0;
};
