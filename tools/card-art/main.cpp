// card-art: draws the game's card sheets and the card table's pile images
// with cairo, the indices and suit symbols set in DejaVu through FreeType.
//
//   card-art --out RESOURCES [--readme README.md] [--fonts FOLDER]
//
// writes, below RESOURCES:
//   data/share/image/cards/<set>.png       one 936 x 600 sheet per face set
//   data/share/main/other/cards_faces.xml  the face sets by id
//   data/share/image/gui/pile_*.png, icon_*.png  the pile images
// and, with --readme, replaces the rows of the file table in README.md
// that name this tool (in place). The output depends only on the fonts and the
// library versions: drawing twice gives the same bytes.
#include "tools/card-art/CardArt.h"
#include "tools/card-art/PngOut.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kCardsFolder = "data/share/image/cards";
constexpr const char* kGuiFolder = "data/share/image/gui";
constexpr const char* kListFolder = "data/share/main/other";
// The mark by which UpdateReadme finds the rows of an earlier run. Each row of ReadmeRows must
// contain it, and if it changes, the old rows stay in the README beside the new ones.
constexpr const char* kToolName = "`tools/card-art`";

Rgb Hex(unsigned value)
{
    return HexColor(value);
}

// The id and file of a set go into cards_faces.xml, the file also names its PNG, and the title
// appears in the README alone. Each set needs a file name of its own, or the later sheet
// overwrites the earlier one.
std::vector<FaceStyle> FaceSets()
{
    FaceStyle classic;
    classic.file = "cards_classic.png";
    classic.title = "classic: serif indices, red and black suits";
    classic.id = 0;
    classic.serifIndices = true;
    classic.suits[0] = Hex(0x151515);
    classic.suits[1] = Hex(0x151515);
    classic.suits[2] = Hex(0xC8102E);
    classic.suits[3] = Hex(0xC8102E);
    classic.plainFace = Hex(0xFCFCF8);
    classic.plainBorder = Hex(0x8C8C8C);
    classic.specialFace = Hex(0xF6E2A4);
    classic.specialBorder = Hex(0xB8860B);
    classic.accent = Hex(0xC9A227);

    FaceStyle four;
    four.file = "cards_four_colour.png";
    four.title = "four-colour: sans indices, black spades, green clubs, red hearts, blue diamonds";
    four.id = 1;
    four.serifIndices = false;
    four.suits[0] = Hex(0x151515);
    four.suits[1] = Hex(0x1E7B2E);
    four.suits[2] = Hex(0xC8102E);
    four.suits[3] = Hex(0x1F4FB5);
    four.plainFace = Hex(0xF7F9FF);
    four.plainBorder = Hex(0x7F8AA3);
    four.specialFace = Hex(0xF5DDA0);
    four.specialBorder = Hex(0xB07D10);
    four.accent = Hex(0xD08C00);
    return {classic, four};
}

// Takes over the surface and destroys it on success and failure alike, so a caller can pass the
// result of a Draw function straight in and must not use it afterwards.
bool Save(cairo_surface_t* surface, const fs::path& path)
{
    // cairo reports a failed creation through the surface's status, so that is tested first and
    // WritePng is not called on a surface in error.
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && WritePng(surface, path.string());
    cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "card-art: cannot write %s\n", path.c_str());
    return ok;
}

