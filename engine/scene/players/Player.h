#pragma once
// The engine's player profile: a name, the counts of owned items, the sound
// and music volumes, and whether the tutorial was passed and the game's own
// cursor is wanted. Games derive their profile from it (the solitaire
// profile adds counters and progress) and override the four stored-form
// operations, each running this class's version first.
//
//     KCPlayer player;
//     player.SetName(L"Zoë");
//     player.SaveToXml(node);      // attributes and a playeritems child
#include "engine/foundation/data/BinaryStream.h"

#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace KEL {

class KCPlayer {
public:
    using ItemMap = std::map<std::string, int32_t>;

    // Empty name, volumes 50, tutorial not passed, game cursor on.
    KCPlayer() = default;
    KCPlayer(const KCPlayer& other) = default;
    KCPlayer& operator=(const KCPlayer& other) = default;
    virtual ~KCPlayer() = default;

    // Reads the attributes name, sound_volume, music_volume,
    // passed_tutorial and game_cursor (a missing one gives an empty name,
    // 0 or false), then every element of the playeritems child from its
    // first item on as items[name] := count. Items already held stay
    // unless overwritten.
    virtual void LoadFromXml(const pugi::xml_node& node);
    // Writes those attributes in that order, then playeritems with one item
    // per entry in name order.
    virtual void SaveToXml(pugi::xml_node& node) const;
    // The binary form: name (32-bit length, UTF-8 bytes), both volumes
    // (32-bit floats), both flags (a byte each), the item count and each
    // item's name and count. A stream that ends early fails (false) and
    // changes nothing; the count read is never used to reserve memory.
    virtual bool ReadFromStream(KCBinaryReader& reader);
    virtual bool WriteToStream(KCBinaryWriter& writer) const;

    const std::wstring& GetName() const { return name_; }
    std::string GetNameUtf8() const;
    void SetName(const std::wstring& name) { name_ = name; }

    float GetSoundVolume() const { return soundVolume_; }
    void SetSoundVolume(float volume) { soundVolume_ = volume; }
    float GetMusicVolume() const { return musicVolume_; }
    void SetMusicVolume(float volume) { musicVolume_ = volume; }
    bool GetPassedTutorial() const { return passedTutorial_ != 0; }
    void SetPassedTutorial(bool passed) { passedTutorial_ = passed ? 1 : 0; }
    bool GetGameCursor() const { return gameCursor_ != 0; }
    void SetGameCursor(bool on) { gameCursor_ = on ? 1 : 0; }

    const ItemMap& GetItems() const { return items_; }
    // 0 for an item not held.
    int32_t GetItemCount(const std::string& item) const;
    void SetItemCount(const std::string& item, int32_t count) { items_[item] = count; }

private:
    ItemMap items_;
    std::wstring name_;
    float soundVolume_ = 50.0f;
    float musicVolume_ = 50.0f;
    uint8_t passedTutorial_ = 0;
    uint8_t gameCursor_ = 1;
};

} // namespace KEL
