// The pattern images of a job whose page sizes are too many to keep: an image
// whose data was dropped is made again when the document is written, and is
// the very image that would have been kept.
#include "tools/limstamp/PagePatterns.h"
#include "tools/limstamp/PatternImageData.h"
#include "tools/limstamp/StampError.h"
#include "tools/limstamp/StampSettings.h"

#include <gtest/gtest.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <memory>
#include <string>

namespace {

std::string RawData(QPDFObjectHandle stream)
{
    const std::shared_ptr<Buffer> data = stream.getRawStreamData();
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

} // namespace

TEST(PatternImageData, AnImageMadeAgainIsTheImageItWouldHaveKept)
{
    StampSettings settings;
    settings.modelIndex = 12;
    settings.dark = true;
    settings.trackingText = "Stamp 0815";
    PagePatterns patterns(settings);
    QPDF document;
    document.emptyPDF();

    PatternImageData keeping(patterns);
    PatternImageData dropping(patterns, 0);
    for (const auto& [widthPx, heightPx] : {std::pair{4958, 7017}, std::pair{5100, 6600}}) {
        SCOPED_TRACE(std::to_string(widthPx) + " x " + std::to_string(heightPx));
        QPDFObjectHandle kept = document.newStream();
        keeping.Fill(kept, widthPx, heightPx);
        QPDFObjectHandle madeAgain = document.newStream();
        dropping.Fill(madeAgain, widthPx, heightPx);

        const std::string keptData = RawData(kept);
        EXPECT_GT(keptData.size(), 1000u);
        EXPECT_TRUE(RawData(madeAgain) == keptData);
        EXPECT_TRUE(RawData(madeAgain) == keptData);  // and every time the writer asks
        EXPECT_EQ(madeAgain.getDict().getKey("/Filter").getName(), "/FlateDecode");
    }
}

// A size the generation cannot make fails when its page is stamped, before
// anything is written, whatever is kept.
TEST(PatternImageData, ASizeThatCannotBeMadeFailsAtOnce)
{
    PagePatterns patterns(StampSettings{});
    QPDF document;
    document.emptyPDF();
    PatternImageData dropping(patterns, 0);
    EXPECT_THROW(dropping.Fill(document.newStream(), 0, 7017), StampError);
}
