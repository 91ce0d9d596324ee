/*
 * Stores a player's counters, difficulty and two lists of pack records, answers score and unlock
 * questions from them, and saves and restores the whole profile. Counters live in a gPlist under
 * string keys; both loaders run NormaliseCounters after reading them, so that numbers are 32-bit
 * integers again. Lookups by pack name go through GetList and FindPackProgress, which the level
 * and pack operations build on. Stream reading works on a staged copy, XML loading directly on the
 * profile. The card face texture is apart from all this: LoadCardFaces takes it from the
 * repository and ReleaseCardFaces must give it back before the profile goes.
 */
#include "game/play/progress/PlayerSolitaire.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/data/PlistCodec.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "game/play/state/GameState.h"

#include <cmath>
#include <limits>
#include <utility>

namespace {

// The counters in the order they are set, with their defaults.
struct CounterDefault {
    const char* key;
    int32_t value;
};
constexpr CounterDefault kCounterDefaults[] = {
    {"player_back_id", 0},         {"player_faces_id", 0},        {"player_money", 0},
    {"player_money_counter", 0},   {"player_slots_amount", 2},    {"player_shuffle_amount", 0},
    {"player_shuffle_counter", 0}, {"player_joker_amount", 0},    {"player_joker_counter", 0},
    {"player_strike_counter", 0},  {"player_strike_counter_max", 0}, {"player_undo_amount", 0},
    {"player_undo_counter", 0},    {"player_undo_bought", 0},
};

int32_t RealToInt32(double value)
{
    // Not-a-number fails both comparisons below and would reach the cast, which C++ leaves
    // undefined for values that do not fit. In range the cast drops the fraction: -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The value as a 32-bit integer when it is a number of another kind.
bool ConvertedNumber(const KEL::gAny& value, int32_t& out)
{
    // A value that is int32_t already matches no branch and is left alone. An unsigned 4000000000
    // becomes 2147483647.
    if (const auto* v = value.TryGet<uint32_t>())
        out = SaturateToInt32(*v);
    else if (const auto* v = value.TryGet<int16_t>())
        out = *v;
    else if (const auto* v = value.TryGet<KEL::PlistLong>())
        out = v->value;
    else if (const auto* v = value.TryGet<int64_t>())
        out = SaturateToInt32(*v);
    else if (const auto* v = value.TryGet<float>())
        out = RealToInt32(*v);
    else if (const auto* v = value.TryGet<double>())
        out = RealToInt32(*v);
    else
        return false;
    return true;
}

void WriteList(pugi::xml_node parent, const char* name, const gPlayer_Solitaire::PackList& list)
{
    // Appended for an empty list as well, so both list elements are present in a saved profile.
    pugi::xml_node element = parent.append_child(name);
    for (const gPackProgress& pack : list) {
        pugi::xml_node packElement = element.append_child("pack");
        pack.SaveToXml(packElement);
    }
}

void ReadList(const pugi::xml_node& element, gPlayer_Solitaire::PackList& list)
{
    // A missing list element arrives as a null node, which has no children, so the list stays as
    // it is.
    for (const pugi::xml_node& child : element.children()) {
        if (child.type() != pugi::node_element)
            continue;
        list.emplace_back();
        list.back().LoadFromXml(child);
    }
}

bool ReadListFromStream(KEL::KCBinaryReader& reader, gPlayer_Solitaire::PackList& list)
{
    uint32_t count = 0;
    reader.Read32(count);
    if (!reader.Good())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        gPackProgress record;
        // A record joins the list only once it is complete; those before it stay in the list on
        // failure, which is why ReadFromStream works on a copy.
        if (!record.ReadFromStream(reader))
            return false;
        list.push_back(std::move(record));
    }
    return true;
}

void WriteListToStream(KEL::KCBinaryWriter& writer, const gPlayer_Solitaire::PackList& list)
{
    writer.Write32(static_cast<uint32_t>(list.size()));
    for (const gPackProgress& record : list)
        record.WriteToStream(writer);
}

} // namespace

void NormaliseCounters(KEL::gPlist& counters)
{
    for (const auto& [key, value] : counters.GetEntries()) {
        int32_t number = 0;
        if (ConvertedNumber(value, number))
            counters.GetValue(key) = KEL::gAny(number);
    }
}

KEL::KCTexture* gPlayer_Solitaire::DefaultTexture()
{
    return KEL::gRenderer ? KEL::gRenderer->GetDefaultTexture() : nullptr;
}

gPlayer_Solitaire::gPlayer_Solitaire()
    : faces_(DefaultTexture())
{
    SetDefaults();
}

