/*
 * Passes messages between threads through a deque guarded by one mutex. Posting and closing change
 * the state under the lock and then notify; the waiting calls sleep until a message is there or
 * the queue is closed, while tryTake returns without waiting for one.
 */
#include "platform/bus/MessageQueue.h"

void MessageQueue::post(const PostedMessage& message) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(message);
    }
    // Notifying after the lock is released spares a woken thread from blocking on it again.
    posted_.notify_all();
}

std::optional<PostedMessage> MessageQueue::wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    posted_.wait(lock, [this] { return !messages_.empty() || closed_; });
    // Emptiness is tested rather than closed_, so messages still queued at closing are handed out
    // first.
    if (messages_.empty()) {
        return std::nullopt;
    }
    const PostedMessage message = messages_.front();
    messages_.pop_front();
    return message;
}

std::optional<PostedMessage> MessageQueue::waitFor(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    posted_.wait_for(lock, timeout, [this] { return !messages_.empty() || closed_; });
    if (messages_.empty()) {
        return std::nullopt;
    }
    const PostedMessage message = messages_.front();
    messages_.pop_front();
    return message;
}

std::optional<PostedMessage> MessageQueue::tryTake() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.empty()) {
        return std::nullopt;
    }
    const PostedMessage message = messages_.front();
    messages_.pop_front();
    return message;
}

void MessageQueue::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    posted_.notify_all();
}
