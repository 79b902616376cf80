#pragma once

#include "platform/io/FileRead.h"

#include <cstddef>
#include <string>

// How each side of readRegularFile words a refusal.
namespace Tess::Platform {

FileContents failed(FileContents::Failure failure, std::string why, int systemError = 0);
// A failure the system reported, with its errno and the system's reason.
FileContents systemFailure(FileContents::Failure failure, int error);
FileContents tooLarge(std::size_t maxBytes);

} // namespace Tess::Platform
