#pragma once
// The trophy windows: the list ("trophy"), a paged list with one item per
// trophy showing its open picture when reached and its closed one when
// not, and the popup ("trophy_get") that announces a trophy just reached.
// The game object queues the popup once per reached trophy and hands it the
// trophy first, so each is announced once, the newest first.
//
//     popup->QueueTrophy(trophy);
//     windows->QueueWindow("trophy_get", false);
#include "engine/scene/pages/Pages.h"
#include "engine/scene/windows/Window.h"
#include "game/shell/names/ShellNames.h"
#include "game/shell/periphery/PagedWindows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KEL {
class G_TROPHY;
class KC_GUI_IMAGE;
class KC_GUI_WLABEL;
class KC_PAGE_INDICATOR;
class KCStringTable;
} // namespace KEL

// The controls one trophy is shown with: picture, name, description, bonus.
struct gTrophyControls {
    KEL::KC_GUI_IMAGE* image = nullptr;
    KEL::KC_GUI_WLABEL* name = nullptr;
    KEL::KC_GUI_WLABEL* description = nullptr;
    KEL::KC_GUI_WLABEL* bonus = nullptr;
};

// Shows the trophy on the controls: its open picture when `open`, else its
// closed one; its localised name and description; the bonus template
// formatted with its bonus, cut to `limit` characters (0: no limit).
void ShowTrophy(KEL::G_TROPHY& trophy, bool open, const gTrophyControls& controls, const std::wstring& bonusTemplate,
                size_t limit);

class gcPagesItem_Trophy : public KEL::KCPagesItem {
public:
    // The element's `name_tr` names the trophy; controls 2 (picture), 3, 4
    // and 5 (labels; 5's text is the bonus template).
    gcPagesItem_Trophy(const pugi::xml_node& element, int32_t index, const KEL::KCStringTable* strings);
    ~gcPagesItem_Trophy() override;

    // The trophy read again from the trophy list.
    void OnRefresh() override;

    const std::string& GetTrophyName() const { return trophyName_; }
    const gTrophyControls& GetControls() const { return controls_; }

private:
    void ShowCurrentState();

    std::string trophyName_;
    std::wstring bonusTemplate_;
    gTrophyControls controls_;
};

class gcWindow_Trophy : public gcPagedWindow {
public:
    void OnLoadXml(const pugi::xml_node& root) override;
    void OnLoadGui(const pugi::xml_node& gui) override;
    void OnLoadSettings(const pugi::xml_node& settings) override;
    void OnShowBegin() override;
    void OnHidden() override;
    // 1 previous page, 2 next page, 3 close.
    void OnButton(int32_t controlId) override;

    KEL::KCPagesItem* CreateItem(const pugi::xml_node& element, int32_t index) override;
    void OnPageChanged(int32_t page) override;

private:
    void UpdatePageButtons();
};

class gcWindow_TrophyGet : public KEL::KCWindow {
public:
    static const char* TypeName() { return ShellNames::kTypeTrophyGetByClass; }
    // The announced text is held to this many characters.
    static constexpr size_t kBonusTextLimit = 255;

    ~gcWindow_TrophyGet() override;

    // Controls 1 (picture), 3, 4 and 5 (labels).
    void OnLoadGui(const pugi::xml_node& gui) override;
    // Shows the newest pending trophy, with its open picture, and pauses
    // the level; nothing while none is pending.
    void OnShowBegin() override;
    // Resumes the level.
    void OnHidden() override;
    // 2 closes and saves.
    void OnButton(int32_t controlId) override;

    // Null is ignored.
    void QueueTrophy(KEL::G_TROPHY* trophy);

    const std::vector<KEL::G_TROPHY*>& GetPendingTrophies() const { return pending_; }

private:
    std::wstring bonusTemplate_;
    bool templateTaken_ = false;
    gTrophyControls controls_;
    std::vector<KEL::G_TROPHY*> pending_;
};
