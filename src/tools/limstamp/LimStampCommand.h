#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs limstamp on the arguments after the program name (see StampCommand.h
// and FilterJob.h for the two forms). Messages go to `err`: on its own, one
// line "limstamp: ..." on failure; as a print filter, the print system's
// "INFO: ..." and "ERROR: ..." lines. Returns 0 when the document was
// written, 1 when it was not, 2 for a command line that cannot be used.
int RunLimStamp(const std::vector<std::string>& arguments, std::ostream& err);
