#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

struct ProgramResult {
    int exitCode = -1;   // the exit status, or 128 + signal number (on Windows the process's exit code)
    std::string out;     // standard output
    std::string err;     // standard error
};

// Runs a program to its end with the given arguments (arguments[0] is the
// program path, not searched for along PATH) and extra environment variables
// (an empty value sets the variable to the empty text), capturing both output
// streams. `inputFile`, when not empty, is the program's standard input.
// Exit code 127 when the program cannot be started.
// On Linux a program the kernel cannot start, such as a 32-bit one on a 64-bit
// kernel without support for it, runs under the emulator named in
// LIM_TEST_EMULATOR (e.g. "qemu-i386 -L /"); the program inherits this
// process's standard input when `inputFile` is empty.
// On Windows arguments and paths are UTF-8; the program's standard input is
// the null device when `inputFile` is empty.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment = {},
                         const std::string& inputFile = "");

// Runs a program as RunProgram does (no standard input), calling `ready`
// every millisecond while it runs and sending it `signalNumber` the first time
// `ready` returns true. `signalled` tells whether the signal was sent before
// the program ended on its own.
// Linux only (RunProgramPosix.cpp): only tests of POSIX signals use it.
ProgramResult RunProgramUntil(const std::vector<std::string>& arguments,
                              const std::map<std::string, std::string>& environment,
                              const std::function<bool()>& ready, int signalNumber, bool& signalled);

// The lines of a program's output, without their line ends ("\n" or "\r\n").
std::vector<std::string> OutputLines(const std::string& text);
