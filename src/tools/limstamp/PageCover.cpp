#include "tools/limstamp/PageCover.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFMatrix.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// Forms drawn inside forms deeper than this are not followed.
constexpr int kFormDepthLimit = 16;

struct Area {
    double llx, lly, urx, ury;
};

double Overlap(const Area& a, const Area& b)
{
    const double width = std::min(a.urx, b.urx) - std::max(a.llx, b.llx);
    const double height = std::min(a.ury, b.ury) - std::max(a.lly, b.lly);
    return width > 0 && height > 0 ? width * height : 0.0;
}

bool IsTrue(QPDFObjectHandle value)
{
    return value.isBool() && value.getBoolValue();
}

// An image XObject that paints every one of its pixels.
bool IsOpaqueImage(QPDFObjectHandle xobject)
{
    if (!xobject.isStream())
        return false;
    QPDFObjectHandle dictionary = xobject.getDict();
    return dictionary.getKey("/Subtype").isNameAndEquals("/Image") && !IsTrue(dictionary.getKey("/ImageMask")) &&
           !dictionary.hasKey("/Mask") && !dictionary.hasKey("/SMask") && !dictionary.hasKey("/SMaskInData");
}

// Follows one content stream (the page's or a form's), the graphics state's
// matrix with it, and notes the largest share of the page one opaque image
// covers.
class CoverFinder : public QPDFObjectHandle::ParserCallbacks {
public:
    CoverFinder(const Area& page, QPDFObjectHandle resources, const QPDFMatrix& start, std::set<QPDFObjGen>& forms,
                int depth)
        : page_(page), resources_(resources), forms_(forms), depth_(depth)
    {
        stack_.push_back(start);
    }

    bool covered() const { return covered_; }

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        if (op == "q") {
            stack_.push_back(stack_.back());
        } else if (op == "Q") {
            if (stack_.size() > 1)
                stack_.pop_back();
        } else if (op == "cm") {
            Concatenate();
        } else if (op == "Do" && operands_.size() == 1 && operands_[0].isName()) {
            Draw(operands_[0].getName());
        } else if (op == "ID") {
            inlineMask_ = InlineIsMask();
        } else if (op == "EI") {
            if (!inlineMask_)
                Note(stack_.back());
        }
        operands_.clear();
    }

    void handleEOF() override {}

private:
    void Concatenate()
    {
        if (operands_.size() != 6)
            return;
        double m[6];
        for (std::size_t i = 0; i < 6; ++i) {
            if (!operands_[i].getValueAsNumber(m[i]))
                return;
        }
        QPDFMatrix& ctm = stack_.back();
        ctm.concat(QPDFMatrix(m[0], m[1], m[2], m[3], m[4], m[5]));
    }

    // An inline image's own entries come as the operands of ID.
    bool InlineIsMask()
    {
        for (std::size_t i = 0; i + 1 < operands_.size(); ++i)
            if (operands_[i].isName() && (operands_[i].getName() == "/IM" || operands_[i].getName() == "/ImageMask") &&
                IsTrue(operands_[i + 1]))
                return true;
        return false;
    }

    void Draw(const std::string& name)
    {
        if (!resources_.isDictionary())
            return;
        QPDFObjectHandle xobjects = resources_.getKey("/XObject");
        if (!xobjects.isDictionary())
            return;
        QPDFObjectHandle xobject = xobjects.getKey(name);
        if (IsOpaqueImage(xobject)) {
            Note(stack_.back());
        } else if (xobject.isFormXObject()) {
            FollowForm(xobject);
        }
    }

    void FollowForm(QPDFObjectHandle form)
    {
        if (depth_ >= kFormDepthLimit || !forms_.insert(form.getObjGen()).second)
            return;
        QPDFMatrix matrix = stack_.back();
        QPDFObjectHandle formMatrix = form.getDict().getKey("/Matrix");
        if (formMatrix.isMatrix())
            matrix.concat(QPDFMatrix(formMatrix.getArrayAsMatrix()));
        QPDFObjectHandle resources = form.getDict().getKey("/Resources");
        CoverFinder inner(page_, resources.isDictionary() ? resources : resources_, matrix, forms_, depth_ + 1);
        QPDFPageObjectHelper(form).parseContents(&inner);
        covered_ = covered_ || inner.covered();
        forms_.erase(form.getObjGen());
    }

    // An image fills its unit square under the current matrix.
    void Note(const QPDFMatrix& ctm)
    {
        const QPDFObjectHandle::Rectangle square = ctm.transformRectangle(QPDFObjectHandle::Rectangle(0, 0, 1, 1));
        const Area image{square.llx, square.lly, square.urx, square.ury};
        const double pageArea = (page_.urx - page_.llx) * (page_.ury - page_.lly);
        if (pageArea > 0 && Overlap(image, page_) >= kCoveringShare * pageArea)
            covered_ = true;
    }

    Area page_;
    QPDFObjectHandle resources_;
    std::set<QPDFObjGen>& forms_;
    int depth_;
    std::vector<QPDFMatrix> stack_;
    std::vector<QPDFObjectHandle> operands_;
    bool inlineMask_ = false;
    bool covered_ = false;
};

} // namespace

bool OpaqueImageCoversPage(QPDF& document, QPDFPageObjectHelper& page)
{
    const bool hadWarnings = document.anyWarnings();
    bool covered = false;
    try {
        const QPDFObjectHandle::Rectangle box = page.getCropBox().getArrayAsRectangle();
        const Area area{std::min(box.llx, box.urx), std::min(box.lly, box.ury), std::max(box.llx, box.urx),
                        std::max(box.lly, box.ury)};
        std::set<QPDFObjGen> forms;
        CoverFinder finder(area, page.getAttribute("/Resources", false), QPDFMatrix(), forms, 0);
        page.parseContents(&finder);
        covered = finder.covered();
    } catch (const std::exception&) {
        covered = false;
    }
    if (!hadWarnings)
        document.getWarnings();  // the check's own reading, not the document's verdict
    return covered;
}
