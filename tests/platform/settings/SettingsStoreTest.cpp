/*
 * Checks a store of settings, which has a root map and named sections, together with the XML file
 * that keeps it. The round trips write one store through a FileBackingStoreIO and load the file
 * into a second, new store, so the values compared have really passed through the file. Other
 * tests fix the format from one side only, with the exact bytes of a write or with hand-made XML
 * for a load. Write and load report failure by returning false, and a failed load also leaves the
 * store empty. The last test stands apart and counts the references held by SmartPtr.
 */
#include "platform/settings/FileBackingStoreIO.h"
#include "platform/settings/SettingsStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using Tess::Path;
using Tess::SettingsStore;
using Tess::Value;
using Tess::Services::FileBackingStoreIO;

TEST(SettingsMapTest, MissingKeyReadsAsEmptyTextAndEntryIsAssignable)
{
    Tess::SettingsMap map;
    EXPECT_EQ(map.lookup("LipOn"), Value(""));
    // The lookup before this must not have added the key; only entry() makes one.
    EXPECT_FALSE(map.contains("LipOn"));
    map.entry("LipOn") = Value("On");
    map.entry("LipMaxProfile") = Value(21);
    EXPECT_EQ(map.lookup("LipOn"), Value("On"));
    // "lipon" was never set, so the lookup gives the empty text, which differs from "On".
    EXPECT_NE(map.lookup("lipon"), Value("On"));  // keys are case-sensitive
    EXPECT_EQ(map.lookup("LipMaxProfile").toNarrow(), "21");
    // Values compare by type as well as by content: the integer 21 and the text "21" are unequal
    // although toNarrow gives "21" for the integer.
    EXPECT_NE(map.lookup("LipMaxProfile"), Value("21"));  // an integer is not its text
}

TEST(SettingsStoreTest, DocumentRoundTripKeepsSectionsKeysAndBlanks)
{
    TempDir dir;
    const Path file(dir.file("Qvxlim.xml"));
    auto written = SettingsStore::make(true);
    written->root().entry("Version") = Value(3);
    written->editSection("MFP-A04").entry("DarkPtRemainingDots") = Value("{ 6, 6},{3 ,0},{-1,-1}");
    written->editSection("MFP-A04").entry("Empty") = Value("");
    // A section may have the empty string as its name, and a value may consist of blanks alone.
    // Both have to survive the file, so the reader may not trim or drop them.
    written->editSection("").entry("LightPtVanishingDots") = Value("  ");
    Tess::SmartPtr<FileBackingStoreIO> backing(new FileBackingStoreIO(file, 0, true));
    ASSERT_TRUE(backing->write(*written));

    auto read = SettingsStore::make(true);
    ASSERT_TRUE(read->load(*backing));
    EXPECT_EQ(read->root().lookup("Version"), Value(3));
    // The uneven spacing is part of the value. It must come back character by character and not
    // tidied up as a list of numbers.
    EXPECT_EQ(read->section("MFP-A04").lookup("DarkPtRemainingDots"), Value("{ 6, 6},{3 ,0},{-1,-1}"));
    EXPECT_EQ(read->section("MFP-A04").lookup("Empty"), Value(""));
    EXPECT_EQ(read->section("").lookup("LightPtVanishingDots"), Value("  "));
    // Asking for a section that was never written gives an empty map, not an error.
    EXPECT_TRUE(read->section("MFP-A03").entries().empty());
}

TEST(SettingsStoreTest, ValuesKeepEveryCharacterThroughTheirFile)
{
    TempDir dir;
    const Path file(dir.file("Qvxlim.xml"));
    // Characters that plain XML text would lose or not allow. A parser turns a raw carriage return
    // into a line feed, "]]>" may not stand in text as it is, and U+0001 is no legal XML 1.0
    // character.
    const char* const values[] = {"\r", "line\r\nnext\n", "\tx\t", "<&>\"'", "]]>", "\x01\x1F"};
    for (const char* value : values) {
        SCOPED_TRACE(testing::PrintToString(value));
        auto written = SettingsStore::make(true);
        written->editSection("S").entry("k") = Value(value);
        FileBackingStoreIO backing(file, 0, true);
        ASSERT_TRUE(backing.write(*written));
        // The file is the same in each round but the store is new, so the value found can only
        // come from what was just written.
        auto read = SettingsStore::make(true);
        ASSERT_TRUE(read->load(backing));
        EXPECT_EQ(read->section("S").lookup("k"), Value(value));
    }
}

