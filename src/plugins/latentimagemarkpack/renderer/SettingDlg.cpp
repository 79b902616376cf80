#include "plugins/latentimagemarkpack/renderer/SettingDlg.h"

CSettingDlg::CSettingDlg()
{
    // Every text starts empty with room for three characters.
    extraText.reserve(3);
    serialText.reserve(3);
    for (Tess::WString& t : texts)
        t.reserve(3);
    trackingText.reserve(3);
    text.reserve(3);
}

CSettingDlg::~CSettingDlg() = default;
