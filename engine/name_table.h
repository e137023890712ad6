// A table of names in 17 buckets that never grow. The listings walk it in
// table order, buckets in ascending index and each bucket newest first, so
// that order is part of what users see and must not change.
//
// Each bucket keeps its entries in a vector, oldest first; that is the
// order. Lookups go through an index beside it, open addressing over the
// entries' hashes, which finds a name in a few steps however many there
// are, so that a line defining a hundred thousand variables stays linear.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hot_path.h"

inline std::uint32_t HashName(std::string_view name) {
    std::uint32_t hash = 0;
    for (char c : name) hash = hash * 33u + static_cast<unsigned char>(c);
    return hash;
}

template <typename V>
class NameTable {
public:
    static constexpr std::uint32_t BucketCount = 17;

    // Forced inline: the loop's two builds each look names up, where the
    // one loop there was had the only lookup of a variable.
    [[MINTOR_INLINE_STEP]] V* Find(std::string_view name) {
        std::size_t slot = m_nCount ? Locate(name, HashName(name)) : NotFound;
        return slot == NotFound ? nullptr : &EntryOf(m_index[slot]).value;
    }
    [[MINTOR_INLINE_STEP]] const V* Find(std::string_view name) const {
        std::size_t slot = m_nCount ? Locate(name, HashName(name)) : NotFound;
        return slot == NotFound ? nullptr : &EntryOf(m_index[slot]).value;
    }

    // The entry's value; an absent name is entered first with a zero value.
    // The reference stays valid until the table next changes.
    [[MINTOR_INLINE_STEP]] V& Set(std::string_view name) {
        ++m_nChanges;
        std::uint32_t hash = HashName(name);
        std::size_t slot = m_nCount ? Locate(name, hash) : NotFound;
        return slot == NotFound ? Insert(name, hash) : EntryOf(m_index[slot]).value;
    }

    bool Remove(std::string_view name) {
        std::uint32_t hash = HashName(name);
        std::size_t slot = m_nCount ? Locate(name, hash) : NotFound;
        if (slot == NotFound) return false;
        ++m_nChanges;
        std::vector<Entry>& bucket = m_buckets[hash % BucketCount];
        std::uint32_t position = m_index[slot].position;
        Unindex(slot);
        // The entries after it move down one place; their index slots follow.
        for (std::size_t later = position + 1; later < bucket.size(); ++later) {
            m_index[SlotOf(bucket[later].hash, static_cast<std::uint32_t>(later))].position =
                static_cast<std::uint32_t>(later - 1);
        }
        bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(position));
        if (--m_nCount == 0) Clear();
        return true;
    }

    // Removes every entry and gives back all storage.
    void Clear() {
        ++m_nChanges;
        for (std::vector<Entry>& bucket : m_buckets) std::vector<Entry>().swap(bucket);
        std::vector<Slot>().swap(m_index);
        m_nMask = 0;
        m_nCount = 0;
    }

    std::size_t Count() const { return m_nCount; }

    // How many calls may have changed the table (Set, Remove, Clear), so
    // that a caller can tell cheaply that it is still as it was. A copy
    // carries the count along; copying into a table reuses its storage.
    std::uint64_t Changes() const { return m_nChanges; }

    // Calls visit(name, value) for every entry, in table order.
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        for (const std::vector<Entry>& bucket : m_buckets) {
            for (auto entry = bucket.rbegin(); entry != bucket.rend(); ++entry)
                visit(std::string_view(entry->name), entry->value);
        }
    }

private:
    struct Entry {
        std::string name;
        V value{};
        std::uint32_t hash = 0;  // its bucket is hash % BucketCount
    };
    // An index slot names an entry by its bucket and its place there.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = 0;
        std::uint8_t bucket = 0;
        bool used = false;
    };
    static constexpr std::size_t NotFound = SIZE_MAX;

    std::size_t Mask() const { return m_nMask; }
    Entry& EntryOf(const Slot& slot) { return m_buckets[slot.bucket][slot.position]; }
    const Entry& EntryOf(const Slot& slot) const { return m_buckets[slot.bucket][slot.position]; }

    // Names are mostly a few bytes long, and for those a call of the C
    // library's compare costs several times the bytes' own loop.
    static bool SameName(const std::string& entry, std::string_view name) {
        if (entry.size() != name.size()) return false;
        for (std::size_t i = 0; i < name.size(); ++i) {
            if (entry[i] != name[i]) return false;
        }
        return true;
    }

    [[MINTOR_INLINE_STEP]] std::size_t Locate(std::string_view name, std::uint32_t hash) const {
        for (std::size_t slot = hash & Mask(); m_index[slot].used; slot = (slot + 1) & Mask()) {
            if (m_index[slot].hash == hash && SameName(EntryOf(m_index[slot]).name, name)) return slot;
        }
        return NotFound;
    }

    // The slot of the entry at position in hash's bucket, which is indexed.
    std::size_t SlotOf(std::uint32_t hash, std::uint32_t position) const {
        std::size_t slot = hash & Mask();
        while (m_index[slot].hash != hash || m_index[slot].position != position) slot = (slot + 1) & Mask();
        return slot;
    }

    V& Insert(std::string_view name, std::uint32_t hash) {
        // At most half the slots in use keeps the probe sequences short.
        if (2 * (m_nCount + 1) > m_index.size()) GrowIndex();
        std::vector<Entry>& bucket = m_buckets[hash % BucketCount];
        bucket.push_back(Entry{std::string(name), V{}, hash});
        Index(hash, static_cast<std::uint32_t>(bucket.size() - 1));
        ++m_nCount;
        return bucket.back().value;
    }

    void Index(std::uint32_t hash, std::uint32_t position) {
        std::size_t slot = hash & Mask();
        while (m_index[slot].used) slot = (slot + 1) & Mask();
        m_index[slot] = Slot{hash, position, static_cast<std::uint8_t>(hash % BucketCount), true};
    }

    // Empties a slot without breaking any probe sequence through it: each
    // later slot of the run moves back into the hole unless its own start
    // lies cyclically between the hole and it.
    void Unindex(std::size_t hole) {
        for (std::size_t next = (hole + 1) & Mask(); m_index[next].used; next = (next + 1) & Mask()) {
            std::size_t start = m_index[next].hash & Mask();
            bool staysPut = hole <= next ? (hole < start && start <= next) : (hole < start || start <= next);
            if (staysPut) continue;
            m_index[hole] = m_index[next];
            hole = next;
        }
        m_index[hole] = Slot{};
    }

    // Doubles the index (at least 32 slots) and files every entry anew.
    void GrowIndex() {
        m_index.assign(m_index.empty() ? 32 : m_index.size() * 2, Slot{});
        m_nMask = m_index.size() - 1;
        for (const std::vector<Entry>& bucket : m_buckets) {
            for (std::size_t position = 0; position < bucket.size(); ++position) {
                Index(bucket[position].hash, static_cast<std::uint32_t>(position));
            }
        }
    }

    std::array<std::vector<Entry>, BucketCount> m_buckets;  // the order: each bucket oldest first
    std::vector<Slot> m_index;                              // the lookup: a power of two of slots
    std::size_t m_nMask = 0;                                // slots less one
    std::size_t m_nCount = 0;
    std::uint64_t m_nChanges = 0;
};
