// game-art: draws the game's title, loading, HUD and menu pictures with
// cairo, the few texts set in DejaVu through FreeType.
//
//   game-art --out RESOURCES [--readme README.md] [--fonts FOLDER]
//
// writes, below RESOURCES, every picture of the catalogue (Catalogue.cpp)
// into data/share/image/title, hud and game, and, with --readme, puts this
// tool's rows into the file table of README.md and writes its catalogue
// section there (both in place). The output depends only on the fonts and
// the library versions: drawing twice gives the same bytes.
#include "tools/card-art/PngOut.h"
#include "tools/game-art/Catalogue.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kToolName = "`tools/game-art`";
constexpr const char* kCatalogueHeading = "## Game art catalogue";
// The felt's grain leaves little for deflate to find: the strongest level
// gains almost nothing on it and takes many times longer.
constexpr int kCompressionLevel = 6;

struct Drawn {
    const GameArt::Piece* piece;
    int width;
    int height;
};

bool Save(cairo_surface_t* surface, const fs::path& path)
{
    const bool ok = surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS && WritePng(surface, path.string(), kCompressionLevel);
    if (surface)
        cairo_surface_destroy(surface);
    if (!ok)
        std::fprintf(stderr, "game-art: cannot write %s\n", path.c_str());
    return ok;
}

bool WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        std::fprintf(stderr, "game-art: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

std::string Area(const GameArt::Piece& piece)
{
    return piece.folder.substr(piece.folder.rfind('/') + 1);
}

std::vector<std::string> TableRows()
{
    const std::string how = std::string("drawn by ") + kToolName +
                            " (target `make-game-art`) with cairo; the test `GameArt.RegeneratedArtMatchesTheCommittedFiles`"
                            " checks that it draws them byte for byte";
    return {
        "| `data/share/image/title/*.png` (game icon in four sizes, title background and logo, loading background, "
        "logo and spinner, three splashes, letter-box tile and edges, cursor) | " +
            how +
            "; texts set in DejaVu Sans, DejaVu Sans Bold and DejaVu Serif Bold of the Debian package "
            "fonts-dejavu-core and DejaVu Serif Bold Italic of fonts-dejavu-extra (licence in "
            "`data/share/fonts/DejaVu-LICENSE.txt`) |",
        "| `data/share/image/hud/hud_*.png` (counter plates, multiplier gauge, progress and bonus bars, joker, "
        "reshuffle, undo and pause buttons, buy button, count badge, bowling box and pins, coin, special-card star and "
        "bonus burst strips) | " +
            how + "; no text |",
        "| `data/share/image/game/*.png` (pack tiles and level-screen backgrounds, level button, star, lock, tutorial "
        "arrow and plate, shop pictures and the MAX badge, trophy cups, effect textures, game-mode buttons, menu panel "
        "and its nine pieces) | " +
            how +
            "; suit symbols, card indices and the badge's text set in DejaVu Sans, DejaVu Sans Bold and DejaVu Serif "
            "Bold of fonts-dejavu-core |",
    };
}

// A table cell's text with its bars escaped, so the row keeps its columns.
std::string Cell(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += '\\';
        out += c;
    }
    return out;
}

std::vector<std::string> CatalogueSection(const std::vector<Drawn>& drawn)
{
    std::vector<std::string> lines = {
        kCatalogueHeading,
        "",
        "Every picture drawn by tools/game-art, below `data/share/image/` (this",
        "section is written by the tool: change its catalogue, not this text).",
        "Sizes are whole pictures; a picture of frames lies them side by side,",
        "equal in width. Five-frame buttons follow the order the button picks",
        "them in: normal, hover, pressed, unused (left empty), disabled.",
        "",
        "| file | size | frames | meant for |",
        "| --- | --- | --- | --- |",
    };
    for (const Drawn& d : drawn) {
        const GameArt::Piece& p = *d.piece;
        lines.push_back("| `" + Area(p) + "/" + p.file + "` | " + std::to_string(d.width) + " x " +
                        std::to_string(d.height) + " | " + Cell(p.frames.empty() ? "1" : p.frames) + " | " + Cell(p.use) + " |");
    }
    return lines;
}

