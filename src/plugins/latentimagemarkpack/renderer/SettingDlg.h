#pragma once

#include "platform/FrameAllocator.h"

#include <cstdint>

// Parameter holder of one render. The render pipeline makes a fresh holder per
// call, so its texts are empty and the tracking record's caller slots receive
// the render call's own texts.
class CSettingDlg {
public:
    CSettingDlg();
    virtual ~CSettingDlg();

    std::int32_t optionFlag = 0;      // not used by the render output
    Tess::String extraText;           // cut to 64 characters into the record when not empty
    Tess::String serialText;          // cut to 10 characters
    std::int32_t number = 0;          // not used
    Tess::WString texts[3];           // not used
    Tess::String trackingText;        // cut to 32 characters
    Tess::WString text;               // not used
    std::int32_t number2 = 0;         // not used
};
