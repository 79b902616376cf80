#pragma once

#include "platform/bus/WindowMessages.h"
#include "platform/core/Export.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

// One posted window message.
struct PostedMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool operator==(const PostedMessage& o) const {
        return msg == o.msg && wParam == o.wParam && lParam == o.lParam;
    }
};

// The messages a host window has received, for whoever runs the window.
// Posting and taking are thread-safe; messages come out in the order they
// were posted.
class WIRE_API MessageQueue {
public:
    void post(const PostedMessage& message);
    // Blocks until a message is there or the queue is closed; nothing after
    // closing once the queue is empty.
    std::optional<PostedMessage> wait();
    // Like wait, but gives up after `timeout`: nothing then, as when closed.
    std::optional<PostedMessage> waitFor(std::chrono::milliseconds timeout);
    std::optional<PostedMessage> tryTake();
    // Wakes every waiter; posting after closing still appends.
    void close();

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<PostedMessage> messages_;
    bool closed_ = false;
};
