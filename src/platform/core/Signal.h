#pragma once

#include "platform/core/Base.h"
#include "platform/core/Exception.h"
#include "platform/core/Export.h"
#include "platform/core/FrameAllocator.h"

#include <cstddef>
#include <type_traits>
#include <utility>

namespace Tess {

class SignalBase;
class SignalTarget;

// One connection of a signal to a handler of a target object. Slots are
// created by Signal::connect and destroyed by the signal (when it goes) or by
// the target (when it goes first). Slots live on the framework heap.
class TESS_API SlotBase : public NonCopyable {
public:
    explicit SlotBase(SignalTarget* target) noexcept : target_(target) {}
    virtual ~SlotBase();
    // Disconnect notice: tells the target's SignalTarget to forget this slot.
    virtual void disconnected() noexcept;
    SignalTarget* target() const noexcept { return target_; }

    static void* operator new(std::size_t bytes);
    static void operator delete(void* block) noexcept;

private:
    SignalTarget* target_;
};

// A slot that takes the signal's argument. Arguments of value types arrive as
// copies that end when the handler returns; reference arguments pass through.
template <class Arg>
class Slot : public SlotBase {
public:
    using SlotBase::SlotBase;
    virtual void invoke(Arg argument) = 0;
};

// A slot calling a member function of its target.
template <class T, class Arg>
class MemberSlot final : public Slot<Arg> {
public:
    using Handler = void (T::*)(Arg);
    MemberSlot(T* object, Handler handler) noexcept : Slot<Arg>(object), object_(object), handler_(handler) {}
    void invoke(Arg argument) override { (object_->*handler_)(std::forward<Arg>(argument)); }

private:
    T* object_;
    Handler handler_;
};

// Every object that owns handlers derives from SignalTarget. It keeps the
// connections made to it; when it is destroyed every slot that still targets
// it is disconnected and destroyed, so no later signal reaches it.
class TESS_API SignalTarget : public virtual Base {
public:
    SignalTarget() noexcept = default;
    SignalTarget(const SignalTarget&) = delete;
    SignalTarget& operator=(const SignalTarget&) = delete;
    ~SignalTarget() override;

    // Called by a signal after it has appended a slot targeting this object.
    void registerSlotConnection(SignalBase* signal, SlotBase* slot);
    // Called by a slot's disconnect notice: the connection is gone.
    void slotDisconnected(SlotBase* slot) noexcept;
    std::size_t connectionCount() const noexcept { return connections_.size(); }

private:
    struct Connection {
        SignalBase* signal;
        SlotBase* slot;
    };
    Vector<Connection> connections_;
};

// The untyped part of a signal: a growable array of slot pointers in
// connection order. Not thread-safe: the host delivers signals on its one
// UI thread.
class TESS_API SignalBase : public NonCopyable {
public:
    SignalBase() = default;
    ~SignalBase();

    std::size_t slotCount() const noexcept;
    // Removes and destroys a slot without a disconnect notice (its target is
    // going away and forgets it itself).
    void removeSlot(SlotBase* slot) noexcept;

protected:
    // Appends the slot and registers the connection with its target.
    void append(SlotBase* slot);
    // Calls `invokeOne` for each slot present when delivery starts, in order.
    // A slot removed meanwhile is skipped; a SuppressSignal thrown by a
    // handler ends the delivery and is absorbed here.
    template <class F>
    void deliver(F&& invokeOne);

private:
    void compact() noexcept;

    Vector<SlotBase*> slots_;
    int delivering_ = 0;
};

template <class F>
void SignalBase::deliver(F&& invokeOne)
{
    struct Depth {
        SignalBase& signal;
        explicit Depth(SignalBase& s) : signal(s) { ++signal.delivering_; }
        ~Depth()
        {
            if (--signal.delivering_ == 0)
                signal.compact();
        }
    } depth(*this);
    const std::size_t count = slots_.size();
    try {
        for (std::size_t i = 0; i < count; ++i) {
            if (SlotBase* slot = slots_[i])
                invokeOne(slot);
        }
    } catch (const SuppressSignal&) {
        // The handler took the event: later slots do not run.
    }
}

// A signal carrying one argument to handlers `void T::handler(Arg)`.
template <class Arg>
class Signal : public SignalBase {
public:
    template <class T>
    void connect(T* target, void (T::*handler)(Arg))
    {
        static_assert(std::is_base_of_v<SignalTarget, T>, "a handler's object must be a SignalTarget");
        append(new MemberSlot<T, Arg>(target, handler));
    }

    void emit(Arg argument)
    {
        deliver([&](SlotBase* slot) { static_cast<Slot<Arg>*>(slot)->invoke(argument); });
    }
};

} // namespace Tess
