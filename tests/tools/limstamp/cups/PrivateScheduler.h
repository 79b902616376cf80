#pragma once

#include "PrintSystemRoot.h"
#include "support/RunProgram.h"

#include <sys/types.h>

#include <string>
#include <vector>

// A CUPS scheduler of the test's own over a PrintSystemRoot: its own
// configuration, spool, logs and printer outputs under ROOT, listening on a
// free loopback port, with every operation open to the local user and
// file: devices allowed. It runs as the print system's user lp when the
// tests run as root (its filters then run as lp, as under the system's own
// scheduler), as the test's user otherwise; the client commands run as that
// same user. It is stopped when the object goes, and with the test process
// should that end first.
class PrivateScheduler {
public:
    // Throws std::runtime_error when the scheduler does not start.
    explicit PrivateScheduler(const PrintSystemRoot& root);
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    // The user the scheduler and its clients run as.
    const std::string& userName() const { return userName_; }

    // Runs a CUPS client program (lp, lpadmin, ...) against the scheduler.
    ProgramResult Client(const std::vector<std::string>& arguments) const;

    // Adds and enables queue `name` with a shipped printer description,
    // printing to the file output(name); `options` go to lpadmin as they are
    // ("-o", "MFPSerialNo-default=SN1", ...). Fails the calling test when
    // lpadmin does.
    void AddQueue(const std::string& name, const std::string& ppd, const std::vector<std::string>& options) const;
    std::string output(const std::string& queue) const;

    struct Job {
        bool submitted = false;  // lp took it
        std::string lpMessage;   // what lp said
        int id = 0;
        // The job's IPP state once it has ended: completed (9), or stopped
        // (6), where the scheduler keeps a job a filter failed.
        int state = 0;
    };
    // Prints `document` on `queue` with lp and waits until the job has ended
    // (or stopped).
    // The queue's output file is removed first, so that after the job it
    // holds this job's output only.
    Job Print(const std::string& queue, const std::string& document, const std::vector<std::string>& options) const;

    // Whether the scheduler logs a line about job `id` holding `text`. The
    // scheduler may log a filter's last lines after the job's state has
    // changed, so this waits for the line a while before it says no.
    bool JobLogShows(int id, const std::string& text) const;

    // Every line the scheduler has logged about job `id`, to show when a line is missing.
    std::vector<std::string> JobLogLines(int id) const;

private:
    // The command prefix that runs a program as the scheduler's user
    // (setpriv with `extra` options), or nothing when the test's user is it.
    std::vector<std::string> AsUser(const std::vector<std::string>& extra) const;
    void WriteConfiguration() const;
    void Start();
    void WaitUntilListening() const;
    int JobState(const std::string& queue, int id) const;

    const PrintSystemRoot& root_;
    std::string userName_;
    uid_t uid_;
    gid_t gid_;
    bool switchUser_;
    int port_ = 0;
    pid_t pid_ = -1;
};
