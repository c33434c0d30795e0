#pragma once

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Globe {

/// The cache policy of every per-frame cache of the kit: entries in order of last use, the
/// least recently used dropped first, but only while the cache holds more than its entry
/// budget and only those unused for more than `keepFrames` frames (so that what a frame
/// needs is never dropped, whatever the budget). A use only stamps the entry: frames use
/// thousands of entries each, and the order is worked out when something may go. Not
/// thread-safe.
template <typename Key, typename Value, typename Hash = std::hash<Key>> class LruCache
{
public:
    LruCache(size_t budget, quint64 keepFrames) : m_budget(budget), m_keepFrames(keepFrames) {}

    /// Starts a frame: what is used from now on is used in it.
    void nextFrame() { ++m_frame; }

    /// The entry, marked used; null when there is none.
    Value *find(const Key &key)
    {
        const auto found = m_entries.find(key);
        if (found == m_entries.end()) {
            return nullptr;
        }
        touch(found->second);
        return &found->second.value;
    }

    /// The entry, not marked used; null when there is none.
    const Value *peek(const Key &key) const
    {
        const auto found = m_entries.find(key);
        return found == m_entries.end() ? nullptr : &found->second.value;
    }

    /// The entry, marked used; a default one is made when there is none.
    Value &operator[](const Key &key)
    {
        Entry &entry = m_entries.try_emplace(key).first->second;
        touch(entry);
        return entry.value;
    }

    void insert(const Key &key, Value value) { (*this)[key] = std::move(value); }

    /// Drops the stale entries over budget, least recently used first, handing each to
    /// `dropped` (when given) on its way out, for what it held to be freed or reused.
    void evict(const std::function<void(const Key &, Value &)> &dropped = nullptr)
    {
        // No entry was used before the oldest use found last time: until that has aged past
        // keepFrames, none can be stale.
        if (m_entries.size() <= m_budget || m_frame - m_oldestUseFrame <= m_keepFrames) {
            return;
        }
        std::vector<typename Entries::iterator> stale;
        quint64 oldestKept = m_frame;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (m_frame - it->second.lastUsedFrame > m_keepFrames) {
                stale.push_back(it);
            } else {
                oldestKept = std::min(oldestKept, it->second.lastUsedFrame);
            }
        }
        std::sort(stale.begin(), stale.end(), [](const auto &a, const auto &b) {
            return a->second.useOrder < b->second.useOrder;
        });
        auto next = stale.begin();
        for (; next != stale.end() && m_entries.size() > m_budget; ++next) {
            if (dropped) {
                dropped((*next)->first, (*next)->second.value);
            }
            m_entries.erase(*next);
        }
        for (; next != stale.end(); ++next) {
            oldestKept = std::min(oldestKept, (*next)->second.lastUsedFrame);
        }
        m_oldestUseFrame = oldestKept;
    }

    /// Drops every entry whose key passes `test`.
    void eraseIf(const std::function<bool(const Key &)> &test)
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            it = test(it->first) ? m_entries.erase(it) : std::next(it);
        }
    }

    void clear()
    {
        m_entries.clear();
        m_oldestUseFrame = m_frame;
    }
    size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        Value value{};
        quint64 lastUsedFrame = 0;
        /// Counts every use, so that uses within one frame keep their order.
        quint64 useOrder = 0;
    };
    using Entries = std::unordered_map<Key, Entry, Hash>;

    void touch(Entry &entry)
    {
        entry.lastUsedFrame = m_frame;
        entry.useOrder = ++m_uses;
    }

    size_t m_budget;
    quint64 m_keepFrames;
    quint64 m_frame = 0;
    quint64 m_uses = 0;
    quint64 m_oldestUseFrame = 0;
    Entries m_entries;
};

} // namespace Globe
