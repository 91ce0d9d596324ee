/*
 * Moves a player profile between memory and two stored forms, XML and a binary stream, and answers
 * lookups on the name and the item counts. The name is held as wide text and converted to UTF-8 on
 * the way out and back on the way in. In both forms loading brings the flags to 0 or 1 and merges
 * the loaded items into the map already held. The binary form carries no field names, so its
 * reader and writer must keep the same fields in the same order.
 */
#include "engine/scene/players/Player.h"

#include "engine/foundation/core/TextUtils.h"

#include <charconv>
#include <utility>
#include <vector>

namespace KEL {

namespace {

// The shortest text that reads back as the same float, with a '.' whatever
// the locale.
std::string FloatText(float value)
{
    // The shortest round-trip text of a float is far below 32 characters, so the conversion always
    // has room. to_chars writes no terminating zero, which is why the string is built from the
    // start and end pointers.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string KCPlayer::GetNameUtf8() const
{
    return WideToUtf8(name_);
}

int32_t KCPlayer::GetItemCount(const std::string& item) const
{
    // find is used because operator[] would insert a zero entry for an unknown item and cannot be
    // called in a const method.
    const auto it = items_.find(item);
    return it == items_.end() ? 0 : it->second;
}

void KCPlayer::LoadFromXml(const pugi::xml_node& node)
{
    name_ = Utf8ToWide(node.attribute("name").value());
    soundVolume_ = StringToFloat(node.attribute("sound_volume").value());
    musicVolume_ = StringToFloat(node.attribute("music_volume").value());
    passedTutorial_ = node.attribute("passed_tutorial").as_bool(false) ? 1 : 0;
    gameCursor_ = node.attribute("game_cursor").as_bool(false) ? 1 : 0;
    const pugi::xml_node playerItems = node.child("playeritems");
    for (pugi::xml_node item = playerItems.child("item"); item; item = item.next_sibling()) {
        if (item.type() != pugi::node_element)
            continue;
        // A repeated name overwrites: "gem" with 3 and later "gem" with 5 ends as 5. An element
        // without a name attribute lands under the empty key.
        items_[item.attribute("name").value()] = StringToInt(item.attribute("count").value());
    }
}

void KCPlayer::SaveToXml(pugi::xml_node& node) const
{
    // append_attribute adds a new attribute even when one of that name exists, so the node should
    // be fresh: saving twice into it would duplicate everything.
    node.append_attribute("name").set_value(GetNameUtf8().c_str());
    node.append_attribute("sound_volume").set_value(FloatText(soundVolume_).c_str());
    node.append_attribute("music_volume").set_value(FloatText(musicVolume_).c_str());
    node.append_attribute("passed_tutorial").set_value(passedTutorial_ != 0);
    node.append_attribute("game_cursor").set_value(gameCursor_ != 0);
    pugi::xml_node playerItems = node.append_child("playeritems");
    for (const auto& [item, count] : items_) {
        pugi::xml_node element = playerItems.append_child("item");
        element.append_attribute("name").set_value(item.c_str());
        element.append_attribute("count").set_value(count);
    }
}

bool KCPlayer::ReadFromStream(KCBinaryReader& reader)
{
    // Everything is read into locals first, so a short stream changes
    // nothing.
    std::string name;
    float soundVolume = 0.0f;
    float musicVolume = 0.0f;
    uint8_t passedTutorial = 0;
    uint8_t gameCursor = 0;
    uint32_t count = 0;
    // These six reads are checked together by the Good() below and must match the order in
    // WriteToStream.
    reader.ReadString(name);
    reader.Read32(soundVolume);
    reader.Read32(musicVolume);
    reader.ReadByte(passedTutorial);
    reader.ReadByte(gameCursor);
    reader.Read32(count);
    if (!reader.Good())
        return false;
    // Grows with what the stream really holds, never by the count.
    std::vector<std::pair<std::string, int32_t>> items;
    for (uint32_t i = 0; i < count; ++i) {
        std::string item;
        int32_t itemCount = 0;
        reader.ReadString(item);
        reader.Read32(itemCount);
        // Checked in every round, so a huge count over a short stream stops at the first failed
        // read instead of running to the end.
        if (!reader.Good())
            return false;
        items.emplace_back(std::move(item), itemCount);
    }
    name_ = Utf8ToWide(name);
    soundVolume_ = soundVolume;
    musicVolume_ = musicVolume;
    passedTutorial_ = passedTutorial != 0 ? 1 : 0;
    gameCursor_ = gameCursor != 0 ? 1 : 0;
    // Held items that the stream does not name keep their counts, and a name that occurs twice
    // takes the later one.
    for (auto& [item, itemCount] : items)
        items_[item] = itemCount;
    return true;
}

bool KCPlayer::WriteToStream(KCBinaryWriter& writer) const
{
    writer.WriteString(GetNameUtf8());
    writer.Write32(soundVolume_);
    writer.Write32(musicVolume_);
    writer.WriteByte(passedTutorial_);
    writer.WriteByte(gameCursor_);
    // Written ahead of the pairs because ReadFromStream loops exactly this many times.
    writer.Write32(static_cast<uint32_t>(items_.size()));
    for (const auto& [item, count] : items_) {
        writer.WriteString(item);
        writer.Write32(count);
    }
    return writer.Good();
}

} // namespace KEL
