// The string table read from a 2003 XML spreadsheet.
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/resources/StringTable.h"
#include "tests/support/ResourcesRoot.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace {

// A workbook as a spreadsheet program saves it, with namespaces, a column
// element before the rows and typed Data cells.
std::string Workbook(const std::string& rows)
{
    // The rows go into the XML as given, so callers escape markup themselves, as in "Exit
    // &amp;amp; quit". The second worksheet is bait: if loading went on to it, the entry counts
    // that the tests compare would be one too high.
    return "<?xml version=\"1.0\"?>\n"
           "<?mso-application progid=\"Excel.Sheet\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
           " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
           " <Worksheet ss:Name=\"Strings\">\n"
           "  <Table ss:ExpandedColumnCount=\"3\">\n"
           "   <Column ss:Width=\"120\"/>\n" +
           rows +
           "  </Table>\n"
           " </Worksheet>\n"
           " <Worksheet ss:Name=\"Ignored\"><Table><Row><Cell><Data>x</Data></Cell>"
           "<Cell><Data>never read</Data></Cell></Row></Table></Worksheet>\n"
           "</Workbook>\n";
}

// Builds one row with two or three typed cells. An empty third argument leaves the cell out
// altogether, so a test that needs a cell that is present but empty has to write the XML by hand.
std::string Row(const std::string& a, const std::string& b, const std::string& c = {})
{
    std::string row = "   <Row><Cell><Data ss:Type=\"String\">" + a + "</Data></Cell>" +
                      "<Cell><Data ss:Type=\"String\">" + b + "</Data></Cell>";
    if (!c.empty())
        row += "<Cell><Data ss:Type=\"String\">" + c + "</Data></Cell>";
    return row + "</Row>\n";
}

// Parses the XML and loads it in one step, keeping document and table together. The document is
// declared first and is therefore destroyed after the table.
struct Table {
    explicit Table(const std::string& xml, int keyColumn = 0, int textColumn = 0)
    {
        // A constructor cannot use the fatal ASSERT macros, so a parse failure is recorded and
        // loading goes on with whatever the document then holds.
        const pugi::xml_parse_result parsed = document.load_string(xml.c_str());
        EXPECT_TRUE(parsed) << parsed.description();
        table.LoadSpreadsheet(&document, keyColumn, textColumn);
    }
    pugi::xml_document document;
    KEL::KCStringTable table;
};

} // namespace

TEST(StringTable, LooksUpTextsByExactKey)
{
    // Four rows with three distinct keys. The count of 4 below shows that a repeated key still
    // gets an entry of its own; the lookup merely stops at the first. The parser has already
    // turned &amp;#10; into a line break.
    Table t(Workbook(Row("label_play", "Играть", "c3") + Row("label_exit", "Exit &amp; quit") +
                     Row("multi", "line one&#10;line two") + Row("label_play", "second copy")));
    EXPECT_EQ(t.table.GetEntryCount(), 4);
    EXPECT_EQ(t.table.GetText("label_play"), "Играть") << "the first row of a key wins";
    EXPECT_EQ(t.table.GetText("label_exit"), "Exit & quit");
    EXPECT_EQ(t.table.GetText("multi"), "line one\nline two");
    // Missing, different case, a prefix and a longer key come back as given.
    for (const char* key : {"missing", "LABEL_PLAY", "label_pla", "label_play ", ""})
        EXPECT_EQ(t.table.GetText(key), key);
    // Row numbers start at 1 and count rows only: the Column element that Workbook puts before
    // them does not shift them.
    EXPECT_EQ(t.table.GetEntries()[0].row, 1);
    EXPECT_EQ(t.table.GetEntries()[3].row, 4);
}

TEST(StringTable, WideTextIsTheUtf8TextConverted)
{
    Table t(Workbook(Row("hello", "Привет, мир €") + Row("ascii", "plain")));
    EXPECT_EQ(t.table.GetWideText("hello"), L"Привет, мир €");
    EXPECT_EQ(t.table.GetWideText(std::string("ascii")), L"plain");
    // An unknown key comes back widened, as GetText returns it in UTF-8. A null key has nothing to
    // return and gives empty text.
    EXPECT_EQ(t.table.GetWideText("no_such_key"), L"no_such_key");
    EXPECT_EQ(t.table.GetWideText("ключ"), L"ключ");
    EXPECT_EQ(t.table.GetWideText(static_cast<const char*>(nullptr)), L"");
}

