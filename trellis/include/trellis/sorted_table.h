#pragma once
// Ordered maps from text keys kept as one sorted array.
//
// For tables filled once, mostly in key order, and then only read (the
// permission catalogues): an entry costs no node of its own, entries added in
// order go on at the end, and a find is a binary search over adjacent
// entries. Keys are ordered as std::map<std::string, V, std::less<>> orders
// them (bytes as unsigned, a prefix first), and each key is held once.
//
// The key is a member of the entry: `first` of a (key, value) pair in a
// SortedMap, the entry's own `identifier` in an IdentifierMap (so a rule's
// identifier is not stored a second time as its key).
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trellis {

template <class Entry, auto Key>
class SortedTable {
public:
    using value_type = Entry;
    using iterator = typename std::vector<Entry>::iterator;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Adds the entry unless its key is there already (then nothing changes);
    // says where the entry with that key is and whether it is the new one.
    std::pair<iterator, bool> insert(Entry entry) {
        auto [at, present] = place(entries_, keyOf(entry));
        if (present) return {at, false};
        return {entries_.insert(at, std::move(entry)), true};
    }

    // Adds the entry, or puts it in place of the one with its key.
    void insert_or_assign(Entry entry) {
        auto [at, present] = place(entries_, keyOf(entry));
        if (present)
            *at = std::move(entry);
        else
            entries_.insert(at, std::move(entry));
    }

    void reserve(std::size_t count) { entries_.reserve(count); }

    iterator find(std::string_view key) {
        auto [at, present] = place(entries_, key);
        return present ? at : entries_.end();
    }
    const_iterator find(std::string_view key) const {
        auto [at, present] = place(entries_, key);
        return present ? at : entries_.end();
    }
    bool contains(std::string_view key) const { return find(key) != end(); }
    // The entry with the key; std::out_of_range when there is none.
    const Entry& at(std::string_view key) const {
        auto found = find(key);
        if (found == end()) throw std::out_of_range("no entry with this key");
        return *found;
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

private:
    static std::string_view keyOf(const Entry& entry) { return std::invoke(Key, entry); }

    // Where an entry with the key is or would go; an entry after the last one
    // goes at the end without a search.
    template <class Entries>
    static auto place(Entries& entries, std::string_view key) {
        using At = decltype(entries.begin());
        if (entries.empty() || keyOf(entries.back()) < key) return std::pair<At, bool>(entries.end(), false);
        At at = std::lower_bound(entries.begin(), entries.end(), key,
                                 [](const Entry& entry, std::string_view k) { return keyOf(entry) < k; });
        return std::pair<At, bool>(at, at != entries.end() && keyOf(*at) == key);
    }

    std::vector<Entry> entries_;
};

template <class V>
struct KeyedEntry {
    std::string first;
    V second;
};

// (key, value) entries, read as `first` and `second` like a std::map's.
template <class V>
class SortedMap : public SortedTable<KeyedEntry<V>, &KeyedEntry<V>::first> {
    using Table = SortedTable<KeyedEntry<V>, &KeyedEntry<V>::first>;

public:
    auto emplace(std::string key, V value) { return this->insert({std::move(key), std::move(value)}); }
    const V& at(std::string_view key) const { return Table::at(key).second; }
};

// Entries keyed by their own `identifier`.
template <class V>
using IdentifierMap = SortedTable<V, &V::identifier>;

}  // namespace trellis
