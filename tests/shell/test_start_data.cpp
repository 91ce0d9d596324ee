// The data the game's start-up reads, checked in the shipped trees: every
// resource key the start-up code and its data name resolves to a file,
// every window the code shows is in the edition's window list, and every
// text and sound those windows name exists.
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kResources = KelTest::SourceDir() / "Resources";

// "folder name" -> Resources/folder/name (the repository's key form).
fs::path KeyPath(const fs::path& tree, const std::string& key)
{
    const size_t space = key.find(' ');
    if (space == std::string::npos)
        return tree / key;
    return tree / key.substr(0, space) / key.substr(space + 1);
}

pugi::xml_document Load(const fs::path& path)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path.c_str())) << path;
    return document;
}

std::set<std::string> StringKeys()
{
    std::set<std::string> keys;
    const pugi::xml_document document = Load(kResources / "data/en/strings.xml");
    for (const pugi::xpath_node& row : document.select_nodes("//*[local-name()='Row']")) {
        const pugi::xml_node data = row.node().first_child().first_child();
        keys.insert(data.text().get());
    }
    return keys;
}

std::set<std::string> SoundNames(const char* group)
{
    std::set<std::string> names;
    const pugi::xml_document document = Load(kResources / "data/share/main/other/sound.xml");
    for (const pugi::xpath_node& sound :
         document.select_nodes((std::string("//group[@name='") + group + "']/sound").c_str()))
        names.insert(sound.node().attribute("name").value());
    return names;
}

// The resource keys the start-up code reads whatever the edition.
const std::vector<std::string> kCodeKeys = {
    "game.plist",
    "data/share/main/other editions.plist",
    "data/share/main/other resource_list.xml",
    "data/share/main/other ears.xml",
    "data/share/main/other cards_faces.xml",
    "data/share/main/other screen_loading.xml",
    "data/share/main/other sound.xml",
    "data/share/main/other gCursor.xml",
    "data/share/font fonts.xml",
    "data/en strings.xml",
    "data/share/image/title icon_128.png",
};

// The windows the start-up code shows or builds in advance.
const std::vector<std::string> kCodeWindows = {"window_background", "title", "title_top", "title_logo",
                                               "window_black_screen", "title_exit"};

struct Edition {
    const char* name;
    fs::path tree;
};

class StartData : public ::testing::TestWithParam<Edition> {};

void PrintTo(const Edition& edition, std::ostream* out) { *out << edition.name; }

TEST_P(StartData, EveryKeyWindowTextAndSoundExists)
{
    const Edition& edition = GetParam();
    for (const std::string& key : kCodeKeys)
        EXPECT_TRUE(fs::is_regular_file(KeyPath(edition.tree, key))) << key;

    // The edition's own files.
    const pugi::xml_document editions = Load(edition.tree / "data/share/main/other/editions.plist");
    const pugi::xml_node entry = editions.select_node(
        (std::string("/plist/dict/key[text()='") + edition.name + "']/following-sibling::dict[1]").c_str()).node();
    ASSERT_TRUE(entry) << edition.name;
    std::string scenesKey;
    std::string titleKey;
    for (pugi::xml_node key = entry.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.text().get();
        const std::string value = key.next_sibling().text().get();
        if (name == "scenes" || name == "player" || name == "gameplay_settings" || name == "gameplay_windows" ||
            ((name == "tutorial" || name == "trophies" || name == "leaderboard") && !value.empty())) {
            EXPECT_TRUE(fs::is_regular_file(KeyPath(edition.tree, value))) << name << ": " << value;
        }
        if (name == "scenes")
            scenesKey = value;
        if (name == "window_title")
            titleKey = value;
    }
    const std::set<std::string> strings = StringKeys();
    EXPECT_TRUE(strings.count(titleKey)) << titleKey;

    // Every window file of the list exists; the code's windows are in it;
    // their texts and sounds exist.
    std::set<std::string> windows;
    const std::set<std::string> sounds = SoundNames("sounds");
    const pugi::xml_document scenes = Load(KeyPath(edition.tree, scenesKey));
    for (const pugi::xml_node& item : scenes.document_element().children("window")) {
        const fs::path file = KeyPath(edition.tree, item.attribute("file").value());
        ASSERT_TRUE(fs::is_regular_file(file)) << file;
        const pugi::xml_document window = Load(file);
        const pugi::xml_node root = window.document_element();
        windows.insert(root.attribute("_name").value());
        for (const pugi::xpath_node& label : root.select_nodes("//WLABEL[@TEXT]")) {
            const std::string text = label.node().attribute("TEXT").value();
            // Digits and punctuation (a count the code fills in) are no key.
            if (text.find_first_not_of("0123456789 .,:;!?+-/%()") != std::string::npos) {
                EXPECT_TRUE(strings.count(text)) << file.filename() << ": text " << text;
            }
        }
        for (const pugi::xml_node& sound : root.child("sounds").children("item"))
            EXPECT_TRUE(sounds.count(sound.attribute("sound").value())) << file.filename() << ": sound "
                                                                        << sound.attribute("sound").value();
    }
    for (const std::string& name : kCodeWindows)
        EXPECT_TRUE(windows.count(name)) << name;
    // The music group has a track; the sounds the game object plays exist.
    EXPECT_FALSE(SoundNames("music").empty());
    for (const char* sound : {"btnclick", "success_purchase_open"})
        EXPECT_TRUE(sounds.count(sound)) << sound;
}

INSTANTIATE_TEST_SUITE_P(Trees, StartData,
                         ::testing::Values(Edition{"solitaire", kResources},
                                           Edition{"chain", kResources / "editions/chain"},
                                           Edition{"bowling", kResources / "editions/bowling"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
