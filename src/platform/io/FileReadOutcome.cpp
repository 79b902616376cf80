/*
 * Builds the results of a failed file read, each passing through failed() so that the failure
 * kind, errno value and wording are set together while the bytes stay empty.
 */
#include "platform/io/FileReadOutcome.h"

#include <cstring>

namespace Tess::Platform {

FileContents failed(FileContents::Failure failure, std::string why, int systemError)
{
    FileContents contents;
    contents.failure = failure;
    contents.systemError = systemError;
    contents.error = std::move(why);
    return contents;
}

FileContents systemFailure(FileContents::Failure failure, int error)
{
    return failed(failure, std::strerror(error), error);
}

FileContents tooLarge(std::size_t maxBytes)
{
    return failed(FileContents::Failure::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
}

} // namespace Tess::Platform
