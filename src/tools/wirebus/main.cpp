// wirebus MODULE.so
//
// Loads a bus module into this process's registry, gives it one host window
// and reads one JSON object per line from standard input:
//   {"new": "CLASS", "args": {...}}          makes the object (the previous one goes)
//   {"call": "METHOD", "args": [v, ...]}     calls a method; prints {"result": v}
//   {"listen": "SESSION"}                    prints the "EVENT.Emit" calls on that session
//   {"answer": MSG, "call": "METHOD", "args": [...]}
//                                            when the window gets message MSG, calls the
//                                            method from another thread, as the host does
//   {"unload": true}                         unloads the module; prints for each class it
//                                            had registered whether the registry still finds it
// Output, one JSON object per line in the order things happen:
//   {"posted": {"msg": M, "wParam": W, "lParam": L}}
//   {"emit": {"session": S, "name": N, "data": "<payload text>"}}
//   {"result": V}, {"unloaded": {"CLASS": found}}, {"error": "..."}
// A bad line gets an error and the driver goes on. A call that waits for an
// answer nobody gives waits for ever, as it would on the bus.

#include "platform/bus/IWire.h"
#include "platform/bus/TSWindow.h"
#include "platform/bus/WireException.h"
#include "platform/bus/WireJson.h"
#include "platform/bus/WireManager.h"
#include "platform/bus/WireMeta.h"
#include "platform/bus/WireModule.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Posted by the driver itself when a command's worker is done; wParam
// carries the command's number. Not a message a module posts.
constexpr UINT kCommandDone = 0;

std::mutex outputMutex;

// Members keep the order written here.
void printLine(const nlohmann::ordered_json& line) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n' << std::flush;
}

void printError(const std::string& message) {
    printLine({{"error", message}});
}

struct Answer {
    std::string method;
    std::vector<WireCore::json> args;
};

struct AnswerThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
};

class Driver {
public:
    explicit Driver(const std::string& modulePath) {
        const std::vector<std::string> before = classNames();
        module_ = WireModule::load(modulePath);
        const std::vector<std::string> after = classNames();
        const std::set<std::string> old(before.begin(), before.end());
        for (const auto& name : after) {
            if (old.count(name) == 0) {
                moduleClasses_.push_back(name);
            }
        }
    }

    // Handles one input line.
    void handle(const std::string& line) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            return;
        }
        nlohmann::json command;
        try {
            command = nlohmann::json::parse(line);
        } catch (const std::exception& e) {
            printError(std::string("not JSON: ") + e.what());
            return;
        }
        if (!command.is_object()) {
            printError("a command is a JSON object");
            return;
        }
        try {
            if (command.contains("answer")) {
                answer(command);
            } else if (command.contains("new")) {
                create(command);
            } else if (command.contains("call")) {
                call(command);
            } else if (command.contains("listen")) {
                listen(command);
            } else if (command.contains("unload")) {
                unload();
            } else {
                printError("unknown command; expected new, call, listen, answer or unload");
            }
        } catch (const std::exception& e) {
            printError(e.what());
        }
    }

    // At the end of input: prints what is still queued, and says whether the
    // driver can end in order (false while an answer is still running).
    bool finish() {
        drainQueue();
        for (const auto& answer : answerThreads_) {
            if (!answer.done->load()) {
                return false;
            }
        }
        joinAnswers();
        object_.reset();
        module_.reset();
        return true;
    }

