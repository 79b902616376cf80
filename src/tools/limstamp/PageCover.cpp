#include "tools/limstamp/PageCover.h"

#include "tools/limstamp/PdfValues.h"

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

// An image XObject that paints every one of its pixels.
bool IsOpaqueImage(QPDFObjectHandle xobject)
{
    if (!xobject.isStream())
        return false;
    QPDFObjectHandle dictionary = xobject.getDict();
    return dictionary.getKey("/Subtype").isNameAndEquals("/Image") && !IsTrue(dictionary.getKey("/ImageMask")) &&
           !dictionary.hasKey("/Mask") && !dictionary.hasKey("/SMask") && !dictionary.hasKey("/SMaskInData");
}

// The part of the graphics state the check follows.
struct DrawingState {
    QPDFMatrix ctm;
    bool opaque = true;  // paint replaces what is under it (no constant alpha below 1, the normal blend mode)
};

// Whether painting under the graphics state parameters `parameters` (an
// ExtGState dictionary) replaces what is under it, given that it did so before.
bool PaintsOpaque(QPDFObjectHandle parameters, bool before)
{
    if (!parameters.isDictionary())
        return before;
    bool opaque = before;
    double alpha = 1;
    if (parameters.getKey("/ca").getValueAsNumber(alpha))
        opaque = alpha >= 1;
    QPDFObjectHandle blend = parameters.getKey("/BM");
    if (blend.isArray() && blend.getArrayNItems() > 0)
        blend = blend.getArrayItem(0);
    if (blend.isName())
        opaque = opaque && (blend.getName() == "/Normal" || blend.getName() == "/Compatible");
    return opaque;
}

// Follows one content stream (the page's or a form's), the graphics state's
// matrix and opacity with it, and notes whether one opaque image, or one
// rectangle filled opaque, covers kCoveringShare of the page.
class CoverFinder : public QPDFObjectHandle::ParserCallbacks {
public:
    CoverFinder(const Area& page, QPDFObjectHandle resources, const DrawingState& start, std::set<QPDFObjGen>& forms,
                int depth)
        : page_(page), resources_(resources), forms_(forms), depth_(depth)
    {
        stack_.push_back(start);
    }

    PageCovering covering() const { return covering_; }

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
        } else if (op == "gs" && operands_.size() == 1 && operands_[0].isName()) {
            SetParameters(operands_[0].getName());
        } else if (op == "Do" && operands_.size() == 1 && operands_[0].isName()) {
            Draw(operands_[0].getName());
        } else if (op == "ID") {
            inlineMask_ = InlineIsMask();
        } else if (op == "EI") {
            if (!inlineMask_ && stack_.back().opaque)
                Note(stack_.back().ctm, PageCovering::OpaqueImage);
        } else if (op == "re") {
            AddRectangle();
        } else if (op == "f" || op == "F" || op == "f*" || op == "B" || op == "B*" || op == "b" || op == "b*") {
            Fill();
        } else if (op == "n" || op == "S" || op == "s") {
            rectangles_.clear();
        }
        operands_.clear();
    }

    void handleEOF() override {}

