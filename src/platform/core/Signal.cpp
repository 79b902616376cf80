/*
 * Keeps both ends of a connection in step: the signal's array owns the slots, and the target's
 * list points back at them. A dying signal notifies each slot's target and deletes the slot; a
 * dying target asks the signal to remove it. Removal during delivery leaves a null entry, which
 * compact closes once the outermost delivery ends.
 */
#include "platform/core/Signal.h"

#include <algorithm>
#include <new>

namespace Tess {

SlotBase::~SlotBase() = default;

void SlotBase::disconnected() noexcept
{
    if (target_)
        target_->slotDisconnected(this);
}

void* SlotBase::operator new(std::size_t bytes)
{
    return frameAllocateOrThrow(bytes);
}

void SlotBase::operator delete(void* block) noexcept
{
    frameDeallocate(block);
}

SignalTarget::~SignalTarget()
{
    // Taken out first: removing a slot must not reach back into this list.
    Vector<Connection> connections = std::move(connections_);
    connections_.clear();
    for (const Connection& connection : connections)
        connection.signal->removeSlot(connection.slot);
}

void SignalTarget::registerSlotConnection(SignalBase* signal, SlotBase* slot)
{
    connections_.push_back({signal, slot});
}

void SignalTarget::slotDisconnected(SlotBase* slot) noexcept
{
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [slot](const Connection& c) { return c.slot == slot; });
    if (found != connections_.end())
        connections_.erase(found);
}

SignalBase::~SignalBase()
{
    for (SlotBase* slot : slots_) {
        if (slot) {
            // The notice must come before the delete, because it runs on the slot and the target
            // finds its record by the slot's address.
            slot->disconnected();
            delete slot;
        }
    }
}

std::size_t SignalBase::slotCount() const noexcept
{
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](SlotBase* s) { return s; }));
}

void SignalBase::append(SlotBase* slot)
{
    try {
        slots_.push_back(slot);
    } catch (...) {
        // append owns the slot from the moment it is called, so a failed push_back must free it.
        delete slot;
        throw;
    }
    if (SignalTarget* target = slot->target()) {
        try {
            target->registerSlotConnection(this, slot);
        } catch (...) {
            // Takes the slot back out first, so the array keeps no pointer to a deleted slot.
            slots_.pop_back();
            delete slot;
            throw;
        }
    }
}

void SignalBase::removeSlot(SlotBase* slot) noexcept
{
    const auto found = std::find(slots_.begin(), slots_.end(), slot);
    if (found == slots_.end())
        return;
    // During delivery the array keeps its length; the hole is closed afterwards.
    if (delivering_ > 0)
        *found = nullptr;
    else
        slots_.erase(found);
    delete slot;
}

void SignalBase::compact() noexcept
{
    slots_.erase(std::remove(slots_.begin(), slots_.end(), nullptr), slots_.end());
}

} // namespace Tess