private:
    static std::vector<std::string> classNames() {
        WireMeta::MetaModule* index = wireGetDefaultMetaService()->module();
        return index != nullptr ? index->classNames() : std::vector<std::string>{};
    }

    static std::string textMember(const nlohmann::json& command, const char* key) {
        const auto& value = command.at(key);
        if (!value.is_string()) {
            throw WireException(std::string("\"") + key + "\" must be a string");
        }
        return value.get<std::string>();
    }

    static std::vector<WireCore::json> argsOf(const nlohmann::json& command) {
        std::vector<WireCore::json> args;
        if (!command.contains("args")) {
            return args;
        }
        const auto& list = command.at("args");
        if (!list.is_array()) {
            throw WireException("\"args\" of a call must be an array");
        }
        for (const auto& value : list) {
            args.push_back(WireCore::json::fromNative(value));
        }
        return args;
    }

    WireMeta::MetaClass& classNamed(const std::string& name) const {
        WireMeta::MetaModule* index = wireGetDefaultMetaService()->module();
        WireMeta::MetaClass* found = index != nullptr ? index->findClassByName(name) : nullptr;
        if (found == nullptr) {
            throw WireException("no class \"" + name + "\" in the registry");
        }
        return *found;
    }

    // Runs work on a bus thread while this thread runs the window: every
    // message posted meanwhile is printed (and answered) as it arrives; the
    // work's own end is the last message it posts.
    void runOnBusThread(const std::function<void()>& work) {
        const WPARAM token = ++commandCount_;
        std::exception_ptr failure;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            PostMessage(window_.nativeHandle(), kCommandDone, token, 0);
        });
        while (auto message = window_.messageQueue().wait()) {
            if (message->msg == kCommandDone && message->wParam == token) {
                break;
            }
            dispatch(*message);
        }
        worker.join();
        if (failure) {
            std::rethrow_exception(failure);
        }
    }

    void drainQueue() {
        while (auto message = window_.messageQueue().tryTake()) {
            if (message->msg != kCommandDone) {
                dispatch(*message);
            }
        }
    }

    void dispatch(const PostedMessage& message) {
        printLine({{"posted",
                    {{"msg", message.msg},
                     {"wParam", static_cast<std::uint64_t>(message.wParam)},
                     {"lParam", static_cast<std::int64_t>(message.lParam)}}}});
        const auto found = answers_.find(message.msg);
        if (found == answers_.end()) {
            return;
        }
        const std::shared_ptr<IWire> object = object_;
        if (!object) {
            printError("no object to answer message " + std::to_string(message.msg) + " with");
            return;
        }
        WireMeta::MetaClass* metaClass = &classNamed(objectClass_);
        auto done = std::make_shared<std::atomic<bool>>(false);
        const Answer answer = found->second;
        std::thread thread([object, metaClass, answer, done] {
            try {
                metaClass->invoke(*object, answer.method, answer.args);
            } catch (const std::exception& e) {
                printError(e.what());
            }
            done->store(true);
        });
        answerThreads_.push_back(AnswerThread{std::move(thread), done});
    }

    void joinAnswers() {
        for (auto& answer : answerThreads_) {
            answer.thread.join();
        }
        answerThreads_.clear();
    }

    void create(const nlohmann::json& command) {
        const std::string name = textMember(command, "new");
        WireMeta::MetaClass& metaClass = classNamed(name);
        const WireCore::json args =
            command.contains("args") ? WireCore::json::fromNative(command.at("args")) : WireCore::json();
        std::unique_ptr<IWire> made;
        runOnBusThread([&] { made = metaClass.construct(&window_, args); });
        object_ = std::move(made);
        objectClass_ = name;
    }

    void call(const nlohmann::json& command) {
        const std::string method = textMember(command, "call");
        std::vector<WireCore::json> args = argsOf(command);
        if (!object_) {
            throw WireException("no object: make one with {\"new\": ...} first");
        }
        WireMeta::MetaClass& metaClass = classNamed(objectClass_);
        const std::shared_ptr<IWire> object = object_;
        WireCore::json result;
        runOnBusThread([&] { result = metaClass.invoke(*object, method, std::move(args)); });
        printLine({{"result", nlohmann::ordered_json(result.native())}});
    }

    void listen(const nlohmann::json& command) {
        const std::string session = textMember(command, "listen");
        WireManager::getInstance().session(session)->on(
            "EVENT.Emit", [session](const WireCore::json& name, const std::string& data) {
                printLine({{"emit", {{"session", session}, {"name", nlohmann::ordered_json(name.native())}, {"data", data}}}});
                return WireCore::json();
            });
    }

    void answer(const nlohmann::json& command) {
        const auto& msg = command.at("answer");
        if (!msg.is_number_integer() || msg.get<std::int64_t>() < 0 || msg.get<std::int64_t>() > 0xFFFFFFFF) {
            throw WireException("\"answer\" must be a message number");
        }
        Answer rule{textMember(command, "call"), argsOf(command)};
        answers_[msg.get<UINT>()] = std::move(rule);
    }

    void unload() {
        if (!module_) {
            throw WireException("no module loaded");
        }
        drainQueue();
        joinAnswers();
        object_.reset();
        module_.reset();
        nlohmann::ordered_json found = nlohmann::ordered_json::object();
        for (const auto& name : moduleClasses_) {
            WireMeta::MetaModule* index = wireGetDefaultMetaService()->module();
            found[name] = index != nullptr && index->findClassByName(name) != nullptr;
        }
        printLine({{"unloaded", found}});
    }

    // The window lives longer than every object that posts to it.
    TSWindow window_;
    std::unique_ptr<WireModule> module_;
    std::vector<std::string> moduleClasses_;
    std::shared_ptr<IWire> object_;
    std::string objectClass_;
    std::map<UINT, Answer> answers_;
    std::vector<AnswerThread> answerThreads_;
    WPARAM commandCount_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: wirebus MODULE.so  (commands as JSON lines on standard input)\n";
        return 2;
    }
    std::unique_ptr<Driver> driver;
    try {
        driver = std::make_unique<Driver>(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "wirebus: " << e.what() << '\n';
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        driver->handle(line);
    }
    if (!driver->finish()) {
        // An answer is still waiting inside the module: leave without
        // unwinding what it uses.
        std::cout << std::flush;
        std::_Exit(0);
    }
    return 0;
}
