/*
 * Runs a cupsd of the test's own and drives it through the CUPS client programs and libcups. The
 * constructor makes the folders, picks a port, writes both configuration files, forks the
 * scheduler and returns once the port accepts a connection; the order matters, as each step uses
 * what an earlier one left in the members or on disk. After that AddQueue and Print go through
 * Client, which runs lpadmin and lp as the scheduler's user, while JobState asks over HTTP and the
 * log methods read error_log from disk. What the scheduler does on its own time is waited for by
 * polling against a steady-clock deadline.
 */
#include "PrivateScheduler.h"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kScheduler[] = "/usr/sbin/cupsd";
constexpr char kSetPriv[] = "/usr/bin/setpriv";
// The print system's own user, for a scheduler started by root.
constexpr char kPrintSystemUser[] = "lp";
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kJobLimit = std::chrono::seconds(120);
constexpr auto kLogLimit = std::chrono::seconds(30);
constexpr auto kPoll = std::chrono::milliseconds(100);

// The scheduler's folders under ROOT, made for its user.
const std::vector<std::string>& SchedulerFolders()
{
    // A parent stands before its children ("etc" before "etc/ppd"), because mkdir makes one level
    // only.
    static const std::vector<std::string> folders = {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "state",
                                                     "log", "out", "home"};
    return folders;
}

// Port and address go in network byte order. Port 0 is allowed and leaves the choice to bind.
sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// Binding to port 0 makes the kernel pick an unused port, which getsockname then reads back. The
// socket is closed again so that cupsd can bind the number itself.
int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!bound)
        throw std::runtime_error("no free loopback port");
    return ntohs(address.sin_port);
}

// A completed connect is proof enough that something accepts on the port; no request is sent.
bool Listening(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = LoopbackAddress(port);
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return connected;
}

} // namespace

PrivateScheduler::PrivateScheduler(const PrintSystemRoot& root) : root_(root)
{
    // Set before the folders are made and before AsUser is first called, since both depend on it.
    switchUser_ = ::geteuid() == 0;
    const passwd* user = switchUser_ ? ::getpwnam(kPrintSystemUser) : ::getpwuid(::geteuid());
    if (user == nullptr)
        throw std::runtime_error("no user to run the scheduler as");
    // The passwd entry lives in storage that a later lookup may overwrite, so its values are
    // copied out here.
    userName_ = user->pw_name;
    uid_ = user->pw_uid;
    gid_ = user->pw_gid;
    for (const std::string& folder : SchedulerFolders()) {
        const std::string path = root_.file(folder);
        // mkdir also fails on a folder that exists, so each scheduler needs a fresh root. Folders
        // made by root are handed over, or a cupsd running as lp could not write its spool and
        // logs.
        if (::mkdir(path.c_str(), 0755) != 0 || (switchUser_ && ::chown(path.c_str(), uid_, gid_) != 0))
            throw std::runtime_error("cannot make " + path + " for " + userName_);
    }
    // Chosen before the configuration is written, whose Listen line carries it.
    port_ = FreeLoopbackPort();
    WriteConfiguration();
    Start();
    WaitUntilListening();
}

PrivateScheduler::~PrivateScheduler()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // waitpid returns 0 only while the child still runs. Its pid (now reaped) and -1 (nothing to
    // wait for) both end the loop.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
}

