/*
 * Keeps sessions by name and passes each call to the handler its session holds for the method,
 * with one lock for the session table and one per session.
 */
#include "platform/bus/WireManager.h"

#include <utility>

WireSession::WireSession(std::string name) : name_(std::move(name)) {}

void WireSession::on(const std::string& method, Handler handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!handler) {
        handlers_.erase(method);
        return;
    }
    handlers_[method] = std::make_shared<Handler>(std::move(handler));
}

WireCore::json WireSession::wCall(const std::string& method, const WireCore::json& first,
                                  const std::string& second) {
    // Sharing ownership keeps the handler alive through the call, even if on() replaces or removes
    // it meanwhile.
    std::shared_ptr<Handler> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = handlers_.find(method);
        if (found == handlers_.end()) {
            return WireCore::json();
        }
        handler = found->second;
    }
    return (*handler)(first, second);
}

WireManager& WireManager::getInstance() {
    static WireManager manager;
    return manager;
}

std::shared_ptr<WireSession> WireManager::session(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A new name gets an empty slot, filled under the same lock, so simultaneous first callers
    // share one session.
    auto& slot = sessions_[name];
    if (!slot) {
        slot = std::make_shared<WireSession>(name);
    }
    return slot;
}

void WireManager::closeSession(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(name);
}
