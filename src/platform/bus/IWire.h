#pragma once

#include "platform/core/Export.h"

// Base of every bus module class. The bus owns module objects through this
// interface and destroys them through the virtual destructor.
class WIRE_API IWire {
public:
    virtual ~IWire();
};
