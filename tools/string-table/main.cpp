// string-table: writes a language's strings.xml (the spreadsheet XML layout
// the string table reads: key in the first cell of a row, text in the
// second) from plain tables of keys and texts.
//
//   string-table <source folder> <strings.xml>
//
// The source folder holds *.tsv files, read in name order; each line is a
// key, one tab, and the text (UTF-8). Empty lines and lines starting with
// '#' are skipped. In a text, \n stands for a line break and \t for a tab.
// A key given twice, a line without a tab or an empty key is an error, so a
// table that builds is one the game reads without surprises.
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Row {
    std::string key;
    std::string text;
};

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 't')) {
            out += text[i + 1] == 'n' ? '\n' : '\t';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Appends the rows of one table; false (with a message) on a malformed line.
bool ReadTable(const std::filesystem::path& path, std::vector<Row>& rows, std::map<std::string, std::string>& seen)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "string-table: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = path.filename().string() + ":" + std::to_string(number);
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) {
            std::fprintf(stderr, "string-table: %s: expected a key, a tab and a text\n", where.c_str());
            return false;
        }
        Row row{line.substr(0, tab), Unescape(line.substr(tab + 1))};
        const auto [it, added] = seen.emplace(row.key, where);
        if (!added) {
            std::fprintf(stderr, "string-table: %s: key \"%s\" already given at %s\n", where.c_str(),
                         row.key.c_str(), it->second.c_str());
            return false;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

void AddCell(pugi::xml_node row, const std::string& text)
{
    pugi::xml_node data = row.append_child("Cell").append_child("Data");
    data.append_attribute("ss:Type") = "String";
    data.text() = text.c_str();
}

pugi::xml_document MakeWorkbook(const std::vector<Row>& rows)
{
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node workbook = document.append_child("Workbook");
    workbook.append_attribute("xmlns") = "urn:schemas-microsoft-com:office:spreadsheet";
    workbook.append_attribute("xmlns:ss") = "urn:schemas-microsoft-com:office:spreadsheet";
    pugi::xml_node worksheet = workbook.append_child("Worksheet");
    worksheet.append_attribute("ss:Name") = "strings";
    pugi::xml_node table = worksheet.append_child("Table");
    for (const Row& r : rows) {
        pugi::xml_node row = table.append_child("Row");
        AddCell(row, r.key);
        AddCell(row, r.text);
    }
    return document;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: string-table <source folder> <strings.xml>\n");
        return 2;
    }
    std::vector<std::filesystem::path> tables;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1], error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".tsv")
            tables.push_back(entry.path());
    }
    if (error || tables.empty()) {
        std::fprintf(stderr, "string-table: no .tsv tables in %s\n", argv[1]);
        return 1;
    }
    std::sort(tables.begin(), tables.end());
    std::vector<Row> rows;
    std::map<std::string, std::string> seen;
    for (const auto& path : tables) {
        if (!ReadTable(path, rows, seen))
            return 1;
    }
    std::ostringstream out;
    MakeWorkbook(rows).save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::filesystem::path target = argv[2];
    std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream file(target, std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "string-table: cannot write %s\n", target.c_str());
        return 1;
    }
    std::printf("%s: %zu texts from %zu tables\n", target.c_str(), rows.size(), tables.size());
    return 0;
}
