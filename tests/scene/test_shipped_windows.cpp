// The shipped window files of the options, players, shop, offerwall,
// purchase messages and trophies: each reads through the window loader with
// its type and instance name, holds the controls its window class finds
// (by id and class), names paged-list files that exist with the expected
// items, and uses only texture, font and sound names that resolve and only
// label texts that are keys of the shipped string table.
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/windows/StockWindows.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Parses the window files from the source tree, builds real controls from them and compares ids,
// classes and names with the tables below. ExpectControls looks at the built controls, while
// ExpectNamesResolve walks the raw XML and checks its names against the folders, strings and
// sounds that SetUp prepared. Two table-driven tests cover the windows and the paged lists; the
// remaining ones look closer at single files and at how they agree with the card, trophy and shop
// data. A parsed document must stay alive as long as nodes taken from it are in use.
KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

// LoadShipped puts this under Resources in the source tree. The same folder is also among
// kArtFolders, since windows name their paged-list files by bare file name.
const char* const kWindowFolder = "data/share/main/windows";

// The folders whose bare file names the windows use, in the game's order.
const char* const kArtFolders[] = {"data/share/image/gui", "data/share/image/game", "data/share/image/hud",
                                   "data/share/image/cards", "data/share/fonts", "data/share/main/windows"};

// A new value needs a case in both switches below: IsKind ties it to a control class, and KindName
// supplies the word for the failure message.
enum class Kind { Button, Label, CheckBox, Slider, ListBox, Image };

struct Control {
    int32_t id;
    Kind kind;
};

struct WindowCase {
    const char* file;
    // Compared with the root's _type attribute as text. The window itself is built as
    // KCWindow_Simple whatever the type says.
    const char* type;
    // Expected both in the root's _name attribute, where it must be unique among these files, and
    // from the loaded window's GetName.
    const char* name;
    std::vector<Control> controls;
};

// The controls each window class looks up, by id.
const WindowCase kWindows[] = {
    {"options.xml", "NR_WINDOW_OPTIONS", "options",
     {{3, Kind::Button}, {4, Kind::Button}, {5, Kind::Button}, {6, Kind::Button}, {7, Kind::CheckBox},
      {8, Kind::CheckBox}, {9, Kind::Slider}, {10, Kind::Slider}, {11, Kind::Label}}},
    {"player_list.xml", "NR_WINDOW_PLAYERS", "player_list",
     {{4, Kind::ListBox}, {5, Kind::Button}, {6, Kind::Button}, {8, Kind::Button}}},
    {"player_confirm_delete.xml", "NR_WINDOW_CONFIRM_EX", "player_confirm_delete",
     {{2, Kind::Label}, {3, Kind::Button}, {4, Kind::Button}, {5, Kind::Button}}},
    {"shop.xml", "NR_WINDOW_SHOP", "shop",
     {{1, Kind::Button}, {2, Kind::Label}, {4, Kind::Button}, {6, Kind::Button}, {7, Kind::Button}}},
    {"offerwall.xml", "GG_WINDOW_OFFERWALL", "offerwall", {{1, Kind::Button}, {3, Kind::Button}}},
    {"shop_money.xml", "G_WINDOW_CONFIRM", "shop_money", {{2, Kind::Label}, {3, Kind::Button}}},
    {"money_not_enough.xml", "G_WINDOW_CONFIRM", "money_not_enough", {{2, Kind::Label}, {3, Kind::Button}}},
    {"purchase_success.xml", "G_WINDOW_CONFIRM", "purchase_success", {{2, Kind::Label}, {3, Kind::Button}}},
    {"trophy.xml", "NR_WINDOW_TROPHY", "trophy", {{1, Kind::Button}, {2, Kind::Button}, {3, Kind::Button}}},
    {"trophy_get.xml", "NR_WINDOW_TROPHY_GET", "trophy_get",
     {{1, Kind::Image}, {2, Kind::Button}, {3, Kind::Label}, {4, Kind::Label}, {5, Kind::Label}}},
};