// Replaces the whole file. Binary mode keeps the line ends as plain \n on every platform, which
// the byte-for-byte repeatable output relies on.
bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test matters: buffered text may reach the disk only here, and a failure
    // then shows in the stream state. A file that could not be opened is caught by the same test.
    out.close();
    if (!out)
        std::fprintf(stderr, "card-art: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// The file attribute is a resource key, the folder and the name parted by a space, as in
// "data/share/image/cards cards_classic.png". Names go in unescaped, so they must hold no XML
// special characters.
std::string FaceList(const std::vector<FaceStyle>& sets)
{
    std::string text = "<?xml version=\"1.0\"?>\n<cards_faces>\n";
    for (const FaceStyle& set : sets)
        text += "\t<face id=\"" + std::to_string(set.id) + "\" file=\"" + kCardsFolder + " " + set.file + "\" />\n";
    return text + "</cards_faces>\n";
}

// Builds three table rows, each one line without its line end, since UpdateReadme adds that. The
// sheets share the first row, so another face set lengthens that row and the list of titles in the
// second. Titles must hold no | because it would split the table cell.
std::vector<std::string> ReadmeRows(const std::vector<FaceStyle>& sets)
{
    std::string sheets;
    std::string titles;
    for (const FaceStyle& set : sets) {
        sheets += std::string(sheets.empty() ? "" : ", ") + "`" + kCardsFolder + "/" + set.file + "`";
        titles += std::string(titles.empty() ? "" : "; ") + "id " + std::to_string(set.id) + " " + set.title;
    }
    return {
        "| " + sheets +
            " | card sheets, 13 x 6 cells of 72 x 100 (face symbols of the four suits with our own court "
            "emblems, six backs, plain and special faces, special back mark, highlight, joker, bonus coin), "
            "drawn by " + kToolName + " (target `make-card-art`) with cairo; indices and suit symbols set in "
            "DejaVu Sans and DejaVu Serif of the Debian package fonts-dejavu-core "
            "(licence in `data/share/fonts/DejaVu-LICENSE.txt`) |",
        std::string("| `") + kListFolder + "/cards_faces.xml` | written by " + kToolName + ": the face sets by id (" +
            titles + ") |",
        std::string("| `") + kGuiFolder + "/pile_slot.png`, `" + kGuiFolder + "/pile_stock_empty.png`, `" +
            kGuiFolder + "/icon_redeal.png`, `" + kGuiFolder +
            "/icon_end.png` | the card table's empty slot frame, empty stock, and re-deal and end icons, drawn by " +
            kToolName + " |",
    };
}

// Replaces the table rows that name this tool with the new ones, where the
// first of them stood; without such rows the new ones go after the last
// row of the first table.
bool UpdateReadme(const fs::path& path, const std::vector<std::string>& rows)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "card-art: cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<std::string> lines;
    // getline drops the line ends and the loop at the end puts one after each line, so the result
    // ends in a newline even if the file did not.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::vector<std::string> out;
    bool inserted = false;
    for (const std::string& line : lines) {
        // Only lines starting with | count, so ordinary text that mentions the tool stays as it
        // is.
        if (!line.empty() && line[0] == '|' && line.find(kToolName) != std::string::npos) {
            // The new rows go in once, at the first old row; that row and any later ones are
            // dropped by not being copied.
            if (!inserted)
                out.insert(out.end(), rows.begin(), rows.end());
            inserted = true;
            continue;
        }
        out.push_back(line);
    }
    if (!inserted) {
        // 0 can stand for "not found" because a table's end has at least one row before it. With
        // rows at indices 3 to 5 and a blank line at 6, end becomes 6 and the new rows go in
        // before the blank line.
        size_t end = 0;
        bool inTable = false;
        for (size_t i = 0; i < out.size() && end == 0; ++i) {
            const bool row = !out[i].empty() && out[i][0] == '|';
            if (inTable && !row)
                end = i;
            inTable = row;
        }
        // The table runs up to the last line, so no line after it marked its end.
        if (end == 0 && inTable)
            end = out.size();
        if (end == 0) {
            std::fprintf(stderr, "card-art: %s has no table\n", path.c_str());
            return false;
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(end), rows.begin(), rows.end());
    }
    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return WriteText(path, text);
}

void Usage()
{
    std::fprintf(stderr, "usage: card-art --out RESOURCES [--readme README.md] [--fonts FOLDER]\n");
}

} // namespace

// Exits with 2 for wrong arguments, 1 if the fonts are missing or any output failed, and 0
// otherwise.
int main(int argc, char** argv)
{
    std::string out;
    std::string readme;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so an argument in last place is an error whatever it says;
        // this also keeps argv[++i] in range.
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        if (arg == "--out")
            out = argv[++i];
        else if (arg == "--readme")
            readme = argv[++i];
        else if (arg == "--fonts")
            fonts = argv[++i];
        else {
            Usage();
            return 2;
        }
    }
    if (out.empty()) {
        Usage();
        return 2;
    }
    // Opened before any folder is made, so a missing font folder leaves the output tree untouched.
    // It must outlive the DrawSheet calls below.
    ArtFonts artFonts(fonts);
    if (!artFonts.Ok()) {
        std::fprintf(stderr, "card-art: the DejaVu fonts are not in %s\n", fonts.c_str());
        return 1;
    }
    const fs::path root(out);
    for (const char* folder : {kCardsFolder, kGuiFolder, kListFolder})
        fs::create_directories(root / folder);
    const std::vector<FaceStyle> sets = FaceSets();
    bool ok = true;
    // Save stands to the left of && so that it runs even after an earlier failure: one bad file
    // does not stop the others, and ok stays false once it is false.
    for (const FaceStyle& set : sets)
        ok = Save(DrawSheet(set, artFonts), root / kCardsFolder / set.file) && ok;
    ok = Save(DrawSlotFrame(), root / kGuiFolder / "pile_slot.png") && ok;
    ok = Save(DrawEmptyStock(), root / kGuiFolder / "pile_stock_empty.png") && ok;
    ok = Save(DrawRedealIcon(), root / kGuiFolder / "icon_redeal.png") && ok;
    ok = Save(DrawEndIcon(), root / kGuiFolder / "icon_end.png") && ok;
    ok = WriteText(root / kListFolder / "cards_faces.xml", FaceList(sets)) && ok;
    if (!readme.empty())
        ok = UpdateReadme(readme, ReadmeRows(sets)) && ok;
    return ok ? 0 : 1;
}