void PrivateScheduler::WriteConfiguration() const
{
    // No operation in the default policy has a Require line and no authentication type is set, so
    // lpadmin can add queues without a password.
    WriteFileBytes(root_.file("etc/cupsd.conf"),
                   "Listen 127.0.0.1:" + std::to_string(port_) +
                       "\n"
                       // The job's own messages at every level, filters' lines among them.
                       "LogLevel debug\n"
                       "Browsing Off\n"
                       // A job a filter fails ends there; the queue goes on with the next.
                       "ErrorPolicy abort-job\n"
                       "PreserveJobHistory Yes\n"
                       "DefaultAuthType None\n"
                       "<Location />\n  Order allow,deny\n  Allow 127.0.0.1\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // The paths go into cups-files.conf, the second file cupsd is started with. The folders
    // serverbin and data are not made here: they have to be in the root already.
    const std::string folders = "ServerRoot " + root_.file("etc") + "\nServerBin " + root_.file("serverbin") +
                                "\nDataDir " + root_.file("data") + "\nRequestRoot " + root_.file("spool") +
                                "\nTempDir " + root_.file("spool/tmp") + "\nCacheDir " + root_.file("cache") +
                                "\nStateDir " + root_.file("state") + "\n";
    const std::string logs = "ErrorLog " + root_.file("log/error_log") + "\nAccessLog " +
                             root_.file("log/access_log") + "\nPageLog " + root_.file("log/page_log") + "\n";
    // A group id without a name in the group database gives null, and lp stands in. FileDevice Yes
    // admits the file: addresses that AddQueue gives its queues.
    const group* system = ::getgrgid(gid_);
    WriteFileBytes(root_.file("etc/cups-files.conf"), folders + logs + "FileDevice Yes\nSystemGroup " +
                                                          std::string(system != nullptr ? system->gr_name : "lp") +
                                                          "\n");
}

// With uid 7, gid 7 and no extra options this gives "setpriv --reuid=7 --regid=7 --clear-groups
// --". The "--" keeps setpriv from reading the options of the program that follows, and
// --clear-groups drops root's supplementary groups.
std::vector<std::string> PrivateScheduler::AsUser(const std::vector<std::string>& extra) const
{
    std::vector<std::string> command;
    if (!switchUser_)
        return command;
    command = {kSetPriv, "--reuid=" + std::to_string(uid_), "--regid=" + std::to_string(gid_), "--clear-groups"};
    command.insert(command.end(), extra.begin(), extra.end());
    command.push_back("--");
    return command;
}

void PrivateScheduler::Start()
{
    // The scheduler also ends with the test process when it runs as another user.
    std::vector<std::string> command = AsUser({"--pdeathsig", "TERM"});
    // With -f cupsd stays in the foreground, and setpriv replaces itself with it, so pid_ is the
    // scheduler's own process. A cupsd that went to the background would look like one that had
    // ended.
    for (const std::string& part :
         {std::string(kScheduler), std::string("-f"), std::string("-c"), root_.file("etc/cupsd.conf"),
          std::string("-s"), root_.file("etc/cups-files.conf")})
        command.push_back(part);
    // The pointers lead into the strings of command, which must not change from here on. The array
    // is built before the fork, so that the child has little left to do but system calls.
    std::vector<char*> argv;
    for (std::string& part : command)
        argv.push_back(part.data());
    argv.push_back(nullptr);
    const std::string log = root_.file("log/cupsd.out");

    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error("cannot start the scheduler");
    // The kernel clears the parent-death signal when a process changes its user, which is why
    // setpriv is told to set it again. If execv fails, _exit ends the child without running the
    // exit handlers copied from the test process.
    if (pid_ == 0) {
        // Ends with the test process, whatever way that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // What cupsd prints before it opens its own log lands here, and WaitUntilListening quotes
        // it on failure.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

void PrivateScheduler::WaitUntilListening() const
{
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (!Listening(port_)) {
        int status = 0;
        // A child that has already ended is reported at once instead of after the full limit.
        if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the scheduler did not start: " + ReadFileBytes(root_.file("log/cupsd.out")) +
                                     ReadFileBytes(root_.file("log/error_log")));
        std::this_thread::sleep_for(kPoll);
    }
}

ProgramResult PrivateScheduler::Client(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> command = AsUser({});
    command.insert(command.end(), arguments.begin(), arguments.end());
    // setpriv changes the ids but not the environment, so USER and LOGNAME are set to match. The
    // private HOME keeps the clients away from lpoptions in a real home folder.
    return RunProgram(command, {{"CUPS_SERVER", "127.0.0.1:" + std::to_string(port_)},
                                {"HOME", root_.file("home")},
                                {"USER", userName_},
                                {"LOGNAME", userName_}});
}

std::string PrivateScheduler::output(const std::string& queue) const
{
    return root_.file("out/" + queue);
}

void PrivateScheduler::AddQueue(const std::string& name, const std::string& ppd,
                                const std::vector<std::string>& options) const
{
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // lpadmin takes it as a request for encryption.
    std::vector<std::string> command = {"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "file://" + output(name),
                                        "-P", root_.ppd(ppd)};
    command.insert(command.end(), options.begin(), options.end());
    const ProgramResult added = Client(command);
    // ASSERT_EQ returns from this method only; the test is marked as failed but its body runs on.
    ASSERT_EQ(added.exitCode, 0) << added.out << added.err;
}

// Returns 0 when the scheduler cannot be reached or does not list the job. That is below every IPP
// job state, so Print takes it as "not ended yet" and asks again.
int PrivateScheduler::JobState(const std::string& queue, int id) const
{
    http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 30000, nullptr);
    if (http == nullptr)
        return 0;
    cups_job_t* jobs = nullptr;
    // Finished jobs have to be asked for as well, or a job would vanish from the list just when it
    // ends.
    const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int state = 0;
    for (int i = 0; i < count; ++i)
        if (jobs[i].id == id)
            state = jobs[i].state;
    cupsFreeJobs(count, jobs);
    httpClose(http);
    return state;
}

PrivateScheduler::Job PrivateScheduler::Print(const std::string& queue, const std::string& document,
                                              const std::vector<std::string>& options) const
{
    ::unlink(output(queue).c_str());
    std::vector<std::string> command = {"/usr/bin/lp", "-d", queue};
    for (const std::string& option : options) {
        command.push_back("-o");
        command.push_back(option);
    }
    command.push_back(document);
    const ProgramResult lp = Client(command);
    Job job;
    job.lpMessage = lp.out + lp.err;
    // "request id is QUEUE-ID (1 file(s))"
    const std::string marker = "request id is " + queue + "-";
    const std::size_t at = lp.out.find(marker);
    // A refused job goes back with submitted false, id and state 0, and lp's message for the test
    // to show.
    if (lp.exitCode != 0 || at == std::string::npos)
        return job;
    job.submitted = true;
    // stoi stops at the first character that is no digit: "12 (1 file(s))" gives 12.
    job.id = std::stoi(lp.out.substr(at + marker.size()));
    const auto deadline = std::chrono::steady_clock::now() + kJobLimit;
    // Pending, held and processing are 3 to 5 and keep the loop going; stopped, canceled, aborted
    // and completed are 6 to 9 and end it.
    while ((job.state = JobState(queue, job.id)) < IPP_JSTATE_STOPPED) {
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "job " << job.id << " on " << queue << " has not ended (state " << job.state << ")";
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return job;
}

namespace {

// The closing bracket is part of the tag, so that job 1 does not match the lines of job 12.
std::string JobTag(int id) { return "[Job " + std::to_string(id) + "] "; }

} // namespace

std::vector<std::string> PrivateScheduler::JobLogLines(int id) const
{
    std::vector<std::string> lines;
    for (std::string& line : OutputLines(ReadFileBytes(root_.file("log/error_log"))))
        if (line.find(JobTag(id)) != std::string::npos)
            lines.push_back(std::move(line));
    return lines;
}

// Tag and text must stand on the same line. The log is read afresh on each round, and at least
// once before the deadline counts.
bool PrivateScheduler::JobLogShows(int id, const std::string& text) const
{
    const std::string tag = JobTag(id);
    const auto deadline = std::chrono::steady_clock::now() + kLogLimit;
    for (;;) {
        for (const std::string& line : OutputLines(ReadFileBytes(root_.file("log/error_log"))))
            if (line.find(tag) != std::string::npos && line.find(text) != std::string::npos)
                return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPoll);
    }
}
