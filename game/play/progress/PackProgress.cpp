/*
 * Holds the level records of one pack, turns them into a score, and moves them to and from XML and
 * a binary stream. GetScore settles which record is the last to count, then hands over to plain
 * adding or to bowling scoring, depending on the selected edition. Both loaders append to the
 * levels already held, so a caller that wants only the loaded ones starts from a fresh record.
 * SaveToXml and WriteToStream produce what the matching reader expects.
 */
#include "game/play/progress/PackProgress.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/Plist.h"
#include "game/play/state/GameState.h"

#include <utility>
#include <vector>

gLevelInfo* gPackProgress::GetLevel(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= levels_.size())
        return nullptr;
    return &levels_[static_cast<size_t>(index)];
}

const gLevelInfo* gPackProgress::GetLevel(int32_t index) const
{
    // The other overload changes nothing itself, so const can be cast away here and the range
    // check lives in one place.
    return const_cast<gPackProgress*>(this)->GetLevel(index);
}

bool gPackProgress::HasOpenLevel() const
{
    for (const gLevelInfo& level : levels_) {
        if (level.IsOpen())
            return true;
    }
    return false;
}

void gPackProgress::AddOpenLevel()
{
    levels_.emplace_back(true);
}

void gPackProgress::Reset()
{
    levels_.clear();
    AddOpenLevel();
}

int32_t gPackProgress::GetScore(int32_t last) const
{
    const size_t n = levels_.size();
    // Without this return, n - 1 would wrap around to a huge index.
    if (n == 0)
        return 0;
    // With 5 records, last 2 ends at record 2, while -1 or 7 ends at record 4.
    size_t end = n - 1;
    if (last >= 0 && static_cast<size_t>(last) < n - 1)
        end = static_cast<size_t>(last);
    return GetEdition().GetBool("bowling") ? BowlingScore(end) : PlainScore(end);
}

int32_t gPackProgress::PlainScore(size_t last) const
{
    int64_t sum = 0;
    for (size_t f = 0; f <= last; ++f)
        sum += levels_[f].GetScore();
    return SaturateToInt32(sum);
}

// A frame of ten: a spare (two values) takes the next frame's first value,
// a strike (one value) the next two rolls, which are the next frame's first
// two values, or its only value and the first one of the frame after.
int64_t gPackProgress::BowlingBonus(size_t frame) const
{
    // Needs a record after frame, which BowlingScore checks before calling.
    const gLevelInfo& level = levels_[frame];
    const gLevelInfo& next = levels_[frame + 1];
    const size_t values = level.GetProgress().size();
    if (values == 2)
        return next.GetValue(0);
    // Ten reached in three or more values earns nothing extra.
    if (values != 1)
        return 0;
    if (next.GetProgress().size() >= 2)
        return int64_t(next.GetValue(0)) + next.GetValue(1);
    // The next frame holds at most one value here: three strikes in a row give 10 + 10, so the
    // first frame counts 30.
    int64_t bonus = next.GetScore();
    if (frame + 2 < levels_.size())
        bonus += levels_[frame + 2].GetValue(0);
    return bonus;
}

int32_t gPackProgress::BowlingScore(size_t last) const
{
    const size_t n = levels_.size();
    int64_t sum = 0;
    for (size_t f = 0; f <= last; ++f) {
        const gLevelInfo& level = levels_[f];
        const int32_t t = level.GetScore();
        if (!level.IsOpen() || t == 0)
            continue;
        sum += t;
        // The bonus looks at records past last too, so a score up to frame 0 still includes the
        // rolls that follow a strike there. The final record of the pack has no next frame and
        // gets no bonus.
        if (f + 1 < n && t == 10)
            sum += BowlingBonus(f);
    }
    return SaturateToInt32(sum);
}

void gPackProgress::LoadFromXml(const pugi::xml_node& node)
{
    name_ = node.attribute("name").value();
    lastLevel_ = KEL::StringToInt(node.attribute("last_level").value());
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        levels_.emplace_back();
        levels_.back().LoadFromXml(child);
    }
}

void gPackProgress::SaveToXml(pugi::xml_node& node) const
{
    node.append_attribute("name").set_value(name_.c_str());
    node.append_attribute("last_level").set_value(lastLevel_);
    for (const gLevelInfo& level : levels_) {
        pugi::xml_node element = node.append_child("level");
        level.SaveToXml(element);
    }
}

bool gPackProgress::ReadFromStream(KEL::KCBinaryReader& reader)
{
    std::string name;
    int32_t lastLevel = 0;
    uint32_t levelCount = 0;
    reader.ReadString(name);
    reader.Read32(lastLevel);
    reader.Read32(levelCount);
    if (!reader.Good())
        return false;
    // Counts from the stream bound the loops, never an allocation: the
    // records grow only with what was really read.
    std::deque<gLevelInfo> levels;
    for (uint32_t i = 0; i < levelCount; ++i) {
        bool open = false;
        uint32_t valueCount = 0;
        reader.ReadByte(open);
        reader.Read32(valueCount);
        if (!reader.Good())
            return false;
        std::vector<int32_t> values;
        for (uint32_t k = 0; k < valueCount; ++k) {
            int32_t value = 0;
            reader.Read32(value);
            if (!reader.Good())
                return false;
            values.push_back(value);
        }
        levels.emplace_back(open);
        levels.back().SetProgress(values);
    }
    // The members change only from here on, after the last read that could end the function early.
    name_ = std::move(name);
    lastLevel_ = lastLevel;
    for (gLevelInfo& level : levels)
        levels_.push_back(std::move(level));
    return true;
}

bool gPackProgress::WriteToStream(KEL::KCBinaryWriter& writer) const
{
    writer.WriteString(name_);
    writer.Write32(lastLevel_);
    writer.Write32(static_cast<uint32_t>(levels_.size()));
    // Field order and widths have to match ReadFromStream, which has no names or tags to go by.
    for (const gLevelInfo& level : levels_) {
        writer.WriteByte(level.IsOpen());
        writer.Write32(static_cast<uint32_t>(level.GetProgress().size()));
        for (int32_t v : level.GetProgress())
            writer.Write32(v);
    }
    return writer.Good();
}
