/*
 * Loads small XUL documents from a temporary chrome folder and checks the element tree, or the
 * error, that comes out. The fixture sets up the folder, a string bundle and a picture, and each
 * load writes the document under the same name before reading it back through its chrome address.
 * The list and text box tests at the end need no document: they build the controls directly and
 * watch their signals.
 */
#include "platform/core/Exception.h"
#include "platform/host/UIServices.h"
#include "platform/xul/ComboBox.h"
#include "platform/xul/Controls.h"
#include "platform/xul/Panels.h"
#include "platform/xul/Window.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Tess::XUL::ComboBox;
using Tess::XUL::Window;

class XulWindowTest : public testing::Test {
protected:
    // root_ is initialised from dir_.path(), so dir_ has to be declared before it. Members are
    // destroyed in reverse order, so the folder outlives both the variable's guard and the
    // services.
    XulWindowTest() : root_("LIM_CHROME_DIR", dir_.path())
    {
        MakeFolder(dir_.file("pkg"));
        MakeFolder(dir_.file("pkg/content"));
        WriteFileBytes(dir_.file("pkg/content/strings.xml"),
                       "<StringBundle><String key=\"IDS_OK\">Fine</String></StringBundle>");
        WriteFileBytes(dir_.file("pkg/content/p.bmp"), "BMpicture");
        // Registered before a test loads anything, so that "$IDS_OK;" in a label can resolve to
        // "Fine".
        services_.addStringBundle("chrome://pkg/content/strings.xml");
    }

    // Overwrites doc.xul on each call, so one test can load many documents in turn. A document
    // that cannot be built leaves here as an exception, not as a null window.
    Tess::SmartPtr<Window> load(const std::string& xul)
    {
        WriteFileBytes(dir_.file("pkg/content/doc.xul"), xul);
        return Window::load(services_, "chrome://pkg/content/doc.xul");
    }

    TempDir dir_;
    ScopedEnv root_;
    Tess::XUL::UIServices services_;
};

TEST_F(XulWindowTest, ADocumentBecomesATreeOfElementsFoundById)
{
    const auto window = load(R"(<dialog id="d" label="$IDS_OK;">
        <subdialog id="panel">
          <combobox id="list" listdata="Kinds">
            <listitem label="A" value="a"/><listitem label="$IDS_OK;" value="b" selected="true"/>
          </combobox>
          <hbox><button id="go" label="Go" disabled="true"/><checkbox id="box" checked="true"/></hbox>
          <textbox id="text" value="hello"/><image id="pic" src="chrome://pkg/content/p.bmp"/><label id="l" value="x"/>
        </subdialog></dialog>)");
    EXPECT_TRUE(window->isDialog());
    EXPECT_EQ(window->label(), u"Fine");
    EXPECT_EQ(window->panel(), window->findElement("panel").get());
    // The dialog itself and the hbox without an id are counted. The two list items are not: they
    // become entries of the combo box's list data.
    EXPECT_EQ(window->elements().size(), 9u);
    EXPECT_FALSE(window->findElement("missing"));

    // A cast to a reference throws std::bad_cast if the element has another type, so the test
    // fails there instead of going on with a null pointer.
    auto& list = dynamic_cast<ComboBox&>(*window->findElement("list"));
    EXPECT_EQ(list.listData()->kind(), "Kinds");
    EXPECT_EQ(list.listData()->selectedIndex(), 1);
    EXPECT_EQ(list.listData()->selectedEntry()->label(), u"Fine");
    EXPECT_FALSE(window->findElement("go")->isEnabled());
    EXPECT_TRUE(dynamic_cast<Tess::XUL::CheckBox&>(*window->findElement("box")).isChecked());
    EXPECT_EQ(dynamic_cast<Tess::XUL::TextBox&>(*window->findElement("text")).text(), u"hello");
    EXPECT_EQ(dynamic_cast<Tess::XUL::Image&>(*window->findElement("pic")).bytes(), "BMpicture");
    EXPECT_EQ(window->findElement("go")->window(), window.get());
}

