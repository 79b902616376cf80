/*
 * Finds the image masks left by an earlier stamping and turns each into an empty form. One pass
 * over the document's objects gathers marked streams and those named in a stream's own resources,
 * and a second gathers those named in page resources. Both fill one set of object ids, and the
 * streams are rewritten only once it is complete.
 */
#include "tools/limstamp/EarlierPatterns.h"

#include "tools/limstamp/PatternImageMark.h"
#include "tools/limstamp/PdfValues.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <set>
#include <string>

namespace {

bool IsImageMask(QPDFObjectHandle stream)
{
    QPDFObjectHandle dictionary = stream.getDict();
    return dictionary.getKey("/Subtype").isNameAndEquals("/Image") && IsTrue(dictionary.getKey("/ImageMask"));
}

bool IsMarked(QPDFObjectHandle stream)
{
    return IsTrue(stream.getDict().getKey(kPatternImageMarkKey)) && IsImageMask(stream);
}

// Image masks some XObject resources name with our prefix.
void CollectNamedPatterns(QPDFObjectHandle resources, std::set<QPDFObjGen>& found)
{
    // A missing /Resources arrives here as null and ends the search quietly.
    if (!resources.isDictionary())
        return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary())
        return;
    for (const std::string& name : xobjects.getKeys()) {
        QPDFObjectHandle object = xobjects.getKey(name);
        if (name.rfind(kPatternImageNamePrefix, 0) == 0 && object.isStream() && object.isIndirect() &&
            IsImageMask(object))
            found.insert(object.getObjGen());
    }
}

// An XObject that draws nothing, wherever it is drawn.
void MakeEmptyForm(QPDFObjectHandle stream)
{
    // The object keeps its number, so existing references stay valid; without /ImageMask it no
    // longer matches on a later run.
    stream.replaceDict(QPDFObjectHandle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 0 0] >>"));
    stream.replaceStreamData("", QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

} // namespace

int EmptyEarlierPatterns(QPDF& document)
{
    std::set<QPDFObjGen> found;
    for (QPDFObjectHandle object : document.getAllObjects()) {
        if (!object.isStream())
            continue;
        if (IsMarked(object))
            found.insert(object.getObjGen());
        // Forms' own resources, where a print system may have moved a page.
        CollectNamedPatterns(object.getDict().getKey("/Resources"), found);
    }
    // Page dictionaries are not streams, so the loop above misses their resources; getAttribute
    // also finds inherited ones.
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages())
        CollectNamedPatterns(page.getAttribute("/Resources", false), found);
    for (const QPDFObjGen& image : found)
        MakeEmptyForm(document.getObject(image));
    // An image that is both marked and named on three pages counts once.
    return static_cast<int>(found.size());
}
