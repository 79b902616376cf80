#include "tools/wirebus/WirebusDriver.h"

#include "platform/bus/ComApartment.h"
#include "platform/bus/WireException.h"
#include "platform/bus/WireManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace Wirebus {

namespace {

// The driver's own messages to its window: WM_NULL, which a module has no
// reason to post. wParam kWake only wakes the window loop (a line came, an
// answer ended); any other wParam says that the job of that number ended.
constexpr UINT kDriverMessage = 0;
// No job may have this number: its end would pass for a plain wake-up and the job would not be
// completed.
constexpr WPARAM kWake = 0;

// A command line holds a bus value two levels down: in the command object
// and in its "args" array.
constexpr std::size_t kCommandDepth = WireCore::kMaxDepth + 2;

std::vector<std::string> classNames() {
    WireMeta::MetaModule* index = wireGetDefaultMetaService()->module();
    return index != nullptr ? index->classNames() : std::vector<std::string>{};
}

std::string textMember(const nlohmann::json& command, const char* key) {
    const auto& value = command.at(key);
    if (!value.is_string()) {
        throw WireException(std::string("\"") + key + "\" must be a string");
    }
    return value.get<std::string>();
}

// Each array element becomes one positional argument, so "args": [1, "a"] gives two; a missing
// "args" gives none. create() differs: it hands its "args" over whole, as one value.
std::vector<WireCore::json> argsOf(const nlohmann::json& command) {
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

} // namespace

Driver::Driver(const std::string& modulePath, Output output, DriverOptions options)
    : output_(std::move(output)), options_(std::move(options)) {
    if (!modulePath.empty()) {
        // The module's own classes are those that loading adds to the registry: with A before and
        // A, B after, moduleClasses_ holds B. unload() later reports on exactly these names.
        const std::vector<std::string> before = classNames();
        module_ = WireModule::load(modulePath);
        const std::set<std::string> old(before.begin(), before.end());
        for (const auto& name : classNames()) {
            if (old.count(name) == 0) {
                moduleClasses_.push_back(name);
            }
        }
    }
}

Driver::~Driver() {
    // run() can return false with calls still running, and destroying the driver in that state
    // ends the process here.
    if (anythingRunning()) {
        // Threads inside the module still use the window, the object and
        // the module: nothing of them can go.
        std::fputs("wirebus: driver destroyed while calls are still running\n", stderr);
        std::abort();
    }
    closeDown();
}

void Driver::addLine(std::string line) {
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        lines_.push_back(std::move(line));
    }
    // Posted after the lock is released. Without this message the loop could sleep on until its
    // current wait runs out, with the line already queued.
    PostMessageW(window_.nativeHandle(), kDriverMessage, kWake, 0);
}

void Driver::endInput() {
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        // Lines queued earlier are still handled, since run() treats the input as over when this
        // is set and lines_ is empty.
        inputEnded_ = true;
    }
    PostMessageW(window_.nativeHandle(), kDriverMessage, kWake, 0);
}

void Driver::print(const nlohmann::ordered_json& line) {
    // The replace handler substitutes invalid UTF-8 in the text; the default one would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // Answer threads print their errors themselves, so the lock keeps two threads out of output_
    // at once.
    std::lock_guard<std::mutex> lock(outputMutex_);
    output_(text);
}

void Driver::printError(const std::string& message) {
    print({{"error", message}});
}

