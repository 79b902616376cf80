#pragma once

#include "platform/core/Export.h"

#include <cstddef>
#include <string>
#include <string_view>

// What both sides of the atomic writer share.
namespace Tess::Platform {

// Characters of the temporary name's random part, and how many.
constexpr char kTemporaryNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kTemporaryRandomLength = 6;

// The template of the temporary file for `path`: ".NAME.XXXXXX" in the
// target's directory, so that the rename stays on one file system and a file
// left by a crash tells what it was meant to become. A name too long for
// that gets a short generic one. The directory is found by the system's
// rules (Path).
std::string temporaryTemplate(std::string_view path);

// Windows side: the template for `path` with its random part filled from the
// system's random numbers, for a writer that creates the file itself (the
// shell's link object). Whether a file of that name exists is not checked.
TESS_API std::string randomTemporaryName(std::string_view path);

} // namespace Tess::Platform
