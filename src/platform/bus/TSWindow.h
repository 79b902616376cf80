#pragma once

#include "platform/core/Export.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;

constexpr UINT WM_COMMAND = 0x0111;
// Start of the range of messages an application defines for itself.
constexpr UINT WM_APP = 0x8000;

// One posted window message.
struct PostedMessage {
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    bool operator==(const PostedMessage& o) const {
        return msg == o.msg && wParam == o.wParam && lParam == o.lParam;
    }
};

// The message queue of a window. Posting and taking are thread-safe; messages
// come out in the order they were posted.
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

// A native window handle names the window's message queue.
using HWND = MessageQueue*;

// Appends the message to the queue that hWnd names and returns at once, like
// the asynchronous post of a window system. A null handle posts nothing and
// gives false.
WIRE_API bool PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A host window. It owns its message queue; whoever runs the window takes
// the messages from messageQueue().
class WIRE_API TSWindow {
public:
    TSWindow();
    virtual ~TSWindow();
    TSWindow(const TSWindow&) = delete;
    TSWindow& operator=(const TSWindow&) = delete;

    // The native handle messages are posted to; valid while the window lives.
    virtual HWND nativeHandle();

    MessageQueue& messageQueue() { return queue_; }

private:
    MessageQueue queue_;
};
