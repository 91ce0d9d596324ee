// layer: kel_resources
// Any bytes as a string table: the first byte picks the key and text
// columns (0 takes the default, negative and far columns are allowed), the
// rest is the spreadsheet XML. Loaded twice (the second load appends), every
// key finds the text of its first row, a key the table lacks comes back as
// itself, and the wide texts are the UTF-8 texts converted.
#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/StringTable.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int keyColumn = (data[0] & 7) - 1;
    const int textColumn = ((data[0] >> 3) & 7) - 1;
    pugi::xml_document document;
    document.load_buffer(data + 1, size - 1);

    KEL::KCStringTable table;
    table.LoadSpreadsheet(&document, keyColumn, textColumn);
    const int once = table.GetEntryCount();
    table.LoadSpreadsheet(&document, keyColumn, textColumn);
    if (table.GetEntryCount() != 2 * once || static_cast<size_t>(table.GetEntryCount()) != table.GetEntries().size())
        std::abort();

    std::map<std::string, std::string> first;
    int row = 0;
    for (const KEL::KCStringTable::Entry& entry : table.GetEntries()) {
        if (entry.row != ++row)
            std::abort();
        first.emplace(entry.key, entry.text);
    }
    for (const auto& [key, text] : first) {
        if (table.GetText(key) != text || table.GetWideText(key) != KEL::Utf8ToWide(text))
            std::abort();
        if (table.GetWideText(key.c_str()) != KEL::Utf8ToWide(table.GetText(std::string(key.c_str()))))
            std::abort();
    }
    const std::string missing = "\x01missing key\x02";
    if (!first.count(missing) && table.GetText(missing) != missing)
        std::abort();
    if (table.GetWideText(static_cast<const char*>(nullptr)) != KEL::Utf8ToWide(table.GetText("")))
        std::abort();
    return 0;
}