// The paged-list files and the controls of each of their items.
struct PagesCase {
    const char* file;
    // The exact number of item elements. The 28 of trophy_items.xml equals the number of trophies
    // in the catalogue.
    size_t items;
    std::vector<Control> controls;
};

const PagesCase kPagesFiles[] = {
    {"options_faces.xml", 2, {{1, Kind::Image}}},
    {"options_backs.xml", 6, {{1, Kind::Image}}},
    {"trophy_items.xml", 28, {{2, Kind::Image}, {3, Kind::Label}, {4, Kind::Label}, {5, Kind::Label}}},
};

// The items of the shop stand inside shop.xml and not in a file of their own, so they have no row
// in kPagesFiles and are checked in ShopItemsSellTheStoreItems. Control 6 is the sold-out badge.
const std::vector<Control> kShopItemControls = {{1, Kind::Button}, {2, Kind::Label}, {3, Kind::Label},
                                                {4, Kind::Label},  {5, Kind::Image}, {6, Kind::Image}};

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Button: return "BUTTON5";
    case Kind::Label: return "WLABEL";
    case Kind::CheckBox: return "CHECKBOX";
    case Kind::Slider: return "SIMPLESLIDER";
    case Kind::ListBox: return "LISTBOX";
    case Kind::Image: return "IMAGE";
    }
    // Reached just for a value outside the enumeration, since each enumerator returns from the
    // switch.
    return "?";
}

// The test is a dynamic_cast, so an object of a class derived from the expected one passes too,
// and a null control gives false.
bool IsKind(KC_GUI_OBJECT* control, Kind kind)
{
    switch (kind) {
    case Kind::Button: return dynamic_cast<KC_GUI_BUTTON5*>(control) != nullptr;
    case Kind::Label: return dynamic_cast<KC_GUI_WLABEL*>(control) != nullptr;
    case Kind::CheckBox: return dynamic_cast<KC_GUI_CHECKBOX5*>(control) != nullptr;
    case Kind::Slider: return dynamic_cast<KC_GUI_SIMPLE_SLIDER*>(control) != nullptr;
    case Kind::ListBox: return dynamic_cast<KC_GUI_LISTBOX*>(control) != nullptr;
    case Kind::Image: return dynamic_cast<KC_GUI_IMAGE*>(control) != nullptr;
    }
    return false;
}

// The ASSERT on a missing control returns from this function alone: the controls after it in the
// list go unchecked, but the caller carries on with its next step.
void ExpectControls(const KC_GUI_ROOT& gui, const std::vector<Control>& controls, const std::string& where)
{
    for (const Control& control : controls) {
        KC_GUI_OBJECT* found = gui.FindById(control.id);
        ASSERT_NE(found, nullptr) << where << ": control " << control.id;
        EXPECT_TRUE(IsKind(found, control.kind)) << where << ": control " << control.id << " is no "
                                                 << KindName(control.kind);
    }
}

// Every element below `node`, depth first.
void ForEachElement(const pugi::xml_node& node, const std::function<void(const pugi::xml_node&)>& visit)
{
    // The start node itself is not visited. A caller that passes the root element skips the root's
    // own attributes, while one that passes the whole document has the root visited as well.
    for (const pugi::xml_node child : node.children()) {
        // Text nodes are passed over, so a visitor that needs an element's text has to ask the
        // element for it.
        if (child.type() != pugi::node_element)
            continue;
        // The parent comes before its children, which gives document order.
        visit(child);
        ForEachElement(child, visit);
    }
}

// A label text that needs no translation: digits, signs and spaces only.
bool IsNumberText(const std::string& text)
{
    // An empty text has no character to refuse and counts as a number, so a label without a text
    // passes. "+10%" passes too, while "%d" fails at the d and must be a key.
    for (const char c : text) {
        // isdigit is defined for unsigned char values and EOF, so a negative char, as in the bytes
        // of UTF-8 text, has to be cast first.
        if (!std::isdigit(static_cast<unsigned char>(c)) && !std::strchr(" +-%:/.,", c))
            return false;
    }
    return true;
}