// The bytes of a written file, which earlier releases read back: the
// declaration without an encoding, two-space indentation, control characters
// and carriage returns as character references.
TEST(SettingsStoreTest, WrittenFileKeepsItsBytes)
{
    TempDir dir;
    auto store = SettingsStore::make(true);
    // Version is entered before Blank but comes second in the file: the order there does not
    // follow the order of entry.
    store->root().entry("Version") = Value(3);
    store->root().entry("Blank") = Value("");
    store->editSection("MFP-A04").entry("Dots") = Value("{1,2}\r\n<&>\"'\t\x01");
    FileBackingStoreIO backing(Path(dir.file("Qvxlim.xml")), 0, true);
    ASSERT_TRUE(backing.write(*store));
    // Only the integer carries a type attribute. In the text, "<", "&" and ">" become entities,
    // and the carriage return and U+0001 become references, while quotes, the tab and the line
    // feed stay as they are.
    EXPECT_EQ(ReadFileBytes(dir.file("Qvxlim.xml")),
              "<?xml version=\"1.0\"?>\n"
              "<SettingsStore>\n"
              "  <Setting key=\"Blank\"></Setting>\n"
              "  <Setting key=\"Version\" type=\"int\">3</Setting>\n"
              "  <Section key=\"MFP-A04\">\n"
              "    <Setting key=\"Dots\">{1,2}&#13;\n&lt;&amp;&gt;\"'\t&#01;</Setting>\n"
              "  </Section>\n"
              "</SettingsStore>\n");
}

TEST(SettingsStoreTest, AValueIsAllItsTextAndCdataParts)
{
    TempDir dir;
    const struct {
        const char* element;
        // The parts are joined before the type is applied: a CDATA "4" followed by the text "2" is
        // the integer 42, not 4 or 2. A comment adds nothing and does not end the value.
        const char* text;
    } cases[] = {
        {"<Setting key=\"k\">{1,2},<![CDATA[{3,4}]]>,{-1,-1}</Setting>", "{1,2},{3,4},{-1,-1}"},
        {"<Setting key=\"k\">{1,2}<!-- note -->,{-1,-1}</Setting>", "{1,2},{-1,-1}"},
        {"<Setting key=\"k\" type=\"int\"><![CDATA[4]]>2</Setting>", "42"},
        {"<Setting key=\"k\"/>", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        WriteFileBytes(dir.file("store.xml"), std::string("<SettingsStore>") + c.element + "</SettingsStore>");
        auto store = SettingsStore::make(true);
        FileBackingStoreIO backing(Path(dir.file("store.xml")), 0, false);
        ASSERT_TRUE(store->load(backing));
        // Compared as text, so that one column of expected results serves both text and integer
        // settings.
        EXPECT_EQ(store->root().lookup("k").toNarrow(), c.text);
    }
}

TEST(SettingsStoreTest, MissingOrMalformedFileLoadsEmpty)
{
    TempDir dir;
    const struct {
        const char* name;
        const char* content;  // null: no file
    } cases[] = {
        {"missing.xml", nullptr},
        {"broken.xml", "<SettingsStore><Section key=\"MFP-A04\">"},
        {"other.xml", "<Other><Section key=\"MFP-A04\"/></Other>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.content)
            WriteFileBytes(dir.file(c.name), c.content);
        auto store = SettingsStore::make(true);
        // Something for the failed load to clear. With a new store the check for no sections would
        // pass even if load left the store untouched.
        store->editSection("stale").entry("k") = Value("v");
        FileBackingStoreIO backing(Path(dir.file(c.name)), 0, true);
        EXPECT_FALSE(store->load(backing));
        // broken.xml opens the section MFP-A04 before it breaks off, so a part that was already
        // read may not be kept either.
        EXPECT_TRUE(store->sections().empty());
        // The emptied store still answers with the empty text, as for any key that is not set.
        EXPECT_EQ(store->section("MFP-A04").lookup("DarkPtRemainingDots"), Value(""));
    }
}

TEST(SettingsStoreTest, WriteDocumentLeavesNothingBehindOnFailure)
{
    TempDir dir;
    FileBackingStoreIO backing(Path(dir.file("no-such-dir/Qvxlim.xml")), 0, true);
    EXPECT_FALSE(backing.writeDocument("<SettingsStore/>"));
    // The missing folder must not be made for the sake of the file.
    EXPECT_FALSE(FileExists(dir.file("no-such-dir")));

    FileBackingStoreIO good(Path(dir.file("Qvxlim.xml")), 0, true);
    ASSERT_TRUE(good.writeDocument("<SettingsStore/>"));
    // writeDocument stores the text as given, without adding a declaration or a final line feed.
    EXPECT_EQ(ReadFileBytes(dir.file("Qvxlim.xml")), "<SettingsStore/>");
}

TEST(RefCountTest, SmartPtrReleasesTheLastReference)
{
    // Static because a member function of a local class cannot use the automatic variables of the
    // function around it.
    static int destroyed = 0;
    struct Probe : Tess::RefCount {
        ~Probe() override { ++destroyed; }
    };
    {
        Tess::SmartPtr<Probe> first(new Probe);
        // Taking over the raw pointer gives a count of one, so this SmartPtr alone keeps the
        // object alive.
        EXPECT_EQ(first->refCount(), 1);
        {
            Tess::SmartPtr<Probe> second = first;
            EXPECT_EQ(first->refCount(), 2);
        }
        // The end of the inner block dropped the count from 2 to 1; the object may go only when
        // first does.
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);
}
