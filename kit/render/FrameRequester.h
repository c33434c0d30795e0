#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace Globe {

/// Lets a renderer ask its view for another frame from the render thread. The view sets the
/// handler and clears it when it goes, so that a late request does nothing. Any thread.
class FrameRequester
{
public:
    void setHandler(std::function<void()> handler)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_handler = std::move(handler);
    }

    void request() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_handler) {
            m_handler();
        }
    }

private:
    mutable std::mutex m_mutex;
    std::function<void()> m_handler;
};

} // namespace Globe
