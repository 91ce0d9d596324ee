/*
 * Reads one tutorial step from XML and answers questions about its events and the window controls
 * it affects. The constructor does all the parsing; afterwards the queries compare names exactly
 * against the stored lists. Control entries pass through a strict parser that splits a window name
 * from a numeric id, and the id queries then filter the parsed entries by window.
 */
#include "engine/scene/tutorial/TutorialStep.h"

#include "engine/foundation/core/TextUtils.h"
#include "engine/scene/guixml/GuiLoader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace KEL {

namespace {

// True exactly when the value begins with 1, t, T, y or Y.
bool IsTrue(const char* value)
{
    // strchr also finds the terminating zero, so without the first test an empty value would count
    // as true.
    return *value != '\0' && std::strchr("1tTyY", *value) != nullptr;
}

// Comments and text between elements are skipped. A missing parent is an empty pugixml node
// without children, so an absent list simply yields no visits.
template <typename Visit>
void ForEachChildElement(const pugi::xml_node& parent, Visit visit)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            visit(child);
    }
}

// The entries of a disable_gui or hide_gui element that read as controls.
std::vector<KSTutorialControl> ReadControls(const pugi::xml_node& list)
{
    std::vector<KSTutorialControl> controls;
    ForEachChildElement(list, [&](const pugi::xml_node& entry) {
        KSTutorialControl control;
        if (ParseTutorialControl(entry.attribute("value").value(), &control))
            controls.push_back(std::move(control));
    });
    return controls;
}

std::vector<int32_t> IdsFor(const std::vector<KSTutorialControl>& controls, const std::string& window)
{
    std::vector<int32_t> ids;
    for (const KSTutorialControl& control : controls) {
        // Repeated entries are kept, so an id listed twice for a window is returned twice.
        if (control.window == window)
            ids.push_back(control.id);
    }
    return ids;
}

} // namespace

bool ParseTutorialControl(const std::string& entry, KSTutorialControl* control)
{
    // Splitting at the last point lets the window name contain points: "shop.top.12" gives window
    // "shop.top" and id 12. A leading point, a trailing point or none at all is refused.
    const size_t point = entry.rfind('.');
    if (point == std::string::npos || point == 0 || point + 1 == entry.size())
        return false;
    int64_t id = 0;
    for (size_t i = point + 1; i < entry.size(); ++i) {
        const char c = entry[i];
        if (c < '0' || c > '9')
            return false;
        id = id * 10 + (c - '0');
        // Checked after each digit, so id never exceeds INT32_MAX before the next multiplication
        // and the 64-bit value cannot overflow however long the entry is. "2147483647" passes and
        // "2147483648" is refused at its last digit.
        if (id > INT32_MAX)
            return false;
    }
    // Written only once the whole entry has been accepted; a null pointer makes the call a pure
    // check.
    if (control) {
        control->window = entry.substr(0, point);
        control->id = static_cast<int32_t>(id);
    }
    return true;
}

KCTutorialStep::KCTutorialStep(int32_t index, const KCStringTable* strings, const pugi::xml_node& element)
    : index_(index)
{
    open_ = element.attribute("open").value();
    compleat_ = element.attribute("compleat").value();
    hide_ = SplitString(element.attribute("hide").value(), '|', true);
    checkpoint_ = IsTrue(element.attribute("checkpoint").value());
    closeSound_ = element.attribute("button_close_sound").value();

    ForEachChildElement(element.child("enabled_elements"), [&](const pugi::xml_node& item) {
        // An element without a name still adds an entry, an empty string.
        enabledElements_.emplace_back(item.attribute("name").value());
    });
    disabledGui_ = ReadControls(element.child("disable_gui"));
    hiddenGui_ = ReadControls(element.child("hide_gui"));

    // The GUI is optional, and a step without one keeps an empty root. Loading has to come before
    // translation, which works on the controls that loading puts under the root.
    if (const pugi::xml_node gui = element.child("GUI")) {
        LoadGuiFromXml(&gui_, gui, nullptr);
        TranslateGuiTexts(gui_.GetTopObject(), strings);
    }
}

bool KCTutorialStep::IsHideEvent(const std::string& name) const
{
    return std::find(hide_.begin(), hide_.end(), name) != hide_.end();
}

std::vector<int32_t> KCTutorialStep::GetDisabledIds(const std::string& window) const
{
    return IdsFor(disabledGui_, window);
}

std::vector<int32_t> KCTutorialStep::GetHiddenIds(const std::string& window) const
{
    return IdsFor(hiddenGui_, window);
}

} // namespace KEL
