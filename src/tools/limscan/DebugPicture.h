#pragma once

#include "tools/limscan/cells/ModuleSource.h"
#include "tools/patternfile/PatternFile.h"

#include <string>

// Writes the picture that shows why a page did or did not read: the page in
// light grey, the lattice found (a small cyan cross in the middle of every
// block's data square), the data square of every block whose group map decoded (outlined: magenta when
// its check byte matched the payload, cyan otherwise), and every module read as
// a dot at its estimated centre: blue background, green word, orange blank,
// red unreadable. Written atomically; throws std::runtime_error with one line
// "cannot write PATH: REASON".
void WriteDebugPicture(const std::string& path, const PatternImage& image, const ReadTrace& trace);
