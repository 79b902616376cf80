/*
 * Writes a stamped document out, or copies an input unchanged to standard output. WritePdf runs
 * qpdf's writer into one of two pipelines: one feeds an atomic file that is committed at the end,
 * the other holds the bytes until they may be sent. Both go through WriteWith, which turns qpdf
 * failures into StampError and looks for damage that came to light during writing, so nothing is
 * committed or sent before that check has passed.
 */
#include "tools/limstamp/PdfOutput.h"

#include "platform/io/AtomicFile.h"
#include "tools/limstamp/PdfInput.h"
#include "tools/limstamp/QpdfFailure.h"
#include "tools/limstamp/StampError.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// qpdf's output going into a file written in one step.
class AtomicFilePipeline : public Pipeline {
public:
    AtomicFilePipeline(Tess::Platform::AtomicFileWriter& file, const std::string& path)
        : Pipeline("atomic file", nullptr), file_(file), path_(path)
    {
    }
    void write(unsigned char const* data, size_t length) override
    {
        if (!file_.write(data, length))
            throw StampError("cannot write " + path_ + ": " + Tess::Platform::describeWriteError(errno));
    }
    // Committing is left to WriteFile, since damage is checked for after the writer has finished.
    void finish() override {}

private:
    Tess::Platform::AtomicFileWriter& file_;
    std::string path_;
};

// Where standard output's document is held until it is whole, so that a
// failed write sends nothing: in memory up to kHeldInMemory bytes, past that
// in a temporary file that has no name (an interrupted run leaves nothing).
constexpr std::size_t kHeldInMemory = 16u << 20;
constexpr std::size_t kHeldChunk = 1u << 20;

std::string TemporaryFolder()
{
    const char* folder = std::getenv("TMPDIR");
    // An unset, empty or relative TMPDIR gives /tmp.
    return folder != nullptr && folder[0] == '/' ? folder : "/tmp";
}

// A file for reading and writing that no folder names.
int OpenUnnamedFile()
{
    const std::string folder = TemporaryFolder();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EISDIR is what a kernel that does not know O_TMPFILE answers, as it sees a folder opened for
    // writing.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        // A file system without unnamed files: a named one, unlinked at once.
        std::string name = folder + "/limstamp.XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        // The descriptor keeps the file alive without a name; its space is freed when the
        // descriptor is closed.
        if (fd >= 0)
            ::unlink(name.c_str());
    }
    if (fd < 0)
        throw StampError("cannot hold the document in a temporary file under " + folder + ": " +
                         std::strerror(errno));
    return fd;
}