TEST(StringTable, CellsAreCountedByPosition)
{
    // Five rows: a full one, one with a single cell, one whose cell claims index 2, one with an
    // empty first cell, and one with no cells. Each makes an entry, which gives the count of 5.
    const std::string rows = Row("k1", "t1", "third1") +
                             "   <Row><Cell><Data>only_key</Data></Cell></Row>\n"
                             "   <Row><Cell ss:Index=\"2\"><Data>indexed</Data></Cell></Row>\n"
                             "   <Row><Cell/><Cell><Data>empty key cell</Data></Cell></Row>\n"
                             "   <Row/>\n";
    Table t(Workbook(rows));
    ASSERT_EQ(t.table.GetEntryCount(), 5);
    const auto& e = t.table.GetEntries();
    EXPECT_EQ(e[1].key, "only_key");
    // A cell that is absent leaves this placeholder, while a cell that is present without Data
    // gives empty text, as the key of e[3] shows.
    EXPECT_EQ(e[1].text, "Value not loaded");
    // The index attribute is not honoured: the cell is the first one.
    EXPECT_EQ(e[2].key, "indexed");
    EXPECT_EQ(e[2].text, "Value not loaded");
    EXPECT_EQ(e[3].key, "");
    EXPECT_EQ(e[3].text, "empty key cell");
    EXPECT_EQ(e[4].key, "Value not loaded");
    // The placeholder counts as the found text, so this lookup does not fall back to returning the
    // key.
    EXPECT_EQ(t.table.GetText("only_key"), "Value not loaded");

    // Other columns, given explicitly.
    Table third(Workbook(rows), 3, 1);
    // Columns are counted from 1, and 0 keeps the default, which is 1 for the key and 2 for the
    // text. With 3 and 1 the first row is read as key "third1" and text "k1".
    EXPECT_EQ(third.table.GetText("third1"), "k1");
    Table keyDefault(Workbook(rows), 0, 3);
    EXPECT_EQ(keyDefault.table.GetText("k1"), "third1");
}

TEST(StringTable, TablesWithoutRowsHoldNothing)
{
    // Four ways to have no rows: an empty table, a root without a worksheet, a root of another
    // name, and a table with only a column element.
    for (const std::string& xml :
         {Workbook(""), std::string("<Workbook/>"), std::string("<Other><Worksheet/></Other>"),
          std::string("<Workbook><Worksheet><Table><Column/></Table></Worksheet></Workbook>")}) {
        SCOPED_TRACE(xml);
        Table t(xml);
        EXPECT_EQ(t.table.GetEntryCount(), 0);
        EXPECT_EQ(t.table.GetText("anything"), "anything");
    }
    KEL::KCStringTable table;
    table.LoadSpreadsheet(nullptr);
    EXPECT_EQ(table.GetEntryCount(), 0);
}

TEST(StringTable, LoadingAgainAppendsAndEarlierEntriesWin)
{
    pugi::xml_document first;
    pugi::xml_document second;
    ASSERT_TRUE(first.load_string(Workbook(Row("a", "first a")).c_str()));
    ASSERT_TRUE(second.load_string(Workbook(Row("a", "second a") + Row("b", "second b")).c_str()));
    KEL::KCStringTable table;
    table.LoadSpreadsheet(&first);
    table.LoadSpreadsheet(&second);
    // One entry from the first document and two from the second. The second "a" is stored as well
    // but is hidden by the earlier one.
    EXPECT_EQ(table.GetEntryCount(), 3);
    EXPECT_EQ(table.GetText("a"), "first a");
    EXPECT_EQ(table.GetText("b"), "second b");
}

KEL_TEST_RESOURCES_ROOT();

TEST(StringTable, LoadsFromTheRepository)
{
    KelTest::ResourcesRoot::Clear();
    KelTest::ResourcesRoot::Write("data/en/strings.xml", Workbook(Row("title", "Solitaire")));
    KEL::KCResourceRepository repository;
    ASSERT_EQ(repository.Mount("data/en"), 1);
    // The resource key is the mounted container, a space, and the name inside it.
    pugi::xml_document* document = repository.GetXml("data/en strings.xml");
    ASSERT_NE(document, nullptr);
    KEL::KCStringTable table;
    table.LoadSpreadsheet(document);
    // The document is released and collected before the lookup below, so that lookup can succeed
    // only if the table holds its own copies of the texts.
    repository.Release(document);
    EXPECT_EQ(repository.CollectGarbage(), 1);
    EXPECT_EQ(table.GetText("title"), "Solitaire");
}
