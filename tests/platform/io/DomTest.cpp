/*
 * Checks the XML tree from both ends: parsing text or files into nodes, and building or editing
 * nodes and writing them with toXml. Many tests do a round trip, writing a tree and parsing the
 * result, so that reader and writer have to agree. Handles on the same element share one tree,
 * which the tests on counts and lifetime rely on. The rest pins down refusals: edits that XML
 * cannot express, and documents that are malformed, too deep, too large or carry a DOCTYPE, with
 * the byte offset in many of the messages.
 */
#include "platform/io/Dom.h"
#include "platform/core/Exception.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Tess::SmartPtr;
using Tess::Dom::Node;

namespace {

constexpr char kPsk[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
constexpr char kPsf[] = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";

// Each opening tag takes three bytes, so the one at level n starts at byte 3 * (n - 1); the
// expected offset of the depth error rests on this.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

// The message of the DomError a parse raises, or "<accepted>".
std::string parseError(const std::string& text)
{
    try {
        Node::parseDocument(text);
    } catch (const Tess::DomError& error) {
        return error.what();
    }
    // Returning a marker instead of failing lets one helper serve both the refused and the
    // accepted documents.
    return "<accepted>";
}

} // namespace

TEST(DomTest, ParsedDocumentNavigatesElementsOnly)
{
    const auto document = Node::parseDocument(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- before -->\n"
        "<psf:PrintTicket xmlns:psf=\"" + std::string(kPsf) + "\" version=\"1\">\n"
        "  text <!-- between --> more\n"
        "  <psf:Feature name=\"a&amp;b &#x41;&#66;\"><psf:Option/></psf:Feature>\n"
        "  <!-- between -->\n"
        "  <Plain>x &lt;y&gt; <![CDATA[<raw> &amp;]]> z</Plain>\n"
        "</psf:PrintTicket>\n");
    EXPECT_TRUE(document->isDocument());
    EXPECT_EQ(document->name(), "ROOT");
    ASSERT_EQ(document->childCount(), 1u);
    // An index past the end gives an empty handle rather than an exception.
    EXPECT_FALSE(document->child(1));

    const auto ticket = document->child(0);
    EXPECT_FALSE(ticket->isDocument());
    EXPECT_EQ(ticket->name(), "PrintTicket");
    EXPECT_EQ(ticket->qualifiedName(), "psf:PrintTicket");
    EXPECT_EQ(ticket->namespaceUri(), kPsf);
    // Two, because the text and comments around Feature and Plain are not counted and take up no
    // index.
    EXPECT_EQ(ticket->childCount(), 2u);
    EXPECT_TRUE(ticket->hasAttribute("version"));
    EXPECT_EQ(ticket->attribute("version"), "1");
    EXPECT_FALSE(ticket->hasAttribute("Version"));
    // A missing attribute reads as empty text, so only hasAttribute can tell it from one that is
    // present and empty.
    EXPECT_EQ(ticket->attribute("missing"), "");

    const auto feature = ticket->child(0);
    EXPECT_EQ(feature->name(), "Feature");
    // Entities and character references are decoded: hexadecimal 41 is 65, the letter A, and
    // decimal 66 is B.
    EXPECT_EQ(feature->attribute("name"), "a&b AB");
    EXPECT_EQ(feature->child(0)->namespaceUri(), kPsf);  // declared two levels up
    const auto plain = ticket->child(1);
    EXPECT_EQ(plain->name(), "Plain");
    // The document declares only the psf prefix and no default namespace, so a name without a
    // prefix belongs to none.
    EXPECT_EQ(plain->namespaceUri(), "");
    // References are decoded in ordinary text but not inside CDATA, where the ampersand sequence
    // is literal; the text and CDATA parts come back joined.
    EXPECT_EQ(plain->text(), "x <y> <raw> &amp; z");
    EXPECT_FALSE(ticket->child(2));
    EXPECT_EQ(ticket->child(0)->name(), "Feature");  // backwards after walking forwards
}

// A count that was asked for before stays right when children are appended
// afterwards, through this handle or another handle on the same element.
TEST(DomTest, ChildCountFollowsAppendsThroughAnyHandle)
{
    const auto document = Node::parseDocument("<list><a/>text<!-- note --><b/>tail</list>");
    const auto list = document->child(0);
    // Asking for the count before the first append matters: a count remembered by the handle would
    // be wrong from here on unless appends update it.
    ASSERT_EQ(list->childCount(), 2u);

    list->appendElement("c");
    EXPECT_EQ(list->childCount(), 3u);
    document->child(0)->appendElement("d");  // a second handle on the list
    EXPECT_EQ(list->childCount(), 4u);
    EXPECT_EQ(list->child(3)->name(), "d");
    EXPECT_EQ(document->child(0)->childCount(), 4u);

    // The same check from zero: a remembered count of 0 must not be taken for a lasting "no
    // children".
    const auto empty = list->child(0);
    EXPECT_EQ(empty->childCount(), 0u);
    empty->appendElement("inner");
    EXPECT_EQ(empty->childCount(), 1u);
}

TEST(DomTest, ChildOutlivesEveryOtherHandle)
{
    SmartPtr<Node> option;
    {
        const auto document = Node::parseDocument("<a xmlns=\"urn:x\"><b><c k=\"v\">t</c></b></a>");
        // The handles on the document and on both ancestors are gone after this block. The
        // namespace is declared on the outermost element, so the surviving handle must keep its
        // ancestors alive, not just its own node.
        option = document->child(0)->child(0)->child(0);
    }
    EXPECT_EQ(option->attribute("k"), "v");
    EXPECT_EQ(option->text(), "t");
    EXPECT_EQ(option->namespaceUri(), "urn:x");
}

TEST(DomTest, MakeElementMapsShortNamespaceNames)
{
    // The short names psk, psf, xsi and xsd stand for full addresses; another name, such as
    // "urn:example", is used as it is. An empty prefix with a namespace makes it the default one,
    // declared as plain xmlns, and with neither nothing is declared.
    const struct {
        const char* prefix;
        const char* namespaceName;
        const char* qualifiedName;
        const char* declaration;  // attribute holding the namespace; "" when none
        const char* uri;
    } cases[] = {
        {"psk", "psk", "psk:PrintTicket", "xmlns:psk", kPsk},
        {"psf", "psf", "psf:PrintTicket", "xmlns:psf", kPsf},
        {"xsi", "xsi", "xsi:PrintTicket", "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
        {"xsd", "xsd", "xsd:PrintTicket", "xmlns:xsd", "http://www.w3.org/2001/XMLSchema"},
        {"p", "urn:example", "p:PrintTicket", "xmlns:p", "urn:example"},
        {"", "psf", "PrintTicket", "xmlns", kPsf},
        {"", "", "PrintTicket", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qualifiedName);
        const auto made = Node::makeElement("PrintTicket", c.prefix, c.namespaceName);
        // Reading the written text back proves that the declaration reaches the output; asking the
        // built element alone would not.
        const auto reread = Node::parseDocument(made->toXml())->child(0);
        EXPECT_EQ(reread->qualifiedName(), c.qualifiedName);
        EXPECT_EQ(reread->namespaceUri(), c.uri);
        if (*c.declaration) {
            EXPECT_EQ(reread->attribute(c.declaration), c.uri);
        }
        EXPECT_EQ(made->namespaceUri(), c.uri);
    }
}

TEST(DomTest, BuiltTreeWritesIndentedDocumentAndReadsBack)
{
    const auto root = Node::makeElement("PrintTicket", "psk", "psk");
    root->setAttribute("version", "1");
    // appendElement returns the new child, so the second call nests inside the first. The psf
    // prefix is declared nowhere in this tree: it is written as given, and the parser below
    // accepts it.
    const auto value = root->appendElement("psf:ParameterInit")->appendElement("psf:Value");
    // The line break and the tab must be written as character references, since a parser turns raw
    // ones in an attribute value into spaces and the round trip would lose them.
    value->setAttribute("name", "a\"<&>\n\tb");
    value->setText("x <&> ]]> y");
    root->appendElement("Empty");

    const std::string xml(root->toXml());
    // A greater-than sign is escaped in text but left alone in attribute values. Escaping it in
    // text also keeps the sequence that ends a CDATA section out of ordinary text, where XML
    // forbids it.
    EXPECT_EQ(xml,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<psk:PrintTicket xmlns:psk=\"" + std::string(kPsk) + "\" version=\"1\">\n"
              "  <psf:ParameterInit>\n"
              "    <psf:Value name=\"a&quot;&lt;&amp;>&#10;&#09;b\">x &lt;&amp;&gt; ]]&gt; y</psf:Value>\n"
              "  </psf:ParameterInit>\n"
              "  <Empty />\n"
              "</psk:PrintTicket>\n");

    const auto reread = Node::parseDocument(xml);
    EXPECT_EQ(std::string(reread->toXml()), xml);
    const auto readValue = reread->child(0)->child(0)->child(0);
    EXPECT_EQ(readValue->attribute("name"), "a\"<&>\n\tb");
    EXPECT_EQ(readValue->text(), "x <&> ]]> y");

    // An element alone carries the declarations it inherits.
    const auto alone = Node::parseDocument(value->toXml())->child(0);
    EXPECT_EQ(alone->qualifiedName(), "psf:Value");
    // psk is declared on the root, two levels above the element that was written alone.
    EXPECT_EQ(alone->attribute("xmlns:psk"), kPsk);

    // Replacing text keeps child elements; a blank text survives a round trip.
    value->appendElement("Inner");
    value->setText(" ");
    const auto blank = Node::parseDocument(root->toXml())->child(0)->child(0)->child(0);
    // Only Inner counts as a child, since the blank text is not an element.
    EXPECT_EQ(blank->childCount(), 1u);
    value->setText("");
    EXPECT_EQ(value->text(), "");
}

// How toXml writes what a document may hold: escaping in text and in
// attribute values, line ends, CDATA, comments, mixed content, blank text and
// the namespace declarations an element carries from its ancestors. The
// expected texts are what the writer has always given, so stored and sent
// documents keep their bytes.
TEST(DomTest, ToXmlWritesEachKindOfContentAsBefore)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Prefix p is bound twice, on the root and again on q:c. Written alone, q:c keeps its own
    // binding and takes over only q and the default namespace; repeating the outer p would declare
    // the prefix twice on one element.
    const std::string scoped =
        "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:b xmlns:q=\"urn:q\" k=\"v\"><q:c xmlns:p=\"urn:p2\"><e/></q:c>"
        "</p:b></a>";
    // The first rows cover characters. Quotes are escaped in attribute values only, and
    // apostrophes nowhere. Raw tabs and line ends in an attribute value become spaces, a CR LF
    // pair giving one. In text, CR LF and a lone CR become LF, while a CR given as a character
    // reference stays a CR. CDATA sections are kept as they were, even an empty one.
    const struct {
        std::string text;          // parsed
        std::vector<size_t> path;  // child indices from the document node to the node written
        std::string expected;      // after the declaration
    } cases[] = {
        {"<a k='&lt;&gt;&amp;&quot;&apos;' t='x&#9;y&#10;z&#13;w'>&lt;&gt;&amp;&quot;&apos;</a>", {},
         "<a k=\"&lt;>&amp;&quot;'\" t=\"x&#09;y&#10;z&#13;w\">&lt;&gt;&amp;\"'</a>\n"},
        {"<a k=\"tab\there\r\nline\"/>", {}, "<a k=\"tab here line\" />\n"},
        {"<a>line\r\nnext\rlast&#13;&#9;</a>", {}, "<a>line\nnext\nlast\r\t</a>\n"},
        {"<a>x<![CDATA[<raw> & ]]]]><![CDATA[>]]>y<![CDATA[]]></a>", {},
         "<a>x<![CDATA[<raw> & ]]]]><![CDATA[>]]>y<![CDATA[]]></a>\n"},
        {"<!-- first --><a><!--inner--><b/><!-- - --><c>t</c></a><!--last-->", {},
         "<!-- first -->\n<a>\n  <!--inner-->\n  <b />\n  <!-- - -->\n  <c>t</c>\n</a>\n<!--last-->\n"},
        {"<a>t<b/>u<c><d/></c></a>", {}, "<a>t<b />u<c>\n    <d />\n  </c>\n</a>\n"},
        {"<a><b/>u</a>", {}, "<a>\n  <b />u</a>\n"},
        {"<a> </a>", {}, "<a> </a>\n"},
        {"<a>\n  <b> \n </b>\n  <c>\n  </c> <!-- x -->\n</a>", {},
         "<a>\n  <b> \n </b>\n  <c>\n  </c>\n  <!-- x -->\n</a>\n"},
        {scoped, {0, 0, 0},
         "<q:c xmlns:p=\"urn:p2\" xmlns:q=\"urn:q\" xmlns=\"urn:d\">\n  <e />\n</q:c>\n"},
        {scoped, {0, 0},
         "<p:b xmlns:q=\"urn:q\" k=\"v\" xmlns=\"urn:d\" xmlns:p=\"urn:p\">\n  <q:c xmlns:p=\"urn:p2\">\n"
         "    <e />\n  </q:c>\n</p:b>\n"},
        {"<a><?pi x?><b>caf\xC3\xA9 \xE2\x82\xAC</b></a>", {}, "<a>\n  <b>caf\xC3\xA9 \xE2\x82\xAC</b>\n</a>\n"},
        {"<a><b><c><d/></c></b></a>", {0, 0}, "<b>\n  <c>\n    <d />\n  </c>\n</b>\n"},
    };
    // The layout rows show that a line break and indent are written only where no text comes just
    // before. In the row with t, b, u and c, both b and c follow text and stay on its line, while
    // d comes first inside c and starts a new line with four spaces. Whitespace between elements
    // is dropped, but an element holding nothing except whitespace keeps it. A processing
    // instruction is left out of the output.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SmartPtr<Node> node = Node::parseDocument(c.text);
        // An empty path leaves the document node itself, which writes its outer comments too. An
        // element reached by a path starts without indent, whatever its depth in the tree.
        for (const size_t index : c.path)
            node = node->child(index);
        EXPECT_EQ(std::string(node->toXml()), head + c.expected);
    }

