#pragma once

#include <QtGlobal>

#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace Globe {

/// The cache policy of every per-frame cache of the kit: entries in order of last use, the
/// least recently used dropped first, but only while the cache holds more than its entry
/// budget and only those unused for more than `keepFrames` frames (so that what a frame
/// needs is never dropped, whatever the budget). Not thread-safe.
template <typename Key, typename Value, typename Hash = std::hash<Key>> class LruCache
{
public:
    LruCache(size_t budget, quint64 keepFrames) : m_budget(budget), m_keepFrames(keepFrames) {}

    /// Starts a frame: what is used from now on is used in it.
    void nextFrame() { ++m_frame; }

    /// The entry, marked used; null when there is none.
    Value *find(const Key &key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.end()) {
            return nullptr;
        }
        touch(found->second);
        return &found->second->value;
    }

    /// The entry, not marked used; null when there is none.
    const Value *peek(const Key &key) const
    {
        const auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &found->second->value;
    }

    /// The entry, marked used; a default one is made when there is none.
    Value &operator[](const Key &key)
    {
        if (Value *held = find(key)) {
            return *held;
        }
        m_order.push_front(Node{key, Value(), m_frame});
        m_index.emplace(key, m_order.begin());
        return m_order.front().value;
    }

    void insert(const Key &key, Value value) { (*this)[key] = std::move(value); }

    /// Drops the stale entries over budget, least recently used first, handing each to
    /// `dropped` (when given) on its way out, for what it held to be freed or reused.
    void evict(const std::function<void(const Key &, Value &)> &dropped = nullptr)
    {
        while (m_order.size() > m_budget && m_frame - m_order.back().lastUsedFrame > m_keepFrames) {
            if (dropped) {
                dropped(m_order.back().key, m_order.back().value);
            }
            m_index.erase(m_order.back().key);
            m_order.pop_back();
        }
    }

    /// Drops every entry whose key passes `test`.
    void eraseIf(const std::function<bool(const Key &)> &test)
    {
        for (auto it = m_order.begin(); it != m_order.end();) {
            if (test(it->key)) {
                m_index.erase(it->key);
                it = m_order.erase(it);
            } else {
                ++it;
            }
        }
    }

    void clear()
    {
        m_order.clear();
        m_index.clear();
    }
    size_t size() const { return m_order.size(); }

private:
    struct Node
    {
        Key key;
        Value value;
        quint64 lastUsedFrame;
    };
    using Iterator = typename std::list<Node>::iterator;

    void touch(Iterator node)
    {
        node->lastUsedFrame = m_frame;
        m_order.splice(m_order.begin(), m_order, node);
    }

    size_t m_budget;
    quint64 m_keepFrames;
    quint64 m_frame = 0;
    std::list<Node> m_order;
    std::unordered_map<Key, Iterator, Hash> m_index;
};

} // namespace Globe
