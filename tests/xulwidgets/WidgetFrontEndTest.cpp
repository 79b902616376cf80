// The page and the enhanced dialog on real Qt widgets (offscreen), driven by
// mouse clicks and key presses as a person would.
#include "plugins/latentimagemarkpack/plugin/PageSession.h"
#include "support/ScopedEnv.h"
#include "xulwidgets/ControlFaces.h"
#include "xulwidgets/FrontEnd.h"
#include "xulwidgets/Person.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <deque>
#include <functional>

namespace {

constexpr char kEdit[] = "LipEditPattern";
constexpr char kText[] = "LIPEnhanced_txtSuppTrackInfo";
constexpr char kDensity[] = "LIPEnhanced_lstDensityTintBlock";
constexpr char kImage[] = "LIPEnhanced_DTBImage";

// The page with the Enhanced entry selected, on widgets. Steps queued with
// duringDialog() run inside the next modal dialogs' real modal loops.
class WidgetPage : public testing::Test {
protected:
    WidgetPage()
    {
        page_.selectValue("LipPatternList", u"LIPENHANCED");
        front_.setScript([this] {
            if (steps_.empty())
                return false;
            const auto step = steps_.front();
            steps_.pop_front();
            step();
            return true;
        });
        front_.showMainWindow();
    }

    void duringDialog(std::function<void()> step) { steps_.push_back(std::move(step)); }

    template <class Face>
    Face& face(const char* id)
    {
        auto* found = dynamic_cast<Face*>(front_.focusFace()->faceOf(id));
        EXPECT_NE(found, nullptr) << id;
        return *found;
    }
    void click(const char* id) { XulWidgets::Person::Click(face<XulWidgets::ButtonFace>(id).button()); }
    QImage picture()
    {
        auto* label = qobject_cast<QLabel*>(front_.focusFace()->faceOf(kImage)->widget());
        return label->pixmap().toImage();
    }
    void act(Tess::UserAction action) { person_.perform(action); }
    static Tess::UserAction Action(Tess::UserAction::Kind kind, const char* id = "")
    {
        Tess::UserAction action;
        action.kind = kind;
        action.id = id;
        return action;
    }

    PageSession page_;
    XulWidgets::FrontEnd front_{*page_.host};
    XulWidgets::Person person_{front_, *page_.host};
    std::deque<std::function<void()>> steps_;
};

// Key by key into the tracking text, which keeps 32 bytes in code page 1252:
// a character outside the Basic Multilingual Plane is one key, and one byte.
TEST_F(WidgetPage, TextTypedKeyByKeyIntoTheLineEditKeepsThirtyTwoBytes)
{
    const ScopedEnv codePage("LIM_ANSI_CODEPAGE", "1252");
    const struct {
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {
        {u"0123456789012345678901234567890123456789", u"01234567890123456789012345678901"},
        {u"A\U0001F600B\U00020BB7C", u"A\U0001F600B\U00020BB7C"},
        {u"0123456789012345678901234567890\U0001F600xyz", u"0123456789012345678901234567890\U0001F600"},
    };
    for (const auto& c : cases) {
        const QString kept = QString::fromUtf16(c.kept);
        SCOPED_TRACE(kept.toStdString());
        QString shown;
        duringDialog([&] {
            QLineEdit* edit = face<XulWidgets::TextBoxFace>(kText).edit();
            edit->setFocus();
            edit->selectAll();
            XulWidgets::Person::Type(edit, QString::fromUtf16(c.typed));
            shown = edit->text();
        });
        duringDialog([&] { click("but_VerInf"); });  // a nested dialog, closed by its close box when the steps run out
        duringDialog([&] { act(Action(Tess::UserAction::Kind::Accept)); });
        click(kEdit);
        EXPECT_EQ(shown, kept);
        EXPECT_EQ(page_.host->settings()->lookup("EnhancedLIPTrackingData"), Tess::Value(std::u16string_view(c.kept)));
    }
}

TEST_F(WidgetPage, CancellingTheDialogPutsTheValuesBackAndThePictureFollows)
{
    page_.set("EnhancedLIPDensity", "Thin");
    page_.set("EnhancedLIPTrackingData", "before");
    QImage thin;
    QImage thick;
    duringDialog([&] {
        thin = picture();
        Tess::UserAction choose = Action(Tess::UserAction::Kind::Select, kDensity);
        choose.index = 1;
        act(choose);
        thick = picture();
        Tess::UserAction type = Action(Tess::UserAction::Kind::Type, kText);
        type.text = u"changed";
        act(type);
    });
    duringDialog([&] { act(Action(Tess::UserAction::Kind::Cancel)); });
    click(kEdit);
    EXPECT_FALSE(thin.isNull());
    EXPECT_NE(thin, thick);  // the density's picture followed the choice
    EXPECT_EQ(page_.host->settings()->lookup("EnhancedLIPDensity"), Tess::Value("Thin"));
    EXPECT_EQ(page_.host->settings()->lookup("EnhancedLIPTrackingData"), Tess::Value("before"));

    // Opened again, the widgets show what was there before.
    int index = -1;
    QString text;
    QImage shown;
    duringDialog([&] {
        index = face<XulWidgets::ComboBoxFace>(kDensity).combo()->currentIndex();
        text = face<XulWidgets::TextBoxFace>(kText).edit()->text();
        shown = picture();
    });
    duringDialog([&] { act(Action(Tess::UserAction::Kind::Cancel)); });
    click(kEdit);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(text, QStringLiteral("before"));
    EXPECT_EQ(shown, thin);
}

TEST_F(WidgetPage, ADisabledButtonIgnoresARealClick)
{
    // With the Enhanced entry selected, Add is off.
    QPushButton* add = face<XulWidgets::ButtonFace>("LipAddPattern").button();
    ASSERT_FALSE(add->isEnabled());
    const std::size_t entries = page_.gui->findControl<Tess::XUL::ComboBox>("LipPatternList")->listData()->count();
    bool dialogRan = false;
    duringDialog([&] { dialogRan = true; });
    XulWidgets::Person::Click(add);
    EXPECT_FALSE(dialogRan);
    EXPECT_EQ(page_.host->genericEdits(), 0);
    EXPECT_EQ(page_.gui->findControl<Tess::XUL::ComboBox>("LipPatternList")->listData()->count(), entries);

    // Through the person: refused as the engine refuses it.
    try {
        act(Action(Tess::UserAction::Kind::Click, "LipAddPattern"));
        FAIL() << "a disabled button was clicked";
    } catch (const Tess::ActionError& error) {
        EXPECT_NE(std::string(error.what()).find("disabled"), std::string::npos) << error.what();
    }
}

// A change that reaches the page from outside shows on its widgets.
TEST_F(WidgetPage, WidgetsFollowTheElements)
{
    QComboBox* list = face<XulWidgets::ComboBoxFace>("LipPatternList").combo();
    EXPECT_EQ(list->currentText(), QStringLiteral("Enhanced"));
    page_.selectValue("LipPatternList", u"Original");
    EXPECT_EQ(list->currentText(), QStringLiteral("Original"));
    EXPECT_TRUE(face<XulWidgets::ButtonFace>("LipAddPattern").button()->isEnabled());
    page_.set("LipOn", "Off");
    EXPECT_EQ(list->count(),
              static_cast<int>(page_.gui->findControl<Tess::XUL::ComboBox>("LipPatternList")->listData()->count()));
}

} // namespace

// The widgets need their application for the whole run, gone again before
// the program's static objects are (Qt's own go with it).
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
