#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace Globe {

/// Hands out one shared object per file for as long as anyone holds it, so that costly data
/// is read once however many scenes show it, and freed when the last of them goes. It keeps
/// no object alive by itself: nothing to reset between tests. Any thread.
template <typename T> class FileRegistry
{
public:
    using Factory = std::function<std::shared_ptr<T>(const QString &filePath)>;

    std::shared_ptr<T> open(const QString &filePath, const Factory &make)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::shared_ptr<T> held = m_held.value(filePath).lock();
        if (!held) {
            held = make(filePath);
            m_held.insert(filePath, held);
        }
        return held;
    }

private:
    std::mutex m_mutex;
    QHash<QString, std::weak_ptr<T>> m_held;
};

} // namespace Globe
