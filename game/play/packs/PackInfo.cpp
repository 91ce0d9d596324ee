/*
 * Builds a pack from its description element in one pass: attributes, GUI, level entries, then
 * level buttons. Each level file is opened once during that pass just to count its special cards,
 * and the maximum score is later summed from those counts without touching the files again. The
 * resource repository must exist before a pack with named level files is constructed.
 */
#include "game/play/packs/PackInfo.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "game/play/progress/LevelInfo.h"
#include "game/play/state/GameState.h"

#include <pugixml.hpp>

#include <utility>

namespace {

// Only the elements named "card" count: those are the cards the board
// plays, so a pack's maximum score is one a player can reach.
int32_t CountSpecialCards(const pugi::xml_node& level)
{
    int64_t count = 0;
    for (const pugi::xml_node card : level.children("card")) {
        if (card.attribute("isSpecial").as_bool(false))
            ++count;
    }
    return SaturateToInt32(count);
}

} // namespace

// The pages receive a reference to a pack whose later members are not built yet, so their
// constructor may only store it. Loading waits for the body, when every member exists.
gPackInfo::gPackInfo(const pugi::xml_node& pack, int32_t index, const std::string& folder)
    : levelPages_(*this)
{
    Load(pack, index, folder);
}

const gPackInfo::LevelEntry* gPackInfo::GetLevel(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= levels_.size())
        return nullptr;
    return &levels_[static_cast<size_t>(index)];
}

int32_t gPackInfo::GetMaxScore() const
{
    // Summed in 64 bits and clamped at the end, so many large counts cannot wrap to a negative
    // score.
    int64_t sum = 0;
    for (const LevelEntry& level : levels_)
        sum += level.specialCount;
    return SaturateToInt32(sum);
}

int32_t gPackInfo::GetScoreToWin() const
{
    return IsInAppEdition() ? scoreToWinMobile_ : scoreToWin_;
}

void gPackInfo::Load(const pugi::xml_node& pack, int32_t index, const std::string& folder)
{
    index_ = index;
    folder_ = folder;
    if (!pack)
        return;
    name_ = pack.attribute("name").value();
    nameInGame_ = pack.attribute("name_in_game").value();
    scoreToWin_ = KEL::StringToInt(pack.attribute("score_2_win").value());
    scoreToWinMobile_ = KEL::StringToInt(pack.attribute("score_2_win_mobile").value());
    background_ = pack.attribute("background").value();
    size_ = KEL::KS_VEC2f(std::string(pack.attribute("size").value()));
    showLevelNumber_ = pack.attribute("show_lvl_number").as_bool(false);

    // Translation walks the tree the loader has just filled, so it has to come second.
    KEL::LoadGuiFromXml(&gui_, pack.child("GUI"), nullptr);
    KEL::TranslateGuiTexts(gui_.GetTopObject(), GetStringTable());

    LoadLevels(pack.child("levels"));
    // The buttons are made from the same elements, after the special
    // counts they show scores against.
    levelPages_.LoadFromNode(pack.child("levels"), nullptr);
}

void gPackInfo::LoadLevels(const pugi::xml_node& levels)
{
    for (const pugi::xml_node level : levels.children()) {
        // Comments and stray text between the elements must not take up a level index.
        if (level.type() != pugi::node_element)
            continue;
        LevelEntry entry;
        entry.file = level.attribute("file").value();
        if (!entry.file.empty())
            entry.specialCount = ReadSpecialCount(entry.file);
        // A level without a file name is still added, with count 0, so the levels after it keep
        // their indices.
        levels_.push_back(std::move(entry));
    }
}

int32_t gPackInfo::ReadSpecialCount(const std::string& file) const
{
    const std::string key = folder_ + " " + file;
    pugi::xml_document* document =
        KEL::gResourceRepository ? KEL::gResourceRepository->GetXml(key) : nullptr;
    // This check ends the process on a null document, which also covers a missing repository, so
    // the lines below can use both pointers.
    KEL::CheckXmlLoaded(document, key);
    const int32_t count = CountSpecialCards(document->document_element());
    // The nodes belong to the document, so the count is taken before it is released.
    KEL::gResourceRepository->Release(document);
    return count;
}