TEST_F(XulWindowTest, DocumentsThatCannotBeBuiltAreClearErrors)
{
    // Each message is only a fragment that the error text must contain. The "huge" row holds 17 <<
    // 20 = 17825792 blanks, which is over the limit of 16777216 bytes.
    const struct {
        const char* what;
        std::string xul;
        const char* message;
    } cases[] = {
        {"not XML", "this is not XML", "doc.xul"},
        {"empty", "", "doc.xul"},
        {"unknown element", "<window><blink id=\"x\"/></window>", "unknown element <blink>"},
        {"id used twice", "<window><button id=\"b\"/><label id=\"b\"/></window>", "\"b\" is used twice"},
        {"not a window", "<page/>", "not <window> or <dialog>"},
        {"entity bomb", "<!DOCTYPE w [<!ENTITY a \"aaaa\">]><window label=\"&a;\"/>", "DOCTYPE"},
        {"picture missing", "<window><image src=\"chrome://pkg/content/none.bmp\"/></window>", "none.bmp"},
        {"picture outside", "<window><image src=\"chrome://pkg/../../etc/passwd\"/></window>", "refused"},
        {"huge", "<window>" + std::string(17 << 20, ' ') + "</window>", "larger than 16777216 bytes"},
        {"list item of another kind", "<window><combobox><button/></combobox></window>", "<listitem>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Caught by hand because the text of the error matters as well as its type. ADD_FAILURE is
        // reached only when the load returned normally.
        try {
            load(c.xul);
            ADD_FAILURE() << "loaded";
        } catch (const Tess::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
    // The document's own address is held to the same rule as a picture's: climbing out of the
    // package with ".." is an error.
    EXPECT_THROW(Window::load(services_, "chrome://pkg/content/../../secret.xul"), Tess::ResourceError);
}

TEST(ListDataTest, EntriesSelectionAndLookupsByValue)
{
    Tess::SmartPtr<ComboBox> combo(new ComboBox("list", "LipSettings"));
    Tess::XUL::ListData& list = *combo->listData();
    for (const char16_t* value : {u"a", u"b", u"c"}) {
        Tess::SmartPtr<Tess::XUL::ListEntry> entry(new Tess::XUL::ListEntry());
        entry->setValue(value);
        list.append(entry);
    }
    std::vector<int> reported;
    struct Listener : Tess::SignalTarget {
        std::vector<int>* out;
        void onSelected(Tess::XUL::EventArg<ComboBox> event) { out->push_back(event.index()); }
    } listener;
    listener.out = &reported;
    // Connected after the list is filled, so the record can only hold what the calls below report.
    combo->selectionChanged().connect(&listener, &Listener::onSelected);

    list.selectByValue(u"c");
    // Lookup is exact: neither a difference in case nor a trailing blank matches. The failed
    // selection leaves "c" selected, which the checks after the first removal rely on.
    EXPECT_THROW(list.selectByValue(u"C"), Tess::XUL::KeyError);
    EXPECT_THROW(list.findByValue(u"b "), Tess::XUL::KeyError);
    EXPECT_EQ(list.findByValue(u"b")->value(), u"b");
    list.removeAt(0);  // the selection moves with its entry
    EXPECT_EQ(list.selectedEntry()->value(), u"c");
    // After the first removal the list is "b", "c", so index 1 is now the selected "c".
    list.removeAt(1);  // the selected entry goes: no selection
    EXPECT_FALSE(list.selectedEntry());
    // An index past the end gives an empty result, not an exception.
    EXPECT_FALSE(list.entryAt(5));
    // Only selectByValue was reported. The removals moved the selection from 2 to 1 and then
    // cleared it without a signal, so a listener that keeps the index does not hear of either
    // change.
    EXPECT_EQ(reported, (std::vector<int>{2}));
}

TEST(TextBoxTest, AHandlerMayRewriteTheTypedText)
{
    Tess::SmartPtr<Tess::XUL::TextBox> box(new Tess::XUL::TextBox("t"));
    struct Cutter : Tess::SignalTarget {
        int calls = 0;
        void onChange(Tess::SmartPtr<Tess::XUL::TextChangeEventArg> change)
        {
            ++calls;
            // What the handler puts into the event is what the box keeps, so "abcdef" ends up as
            // "abc".
            change->setText(change->text().substr(0, 3));
        }
    } cutter;
    box->textChanged().connect(&cutter, &Cutter::onChange);
    box->type(u"abcdef");
    EXPECT_EQ(box->text(), u"abc");
    box->disable();
    box->type(u"xyz");  // nobody can type into a disabled box
    EXPECT_EQ(box->text(), u"abc");
    // One call in all: the rewritten text does not start a second round of the signal, and typing
    // into the disabled box does not reach the handler.
    EXPECT_EQ(cutter.calls, 1);
}

} // namespace
