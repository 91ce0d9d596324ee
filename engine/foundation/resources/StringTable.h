#pragma once
// The game's localised texts: key and text pairs read from a spreadsheet
// saved in the 2003 XML spreadsheet layout, one column holding the keys
// and another the texts. A key the table lacks is shown as itself.
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

namespace KEL {

class KCStringTable {
public:
    struct Entry {
        int row = 0;                            // from 1, in load order
        std::string key = "Value not loaded";
        std::string text = "Value not loaded";  // UTF-8
    };

    static constexpr int kDefaultKeyColumn = 1;
    static constexpr int kDefaultTextColumn = 2;

    // Appends the rows of Workbook/Worksheet/Table; a column of 0 takes its
    // default. Cells are counted by position from 1 (index attributes are
    // not honoured). Earlier entries win in lookups.
    void LoadSpreadsheet(const pugi::xml_document* document, int keyColumn = 0, int textColumn = 0);

    // The text of the first entry with exactly this key, else the key.
    std::string GetText(const std::string& key) const;
    std::wstring GetWideText(const char* key) const;
    std::wstring GetWideText(const std::string& key) const;

    int GetEntryCount() const { return entryCount_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    int entryCount_ = 0;
    int keyColumn_ = kDefaultKeyColumn;
    int textColumn_ = kDefaultTextColumn;
};

} // namespace KEL
