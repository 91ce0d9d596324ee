// layer: game_shell
// players.xml as the player list reads it, on arbitrary bytes. Whatever
// parses loads without fault, and the list it gives writes a file that
// reads back to the same list (so the same bytes again).
#include "game/shell/players/PlayerList.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Written(const KEL::KCPlayerList& list)
{
    pugi::xml_document document;
    list.SaveToXml(document);
    std::ostringstream bytes;
    document.save(bytes, "\t", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    return bytes.str();
}

// False when the bytes do not parse.
bool Load(const std::string& bytes, KEL::KCPlayerList& list)
{
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default))
        return false;
    list.LoadFromXml(document.first_child());
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KEL::KCPlayerList list;
    if (!Load(std::string(reinterpret_cast<const char*>(data), size), list))
        return 0;
    // Removing a profile that is not the current one must leave nothing
    // dangling (an empty current would make the first one current on the
    // next load).
    if (list.GetCount() > 1 && list.GetCurrentPlayer() != list.GetPlayers().back())
        list.RemovePlayer(list.GetNames().back());
    const std::string first = Written(list);
    KEL::KCPlayerList again;
    if (!Load(first, again))
        std::abort();
    if (Written(again) != first)
        std::abort();
    list.SetCurrentPlayer(nullptr);
    return 0;
}
