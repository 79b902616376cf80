/*
 * Builds the bus exception from a message that what() gives back.
 */
#include "platform/bus/WireException.h"

WireException::WireException(const std::string& what) : std::runtime_error(what) {}

WireException::~WireException() = default;