private:
    // The operator's operands as numbers, when it has exactly `count` of
    // them and every one is a number.
    template <std::size_t count>
    bool NumericOperands(double (&values)[count])
    {
        if (operands_.size() != count)
            return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!operands_[i].getValueAsNumber(values[i]))
                return false;
        }
        return true;
    }

    void Concatenate()
    {
        double m[6];
        if (NumericOperands(m))
            stack_.back().ctm.concat(QPDFMatrix(m[0], m[1], m[2], m[3], m[4], m[5]));
    }

    void SetParameters(const std::string& name)
    {
        if (!resources_.isDictionary())
            return;
        QPDFObjectHandle states = resources_.getKey("/ExtGState");
        if (states.isDictionary())
            stack_.back().opaque = PaintsOpaque(states.getKey(name), stack_.back().opaque);
    }

    // A rectangle of the path being built, in the page's space.
    void AddRectangle()
    {
        double r[4];
        if (!NumericOperands(r))
            return;
        const QPDFObjectHandle::Rectangle box = stack_.back().ctm.transformRectangle(
            QPDFObjectHandle::Rectangle(std::min(r[0], r[0] + r[2]), std::min(r[1], r[1] + r[3]),
                                        std::max(r[0], r[0] + r[2]), std::max(r[1], r[1] + r[3])));
        rectangles_.push_back(Area{box.llx, box.lly, box.urx, box.ury});
    }

    void Fill()
    {
        if (stack_.back().opaque)
            for (const Area& area : rectangles_)
                Note(area, PageCovering::FilledArea);
        rectangles_.clear();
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
            if (stack_.back().opaque)
                Note(stack_.back().ctm, PageCovering::OpaqueImage);
        } else if (xobject.isFormXObject()) {
            FollowForm(xobject);
        }
    }

    void FollowForm(QPDFObjectHandle form)
    {
        if (depth_ >= kFormDepthLimit || !forms_.insert(form.getObjGen()).second)
            return;
        DrawingState state = stack_.back();
        QPDFObjectHandle formMatrix = form.getDict().getKey("/Matrix");
        if (formMatrix.isMatrix())
            state.ctm.concat(QPDFMatrix(formMatrix.getArrayAsMatrix()));
        QPDFObjectHandle resources = form.getDict().getKey("/Resources");
        CoverFinder inner(page_, resources.isDictionary() ? resources : resources_, state, forms_, depth_ + 1);
        QPDFPageObjectHelper(form).parseContents(&inner);
        if (covering_ == PageCovering::None)
            covering_ = inner.covering();
        forms_.erase(form.getObjGen());
    }

    // An image fills its unit square under the current matrix.
    void Note(const QPDFMatrix& ctm, PageCovering what)
    {
        const QPDFObjectHandle::Rectangle square = ctm.transformRectangle(QPDFObjectHandle::Rectangle(0, 0, 1, 1));
        Note(Area{square.llx, square.lly, square.urx, square.ury}, what);
    }

    // The first thing found covering the page is the one the warning names.
    void Note(const Area& painted, PageCovering what)
    {
        const double pageArea = (page_.urx - page_.llx) * (page_.ury - page_.lly);
        if (covering_ == PageCovering::None && pageArea > 0 && Overlap(painted, page_) >= kCoveringShare * pageArea)
            covering_ = what;
    }

    Area page_;
    QPDFObjectHandle resources_;
    std::set<QPDFObjGen>& forms_;
    int depth_;
    std::vector<DrawingState> stack_;
    std::vector<QPDFObjectHandle> operands_;
    std::vector<Area> rectangles_;  // of the path being built
    bool inlineMask_ = false;
    PageCovering covering_ = PageCovering::None;
};

} // namespace

PageCovering WhatCoversPage(QPDF& document, QPDFPageObjectHelper& page)
{
    const bool hadWarnings = document.anyWarnings();
    PageCovering covering = PageCovering::None;
    try {
        const QPDFObjectHandle::Rectangle box = page.getCropBox().getArrayAsRectangle();
        const Area area{std::min(box.llx, box.urx), std::min(box.lly, box.ury), std::max(box.llx, box.urx),
                        std::max(box.lly, box.ury)};
        std::set<QPDFObjGen> forms;
        CoverFinder finder(area, page.getAttribute("/Resources", false), DrawingState{}, forms, 0);
        page.parseContents(&finder);
        covering = finder.covering();
    } catch (const std::exception&) {
        covering = PageCovering::None;
    }
    if (!hadWarnings)
        document.getWarnings();  // the check's own reading, not the document's verdict
    return covering;
}

const char* CoveringText(PageCovering covering)
{
    switch (covering) {
    case PageCovering::OpaqueImage:
        return "an opaque image";
    case PageCovering::FilledArea:
        return "an opaque filled area";
    case PageCovering::None:
        break;
    }
    return "nothing";
}
