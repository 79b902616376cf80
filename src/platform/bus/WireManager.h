#pragma once

#include "platform/core/Export.h"
#include "platform/bus/WireJson.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// A bus session: the scripts of one page or tool, which register handlers
// for bus method names. Thread-safe: handlers may be registered and called
// from any thread.
class WIRE_API WireSession {
public:
    // A script handler: gets the two call arguments, gives the answer.
    using Handler = std::function<WireCore::json(const WireCore::json& first, const std::string& second)>;

    explicit WireSession(std::string name);
    const std::string& name() const { return name_; }

    // Registers (or replaces) the handler for a method name; an empty
    // handler removes it.
    void on(const std::string& method, Handler handler);

    // Calls the handler registered for the method on the calling thread and
    // gives its answer; a method nobody registered answers null. The handler
    // runs without any session lock held, so it may call the bus again.
    WireCore::json wCall(const std::string& method, const WireCore::json& first, const std::string& second);

private:
    std::string name_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Handler>> handlers_;
};

// The one bus manager of the process. Thread-safe.
class WIRE_API WireManager {
public:
    static WireManager& getInstance();

    // The session of that name; it is made on first use. The name is not
    // checked.
    std::shared_ptr<WireSession> session(const std::string& name);
    // Forgets the session: a later session(name) gives a new, empty one.
    // Holders of the old one keep a working but detached session.
    void closeSession(const std::string& name);

private:
    WireManager() = default;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<WireSession>> sessions_;
};
