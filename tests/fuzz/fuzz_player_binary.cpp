// layer: game_play
// The binary form of a solitaire profile on arbitrary bytes. A stream the
// reader refuses leaves the profile untouched; one it accepts writes a
// stream that reads back to the same bytes, and the profile also writes
// its XML form.
#include "game/play/progress/PlayerSolitaire.h"

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Written(const gPlayer_Solitaire& player)
{
    std::ostringstream out;
    KEL::KCBinaryWriter writer(out);
    if (!player.WriteToStream(writer))
        std::abort();
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string fresh = Written(gPlayer_Solitaire());
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    KEL::KCBinaryReader reader(in);
    gPlayer_Solitaire player;
    if (!player.ReadFromStream(reader)) {
        if (Written(player) != fresh)
            std::abort();
        return 0;
    }
    const std::string first = Written(player);
    std::istringstream back(first);
    KEL::KCBinaryReader backReader(back);
    gPlayer_Solitaire again;
    if (!again.ReadFromStream(backReader) || Written(again) != first)
        std::abort();

    pugi::xml_document document;
    pugi::xml_node node = document.append_child("player");
    player.SaveToXml(node);
    return 0;
}
