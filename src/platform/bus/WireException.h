#pragma once

#include "platform/core/Export.h"

#include <stdexcept>
#include <string>

// What the bus host throws when a bus operation cannot be carried out: an
// unknown class or method, a wrong number of arguments, a value of the wrong
// kind, a module that cannot be loaded. It passes through the module to the
// bus, which called it.
class WIRE_API WireException : public std::runtime_error {
public:
    explicit WireException(const std::string& what);
    ~WireException() override;
};
