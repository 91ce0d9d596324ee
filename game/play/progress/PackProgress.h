#pragma once
// One pack in one of a player's progress lists: the pack's name (the key of
// the record), the last level finished and one record per opened level.
// Level records live in a deque, so a pointer to one stays valid when
// further levels are opened.
#include "engine/foundation/data/BinaryStream.h"
#include "game/play/progress/LevelInfo.h"

#include <pugixml.hpp>

#include <cstdint>
#include <deque>
#include <string>

class gPackProgress {
public:
    gPackProgress() = default;
    explicit gPackProgress(const std::string& name) : name_(name) {}

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    int32_t GetLastLevel() const { return lastLevel_; }
    void SetLastLevel(int32_t level) { lastLevel_ = level; }

    size_t GetLevelCount() const { return levels_.size(); }
    // The level record at index; null for a negative index or one at or
    // beyond the count.
    gLevelInfo* GetLevel(int32_t index);
    const gLevelInfo* GetLevel(int32_t index) const;
    bool HasOpenLevel() const;
    // Appends an open level without values.
    void AddOpenLevel();
    // Every level record goes and one open level is appended (level 0
    // playable again); name and last level stay.
    void Reset();

    // The pack's score over records 0 to last: the sum of their level
    // scores, or ten-pin bowling scoring in the bowling edition (the
    // selected edition's `bowling` flag). last -1, at or beyond the last
    // record, or any other negative value counts every record.
    int32_t GetScore(int32_t last) const;
    int32_t GetTotalScore() const { return GetScore(-1); }

    // name ("" when absent), last_level (0 when absent), then every child
    // element as a level record, appended.
    void LoadFromXml(const pugi::xml_node& node);
    void SaveToXml(pugi::xml_node& node) const;
    // Name (32-bit length and bytes), last level, level count, then per
    // level is_open (a byte), value count and the values. False when the
    // stream ends early; this record is then left as it was.
    bool ReadFromStream(KEL::KCBinaryReader& reader);
    bool WriteToStream(KEL::KCBinaryWriter& writer) const;

private:
    int32_t PlainScore(size_t last) const;
    int32_t BowlingScore(size_t last) const;
    int64_t BowlingBonus(size_t frame) const;

    std::string name_;
    int32_t lastLevel_ = -1;
    std::deque<gLevelInfo> levels_;
};
