#pragma once

#include <qpdf/QPDFObjectHandle.hh>

// A PDF boolean that is there and true; anything else (absent, another type)
// counts as false, as readers take a missing flag.
inline bool IsTrue(QPDFObjectHandle value)
{
    return value.isBool() && value.getBoolValue();
}
