#pragma once

// The command handling of the wirebus driver: the command language and its
// output are described in main.cpp. Kept apart from the program so that
// other drivers (the fuzz harness) run the same code.

#include "platform/bus/IWire.h"
#include "platform/bus/TSWindow.h"
#include "platform/bus/WireJson.h"
#include "platform/bus/WireMeta.h"
#include "platform/bus/WireModule.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Wirebus {

struct DriverOptions {
    // A command that has run this long with nothing happening (no message
    // posted, nothing ended) is left running and the next line is handled.
    std::chrono::milliseconds quietBeforeNextLine{1000};
    // At the end of input the driver waits for what still runs until nothing
    // has happened for endOfInputQuiet, or endOfInputLimit has passed in all.
    std::chrono::milliseconds endOfInputQuiet{2000};
    std::chrono::milliseconds endOfInputLimit{30000};
    // Answers running at once; a message that would start one more is not
    // answered.
    std::size_t maxRunningAnswers = 16;
    // Answers started in all; past it, messages are not answered.
    std::size_t maxAnswersInAll = std::numeric_limits<std::size_t>::max();
    // Methods refused in calls and answer rules (a driver that must never
    // wait refuses GetLaunchAction).
    std::set<std::string> refusedMethods;
};

// Receives each output line (one JSON text, without the line end), from one
// thread at a time.
using Output = std::function<void(const std::string& line)>;

// One driver: a host window, the module's object and the commands read so
// far. Lines may be handed in from any thread while run() works on them.
class Driver {
public:
    // Loads the module at modulePath (empty: none; the classes registered in
    // the process are used). Throws WireException when it cannot be loaded.
    Driver(const std::string& modulePath, Output output, DriverOptions options = {});
    // Only after run() gave true: what runs inside the module cannot be
    // stopped, so a driver with calls still waiting ends the process.
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Queues one input line. Any thread.
    void addLine(std::string line);
    // Says that no more lines come. Any thread.
    void endInput();

    // Handles the lines as they come, running the window meanwhile, until
    // the input has ended and every call and answer has ended: true. False
    // when some were still waiting at the end of input after the grace
    // period; an error line names each, and the process must then end
    // without destroying the driver.
    bool run();

private:
    using Clock = std::chrono::steady_clock;

    // Work run on a bus thread; `finish` runs on the driver's thread once it
    // has ended without throwing (told whether it had been left running).
    struct Job {
        std::string label;
        std::function<void()> work;
        std::function<void(bool leftRunning)> finish;
        std::thread thread;
        std::atomic<bool> done{false};
        std::exception_ptr failure;
        bool leftRunning = false;
    };
    struct AnswerRule {
        std::string method;
        std::vector<WireCore::json> args;
    };
    struct Answer {
        std::string label;
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // What the driver waits for before it reads the next line.
    enum class Foreground { none, job, unload };

    void print(const nlohmann::ordered_json& line);
    void printError(const std::string& message);

    void handle(const std::string& line);
    void handleCommand(const nlohmann::json& command);
    void create(const nlohmann::json& command);
    void call(const nlohmann::json& command);
    void listen(const nlohmann::json& command);
    void answer(const nlohmann::json& command);
    void unload();

    void startJob(std::string label, std::function<void()> work, std::function<void(bool leftRunning)> finish);
    void take(const PostedMessage& message);
    void completeJob(WPARAM token);
    void dispatch(const PostedMessage& message);
    void reapAnswers();
    bool anythingRunning() const { return !jobs_.empty() || !answers_.empty(); }
    std::string runningLabels() const;
    void leaveForegroundRunning();
    void reportStillWaiting();
    void closeDown();
    void checkMethod(const std::string& method) const;
    WireMeta::MetaClass& classNamed(const std::string& name) const;

    const Output output_;
    const DriverOptions options_;
    std::mutex outputMutex_;

    // The window lives longer than every object that posts to it.
    TSWindow window_;
    std::unique_ptr<WireModule> module_;
    std::vector<std::string> moduleClasses_;
    std::shared_ptr<IWire> object_;
    std::string objectClass_;
    std::map<UINT, AnswerRule> answerRules_;
    // Bus sessions named by listen commands and by the objects made; closed
    // at the end.
    std::set<std::string> sessions_;

    std::mutex inputMutex_;   // guards lines_ and inputEnded_
    std::deque<std::string> lines_;
    bool inputEnded_ = false;

    std::map<WPARAM, std::unique_ptr<Job>> jobs_;
    std::vector<Answer> answers_;
    std::size_t answersStarted_ = 0;
    WPARAM nextToken_ = 1;
    Foreground foreground_ = Foreground::none;
    WPARAM foregroundJob_ = 0;
    Clock::time_point lastActivity_;
    bool finished_ = false;
};

} // namespace Wirebus