// Attributes that name a texture or font file by its bare name.
const char* const kFileAttributes[] = {"TEXTURE",  "FONT",           "FONT_TEXTURE", "PROGRESS",   "RUNNER",
                                       "TX_1_1",   "TX_1_2",         "TX_1_3",       "TX_2_1",     "TX_2_2",
                                       "TX_2_3",   "TX_3_1",         "TX_3_2",       "TX_3_3",     "LIST_TEXTURE",
                                       "PANEL_TEXTURE", "SLIDER12_TEXTURE", "ROW_TEXTURE", "checkbox", "page_number",
                                       "file"};

class ShippedWindowsTest : public KelTest::GuiTest {
protected:
    void SetUp() override
    {
        // The base fixture prepares its part first, because the loop below adds folders to the
        // repository_ it provides.
        KelTest::GuiTest::SetUp();
        for (const char* folder : kArtFolders) {
            KelTest::CopyShippedFolder(folder);
            const int mounted = repository_.Mount(folder);
            // A folder that is mounted already is as good as one mounted now, so both results are
            // accepted. Any other result would make later name checks fail for the wrong reason,
            // so it stops the set-up and names the folder.
            ASSERT_TRUE(mounted == 1 || mounted == KCResourceRepository::kAlreadyMounted) << folder;
        }
        // These two folders are copied without being mounted, as their files are opened by path
        // right below.
        KelTest::CopyShippedFolder("data/en");
        KelTest::CopyShippedFolder("data/share/main/other");
        ASSERT_TRUE(strings_document_.load_file((KelTest::ResourcesRoot::Resources() / "data/en/strings.xml").c_str()));
        strings_.LoadSpreadsheet(&strings_document_);
        ASSERT_TRUE(sounds_document_.load_file(
            (KelTest::ResourcesRoot::Resources() / "data/share/main/other/sound.xml").c_str()));
        // Passing the document instead of its root element includes the root in the walk. Elements
        // at any depth add their name attribute to the set, and those without one add nothing.
        ForEachElement(sounds_document_, [&](const pugi::xml_node& element) {
            if (pugi::xml_attribute name = element.attribute("name"))
                sound_names_.insert(name.value());
        });
    }

    bool HasKey(const std::string& key) const
    {
        for (const KCStringTable::Entry& entry : strings_.GetEntries()) {
            if (entry.key == key)
                return true;
        }
        return false;
    }

    // The returned node is a handle into the caller's document, so the document must outlive it
    // and must not be loaded again while the node is used.
    pugi::xml_node LoadShipped(pugi::xml_document& document, const std::string& file)
    {
        const auto path = KelTest::SourceDir() / "Resources" / kWindowFolder / file;
        const pugi::xml_parse_result parsed = document.load_file(path.c_str());
        // ASSERT cannot be used in a function that returns a value. After a failed load the node
        // is empty, which callers notice through ASSERT_TRUE(root), a missing child or an item
        // count of zero.
        EXPECT_TRUE(parsed) << file << ": " << parsed.description();
        return document.document_element();
    }

    // Every label text is a key (or a number), every file name resolves,
    // every sound is one of the "sounds" group.
    void ExpectNamesResolve(const pugi::xml_node& root, const std::string& file)
    {
        ForEachElement(root, [&](const pugi::xml_node& element) {
            const std::string tag = element.name();
            if (tag == "WLABEL") {
                // pugixml gives an empty string for a missing attribute, and IsNumberText accepts
                // that.
                const std::string text = element.attribute("TEXT").value();
                EXPECT_TRUE(IsNumberText(text) || HasKey(text)) << file << ": label text \"" << text << "\"";
            }
            for (const char* attribute : kFileAttributes) {
                // An absent attribute converts to false, so an element is held to just the file
                // attributes it has. The names are case-sensitive: TEXTURE and checkbox are
                // written as the files write them.
                if (pugi::xml_attribute a = element.attribute(attribute)) {
                    EXPECT_NE(repository_.Find(a.value()), nullptr) << file << ": " << attribute << "=" << a.value();
                }
            }
            // This element keeps the file name as its text and not in an attribute, so the list
            // above cannot cover it.
            if (tag == "background") {
                EXPECT_NE(repository_.Find(element.child_value()), nullptr) << file << ": " << element.child_value();
            }
            if (pugi::xml_attribute sound = element.attribute("sound")) {
                // A set holds a name at most once, so the count is 1 for a known sound and 0 for
                // an unknown one.
                EXPECT_EQ(sound_names_.count(sound.value()), 1u) << file << ": sound " << sound.value();
            }
            if (pugi::xml_attribute sound = element.attribute("button_sound")) {
                EXPECT_EQ(sound_names_.count(sound.value()), 1u) << file << ": button sound " << sound.value();
            }
        });
    }

