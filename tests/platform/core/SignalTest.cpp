/*
 * Checks how a signal calls its connected handlers and how signals and targets let go of each
 * other. Both sides know of a connection, so whichever is destroyed first removes it from the
 * other, even in the middle of an emit. Listeners write to a log owned by the test, and the log's
 * content shows who ran and in what order.
 */
#include "platform/core/RefCount.h"
#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Handlers append "<name>:<argument>" to a shared log.
class Listener : public virtual Tess::RefCount, public Tess::SignalTarget {
public:
    // The log is held by reference and must outlive the listener, so the tests declare it first.
    Listener(std::string name, std::vector<std::string>& log, bool suppress = false)
        : name_(std::move(name)), log_(log), suppress_(suppress)
    {
    }
    void onText(const std::string& text)
    {
        // Logged before the throw, so a handler that stops the signal still shows up.
        log_.push_back(name_ + ":" + text);
        if (suppress_)
            throw Tess::SuppressSignal();
    }
    // Takes the pointer by value and logs how many owners there are during the call.
    void onCounted(std::shared_ptr<int> value) { log_.push_back(name_ + ":" + std::to_string(value.use_count())); }

private:
    std::string name_;
    std::vector<std::string>& log_;
    bool suppress_;
};

TEST(SignalTest, SlotsRunInConnectionOrderAndSuppressSignalStopsLaterOnes)
{
    std::vector<std::string> log;
    Listener first("first", log), stopper("stopper", log, true), last("last", log);
    Tess::Signal<const std::string&> signal;
    signal.connect(&first, &Listener::onText);
    signal.connect(&stopper, &Listener::onText);
    signal.connect(&last, &Listener::onText);

    // SuppressSignal ends inside emit: the caller sees a normal return and "last" is not called.
    EXPECT_NO_THROW(signal.emit("click"));
    EXPECT_EQ(log, (std::vector<std::string>{"first:click", "stopper:click"}));
}

TEST(SignalTest, ValueArgumentsAreCopiesEndedAfterTheHandler)
{
    std::vector<std::string> log;
    Listener listener("l", log);
    Tess::Signal<std::shared_ptr<int>> signal;
    signal.connect(&listener, &Listener::onCounted);
    auto payload = std::make_shared<int>(7);
    signal.emit(payload);
    ASSERT_EQ(log.size(), 1u);
    // The payload and the handler's copy make at least two owners. The exact number depends on the
    // copies made on the way, so only 1 is ruled out.
    EXPECT_NE(log[0], "l:1");            // the handler held a copy of its own
    EXPECT_EQ(payload.use_count(), 1);   // and every copy ended with the call
}

TEST(SignalTest, ADestroyedTargetIsDisconnectedFromEverySignal)
{
    std::vector<std::string> log;
    Tess::Signal<const std::string&> clicks, changes;
    Listener stays("stays", log);
    {
        // Holds the sole reference, so the end of the block destroys the listener while both
        // signals are still alive.
        Tess::SmartPtr<Listener> goes(new Listener("goes", log));
        clicks.connect(goes.get(), &Listener::onText);
        changes.connect(goes.get(), &Listener::onText);
        clicks.connect(&stays, &Listener::onText);
        EXPECT_EQ(goes->connectionCount(), 2u);
    }
    // Only the slot of `stays` is left; `changes` had no other.
    EXPECT_EQ(clicks.slotCount(), 1u);
    EXPECT_EQ(changes.slotCount(), 0u);
    clicks.emit("later");
    changes.emit("later");
    EXPECT_EQ(log, (std::vector<std::string>{"stays:later"}));
}

TEST(SignalTest, ASignalThatGoesFirstLetsItsTargetsForgetIt)
{
    std::vector<std::string> log;
    Listener listener("l", log);
    {
        Tess::Signal<const std::string&> signal;
        signal.connect(&listener, &Listener::onText);
        // Connecting the same handler again makes a second connection rather than replacing the
        // first.
        signal.connect(&listener, &Listener::onText);
        EXPECT_EQ(listener.connectionCount(), 2u);
    }
    EXPECT_EQ(listener.connectionCount(), 0u);
}

// A handler that destroys another target while the signal delivers: the
// removed slot is skipped, the rest still run.
class Destroyer : public Tess::SignalTarget {
public:
    // Refers to the test's own pointer, so resetting it in the handler destroys the listener there
    // and then.
    Destroyer(std::unique_ptr<Listener>& victim) : victim_(victim) {}
    void onText(const std::string&) { victim_.reset(); }

private:
    std::unique_ptr<Listener>& victim_;
};

TEST(SignalTest, ATargetDestroyedDuringDeliveryIsSkipped)
{
    std::vector<std::string> log;
    auto victim = std::make_unique<Listener>("victim", log);
    Destroyer destroyer(victim);
    Listener last("last", log);
    Tess::Signal<const std::string&> signal;
    // Connected before the victim, so the victim's slot is still to come when its target goes.
    signal.connect(&destroyer, &Destroyer::onText);
    signal.connect(victim.get(), &Listener::onText);
    signal.connect(&last, &Listener::onText);
    signal.emit("x");
    EXPECT_EQ(log, (std::vector<std::string>{"last:x"}));
    // Three slots were connected and the victim's is gone for good, not just skipped once.
    EXPECT_EQ(signal.slotCount(), 2u);
}

} // namespace
