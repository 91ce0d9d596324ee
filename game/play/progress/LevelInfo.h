#pragma once
// One level of a pack in a player's progress: whether it may be played and
// its best result, one value per ball (the special cards removed during
// that deal of the stock, or one roll in the bowling edition).
#include <pugixml.hpp>

#include <cstdint>
#include <vector>

class gLevelInfo {
public:
    gLevelInfo() = default;
    explicit gLevelInfo(bool open) : isOpen_(open) {}
    gLevelInfo(const gLevelInfo&) = default;
    gLevelInfo& operator=(const gLevelInfo&) = default;
    virtual ~gLevelInfo() = default;

    bool IsOpen() const { return isOpen_; }
    void SetOpen(bool open) { isOpen_ = open; }
    const std::vector<int32_t>& GetProgress() const { return progress_; }
    void SetProgress(const std::vector<int32_t>& values) { progress_ = values; }
    // The value at i; 0 without values or for i at or beyond their count.
    int32_t GetValue(size_t i) const { return i < progress_.size() ? progress_[i] : 0; }
    // The sum of the values, held at the limits of 32 bits.
    int32_t GetScore() const;

    // is_open (kept as it was when absent), then the progress values: the
    // first progress child and every later sibling element, each its val
    // (0 when absent). The values read replace the old ones.
    void LoadFromXml(const pugi::xml_node& node);
    // is_open, then one progress child per value.
    void SaveToXml(pugi::xml_node& node) const;

private:
    bool isOpen_ = false;
    std::vector<int32_t> progress_;
};

// The sum of the values in 64 bits, held at the limits of 32 bits.
int32_t SumIntVector(const std::vector<int32_t>& values);
// A 64-bit value held at the limits of 32 bits.
int32_t SaturateToInt32(int64_t value);
