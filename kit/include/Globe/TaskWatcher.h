#pragma once

#include <QUuid>

namespace Globe {

/// The handle of an asynchronous task; its id comes back with the task's answer.
class TaskWatcher
{
public:
    TaskWatcher() = default;
    explicit TaskWatcher(const QUuid &taskId) : m_taskId(taskId) {}

    QUuid taskId() const { return m_taskId; }
    bool isValid() const { return !m_taskId.isNull(); }

private:
    QUuid m_taskId;
};

} // namespace Globe
