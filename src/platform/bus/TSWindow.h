#pragma once

#include "platform/bus/MessageQueue.h"
#include "platform/bus/WindowMessages.h"
#include "platform/core/Export.h"

#include <memory>

// A host window. Messages posted to its native handle end up in its message
// queue, in the order they were posted; whoever runs the window takes them
// from messageQueue().
//
// On Windows it is a message-only window owned by a thread of its own that
// runs the message loop; its window procedure hands WM_NULL, WM_COMMAND and
// every message from WM_USER up to the queue and leaves the rest to the
// system. Here the handle is the queue itself.
class WIRE_API TSWindow {
public:
    TSWindow();
    virtual ~TSWindow();
    TSWindow(const TSWindow&) = delete;
    TSWindow& operator=(const TSWindow&) = delete;

    // The native handle messages are posted to; valid while the window lives.
    virtual HWND nativeHandle();

    MessageQueue& messageQueue() { return queue_; }

    // Returns once every message posted to the window before the call is in
    // the queue (a message posted to a real window reaches it through the
    // window's own thread).
    void deliverPosted();

private:
    struct Native;
    MessageQueue queue_;
    std::unique_ptr<Native> native_;
};