// The copy does not take over the faces texture: one GetTexture is matched by one ReleaseTexture,
// and two profiles holding it would give it back twice.
gPlayer_Solitaire::gPlayer_Solitaire(const gPlayer_Solitaire& other)
    : KCPlayer(other), counters_(other.counters_), easy_(other.easy_), hard_(other.hard_),
      difficulty_(other.difficulty_), faces_(DefaultTexture())
{
}

void gPlayer_Solitaire::SetDefaults()
{
    for (const CounterDefault& counter : kCounterDefaults)
        counters_.SetInt(counter.key, counter.value);
    difficulty_ = 0;
}

void gPlayer_Solitaire::AddCounter(const std::string& key, int32_t amount)
{
    // The recursion ends after one step, since the inner key is not player_money. The running
    // counter is stored first, so an observer told of the new money already finds it raised.
    if (key == "player_money")
        AddCounter("player_money_counter", amount);
    counters_.SetInt(key, SaturateToInt32(int64_t(counters_.GetInt(key)) + amount));
}

void gPlayer_Solitaire::SubtractCounter(const std::string& key, int32_t amount)
{
    const int32_t counter = counters_.GetInt(key);
    // Taking 50 from 30 leaves 0, not -20. A negative amount adds, hence the 64 bits. Unlike
    // AddCounter, this leaves player_money_counter alone when money is spent.
    counters_.SetInt(key, amount > counter ? 0 : SaturateToInt32(int64_t(counter) - amount));
}

void gPlayer_Solitaire::SetCounter(const std::string& key, int32_t value)
{
    counters_.SetInt(key, value);
}

void gPlayer_Solitaire::SetCounterObserver(uintptr_t user, KEL::gPlist::ChangeFunction function)
{
    counters_.SetChangeCallback(user, function);
}

gPlayer_Solitaire::PackList& gPlayer_Solitaire::GetList(int32_t list)
{
    if (list == kEasyList)
        return easy_;
    if (list == kHardList)
        return hard_;
    return GetCurrentList();
}

const gPlayer_Solitaire::PackList& gPlayer_Solitaire::GetList(int32_t list) const
{
    return const_cast<gPlayer_Solitaire*>(this)->GetList(list);
}

gPackProgress* gPlayer_Solitaire::FindPackProgress(const std::string& name, int32_t list)
{
    for (gPackProgress& record : GetList(list)) {
        if (record.GetName() == name)
            return &record;
    }
    return nullptr;
}

gLevelInfo* gPlayer_Solitaire::FindLevelProgress(const std::string& name, int32_t index, int32_t list)
{
    gPackProgress* record = FindPackProgress(name, list);
    return record ? record->GetLevel(index) : nullptr;
}

void gPlayer_Solitaire::AddPack(const std::string& name, int32_t list)
{
    // A record already there keeps its levels and score; names stay unique among the packs added
    // here.
    if (FindPackProgress(name, list))
        return;
    PackList& records = GetList(list);
    records.emplace_back(name);
    records.back().AddOpenLevel();
}

void gPlayer_Solitaire::OpenNextLevel(const std::string& name, int32_t list)
{
    if (gPackProgress* record = FindPackProgress(name, list))
        record->AddOpenLevel();
}

void gPlayer_Solitaire::SetLastLevel(const std::string& name, int32_t index)
{
    if (gPackProgress* record = FindPackProgress(name, kHardList))
        record->SetLastLevel(index);
}

bool gPlayer_Solitaire::IsHardModeUnlocked() const
{
    // The size test comes first because easy_[1] exists only from two records on.
    return easy_.size() >= 2 && easy_[1].HasOpenLevel();
}

int32_t gPlayer_Solitaire::CountPerfectPacks(int32_t list, const PackMaxScore& maxScore) const
{
    int32_t count = 0;
    for (const gPackProgress& record : GetList(list)) {
        int32_t best = 0;
        // The order matters: an empty maxScore would throw when called, and best holds the pack's
        // maximum only after a call that returned true.
        if (maxScore && maxScore(record.GetName(), best) && record.GetTotalScore() == best)
            ++count;
    }
    return count;
}

int32_t gPlayer_Solitaire::CountPacksWithScore(int32_t score, int32_t list) const
{
    int32_t count = 0;
    for (const gPackProgress& record : GetList(list)) {
        if (record.GetTotalScore() >= score)
            ++count;
    }
    return count;
}