// The window loop. Lines are taken one at a time, each when the command
// before it has ended or has been left running; meanwhile every message
// posted to the window is printed (and answered) as it arrives.
bool Driver::run() {
    lastActivity_ = Clock::now();
    std::optional<Clock::time_point> inputEndedAt;
    for (;;) {
        // Ended answers are joined on each pass, so that the checks below do not take them for
        // running work.
        reapAnswers();
        if (foreground_ == Foreground::unload && !anythingRunning()) {
            // What was posted before is handled while the module is there.
            window_.deliverPosted();
            // One message at a time, then round again: handling it may start an answer, and the
            // unload has to wait for that one too.
            if (auto message = window_.messageQueue().tryTake()) {
                take(*message);
                continue;
            }
            // Cleared before the attempt, so an unload that throws is reported once and not tried
            // again on the next pass.
            foreground_ = Foreground::none;
            try {
                unload();
            } catch (const std::exception& e) {
                printError(e.what());
            }
            lastActivity_ = Clock::now();
        }

        std::optional<std::string> line;
        bool inputOver = false;
        {
            std::lock_guard<std::mutex> lock(inputMutex_);
            if (foreground_ == Foreground::none && !lines_.empty()) {
                line = std::move(lines_.front());
                lines_.pop_front();
            }
            inputOver = inputEnded_ && lines_.empty();
        }
        if (line) {
            handle(*line);
            lastActivity_ = Clock::now();
            continue;
        }
        // Set once, so the overall limit below counts from the first pass that saw the end of
        // input.
        if (inputOver && !inputEndedAt) {
            inputEndedAt = Clock::now();
        }
        if (inputOver && foreground_ == Foreground::none && !anythingRunning()) {
            // What the last commands posted is printed before the end.
            window_.deliverPosted();
            if (auto message = window_.messageQueue().tryTake()) {
                take(*message);
                continue;
            }
            closeDown();
            return true;
        }

        // Wait for a message; a command running quietly while lines wait is
        // left running, and at the end of input the wait is bounded.
        std::optional<Clock::time_point> deadline;
        if (inputOver) {
            // The quiet period restarts with each activity, the limit does not. With 2 s of quiet
            // and a limit of 10 s, activity 9 s after the end moves the first bound to 11 s, but
            // waiting still stops at 10 s.
            deadline = std::min(lastActivity_ + options_.endOfInputQuiet, *inputEndedAt + options_.endOfInputLimit);
        } else if (foreground_ != Foreground::none) {
            // Applies whether or not another line is queued already: a job or unload that stays
            // quiet this long loses the foreground.
            deadline = lastActivity_ + options_.quietBeforeNextLine;
        }
        const auto now = Clock::now();
        // Rounded up, because a remaining 0.4 ms cut to 0 would make the loop spin until the
        // deadline. A deadline already past gives 0; with no deadline the loop waits in slices of
        // an hour.
        const auto timeout = deadline ? std::chrono::ceil<std::chrono::milliseconds>(
                                            std::max(*deadline - now, Clock::duration::zero()))
                                      : std::chrono::milliseconds(std::chrono::hours(1));
        if (auto message = window_.messageQueue().waitFor(timeout)) {
            take(*message);
            continue;
        }
        if (!deadline || Clock::now() < *deadline) {
            continue;
        }
        if (inputOver) {
            reportStillWaiting();
            // Returns without closeDown(), since the threads still running may be using the object
            // and the module.
            return false;
        }
        leaveForegroundRunning();
    }
}

void Driver::handle(const std::string& line) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
        return;
    }
    nlohmann::json command;
    try {
        command = WireCore::parseNative(line, kCommandDepth);
    } catch (const std::exception& e) {
        printError(std::string("not a command line: ") + e.what());
        return;
    }
    if (!command.is_object()) {
        printError("a command is a JSON object");
        return;
    }
    try {
        handleCommand(command);
    } catch (const std::exception& e) {
        printError(e.what());
    }
}

void Driver::handleCommand(const nlohmann::json& command) {
    // Must be tested before "call": an answer rule carries a "call" member as well and would
    // otherwise be run at once as a call.
    if (command.contains("answer")) {
        answer(command);
    } else if (command.contains("new")) {
        create(command);
    } else if (command.contains("call")) {
        call(command);
    } else if (command.contains("listen")) {
        listen(command);
    } else if (command.contains("unload")) {
        if (!module_) {
            throw WireException("no module loaded");
        }
        // Unloading waits until every call and answer has ended.
        foreground_ = Foreground::unload;
    } else {
        throw WireException("unknown command; expected new, call, listen, answer or unload");
    }
}

void Driver::checkMethod(const std::string& method) const {
    if (options_.refusedMethods.count(method) != 0) {
        throw WireException("\"" + method + "\" is not called by this driver");
    }
}

WireMeta::MetaClass& Driver::classNamed(const std::string& name) const {
    WireMeta::MetaModule* index = wireGetDefaultMetaService()->module();
    WireMeta::MetaClass* found = index != nullptr ? index->findClassByName(name) : nullptr;
    if (found == nullptr) {
        throw WireException("no class \"" + name + "\" in the registry");
    }
    return *found;
}

void Driver::create(const nlohmann::json& command) {
    const std::string name = textMember(command, "new");
    WireMeta::MetaClass* metaClass = &classNamed(name);
    const WireCore::json args =
        command.contains("args") ? WireCore::json::fromNative(command.at("args")) : WireCore::json();
    // Recorded before the construction starts, so closeDown() closes the session even if the
    // constructor throws.
    sessions_.insert(args["sessionId"].toString());
    // std::function needs copyable captures, which a unique_ptr is not. The shared holder lets the
    // work fill in the object and the finish step move it out.
    auto made = std::make_shared<std::unique_ptr<IWire>>();
    startJob(
        "new " + name, [this, metaClass, args, made] { *made = metaClass->construct(&window_, args); },
        [this, name, made](bool) {
            // Runs on the loop's thread after the job's thread is joined, so no lock is needed.
            // Until then object_ is still the previous object, also for calls made after this
            // construction was left running.
            object_ = std::move(*made);
            objectClass_ = name;
        });
}

