#pragma once

#include "platform/bus/TSWindow.h"

#include <vector>

// Every message posted to the window so far, in order, taken from its queue.
inline std::vector<PostedMessage> TakeAllPosted(TSWindow& window) {
    window.deliverPosted();
    std::vector<PostedMessage> messages;
    while (auto message = window.messageQueue().tryTake()) {
        messages.push_back(*message);
    }
    return messages;
}