// Writes all `length` bytes to `fd`, going on after interrupted and short
// writes; false with errno set when the system refuses.
bool WriteWhole(int fd, const void* data, std::size_t length)
{
    const auto* at = static_cast<const char*>(data);
    while (length > 0) {
        const ssize_t n = ::write(fd, at, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the caller's message.
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        at += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

void WriteAll(int fd, const unsigned char* data, std::size_t length)
{
    if (!WriteWhole(fd, data, length))
        throw StampError("cannot hold the document in a temporary file under " + TemporaryFolder() + ": " +
                         Tess::Platform::describeWriteError(errno));
}

// Copies what `fd` holds from its current offset to standard output.
void CopyDescriptorToStandardOutput(int fd, const std::string& name)
{
    std::string block(1 << 16, '\0');
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StampError("cannot read " + name + ": " + std::strerror(errno));
        if (n == 0)
            return;
        // Only the n bytes just read are passed on; the rest of the block may be left from an
        // earlier read.
        WriteStandardOutput(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
}

// qpdf's output held for standard output, as above.
class HeldOutputPipeline : public Pipeline {
public:
    HeldOutputPipeline() : Pipeline("held output", nullptr) {}
    ~HeldOutputPipeline() override
    {
        if (file_ >= 0)
            ::close(file_);
    }
    HeldOutputPipeline(const HeldOutputPipeline&) = delete;
    HeldOutputPipeline& operator=(const HeldOutputPipeline&) = delete;

    void write(unsigned char const* data, size_t length) override
    {
        // The limit itself still fits: with 16777000 bytes held, 216 more stay in memory, but 217
        // move everything to the file. Once the file is open, all later writes go there, whatever
        // their size.
        if (file_ < 0 && heldBytes_ + length <= kHeldInMemory) {
            Hold(data, length);
            return;
        }
        if (file_ < 0) {
            file_ = OpenUnnamedFile();
            // The held chunks go first, so that the file has the bytes in the order they came.
            for (const std::string& chunk : held_)
                WriteAll(file_, reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
            // Swapping with an empty vector frees the chunks and the vector's own storage.
            std::vector<std::string>().swap(held_);
        }
        WriteAll(file_, data, length);
    }
    void finish() override {}

    void SendToStandardOutput()
    {
        if (file_ < 0) {
            for (const std::string& chunk : held_)
                WriteStandardOutput(chunk);
            return;
        }
        // Writing left the offset at the end, and the copy starts from the current offset.
        if (::lseek(file_, 0, SEEK_SET) != 0)
            throw StampError("cannot read the document back from its temporary file: " + std::string(std::strerror(errno)));
        CopyDescriptorToStandardOutput(file_, "the document's temporary file");
    }

private:
    // In chunks of one size, not one block that grows: a large block copied
    // as it grows and freed leaves the heap in pieces it cannot give back.
    void Hold(unsigned char const* data, size_t length)
    {
        heldBytes_ += length;
        while (length > 0) {
            // From empty, a 2.5 MB write fills two chunks and half of a third; a following 0.75 MB
            // write first tops up that half and puts 0.25 MB in a fourth.
            if (held_.empty() || held_.back().size() == kHeldChunk) {
                held_.emplace_back();
                held_.back().reserve(kHeldChunk);
            }
            std::string& chunk = held_.back();
            const std::size_t part = std::min(length, kHeldChunk - chunk.size());
            chunk.append(reinterpret_cast<const char*>(data), part);
            data += part;
            length -= part;
        }
    }

    std::vector<std::string> held_;
    std::size_t heldBytes_ = 0;
    int file_ = -1;
};

void WriteWith(QPDF& document, const std::string& inputPath, const std::function<void(QPDFWriter&)>& setOutput)
{
    RunQpdfStep(
        [&] {
            QPDFWriter writer(document);
            setOutput(writer);
            writer.write();
        },
        InputName(inputPath) + " is damaged: ", InputName(inputPath) + " cannot be written out: ");
    // The writer reads objects as it goes, and damage may be noted as a warning without an
    // exception, so it is asked for again here.
    RefuseDamage(document, inputPath);
}

void WriteFile(QPDF& document, const std::string& path, const std::string& inputPath)
{
    Tess::Platform::AtomicFileWriter file;
    if (!file.open(path.c_str(), Tess::Platform::kAtomicFileMode, Tess::Platform::AtomicFileWriter::Sync::NoWait))
        throw StampError("cannot write " + path + ": " + Tess::Platform::describeWriteError(errno));
    AtomicFilePipeline pipeline(file, path);
    WriteWith(document, inputPath, [&](QPDFWriter& writer) { writer.setOutputPipeline(&pipeline); });
    // Reached only when writing and the damage check raised nothing; a failure before this leaves
    // the path as it was.
    if (!file.commit())
        throw StampError("cannot write " + path + ": " + Tess::Platform::describeWriteError(errno));
}

} // namespace

void WriteStandardOutput(std::string_view bytes)
{
    if (!WriteWhole(STDOUT_FILENO, bytes.data(), bytes.size()))
        throw StampError(std::string("cannot write standard output: ") + std::strerror(errno));
}

void WritePdf(QPDF& document, const std::string& path, const std::string& inputPath)
{
    if (path != "-") {
        WriteFile(document, path, inputPath);
        return;
    }
    HeldOutputPipeline pipeline;
    WriteWith(document, inputPath, [&](QPDFWriter& writer) { writer.setOutputPipeline(&pipeline); });
    // Nothing of the document has gone to standard output up to here.
    pipeline.SendToStandardOutput();
}

void CopyToStandardOutput(const std::string& path)
{
    struct Input {
        int fd;
        // Closes the file on return and on a throw alike, but leaves standard input open, which
        // this function did not open.
        ~Input()
        {
            if (fd != STDIN_FILENO)
                ::close(fd);
        }
    } input{path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (input.fd < 0)
        throw StampError("cannot open " + path + ": " + std::strerror(errno));
    // Each block goes out as soon as it is read; the document is not held as in WritePdf.
    CopyDescriptorToStandardOutput(input.fd, InputName(path));
}
