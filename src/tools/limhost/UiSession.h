#pragma once

#include "platform/devlink/UIHost.h"
#include "platform/devlink/UserAction.h"

#include <sstream>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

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

// The script at `path`, opened into `file`; standard input for "" or "-".
// ResourceError when the file cannot be read.
std::istream& OpenScript(const std::string& path, std::istringstream& file);

// The run of such a script, one line at a time, for hosts that carry the
// actions out their own way (limhost gui: through real widgets). `perform`
// carries out one action (raising ActionError or what the handlers raise);
// `reported`, when set, runs after each line's object is printed.
class UiSession {
public:
    using Performer = std::function<void(Tess::UIHost&, const Tess::UserAction&)>;

    UiSession(Tess::UIHost& host, std::istream& script, std::ostream& out, Performer perform);

    // Prints what is owed, then reads and carries out one line; false at the
    // end of the script. A line's state is printed once the line has had its
    // effect: a line that opens a modal dialog reports the open dialog when
    // the dialog asks for its first action; a line that closes a modal dialog
    // reports when the handler that ran the dialog has finished.
    bool step();
    // The state, once for every line that is owed one.
    void report();

    void onReported(std::function<void()> reported) { reported_ = std::move(reported); }

private:
    void print(const std::string& line);

    Tess::UIHost& host_;
    std::istream& script_;
    std::ostream& out_;
    Performer perform_;
    std::function<void()> reported_;
    int owed_ = 0;
};
