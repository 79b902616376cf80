#include "tools/limscan/LimScanCommand.h"

#include "patternformat/DotCellCatalogue.h"
#include "platform/text/AnsiCodePage.h"
#include "platform/text/TextConversion.h"
#include "tools/imagefile/PageImage.h"
#include "tools/limscan/DebugPicture.h"
#include "tools/limscan/reading/TrackingReader.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kUsage[] =
    "usage: limscan [--model N --dark 0|1 | --patterns FILE] [--text] [--debug-png FILE] PAGE [PAGE...]";

struct Options {
    std::optional<int> model;
    std::optional<int> dark;
    std::string patterns;
    bool text = false;
    std::string debugPng;
    std::vector<std::string> pages;  // the files, in order
};

// Accepts the text only when it is a number to its very end. For "12x" stoi stops with used = 2,
// value[2] is 'x', and the text is refused.
int ParseInt(const std::string& switchName, const char* value)
{
    std::size_t used = 0;
    int number = 0;
    try {
        number = std::stoi(value, &used);
    } catch (const std::exception&) {
        // No digits and a number too large for int both land here; zero characters used marks the
        // failure for the test below.
        used = 0;
    }
    if (used == 0 || value[used] != '\0')
        throw std::invalid_argument(switchName + " needs a number, got \"" + value + "\"");
    return number;
}

Options ParseOptions(int count, const char* const* arguments)
{
    Options options;
    for (int i = 1; i < count; ++i) {
        const std::string_view argument(arguments[i]);
        auto value = [&]() -> const char* {
            if (i + 1 >= count)
                throw std::invalid_argument(std::string(argument) + " needs a value");
            return arguments[++i];
        };
        if (argument == "--model")
            options.model = ParseInt("--model", value());
        else if (argument == "--dark")
            options.dark = ParseInt("--dark", value());
        else if (argument == "--patterns")
            options.patterns = value();
        else if (argument == "--text")
            options.text = true;
        else if (argument == "--debug-png")
            options.debugPng = value();
        else if (!argument.empty() && argument[0] == '-')
            throw std::invalid_argument("unknown option " + std::string(argument));
        else
            options.pages.emplace_back(argument);
    }
    if (options.pages.empty())
        throw std::invalid_argument("no page given");
    if (!options.debugPng.empty() && options.pages.size() > 1)
        throw std::invalid_argument("--debug-png draws the read of one file");
    if (!options.patterns.empty() && (options.model || options.dark))
        throw std::invalid_argument("--patterns cannot be combined with --model or --dark");
    if (options.model && (*options.model < 0 || *options.model >= kCatalogueModels))
        throw std::invalid_argument("--model must be 0 to " + std::to_string(kCatalogueModels - 1));
    if (options.dark && *options.dark != 0 && *options.dark != 1)
        throw std::invalid_argument("--dark must be 0 or 1");
    return options;
}

// Turns the options into the cell pairs to try. A pattern file replaces the catalogue; otherwise
// --model and --dark each narrow it, and a switch left out leaves its side open. With --model 3
// alone the list is (3, 1), (3, 0); with --dark 0 alone it holds one pair for each model.
std::vector<CellPair> Candidates(const Options& options)
{
    if (!options.patterns.empty())
        return PatternListCellPairs(options.patterns);
    std::vector<CellPair> pairs;
    for (int model = 0; model < kCatalogueModels; ++model) {
        if (options.model && model != *options.model)
            continue;
        for (int dark : {1, 0})
            if (!options.dark || dark == *options.dark)
                pairs.push_back(CatalogueCellPair(model, dark));
    }
    if (!options.model && !options.dark)
        return AllCatalogueCellPairs();
    return pairs;
}

