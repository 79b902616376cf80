#pragma once

#include "platform/devlink/UIHost.h"
#include "tools/limhost/LimHostOptions.h"

#include <ostream>

// limhost gui: the document-properties page as a real window (Qt 6 Widgets),
// running until it is closed. With --script the script's lines (as limhost ui
// reads them) are carried out through the widgets as a person would, with the
// state line of limhost ui printed after each; with --shots a PNG of the
// window that has the focus is written after each line (DIR/001.png, ...).
// Without a display, QT_QPA_PLATFORM=offscreen runs it all the same. Returns
// the exit status.
int RunGui(Tess::UIHost& host, const LimHostOptions& options, std::ostream& out, std::ostream& err);