bool ReadLines(const fs::path& path, std::vector<std::string>& lines)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "game-art: cannot read %s\n", path.c_str());
        return false;
    }
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return true;
}

// The table rows that name this tool are replaced where the first of them
// stood; without such rows the new ones go after the last row of the first
// table.
bool PutTableRows(std::vector<std::string>& lines, const std::vector<std::string>& rows)
{
    std::vector<std::string> out;
    bool inserted = false;
    for (const std::string& line : lines) {
        if (!line.empty() && line[0] == '|' && line.find(kToolName) != std::string::npos) {
            if (!inserted)
                out.insert(out.end(), rows.begin(), rows.end());
            inserted = true;
            continue;
        }
        out.push_back(line);
    }
    if (!inserted) {
        size_t end = 0;
        bool inTable = false;
        for (size_t i = 0; i < out.size() && end == 0; ++i) {
            const bool row = !out[i].empty() && out[i][0] == '|';
            if (inTable && !row)
                end = i;
            inTable = row;
        }
        if (end == 0 && inTable)
            end = out.size();
        if (end == 0)
            return false;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(end), rows.begin(), rows.end());
    }
    lines = out;
    return true;
}

// The catalogue section runs from its heading to the next heading of the
// same level; it is replaced there, or appended at the end.
void PutSection(std::vector<std::string>& lines, const std::vector<std::string>& section)
{
    size_t begin = lines.size(), end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == kCatalogueHeading) {
            begin = i;
            end = lines.size();
            for (size_t j = i + 1; j < lines.size(); ++j)
                if (lines[j].rfind("## ", 0) == 0) {
                    end = j;
                    break;
                }
            break;
        }
    std::vector<std::string> block = section;
    if (end < lines.size())
        block.push_back("");
    if (begin == lines.size() && !lines.empty() && !lines.back().empty())
        block.insert(block.begin(), "");
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(begin), lines.begin() + static_cast<std::ptrdiff_t>(end));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(begin), block.begin(), block.end());
}

bool UpdateReadme(const fs::path& path, const std::vector<Drawn>& drawn)
{
    std::vector<std::string> lines;
    if (!ReadLines(path, lines))
        return false;
    if (!PutTableRows(lines, TableRows())) {
        std::fprintf(stderr, "game-art: %s has no table\n", path.c_str());
        return false;
    }
    PutSection(lines, CatalogueSection(drawn));
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return WriteText(path, text);
}

void Usage()
{
    std::fprintf(stderr, "usage: game-art --out RESOURCES [--readme README.md] [--fonts FOLDER]\n");
}

} // namespace

int main(int argc, char** argv)
{
    std::string out;
    std::string readme;
    std::string fonts = "/usr/share/fonts/truetype/dejavu";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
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
    bool ok = true;
    std::vector<Drawn> drawn;
    {
        GameArt::Fonts artFonts(fonts);
        if (!artFonts.Ok()) {
            std::fprintf(stderr, "game-art: the DejaVu fonts are not all in %s\n", fonts.c_str());
            return 1;
        }
        const std::vector<GameArt::Piece> pieces = GameArt::Catalogue(artFonts);
        std::set<std::string> names;
        for (const GameArt::Piece& piece : pieces)
            if (!names.insert(piece.file).second) {
                std::fprintf(stderr, "game-art: %s is named twice\n", piece.file.c_str());
                return 1;
            }
        const fs::path root(out);
        for (const GameArt::Piece& piece : pieces) {
            fs::create_directories(root / piece.folder);
            cairo_surface_t* surface = piece.draw();
            drawn.push_back({&piece, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)});
            ok = Save(surface, root / piece.folder / piece.file) && ok;
        }
        if (!readme.empty())
            ok = UpdateReadme(readme, drawn) && ok;
    }
    return ok ? 0 : 1;
}