// A text of the record as UTF-8: from the ANSI code page, or kept when it is
// already UTF-8 and `maybeUtf8` (the serial number arrives unconverted). A
// UTF-8 text that its field cut inside its last character keeps the whole
// characters before the cut.
std::string ToUtf8(const std::string& bytes, bool maybeUtf8)
{
    if (maybeUtf8) {
        bool cut = false;
        const std::size_t wellFormed = Tess::wellFormedUtf8Length(bytes, &cut);
        if (wellFormed == bytes.size())
            return bytes;
        // Only a cut at the end is trimmed. Bytes that are ill-formed in another way fall through
        // and are taken as ANSI.
        if (cut)
            return bytes.substr(0, wellFormed);
    }
    Tess::String narrow;
    if (Tess::Platform::codePageToNarrow(Tess::Platform::ansiCodePage(), bytes, narrow))
        return std::string(narrow.c_str(), narrow.size());
    // Last resort when the code page conversion fails: dumping with the replace handler puts
    // U+FFFD in place of ill-formed bytes, and parsing gives the plain string back. Returning the
    // raw bytes instead would make the later dump of the record throw, as the JSON library refuses
    // invalid UTF-8 by default.
    const std::string quoted = nlohmann::json(bytes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

nlohmann::json Describe(const TrackingRead& read)
{
    nlohmann::json record;
    record["date_time"] = read.fields.dateTime;
    record["serial_number"] = ToUtf8(read.fields.serialNumber, true);
    record["adapter_address"] = read.fields.adapterAddress;
    record["user_name"] = ToUtf8(read.fields.userName, false);
    record["extra_text"] = ToUtf8(read.fields.extraText, false);
    record["tracking_text"] = ToUtf8(read.fields.trackingText, false);
    // The weakest symbol decides: counts of 5, 3 and 7 give 3. An empty list must be caught first,
    // because min_element would return end, which can't be dereferenced.
    const int least = read.agreeing.empty() ? 0 : *std::min_element(read.agreeing.begin(), read.agreeing.end());
    // Angles are rounded to three decimals and scales to four: 1.23456 degrees becomes 1235 / 1000
    // = 1.235. PrintText looks these values up by key, so a renamed key has to change there too.
    record["read"] = {
        {"cells", read.cells},
        {"page_origin", {read.origin.x, read.origin.y}},
        {"rotation_degrees", std::round(read.rotationDegrees * 1000) / 1000},
        {"mirrored", read.orientation.mirrored},
        {"scale", {std::round(read.scaleX * 10000) / 10000, std::round(read.scaleY * 10000) / 10000}},
        {"dpi", read.dpi},
        {"ink", InkChangeName(read.ink)},
        {"copy", read.copy},
        {"blocks_read", read.blocksRead},
        {"maps_decoded", read.mapsDecoded},
        {"data_blocks", read.dataBlocks},
        {"codewords_corrected", read.codewordsCorrected},
        {"codewords_failed", read.codewordsFailed},
        {"copies_agreeing_least", least},
        {"copies_agreeing", read.agreeing},
        {"copies_disagreeing", read.disagreeing},
    };
    return record;
}

// Works from the finished record, so texts are already converted and numbers rounded. The record
// is const, and looking up an absent key in a const JSON object is undefined, so each key used
// here must be one that Describe sets.
void PrintText(const nlohmann::json& record, std::ostream& out)
{
    static constexpr std::pair<const char*, const char*> kLines[] = {
        {"date_time", "Date and time"}, {"serial_number", "Serial number"}, {"adapter_address", "Adapter address"},
        {"user_name", "User name"},     {"extra_text", "Extra text"},       {"tracking_text", "Tracking text"},
    };
    for (const auto& [key, label] : kLines)
        out << label << ": " << record[key].get<std::string>() << "\n";
    const nlohmann::json& read = record["read"];
    // Strings are taken out with get, since streaming a JSON string directly would print its
    // quotes. Numbers stream the same either way.
    out << "Read with " << read["cells"].get<std::string>() << ": " << read["data_blocks"] << " data blocks of "
        << read["blocks_read"] << " blocks, " << read["codewords_corrected"] << " codewords corrected, each symbol in at least "
        << read["copies_agreeing_least"] << " agreeing copies\n";
    out << "Page turned " << read["rotation_degrees"] << " degrees, scale " << read["scale"][0] << " x "
        << read["scale"][1] << " at " << read["dpi"] << " dpi" << (read["mirrored"].get<bool>() ? ", mirrored" : "")
        << (read["ink"] != InkChangeName(InkChange::None) ? ", its ink " + read["ink"].get<std::string>() : "")
        << (read["copy"].get<bool>() ? ", read as a photocopy" : "") << "\n";
}

} // namespace

namespace {

// Where a page came from, and how its messages name it ("" when one page is
// read alone, else "FILE: " or "FILE page N: ").
struct PageSource {
    std::string file;
    int page;  // 1 for the first
    std::string prefix;
    PageDetails& details;  // what the file gives with the page: its stated resolution, its coverage
};

// A page without tracking data for programs: the reason as the error line
// gives it, its kind's name (ReadFailure.h) and where the page came from.
nlohmann::json DescribeFailure(const ReadFailure& failure, const PageSource& source)
{
    return {
        {"failure", failure.text},
        {"failure_kind", ReadFailureKindName(failure.kind)},
        {"read", {{"file", source.file}, {"page", source.page}}},
    };
}

// The outcome of one page: the exit code it stands for.
int ReadOnePage(const Options& options, const std::vector<CellPair>& candidates, const PatternImage& image,
                const PageSource& source, std::ostream& out, std::ostream& err)
{
    ReadTrace trace;
    const bool drawn = !options.debugPng.empty() && source.page == 1;
    const TrackingRead read = ReadTracking(image, candidates, drawn ? &trace : nullptr, &source.details);
    if (drawn) {
        // The trace of a page read turned back lies in the turned image.
        const bool turned = read.orientation.quarterTurns != 0 || read.orientation.mirrored;
        WriteDebugPicture(options.debugPng, turned ? TurnUpright(image, read.orientation) : image, trace);
    }
    if (!read.found) {
        err << "limscan: " << source.prefix << "no tracking data found (" << read.failure.text << ")\n";
        if (!options.text)
            out << DescribeFailure(read.failure, source).dump() << "\n";
        return kScanNotFound;
    }
    nlohmann::json record = Describe(read);
    record["read"]["file"] = source.file;
    record["read"]["page"] = source.page;
    if (options.text)
        PrintText(record, out);
    else
        out << record.dump() << "\n";
    return kScanFound;
}

} // namespace

int RunLimScan(int count, const char* const* arguments, std::ostream& out, std::ostream& err)
{
    Options options;
    std::vector<CellPair> candidates;
    try {
        options = ParseOptions(count, arguments);
        candidates = Candidates(options);
    } catch (const std::exception& e) {
        err << "limscan: " << e.what() << "\n" << kUsage << "\n";
        return kScanBadInput;
    }

    // Every page of every file in turn, one result each; the exit code is the
    // worst of them (a file that cannot be read over a page without data).
    int exitCode = kScanFound;
    const bool several = options.pages.size() > 1;
    for (const std::string& file : options.pages) {
        int page = 0;
        try {
            ReadPageImages(file, kLeastPageSidePx, [&](PatternImage&& image, PageDetails&& details) {
                ++page;
                const std::string prefix =
                    several || page > 1 ? file + (page > 1 ? " page " + std::to_string(page) : "") + ": " : "";
                const PageSource source{file, page, prefix, details};
                exitCode = std::max(exitCode, ReadOnePage(options, candidates, image, source, out, err));
                return true;
            });
        } catch (const PatternFileError& e) {
            err << "limscan: " << file << ": " << e.what() << "\n";
            exitCode = kScanBadInput;
        } catch (const std::bad_alloc&) {
            err << "limscan: " << file << ": the page is too large to read\n";
            exitCode = kScanBadInput;
        } catch (const std::exception& e) {
            // The debug picture could not be written.
            err << "limscan: " << e.what() << "\n";
            exitCode = kScanBadInput;
        }
    }
    return exitCode;
}