    pugi::xml_document strings_document_;
    pugi::xml_document sounds_document_;
    KCStringTable strings_;
    std::set<std::string> sound_names_;
};

} // namespace

TEST_F(ShippedWindowsTest, EveryWindowLoadsWithItsTypeNameAndControls)
{
    // Lives outside the loop so that it collects the names of all the files; insert reports false
    // in second when a name is already there.
    std::set<std::string> names;
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.file);
        // Declared before the window, so the XML tree is destroyed after the window that was
        // loaded from it.
        pugi::xml_document document;
        const pugi::xml_node root = LoadShipped(document, c.file);
        ASSERT_TRUE(root);
        EXPECT_STREQ(root.name(), "window");
        EXPECT_STREQ(root.attribute("_type").value(), c.type);
        EXPECT_TRUE(names.insert(root.attribute("_name").value()).second) << "instance name given twice";
        KCWindow_Simple window;
        window.Load(root);
        EXPECT_EQ(window.GetName(), c.name);
        EXPECT_TRUE(window.IsModal());
        // Fatal, because the next line dereferences the pointer.
        ASSERT_NE(window.GetGui(), nullptr);
        ExpectControls(*window.GetGui(), c.controls, c.file);
        // Every control the window's code answers plays the click.
        for (const Control& control : c.controls) {
            // The click is asked for buttons alone. In options.xml that means controls 3 to 6,
            // while the check boxes, sliders and label there are free of this rule.
            if (control.kind == Kind::Button) {
                EXPECT_EQ(window.GetSoundName(control.id), "btnclick") << "button " << control.id;
            }
        }
        ExpectNamesResolve(root, c.file);
    }
}

TEST_F(ShippedWindowsTest, PagedListFilesHoldTheirItems)
{
    for (const PagesCase& c : kPagesFiles) {
        SCOPED_TRACE(c.file);
        pugi::xml_document document;
        const pugi::xml_node root = LoadShipped(document, c.file);
        ASSERT_TRUE(root);
        size_t items = 0;
        for (const pugi::xml_node item : root.children("item")) {
            const std::string where = std::string(c.file) + " item " + std::to_string(items);
            // A fresh root for each item, because ids repeat from item to item. In a shared root,
            // looking up id 1 could find an earlier item's control and hide a missing one.
            KC_GUI_ROOT gui;
            LoadGuiFromXml(&gui, item.child("GUI"), nullptr);
            ExpectControls(gui, c.controls, where);
            ++items;
        }
        EXPECT_EQ(items, c.items);
        // as_int gives 0 for a missing or unreadable attribute, so this catches an absent cols as
        // well as a zero.
        EXPECT_GT(root.attribute("cols").as_int(), 0);
        EXPECT_GT(root.attribute("rows").as_int(), 0);
        ExpectNamesResolve(root, c.file);
    }
}