    const auto built = Node::makeElement("r", "", "");
    built->setAttribute("k", "<>&\"'\t\r\n");
    built->setText("<>&\"'\t\r\n]]>");
    // This element follows the text set above, so it is written on the same line; f follows an
    // element and gets a line of its own.
    const auto blank = built->appendElement("e");
    blank->setText(" ");
    built->appendElement("f")->setAttribute("a", "");
    EXPECT_EQ(std::string(built->toXml()),
              head + "<r k=\"&lt;>&amp;&quot;'&#09;&#13;&#10;\">&lt;&gt;&amp;\"'\t\r\n]]&gt;<e> </e>\n"
                     "  <f a=\"\" />\n</r>\n");
    EXPECT_EQ(std::string(blank->toXml()), head + "<e> </e>\n");
}

TEST(DomTest, EditsThatCannotBeWrittenRaise)
{
    const auto root = Node::makeElement("a", "", "");
    const auto document = Node::parseDocument("<a/>");
    // makeElement takes the prefix as a separate argument and refuses one inside the name, while
    // appendElement accepts a qualified name such as "psf:Value".
    EXPECT_THROW(Node::makeElement("p:a", "", ""), Tess::DomError);
    // A prefix without a namespace could not be declared.
    EXPECT_THROW(Node::makeElement("a", "p", ""), Tess::DomError);
    EXPECT_THROW(root->appendElement("1a"), Tess::DomError);
    EXPECT_THROW(root->appendElement("a b"), Tess::DomError);
    EXPECT_THROW(root->setAttribute("a=b", "v"), Tess::DomError);
    // XML 1.0 has no way to hold this character, not even as a reference, so it is refused when
    // set instead of spoiling the output later.
    EXPECT_THROW(root->setAttribute("k", std::string("v\x01", 2)), Tess::DomError);
    // The explicit length is needed: without it the string would end at the NUL and the text would
    // be a valid "v".
    EXPECT_THROW(root->setText(std::string("v\0w", 3)), Tess::DomError);
    EXPECT_THROW(document->appendElement("b"), Tess::DomError);  // one document element
    EXPECT_THROW(document->setAttribute("k", "v"), Tess::DomError);
    // None of the refused edits may leave a trace, so the element is still empty and without
    // attributes.
    EXPECT_EQ(root->toXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a />\n");
}

TEST(DomTest, RefusedDocumentsRaiseWithOffset)
{
    // Each level multiplies by ten, so lol3 would expand to 1000 copies of "lol". The expected
    // message names the DOCTYPE: the document is refused for having one, not for its expanded
    // size.
    const std::string laughs =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"
        " <!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">\n"
        " <!ENTITY lol2 \"&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;&lol1;\">\n"
        " <!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;\">\n"
        "]>\n<lolz>&lol3;</lolz>";
    // Offsets count bytes from zero. A refused opening tag is reported at its name, one past the
    // bracket: in "two elements" the second tag starts at byte 4 and the message says 5. In "300
    // deep" level 257 is the first too many; it starts at 3 * 256 = 768, which gives 769. The
    // duplicate attribute is reported at its second appearance, byte 15. The NUL row needs an
    // explicit length, or its text would stop at the NUL.
    const struct {
        const char* label;
        std::string text;
        const char* expected;  // part of the message
    } cases[] = {
        {"not XML", "not xml", "byte 0: text outside the document element"},
        {"empty", "", "byte 0: no document element"},
        {"blank", " \n ", "byte 3: no document element"},
        {"truncated", "<a><b></b>", "byte 9"},
        {"mismatched", "<a><b></a>", "byte 8"},
        {"cut in a tag", "<a x=\"1", "XML error at byte"},
        {"billion laughs", laughs, "DOCTYPE"},
        {"plain DOCTYPE", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", "DOCTYPE"},
        {"undeclared entity", "<a>x &lol;</a>", "byte 5: entity reference '&lol;' refused"},
        {"entity in attribute", "<a k=\"&amp;&ext;\"/>", "byte 11"},
        {"bare ampersand", "<a>AT&T</a>", "byte 5"},
        {"reference to NUL", "<a>&#0;</a>", "character reference"},
        {"reference to surrogate", "<a>&#xD800;</a>", "character reference"},
        {"huge reference", "<a>&#99999999999;</a>", "character reference"},
        {"two elements", "<a/><b/>", "byte 5: a second document element"},
        {"text after", "<a/>tail", "byte 4"},
        {"late declaration", "<a/><?xml version=\"1.0\"?>", "declaration"},
        {"duplicate attribute", "<a k=\"1\" j=\"2\" k=\"3\"/>", "byte 15: attribute 'k' given twice"},
        {"'<' in attribute", "<a k=\"<\"/>", "byte 6"},
        {"NUL byte", std::string("<a>\0</a>", 8), "byte 3: NUL"},
        {"control character", "<a>\x01</a>", "byte 3: control character 0x01"},
        {"300 deep", nested(300), "byte 769: elements nested deeper than 256"},
        {"over 16 MiB", "<a>" + std::string(Node::kMaxTextBytes, 'x') + "</a>", "limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string message = parseError(c.text);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        // Messages must stay on one line even when the refused document has several.
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // The limit itself is allowed: 256 levels pass, 257 do not.
    EXPECT_EQ(parseError(nested(256)), "<accepted>");
    // A UTF-8 byte order mark may stand before the declaration, which otherwise has to come first.
    EXPECT_EQ(parseError("\xEF\xBB\xBF<?xml version=\"1.0\"?><a/>"), "<accepted>");
}

TEST(DomTest, LoadDocumentReadsFilesAndRefusesOthers)
{
    TempDir dir;
    WriteFileBytes(dir.file("ticket.xml"), "<PrintTicket><Feature/></PrintTicket>");
    EXPECT_EQ(Node::loadDocument(Tess::Path(dir.file("ticket.xml")))->child(0)->childCount(), 1u);

    WriteFileBytes(dir.file("broken.xml"), "<PrintTicket>");
    try {
        Node::loadDocument(Tess::Path(dir.file("broken.xml")));
        ADD_FAILURE() << "broken.xml accepted";
    } catch (const Tess::DomError& error) {
        // A file that can be read but not parsed raises DomError with the path put in front of the
        // parser's message, so the offset can be traced to its file.
        EXPECT_NE(std::string(error.what()).find(dir.file("broken.xml") + ": XML error at byte"),
                  std::string::npos)
            << error.what();
    }

    MakeFolder(dir.file("folder"));
    // What cannot be read as a file raises ResourceError instead, before any parsing; a folder is
    // treated like a missing file, and the message names the path.
    for (const char* name : {"missing.xml", "folder"}) {
        SCOPED_TRACE(name);
        try {
            Node::loadDocument(Tess::Path(dir.file(name)));
            ADD_FAILURE() << name << " accepted";
        } catch (const Tess::ResourceError& error) {
            EXPECT_NE(std::string(error.what()).find(dir.file(name)), std::string::npos) << error.what();
        }
    }
}
