#pragma once

#include "platform/core/Export.h"

#include <stdexcept>

namespace Tess {

// Failures the framework reports. The message is one line naming what failed.
class TESS_API Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~Exception() override;
};

// The registry could not be opened, read or written.
class TESS_API RegistryError : public Exception {
public:
    using Exception::Exception;
    ~RegistryError() override;
};

// A resource (chrome location, document, schema) could not be loaded.
class TESS_API ResourceError : public Exception {
public:
    using Exception::Exception;
    ~ResourceError() override;
};

// An XML document (ticket, schema, settings document) is malformed or refused.
class TESS_API DomError : public Exception {
public:
    using Exception::Exception;
    ~DomError() override;
};

// Thrown by a signal handler that has handled the event completely: delivery
// stops and later slots do not run. The signal catches it.
class TESS_API SuppressSignal {
public:
    virtual ~SuppressSignal();
};

} // namespace Tess
