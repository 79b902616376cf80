#include "tools/limstamp/PdfOutput.h"

#include "platform/io/AtomicFile.h"
#include "tools/limstamp/PdfInput.h"
#include "tools/limstamp/QpdfFailure.h"
#include "tools/limstamp/StampError.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <unistd.h>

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
    void finish() override {}

private:
    Tess::Platform::AtomicFileWriter& file_;
    std::string path_;
};

// qpdf's output collected in memory.
class StringPipeline : public Pipeline {
public:
    explicit StringPipeline(std::string& bytes) : Pipeline("memory", nullptr), bytes_(bytes) {}
    void write(unsigned char const* data, size_t length) override
    {
        bytes_.append(reinterpret_cast<const char*>(data), length);
    }
    void finish() override {}

private:
    std::string& bytes_;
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
    RefuseDamage(document, inputPath);
}

void WriteFile(QPDF& document, const std::string& path, const std::string& inputPath)
{
    Tess::Platform::AtomicFileWriter file;
    if (!file.open(path.c_str(), Tess::Platform::kAtomicFileMode, Tess::Platform::AtomicFileWriter::Sync::NoWait))
        throw StampError("cannot write " + path + ": " + Tess::Platform::describeWriteError(errno));
    AtomicFilePipeline pipeline(file, path);
    WriteWith(document, inputPath, [&](QPDFWriter& writer) { writer.setOutputPipeline(&pipeline); });
    if (!file.commit())
        throw StampError("cannot write " + path + ": " + Tess::Platform::describeWriteError(errno));
}

} // namespace

void WriteStandardOutput(std::string_view bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw StampError(std::string("cannot write standard output: ") + std::strerror(errno));
        written += static_cast<std::size_t>(n);
    }
}

void WritePdf(QPDF& document, const std::string& path, const std::string& inputPath)
{
    if (path != "-") {
        WriteFile(document, path, inputPath);
        return;
    }
    std::string whole;
    StringPipeline pipeline(whole);
    WriteWith(document, inputPath, [&](QPDFWriter& writer) { writer.setOutputPipeline(&pipeline); });
    WriteStandardOutput(whole);
}

void CopyToStandardOutput(const std::string& path)
{
    struct Input {
        int fd;
        ~Input()
        {
            if (fd != STDIN_FILENO)
                ::close(fd);
        }
    } input{path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (input.fd < 0)
        throw StampError("cannot open " + path + ": " + std::strerror(errno));
    std::string block(1 << 16, '\0');
    for (;;) {
        const ssize_t n = ::read(input.fd, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw StampError("cannot read " + InputName(path) + ": " + std::strerror(errno));
        if (n == 0)
            return;
        WriteStandardOutput(std::string_view(block.data(), static_cast<std::size_t>(n)));
    }
}
