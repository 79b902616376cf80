#pragma once

#include "platform/bus/WireJson.h"

#include <string>

// The bus method "createFileLink": writes a shell link (.lnk) to an installed
// program. `fields` is an object with the texts "exe_path" (the target, a
// Windows path), "description", and optionally "arguments", "icon" (icon
// location, index 0), "workingdirectory", "shortcutname" (link name without
// ".lnk"; else the file name of exe_path without extension, else its drive
// letter) and "destination" ("desktop": the user's desktop folder; anything
// else or absent: the all-users programs folder).
// Returns the full path of the link file, or "fail" when a field given is not
// a string, any text holds U+0000, the name cannot be formed, is not a plain
// file name (a '/' or '\', "..", dots alone, a control character) or holds a
// character that changes how it is shown (bidirectional controls, line and
// paragraph separators: see Tess::Platform::hasDisplayControl), the path would
// pass 260 UTF-16 units with its terminator, or the file cannot be written;
// nothing is written then. An absent field is the empty text. An existing
// link at the path is replaced. Runs on the caller's thread; folders are
// looked up on each call.
std::string CreateFileLink(const WireCore::json& fields);
