/*
 * Defines the interface's virtual destructor out of line, in one translation unit.
 */
#include "platform/bus/IWire.h"

IWire::~IWire() = default;