// The options' two lists: faces in the order of cards_faces.xml (item id =
// position = face id), six backs; every item carries its check box.
TEST_F(ShippedWindowsTest, OptionsListTheFacesAndBacks)
{
    pugi::xml_document options;
    const pugi::xml_node root = LoadShipped(options, "options.xml");
    const pugi::xml_node faces = root.child("gPages");
    // Takes whatever node follows the first list. Another element between the two fails the name
    // check below, and swapped lists fail the file checks.
    const pugi::xml_node backs = faces.next_sibling();
    ASSERT_STREQ(backs.name(), "gPages");
    EXPECT_STREQ(faces.attribute("file").value(), "options_faces.xml");
    EXPECT_STREQ(backs.attribute("file").value(), "options_backs.xml");
    for (const pugi::xml_node list : {faces, backs}) {
        // Checks that both attributes are present; their values are left open.
        EXPECT_TRUE(list.attribute("pos_x") && list.attribute("pos_y")) << list.attribute("file").value();
    }

    pugi::xml_document cardFaces;
    ASSERT_TRUE(cardFaces.load_file(
        (KelTest::SourceDir() / "Resources/data/share/main/other/cards_faces.xml").c_str()));
    std::vector<std::string> sheets;
    for (const pugi::xml_node face : cardFaces.document_element().children("face")) {
        // The size before the push is the position of this face, so the ids have to run 0, 1, 2
        // and so on without a gap.
        EXPECT_EQ(face.attribute("id").as_int(), static_cast<int>(sheets.size()));
        const std::string file = face.attribute("file").value();
        // The file value is a key such as "folder sheet.png", and the part after the first space,
        // "sheet.png", is kept. Without a space find returns npos, adding 1 wraps to 0, and the
        // whole text is kept.
        sheets.push_back(file.substr(file.find(' ') + 1));
    }

    pugi::xml_document facesFile;
    size_t position = 0;
    for (const pugi::xml_node item : LoadShipped(facesFile, "options_faces.xml").children("item")) {
        // Stops before sheets is indexed past its end when the list has more items than there are
        // faces. Too few items are caught by the comparison after the loop.
        ASSERT_LT(position, sheets.size());
        EXPECT_STREQ(item.attribute("checkbox").value(), "gui_checkbox.png");
        // The preview is drawn from the face set's own sheet.
        for (const pugi::xml_node image : item.child("GUI").children("IMAGE"))
            EXPECT_EQ(image.attribute("TEXTURE").value(), sheets[position]) << "face " << position;
        ++position;
    }
    EXPECT_EQ(position, sheets.size());

    // Back k is cell k of the sheet's fifth row (13 x 6 cells).
    pugi::xml_document backsFile;
    int back = 0;
    for (const pugi::xml_node item : LoadShipped(backsFile, "options_backs.xml").children("item")) {
        EXPECT_STREQ(item.attribute("checkbox").value(), "gui_checkbox.png");
        KC_GUI_ROOT gui;
        LoadGuiFromXml(&gui, item.child("GUI"), nullptr);
        auto* image = dynamic_cast<KC_GUI_IMAGE*>(gui.FindById(1));
        ASSERT_NE(image, nullptr);
        KS_VEC2f topLeft, bottomRight;
        // For back 2 the expected corners are u 2/13 to 3/13 and v 4/6 to 5/6. A cell is about
        // 0.077 wide, so the tolerance of 1e-5 allows for rounding in the file but cannot hide a
        // neighbouring cell.
        image->GetSprite()->GetTexel(topLeft, bottomRight);
        EXPECT_NEAR(topLeft.x, back / 13.0f, 1e-5f) << back;
        EXPECT_NEAR(topLeft.y, 4.0f / 6.0f, 1e-5f) << back;
        EXPECT_NEAR(bottomRight.x, (back + 1) / 13.0f, 1e-5f) << back;
        EXPECT_NEAR(bottomRight.y, 5.0f / 6.0f, 1e-5f) << back;
        ++back;
    }
    EXPECT_EQ(back, 6);
}

TEST_F(ShippedWindowsTest, PlayerListHoldsEightNames)
{
    pugi::xml_document document;
    KCWindow_Simple window;
    window.Load(LoadShipped(document, "player_list.xml"));
    // Control 4 is the list box that the player_list.xml row of kWindows names too.
    auto* list = dynamic_cast<KC_GUI_LISTBOX*>(window.GetGui()->FindById(4));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetMaxRows(), 8);
}

