#pragma once

#include "support/TempDir.h"

#include <string>

// Where the installed tree of this project comes from.
enum class Installation {
    BuildTree,  // cmake --install of the tree the tests belong to
    Package,    // the Debian package made with cpack, extracted with dpkg-deb -x
};

// A print system of the test's own under a fresh directory ROOT that the
// print system's user can reach when the tests run as root: this project
// installed under ROOT/usr, a ServerBin (ROOT/serverbin) holding CUPS's own
// filters, back-ends and helpers with limstamp taken from the installed
// tree, and a DataDir (ROOT/data) holding CUPS's data with the installed
// content type files beside the system's. The scheduler's folders (etc/,
// spool/, log/, out/ ...) are left to PrivateScheduler.
class PrintSystemRoot {
public:
    // Throws std::runtime_error naming the step that failed.
    explicit PrintSystemRoot(Installation from);

    const std::string& path() const { return root_.path(); }
    std::string file(const std::string& name) const { return root_.file(name); }
    // A printer description as installed.
    std::string ppd(const std::string& name) const;
    // A cups-files.conf naming ServerBin, DataDir and a ServerRoot for
    // cupsfilter -c.
    std::string filterConfiguration() const { return file("cupsfilter-files.conf"); }
    // The package, for Installation::Package; empty otherwise.
    const std::string& package() const { return package_; }

private:
    void Install(Installation from);
    void ComposeServerBin() const;
    void ComposeDataDir() const;

    TempDir root_;
    std::string package_;
};

// Runs a step's program; throws std::runtime_error with its output when it fails.
void RunStep(const std::vector<std::string>& arguments, const std::string& what);
