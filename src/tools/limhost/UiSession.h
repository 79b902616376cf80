#pragma once

#include "platform/devlink/UIHost.h"

#include <istream>
#include <ostream>

// Runs the document-properties UI from a script: one JSON object per line,
//   {"select": ID, "index": N}   {"select": ID, "value": TEXT}   {"click": ID}
//   {"type": ID, "text": TEXT}   {"check": ID, "on": BOOL}
//   {"accept": true}   {"cancel": true}   {"help": true}   {"close": true}
//   {"set": {KEY: VALUE, ...}}   {"device": {OID: TEXT, ...}}
// carried out on the window that has the focus; while a modal dialog runs the
// lines go to it. After each line one JSON object goes to `out`: the focus
// window, its controls, the pattern list, the job settings, the help shown
// and the device queries so far; a line that cannot be carried out gives
// {"error": ...} instead and the run goes on. Blank lines are skipped.
// The page must have been shown (UIHost::showDocumentProperties).
void RunUiSession(Tess::UIHost& host, std::istream& script, std::ostream& out);