void Driver::call(const nlohmann::json& command) {
    const std::string method = textMember(command, "call");
    std::vector<WireCore::json> args = argsOf(command);
    checkMethod(method);
    if (!object_) {
        throw WireException("no object: make one with {\"new\": ...} first");
    }
    WireMeta::MetaClass* metaClass = &classNamed(objectClass_);
    // The job's own reference keeps the object alive if a later "new" replaces object_ during the
    // call.
    const std::shared_ptr<IWire> object = object_;
    auto result = std::make_shared<WireCore::json>();
    startJob(
        method, [metaClass, object, method, args, result] { *result = metaClass->invoke(*object, method, args); },
        [this, method, result](bool leftRunning) {
            nlohmann::ordered_json line = {{"result", nlohmann::ordered_json(result->native())}};
            // A result that comes late may follow the output of other commands, so it names its
            // method.
            if (leftRunning) {
                line["call"] = method;
            }
            print(line);
        });
}

void Driver::listen(const nlohmann::json& command) {
    const std::string session = textMember(command, "listen");
    sessions_.insert(session);
    WireManager::getInstance().session(session)->on(
        "EVENT.Emit", [this, session](const WireCore::json& name, const std::string& data) {
            print({{"emit", {{"session", session}, {"name", nlohmann::ordered_json(name.native())}, {"data", data}}}});
            return WireCore::json();
        });
}

void Driver::answer(const nlohmann::json& command) {
    const auto& msg = command.at("answer");
    // The bounds are those of a 32-bit UINT: 4294967295 is accepted, while -1 and 4294967296 are
    // refused before the conversion below.
    if (!msg.is_number_integer() || msg.get<std::int64_t>() < 0 || msg.get<std::int64_t>() > 0xFFFFFFFF) {
        throw WireException("\"answer\" must be a message number");
    }
    AnswerRule rule{textMember(command, "call"), argsOf(command)};
    checkMethod(rule.method);
    // A second rule for the same message replaces the first.
    answerRules_[msg.get<UINT>()] = std::move(rule);
}

void Driver::unload() {
    // The object goes before the module, which may hold the code of its destructor.
    object_.reset();
    module_.reset();
    nlohmann::ordered_json found = nlohmann::ordered_json::object();
    for (const auto& name : moduleClasses_) {
        WireMeta::MetaModule* index = wireGetDefaultMetaService()->module();
        // True means that the class is still in the registry after the module was released.
        found[name] = index != nullptr && index->findClassByName(name) != nullptr;
    }
    print({{"unloaded", found}});
}

// Starts the work on a bus thread of its own, in the foreground: no line is
// taken until it ends or is left running.
void Driver::startJob(std::string label, std::function<void()> work, std::function<void(bool leftRunning)> finish) {
    const WPARAM token = nextToken_++;
    auto job = std::make_unique<Job>();
    job->label = std::move(label);
    job->work = std::move(work);
    job->finish = std::move(finish);
    Job* running = job.get();
    HWND window = window_.nativeHandle();
    job->thread = std::thread([running, window, token] {
        const ComApartment apartment;
        try {
            running->work();
        } catch (...) {
            running->failure = std::current_exception();
        }
        running->done.store(true);
        // The last message the work posts: everything it posted before is
        // handled first.
        PostMessageW(window, kDriverMessage, token, 0);
    });
    jobs_.emplace(token, std::move(job));
    foreground_ = Foreground::job;
    foregroundJob_ = token;
}

void Driver::take(const PostedMessage& message) {
    if (message.msg == kDriverMessage) {
        if (message.wParam != kWake) {
            completeJob(message.wParam);
        }
        // Leaves lastActivity_ alone, so a mere wake-up does not push back the deadlines in run();
        // completeJob() updates it for a job that ended.
        return;
    }
    try {
        dispatch(message);
    } catch (const std::exception& e) {
        printError(e.what());
    }
    lastActivity_ = Clock::now();
}

