/*
 * Runs a child program with fork and execv and returns its exit status and both output streams.
 * Both public functions go through RunAndWatch, which sends the child's output to two temporary
 * files, waits for its end, and only then reads the files back and deletes them. Files, unlike
 * pipes, need no reader while the child runs.
 */
#include "support/RunProgram.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

namespace {

ProgramResult RunAndWatch(const std::vector<std::string>& arguments,
                          const std::map<std::string, std::string>& environment, const std::string& inputFile,
                          const std::function<bool()>& ready, int signalNumber, bool* signalled)
{
    char outPath[] = "/tmp/limrun-out-XXXXXX";
    char errPath[] = "/tmp/limrun-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    if (outFd < 0 || errFd < 0)
        throw std::runtime_error("cannot create capture files");

    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outFd, 1);
        dup2(errFd, 2);
        if (!inputFile.empty()) {
            const int inFd = open(inputFile.c_str(), O_RDONLY);
            if (inFd < 0)
                _exit(127);
            dup2(inFd, 0);
        }
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // A program of another class than this kernel starts (the 32-bit
        // tree's programs) runs under the tree's emulator.
        if (errno == ENOEXEC) {
            if (const char* emulator = std::getenv("LIM_TEST_EMULATOR")) {
                std::vector<std::string> words;
                std::istringstream split(emulator);
                for (std::string word; split >> word;)
                    words.push_back(word);
                std::vector<char*> emulated;
                for (std::string& word : words)
                    emulated.push_back(word.data());
                // argv brings its closing null pointer along, so the new list is terminated too:
                // "qemu-i386 -L /" becomes qemu-i386, -L, /, the program and its arguments, null.
                emulated.insert(emulated.end(), argv.begin(), argv.end());
                execvp(emulated[0], emulated.data());
            }
        }
        // Reached only when no exec succeeded. _exit skips the exit handlers and stream buffers
        // copied from the parent, which exit would run and flush a second time.
        _exit(127);
    }
    int status = 0;
    if (ready) {
        // Polls until the program ends or is ready for its signal.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (ready()) {
                // waitpid has just returned 0, so the child is not yet reaped and pid still names
                // it. The blocking wait that follows collects its status, however long it takes to
                // react.
                kill(pid, signalNumber);
                *signalled = true;
                waitpid(pid, &status, 0);
                break;
            }
            usleep(1000);
        }
    } else {
        waitpid(pid, &status, 0);
    }
    close(outFd);
    close(errFd);

    ProgramResult result;
    // A child ended by SIGTERM (15) gives 143.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = Slurp(outPath);
    result.err = Slurp(errPath);
    unlink(outPath);
    unlink(errPath);
    return result;
}

} // namespace

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, const std::string& inputFile)
{
    // The empty function tests as false, so RunAndWatch takes the plain wait and never writes
    // through the null pointer.
    return RunAndWatch(arguments, environment, inputFile, {}, 0, nullptr);
}

ProgramResult RunProgramUntil(const std::vector<std::string>& arguments,
                              const std::map<std::string, std::string>& environment,
                              const std::function<bool()>& ready, int signalNumber, bool& signalled)
{
    // RunAndWatch only ever sets the flag to true, so it has to be cleared first.
    signalled = false;
    return RunAndWatch(arguments, environment, "", ready, signalNumber, &signalled);
}
