#pragma once

#include <optional>
#include <string>

// This process's environment, as a test sets it up for the code under test:
// both the C runtime's copy that getenv reads and, on Windows, the system's
// copy that GetEnvironmentVariable reads and new processes inherit. Names and
// values are UTF-8. Not thread-safe.

// The value of `name`, std::nullopt when it is not set (on Windows read from
// the system's copy, which alone can hold an empty value).
std::optional<std::string> GetEnv(const char* name);

// Sets `name` to `value`. On Windows the C runtime cannot hold an empty value:
// there an empty `value` leaves the variable out of getenv's copy and sets it
// empty in the system's copy only.
void SetEnv(const char* name, const char* value);

// Removes `name`; nothing happens when it is not set.
void UnsetEnv(const char* name);
