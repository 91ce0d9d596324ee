#pragma once
// One tutorial step, read from one element of the tutorial XML: the event
// names that open, complete and cancel it, whether it is a checkpoint, the
// sound of its close button, the board elements it leaves usable, the
// window controls it disables or hides, and its own GUI.
//
//     KCTutorialStep step(0, strings, element);
//     step.IsOpenEvent("open.packs");
//     step.GetDisabledIds("packs");          // ids of the entries "packs.<id>"
//     step.GetGuiRoot().RestoreResources();
#include "engine/scene/gui/GuiRoot.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace KEL {

class KCStringTable;

// A window control named by a step: the window's name and the control id.
struct KSTutorialControl {
    std::string window;
    int32_t id = 0;
};

// Reads an entry of `disable_gui` or `hide_gui`: a window name that is not
// empty, then '.', then a decimal id of one or more digits that fits a
// signed 32-bit integer (the id follows the last '.'). False for anything
// else, which leaves *control alone.
bool ParseTutorialControl(const std::string& entry, KSTutorialControl* control);

class KCTutorialStep {
public:
    // Reads the element: the attributes open, compleat, hide (names split
    // at '|'), checkpoint (true when it begins with 1, T, Y, t or y) and
    // button_close_sound; the children enabled_elements (each child
    // element's `name`), disable_gui and hide_gui (each child element's
    // `value`; entries ParseTutorialControl refuses are skipped), and GUI,
    // loaded into the step's root without a block name and then translated
    // through the string table (none: the texts stay).
    KCTutorialStep(int32_t index, const KCStringTable* strings, const pugi::xml_node& element);
    KCTutorialStep(const KCTutorialStep&) = delete;
    KCTutorialStep& operator=(const KCTutorialStep&) = delete;
    // Deletes the step's controls; a restored GUI gives its textures back.
    ~KCTutorialStep() = default;

    int32_t GetIndex() const { return index_; }

    // Exact comparisons; "any" in data is matched by asking with "any".
    bool IsOpenEvent(const std::string& name) const { return name == open_; }
    bool IsCompleteEvent(const std::string& name) const { return name == compleat_; }
    bool IsHideEvent(const std::string& name) const;
    bool IsCheckpoint() const { return checkpoint_; }

    const std::string& GetOpenEvent() const { return open_; }
    const std::string& GetCompleteEvent() const { return compleat_; }
    const std::deque<std::string>& GetHideEvents() const { return hide_; }
    // A sound name of the group "sounds".
    const std::string& GetCloseSound() const { return closeSound_; }
    const std::vector<std::string>& GetEnabledElements() const { return enabledElements_; }
    const std::vector<KSTutorialControl>& GetDisabledGui() const { return disabledGui_; }
    const std::vector<KSTutorialControl>& GetHiddenGui() const { return hiddenGui_; }
    // The ids of the entries that name exactly this window, in data order.
    std::vector<int32_t> GetDisabledIds(const std::string& window) const;
    std::vector<int32_t> GetHiddenIds(const std::string& window) const;

    KC_GUI_ROOT& GetGuiRoot() { return gui_; }
    void RestoreResources() { gui_.RestoreResources(); }
    void ReleaseResources() { gui_.ReleaseResources(); }

private:
    int32_t index_;
    std::string open_;
    std::string compleat_;
    std::deque<std::string> hide_;
    bool checkpoint_ = false;
    std::string closeSound_;
    std::vector<std::string> enabledElements_;
    std::vector<KSTutorialControl> disabledGui_;
    std::vector<KSTutorialControl> hiddenGui_;
    KC_GUI_ROOT gui_;
};

} // namespace KEL
