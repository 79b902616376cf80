#pragma once

#include "platform/core/Export.h"

// The component object model on the constructing thread for the object's
// lifetime, as a bus host gives it to every thread it calls modules on: the
// shell's link object needs it, and modules do not set it up themselves.
// Windows: CoInitializeEx, apartment-threaded (a thread that has it already,
// in any apartment, keeps it as it was); nothing here, where no module uses it.
// The object must be destroyed on the thread that made it.
class WIRE_API ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    [[maybe_unused]] bool initialised_ = false;  // whether this object set it up (Windows)
};
