#include "platform/bus/ComApartment.h"

ComApartment::ComApartment() = default;

ComApartment::~ComApartment() = default;