void Driver::completeJob(WPARAM token) {
    const auto found = jobs_.find(token);
    // Something else may post message 0 with a number of its own. Joining a job that is not done
    // would block the loop.
    if (found == jobs_.end() || !found->second->done.load()) {
        return;
    }
    std::unique_ptr<Job> job = std::move(found->second);
    jobs_.erase(found);
    job->thread.join();
    lastActivity_ = Clock::now();
    // A job left running earlier may end while another one holds the foreground, which it must not
    // release.
    if (foreground_ == Foreground::job && foregroundJob_ == token) {
        foreground_ = Foreground::none;
    }
    // The finish step is skipped on failure, so a failed "new" keeps the previous object and its
    // class name.
    if (job->failure) {
        try {
            std::rethrow_exception(job->failure);
        } catch (const std::exception& e) {
            printError(e.what());
        } catch (...) {
            printError(job->label + " failed");
        }
        return;
    }
    job->finish(job->leftRunning);
}

void Driver::dispatch(const PostedMessage& message) {
    print({{"posted",
            {{"msg", message.msg},
             {"wParam", static_cast<std::uint64_t>(message.wParam)},
             {"lParam", static_cast<std::int64_t>(message.lParam)}}}});
    const auto found = answerRules_.find(message.msg);
    if (found == answerRules_.end()) {
        return;
    }
    const std::string notAnswered = "message " + std::to_string(message.msg) + " not answered: ";
    const std::shared_ptr<IWire> object = object_;
    if (!object) {
        printError(notAnswered + "no object to answer it with");
        return;
    }
    reapAnswers();
    if (answers_.size() >= options_.maxRunningAnswers) {
        printError(notAnswered + std::to_string(answers_.size()) + " answers still running");
        return;
    }
    if (answersStarted_ >= options_.maxAnswersInAll) {
        printError(notAnswered + std::to_string(answersStarted_) + " answers given already");
        return;
    }
    WireMeta::MetaClass* metaClass = &classNamed(objectClass_);
    auto done = std::make_shared<std::atomic<bool>>(false);
    const AnswerRule rule = found->second;
    HWND window = window_.nativeHandle();
    std::thread thread([this, object, metaClass, rule, done, window] {
        const ComApartment apartment;
        try {
            metaClass->invoke(*object, rule.method, rule.args);
        } catch (const std::exception& e) {
            printError(e.what());
        }
        done->store(true);
        PostMessageW(window, kDriverMessage, kWake, 0);
    });
    ++answersStarted_;
    answers_.push_back(
        Answer{"answer " + rule.method + " to message " + std::to_string(message.msg), std::move(thread), done});
}

void Driver::reapAnswers() {
    // Stable, so the answers still running keep the order they were started in, which the reports
    // below follow.
    const auto ended = std::stable_partition(answers_.begin(), answers_.end(),
                                             [](const Answer& answer) { return !answer.done->load(); });
    // Returns before lastActivity_ is touched. This runs on each pass of the loop, and an update
    // here would put off the quiet deadlines again and again.
    if (ended == answers_.end()) {
        return;
    }
    for (auto it = ended; it != answers_.end(); ++it) {
        // Needed before the erase: destroying a std::thread that is still joinable ends the
        // process.
        it->thread.join();
    }
    answers_.erase(ended, answers_.end());
    lastActivity_ = Clock::now();
}

std::string Driver::runningLabels() const {
    std::string labels;
    for (const auto& [token, job] : jobs_) {
        labels += (labels.empty() ? "" : ", ") + job->label;
    }
    for (const auto& answer : answers_) {
        labels += (labels.empty() ? "" : ", ") + answer.label;
    }
    return labels;
}

void Driver::leaveForegroundRunning() {
    if (foreground_ == Foreground::job) {
        const auto found = jobs_.find(foregroundJob_);
        if (found != jobs_.end()) {
            found->second->leftRunning = true;
            print({{"waiting", found->second->label}});
        }
    } else if (foreground_ == Foreground::unload) {
        // The unload is given up, not postponed: the module stays loaded until another unload
        // command or closeDown().
        printError("not unloaded: still running: " + runningLabels());
    }
    foreground_ = Foreground::none;
}

void Driver::reportStillWaiting() {
    for (const auto& [token, job] : jobs_) {
        printError(job->label + " still waiting at end of input");
    }
    for (const auto& answer : answers_) {
        printError(answer.label + " still waiting at end of input");
    }
    if (foreground_ == Foreground::unload) {
        printError("not unloaded: calls were still running at end of input");
    }
}

void Driver::closeDown() {
    // run() closes down when it ends normally and the destructor calls this again, so the second
    // call must do nothing.
    if (finished_) {
        return;
    }
    finished_ = true;
    object_.reset();
    module_.reset();
    for (const auto& session : sessions_) {
        WireManager::getInstance().closeSession(session);
    }
}

} // namespace Wirebus
