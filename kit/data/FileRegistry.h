#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace Globe {

/// Hands out one shared object per file, so that costly data is read once however many
/// scenes show it, one after the other or at once. Whoever draws it holds a handle; the
/// registry keeps the object too, as reading it again would cost as much as the first time.
/// Another file (another map data folder) is another object: nothing to reset. Any thread.
template <typename T> class FileRegistry
{
public:
    using Factory = std::function<std::shared_ptr<T>(const QString &filePath)>;

    std::shared_ptr<T> open(const QString &filePath, const Factory &make)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<T> held = m_held.value(filePath);
        if (!held) {
            held = make(filePath);
            m_held.insert(filePath, held);
        }
        return held;
    }

private:
    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<T>> m_held;
};

} // namespace Globe
