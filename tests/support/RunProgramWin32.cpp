#include "support/RunProgram.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

// Appends one argument to a command line so that the C runtime of the program
// started splits it back out unchanged: quoted when it is empty or holds white
// space or a quote; inside the quotes each quote escaped with a backslash, and
// a run of backslashes doubled where a quote (escaped or the closing one)
// follows it. Backslashes elsewhere stand for themselves.
void AppendArgument(std::wstring& line, const std::wstring& argument)
{
    if (!line.empty())
        line += L' ';
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    for (auto at = argument.begin();; ++at) {
        std::size_t backslashes = 0;
        while (at != argument.end() && *at == L'\\') {
            ++at;
            ++backslashes;
        }
        if (at == argument.end()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (*at == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        line += *at;
    }
    line += L'"';
}

// Orders variable names as the system keeps them: case-insensitively, by code unit.
struct NameOrder {
    bool operator()(const std::wstring& a, const std::wstring& b) const
    {
        return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                      TRUE) == CSTR_LESS_THAN;
    }
};

// This process's environment with `extra` set over it, as an environment block
// of UTF-16 "name=value" strings in name order, ending in an empty string.
std::wstring EnvironmentBlock(const std::map<std::string, std::string>& extra)
{
    std::map<std::wstring, std::wstring, NameOrder> variables;
    if (wchar_t* current = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
            const std::wstring text = entry;
            // The name ends at the first '=' after its first character: the
            // system's own entries for drive folders start with one ("=C:=C:\...").
            const std::size_t split = text.find(L'=', 1);
            if (split != std::wstring::npos)
                variables[text.substr(0, split)] = text.substr(split + 1);
        }
        ::FreeEnvironmentStringsW(current);
    }
    for (const auto& [name, value] : extra)
        variables[Wide(name)] = Wide(value);
    std::wstring block;
    for (const auto& [name, value] : variables) {
        block += name + L'=' + value;
        block += L'\0';
    }
    block += L'\0';
    return block;
}

// Reads a pipe to its end (the writer's side closed in every process).
void ReadAll(HANDLE pipe, std::string& bytes)
{
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
}

// Closes the handles it holds when it goes.
struct Handles {
    std::vector<HANDLE> held;
    HANDLE add(HANDLE handle)
    {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            held.push_back(handle);
        return handle;
    }
    void close(HANDLE handle)
    {
        const auto found = std::find(held.begin(), held.end(), handle);
        if (found != held.end()) {
            ::CloseHandle(handle);
            held.erase(found);
        }
    }
    ~Handles()
    {
        for (HANDLE handle : held)
            ::CloseHandle(handle);
    }
};

ProgramResult CannotStart(const std::string& what)
{
    ProgramResult result;
    result.exitCode = 127;
    result.err = what + ": system error " + std::to_string(::GetLastError()) + "\n";
    return result;
}

} // namespace

// The program's own file is started, no search along PATH. Its standard output
// and error go to pipes, each read on a thread of its own so that neither
// fills while the other is waited on; its standard input is `inputFile`, or
// the null device.
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::map<std::string, std::string>& environment, const std::string& inputFile)
{
    if (arguments.empty())
        return CannotStart("no program given");
    Handles handles;
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    if (!::CreatePipe(&outRead, &outWrite, &inherited, 0))
        return CannotStart("cannot create a pipe");
    handles.add(outRead);
    handles.add(outWrite);
    if (!::CreatePipe(&errRead, &errWrite, &inherited, 0))
        return CannotStart("cannot create a pipe");
    handles.add(errRead);
    handles.add(errWrite);
    // The program inherits the writing ends only.
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    const std::wstring inputPath = inputFile.empty() ? std::wstring(L"NUL") : Wide(inputFile);
    const HANDLE input = handles.add(::CreateFileW(inputPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                   &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (input == INVALID_HANDLE_VALUE)
        return CannotStart("cannot open " + (inputFile.empty() ? std::string("NUL") : inputFile));

    std::wstring commandLine;
    for (const std::string& argument : arguments)
        AppendArgument(commandLine, Wide(argument));
    std::wstring block = EnvironmentBlock(environment);
    const std::wstring program = Wide(arguments[0]);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr, &startup, &process))
        return CannotStart("cannot start " + arguments[0]);
    handles.add(process.hProcess);
    handles.add(process.hThread);
    // Without this process's copies of the writing ends, the reads end when the program's do.
    handles.close(outWrite);
    handles.close(errWrite);
    handles.close(input);

    ProgramResult result;
    std::thread outReader(ReadAll, outRead, std::ref(result.out));
    std::thread errReader(ReadAll, errRead, std::ref(result.err));
    ::WaitForSingleObject(process.hProcess, INFINITE);
    outReader.join();
    errReader.join();
    DWORD exitCode = 0;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    result.exitCode = static_cast<int>(exitCode);
    return result;
}