namespace {
int32_t SumOfTotals(const gPlayer_Solitaire::PackList& list)
{
    // Totals are held at 32 bits already; adding them in 64 bits keeps the sum from overflowing.
    int64_t sum = 0;
    for (const gPackProgress& record : list)
        sum += record.GetTotalScore();
    return SaturateToInt32(sum);
}
} // namespace

int32_t gPlayer_Solitaire::GetEasyScore() const
{
    return SumOfTotals(easy_);
}

int32_t gPlayer_Solitaire::GetHardScore() const
{
    return SumOfTotals(hard_);
}

void gPlayer_Solitaire::ReleaseCardFaces()
{
    // The repository never counts the default texture, so giving it back
    // is harmless.
    if (faces_ && KEL::gResourceRepository)
        KEL::gResourceRepository->ReleaseTexture(faces_);
    // Back on the default texture, so a second call does not give the same face texture back
    // again.
    faces_ = DefaultTexture();
}

void gPlayer_Solitaire::LoadCardFaces()
{
    // Anything but the default was taken from the repository and has to go back before faces_ is
    // overwritten.
    if (faces_ != DefaultTexture())
        ReleaseCardFaces();
    // An id the face list lacks would leave the sheet on the 16 x 16
    // default texture, whose cells are 1 x 2 pixels: the cards would all
    // but vanish. Its first set stands in.
    const auto& faces = GetCardFaces();
    auto set = faces.find(counters_.GetInt("player_faces_id"));
    if (set == faces.end())
        set = faces.begin();
    if (set == faces.end() || !KEL::gResourceRepository)
        return;
    faces_ = KEL::gResourceRepository->GetTexture(set->second);
}

void gPlayer_Solitaire::LoadFromXml(const pugi::xml_node& node)
{
    KCPlayer::LoadFromXml(node);
    if (const pugi::xml_node plist = node.child("plist")) {
        // Counters that do not decode stay as they were.
        try {
            counters_.LoadFromXmlNode(plist);
        } catch (const KEL::PlistError&) {
        }
        NormaliseCounters(counters_);
    }
    SetDifficulty(KEL::StringToInt(node.attribute("difficulty").value()));
    const pugi::xml_node packs = node.child("packs");
    ReadList(packs.child("packs_easy"), easy_);
    ReadList(packs.child("packs_hard"), hard_);
}

void gPlayer_Solitaire::SaveToXml(pugi::xml_node& node) const
{
    KCPlayer::SaveToXml(node);
    counters_.SaveXml(node.append_child("plist"));
    node.append_attribute("difficulty").set_value(difficulty_);
    pugi::xml_node packs = node.append_child("packs");
    WriteList(packs, "packs_easy", easy_);
    WriteList(packs, "packs_hard", hard_);
}

bool gPlayer_Solitaire::ReadOwnPart(KEL::KCBinaryReader& reader)
{
    // May leave the profile half read when it returns false, so ReadFromStream calls it on the
    // staged copy only.
    try {
        counters_.ReadFromStream(reader);
    } catch (const KEL::PlistError&) {
        return false;
    }
    NormaliseCounters(counters_);
    int32_t difficulty = 0;
    reader.Read32(difficulty);
    if (!reader.Good())
        return false;
    SetDifficulty(difficulty);
    return ReadListFromStream(reader, easy_) && ReadListFromStream(reader, hard_);
}

bool gPlayer_Solitaire::ReadFromStream(KEL::KCBinaryReader& reader)
{
    // Read into a copy and taken over only when everything was read, so a
    // short stream leaves this profile as it was.
    gPlayer_Solitaire staged(*this);
    // The qualified call picks the base version; a virtual call would come back to this function
    // and stage copies without end.
    if (!staged.KCPlayer::ReadFromStream(reader) || !staged.ReadOwnPart(reader))
        return false;
    // faces_ is not taken over: the staged copy holds only the default texture. LoadCardFaces has
    // to run again for a changed player_faces_id to show.
    KCPlayer::operator=(staged);
    counters_ = std::move(staged.counters_); // keeps this profile's observer
    easy_ = std::move(staged.easy_);
    hard_ = std::move(staged.hard_);
    difficulty_ = staged.difficulty_;
    return true;
}

bool gPlayer_Solitaire::WriteToStream(KEL::KCBinaryWriter& writer) const
{
    // Base, counters, difficulty, easy list, hard list: reading takes them in this same order, so
    // a change here needs the same change there.
    KCPlayer::WriteToStream(writer);
    counters_.WriteToStream(writer);
    writer.Write32(difficulty_);
    WriteListToStream(writer, easy_);
    WriteListToStream(writer, hard_);
    return writer.Good();
}
