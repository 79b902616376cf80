#pragma once

#include <iosfwd>

// Exit codes of the assistant.
enum AssistantExit : int {
    kExitWritten = 0,        // the pattern file was written during this run
    kExitNotWritten = 1,     // generation ran but wrote no pattern file
    kExitUsage = 2,          // no plug-in path, or a bad switch value
    kExitLoadFailed = 3,     // the plug-in library could not be loaded
    kExitNoEntry = 4,        // the library has no "elipGenerateOPS"
};

// Runs the assistant on a command line (arguments[0] is the program, [1] the
// plug-in library, the rest switches): loads the library, calls its
// "elipGenerateOPS" once with the switch values and unloads it. Prints nothing
// on success; otherwise one line naming the cause on `err`.
int RunAssistant(int count, const char* const* arguments, std::ostream& err);