// The delete question names the profile through one %s.
TEST_F(ShippedWindowsTest, MessageTemplatesTakeTheirValue)
{
    // The whole text is compared, so a changed placeholder is noticed along with changed wording:
    // %s takes a string and %d an integer, and swapping them would no longer fit the value that is
    // passed in.
    const struct {
        const char* key;
        const char* text;
    } templates[] = {
        {"player_confirm_delete_txt_question", "Delete %s?"},
        {"trophy_txt_bonus", "Bonus: %d"},
        {"trophy_get_txt_bonus", "Bonus: %d coins"},
        {"offerwall_txt_none", "No offers on this computer"},
    };
    for (const auto& t : templates)
        EXPECT_EQ(strings_.GetText(t.key), t.text) << t.key;
}

// The shop sells every store item by its type; each type is the key of its
// title; the buy button plays "coin"; the page dots are set.
TEST_F(ShippedWindowsTest, ShopItemsSellTheStoreItems)
{
    pugi::xml_document document;
    const pugi::xml_node root = LoadShipped(document, "shop.xml");
    const pugi::xml_node pages = root.child("gPages");
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages.attribute("pos_x") && pages.attribute("pos_y"));
    std::vector<std::string> types;
    for (const pugi::xml_node item : pages.children("item")) {
        // The type links three places: it is the item's name in the store, the key of its title
        // and the order checked at the end of this test.
        types.push_back(item.attribute("type").value());
        EXPECT_STREQ(item.attribute("button_sound").value(), "coin") << types.back();
        EXPECT_TRUE(HasKey(types.back())) << types.back();
        KC_GUI_ROOT gui;
        LoadGuiFromXml(&gui, item.child("GUI"), nullptr);
        ExpectControls(gui, kShopItemControls, types.back());
        // The sold-out badge shows only once code says so.
        ASSERT_NE(gui.FindById(6), nullptr);
        EXPECT_FALSE(gui.FindById(6)->IsVisible()) << types.back();
    }
    // Comparing whole vectors fixes the order as well as the number: a missing, additional or
    // moved item fails.
    EXPECT_EQ(types, (std::vector<std::string>{"player_joker_amount", "player_shuffle_amount", "player_undo_amount",
                                               "player_slots_amount"}));
    EXPECT_STREQ(root.child("settings").attribute("page_number").value(), "gui_page_dots.png");
    EXPECT_TRUE(root.child("settings").attribute("pos"));
}

// The trophy list names each trophy of trophies.xml once, in its order.
TEST_F(ShippedWindowsTest, TrophyItemsNameEveryTrophy)
{
    pugi::xml_document trophies;
    ASSERT_TRUE(trophies.load_file((KelTest::SourceDir() / "Resources/data/share/main/other/trophies.xml").c_str()));
    std::vector<std::string> expected;
    // Takes each child of the root whatever its tag, so the names are compared as they stand in
    // the file, without the engine's reader.
    for (const pugi::xml_node trophy : trophies.document_element().children())
        expected.push_back(trophy.attribute("name").value());
    pugi::xml_document items;
    std::vector<std::string> named;
    for (const pugi::xml_node item : LoadShipped(items, "trophy_items.xml").children("item"))
        named.push_back(item.attribute("name_tr").value());
    // Equality covers order and length at once, so a trophy that is left out, listed twice or
    // moved shows up here.
    EXPECT_EQ(named, expected);

    pugi::xml_document window;
    const pugi::xml_node root = LoadShipped(window, "trophy.xml");
    EXPECT_STREQ(root.child("gPages").attribute("file").value(), "trophy_items.xml");
    EXPECT_STREQ(root.child("settings").attribute("page_number").value(), "gui_page_dots.png");
}

// The offerwall's claim button starts disabled: no reward is pending.
TEST_F(ShippedWindowsTest, OfferwallClaimStartsDisabled)
{
    pugi::xml_document document;
    KCWindow_Simple window;
    // The state is read right after loading, with no other call in between, so it is the one the
    // file gives.
    window.Load(LoadShipped(document, "offerwall.xml"));
    auto* claim = dynamic_cast<KC_GUI_BUTTON5*>(window.GetGui()->FindById(3));
    ASSERT_NE(claim, nullptr);
    EXPECT_EQ(claim->GetState(), KC_GUI_BUTTON5::kDisabled);
}
