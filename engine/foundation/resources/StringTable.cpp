/*
 * Spreadsheet rows become an in-memory list that lookups scan from the front; the wide lookups go
 * through the UTF-8 one and convert its result.
 */
#include "engine/foundation/resources/StringTable.h"

#include "engine/foundation/core/TextUtils.h"

#include <pugixml.hpp>

namespace KEL {

void KCStringTable::LoadSpreadsheet(const pugi::xml_document* document, int keyColumn, int textColumn)
{
    keyColumn_ = keyColumn != 0 ? keyColumn : kDefaultKeyColumn;
    textColumn_ = textColumn != 0 ? textColumn : kDefaultTextColumn;
    if (!document)
        return;
    // A missing element on this path gives a null node, so the loop adds nothing.
    pugi::xml_node row = document->child("Workbook").child("Worksheet").child("Table").child("Row");
    for (; row; row = row.next_sibling()) {
        Entry entry;
        // Numbering goes on across loads: with 3 entries present, the next row gets 4.
        entry.row = static_cast<int>(entries_.size()) + 1;
        int column = 1;
        // A row too short to reach a column keeps that field's "Value not loaded", while an empty
        // cell there stores an empty string.
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling(), ++column) {
            // The cell's text is the character data of its Data element.
            if (column == keyColumn_)
                entry.key = cell.first_child().child_value();
            if (column == textColumn_)
                entry.text = cell.first_child().child_value();
        }
        entries_.push_back(std::move(entry));
    }
    entryCount_ = static_cast<int>(entries_.size());
}

std::string KCStringTable::GetText(const std::string& key) const
{
    for (const Entry& entry : entries_) {
        if (entry.key.size() == key.size() && entry.key == key)
            return entry.text;
    }
    return key;
}

std::wstring KCStringTable::GetWideText(const char* key) const
{
    // A null key is looked up as an empty one.
    return GetWideText(std::string(key ? key : ""));
}

std::wstring KCStringTable::GetWideText(const std::string& key) const
{
    return Utf8ToWide(GetText(key));
}

} // namespace KEL
