/*
 * Supplies the compressed mask for each pattern image stream, either stored with the stream or
 * made anew through a qpdf stream data provider. The streams share ownership of that provider, so
 * it can outlive PatternImageData, but it only refers to the PagePatterns, which must live until
 * the document is written.
 */
#include "tools/limstamp/PatternImageData.h"

#include "tools/limstamp/PagePatterns.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFObjGen.hh>

#include <map>
#include <string>
#include <utility>

// Makes a dropped image again when the writer asks for its data.
class PatternImageData::Regeneration : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit Regeneration(PagePatterns& patterns) : patterns_(patterns) {}

    void Add(QPDFObjGen image, std::int32_t widthPx, std::int32_t heightPx)
    {
        sizes_[image] = {widthPx, heightPx};
    }

    void provideStreamData(QPDFObjGen const& image, Pipeline* pipeline) override
    {
        const auto [widthPx, heightPx] = sizes_.at(image);
        patterns_.WriteFlateMask(widthPx, heightPx,
                                 [&](const unsigned char* bytes, std::size_t size) { pipeline->write(bytes, size); });
        pipeline->finish();
    }

private:
    PagePatterns& patterns_;
    std::map<QPDFObjGen, std::pair<std::int32_t, std::int32_t>> sizes_;
};

PatternImageData::PatternImageData(PagePatterns& patterns, std::size_t keptImageBytes)
    : patterns_(patterns), regeneration_(std::make_shared<Regeneration>(patterns)), keptImageBytes_(keptImageBytes)
{
}

PatternImageData::~PatternImageData() = default;

void PatternImageData::Fill(QPDFObjectHandle image, std::int32_t widthPx, std::int32_t heightPx)
{
    const QPDFObjectHandle filter = QPDFObjectHandle::newName("/FlateDecode");
    std::string mask = patterns_.FlateMask(widthPx, heightPx);
    // With a budget of 32 MB and 31.5 MB kept, a 0.6 MB mask is dropped, yet a later one of 0.4 MB
    // is still kept.
    if (keptBytes_ + mask.size() <= keptImageBytes_) {
        keptBytes_ += mask.size();
        image.replaceStreamData(std::move(mask), filter, QPDFObjectHandle::newNull());
        return;
    }
    // The size is filed under the stream's object id, which the writer hands back to
    // provideStreamData.
    regeneration_->Add(image.getObjGen(), widthPx, heightPx);
    image.replaceStreamData(regeneration_, filter, QPDFObjectHandle::newNull());
}
