// The engine's profile base: defaults, the XML attributes and items, and
// the binary form, including streams that end early.
#include "engine/scene/players/Player.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

using KEL::KCBinaryReader;
using KEL::KCBinaryWriter;
using KEL::KCPlayer;

namespace {

// The values are picked to expose lossy conversions: a name whose characters take one to four
// bytes in UTF-8, a volume with an exact binary form (12.5) and one without (0.1), and counts that
// are negative or the largest 32-bit value. The items are added out of name order, so a test can
// tell sorted output from insertion order.
KCPlayer Sample()
{
    KCPlayer player;
    player.SetName(L"Zoë Смирнова 山田 🃏");
    player.SetSoundVolume(12.5f);
    player.SetMusicVolume(0.1f);
    player.SetPassedTutorial(true);
    player.SetGameCursor(false);
    player.SetItemCount("undo", 3);
    player.SetItemCount("joker", -7);
    player.SetItemCount("café", 2147483647);
    return player;
}

// Volumes are compared with exact equality, so storing a profile must give back the same float,
// not a near one. EXPECT rather than ASSERT lets one run report each field that differs.
void ExpectSame(const KCPlayer& a, const KCPlayer& b)
{
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetSoundVolume(), b.GetSoundVolume());
    EXPECT_EQ(a.GetMusicVolume(), b.GetMusicVolume());
    EXPECT_EQ(a.GetPassedTutorial(), b.GetPassedTutorial());
    EXPECT_EQ(a.GetGameCursor(), b.GetGameCursor());
    EXPECT_EQ(a.GetItems(), b.GetItems());
}

// The check inside has to be an EXPECT, since ASSERT macros return without a value and need a void
// function.
std::string Binary(const KCPlayer& player)
{
    std::ostringstream out;
    KCBinaryWriter writer(out);
    EXPECT_TRUE(player.WriteToStream(writer));
    return out.str();
}

} // namespace

TEST(Player, NewProfileDefaults)
{
    KCPlayer player;
    EXPECT_TRUE(player.GetName().empty());
    EXPECT_EQ(player.GetSoundVolume(), 50.0f);
    EXPECT_EQ(player.GetMusicVolume(), 50.0f);
    EXPECT_FALSE(player.GetPassedTutorial());
    EXPECT_TRUE(player.GetGameCursor());
    EXPECT_TRUE(player.GetItems().empty());
}

TEST(Player, XmlAttributesInOrderAndItemsByName)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("player");
    Sample().SaveToXml(node);
    const char* names[] = {"name", "sound_volume", "music_volume", "passed_tutorial", "game_cursor"};
    int i = 0;
    for (pugi::xml_attribute a : node.attributes()) {
        // Stops the test before a sixth attribute would read past the end of names; the count
        // check after the loop catches too few.
        ASSERT_LT(i, 5);
        EXPECT_STREQ(a.name(), names[i++]);
    }
    EXPECT_EQ(i, 5);
    EXPECT_STREQ(node.attribute("name").value(), "Zoë Смирнова 山田 🃏");
    EXPECT_STREQ(node.attribute("sound_volume").value(), "12.5");
    EXPECT_STREQ(node.attribute("passed_tutorial").value(), "true");
    EXPECT_STREQ(node.attribute("game_cursor").value(), "false");
    std::string items;
    for (pugi::xml_node item : node.child("playeritems").children())
        items += std::string(item.name()) + ":" + item.attribute("name").value() + "=" +
                 item.attribute("count").value() + " ";
    // Items come out sorted by name, although Sample adds undo first and café last.
    EXPECT_EQ(items, "item:café=2147483647 item:joker=-7 item:undo=3 ");
}

TEST(Player, XmlRoundTrip)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("player");
    const KCPlayer original = Sample();
    original.SaveToXml(node);
    KCPlayer back;
    back.LoadFromXml(node);
    ExpectSame(original, back);
}

TEST(Player, MissingAttributesReadAsEmptyZeroAndFalse)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<player><playeritems><item name='a' count='0x10'/>"
                                     "<other name='b' count='4'/></playeritems></player>"));
    KCPlayer player;
    // Set before loading to show that loading merges into the held items instead of replacing
    // them.
    player.SetItemCount("kept", 9);
    player.LoadFromXml(document.first_child());
    EXPECT_TRUE(player.GetName().empty());
    EXPECT_EQ(player.GetSoundVolume(), 0.0f);
    EXPECT_EQ(player.GetMusicVolume(), 0.0f);
    EXPECT_FALSE(player.GetPassedTutorial());
    // A new profile has the game cursor on, a stored one without the
    // attribute has it off.
    EXPECT_FALSE(player.GetGameCursor());
    // Counts are decimal; the tag after the first item is not checked;
    // items held before stay.
    EXPECT_EQ(player.GetItemCount("a"), 0);
    EXPECT_EQ(player.GetItemCount("b"), 4);
    EXPECT_EQ(player.GetItemCount("kept"), 9);
}

TEST(Player, BinaryLayout)
{
    KCPlayer player;
    player.SetName(L"é");
    player.SetItemCount("u", 5);
    const std::string bytes = Binary(player);
    // The name length counts UTF-8 bytes, so é gives 2, then C3 A9. Both volumes are the default
    // 50.0f, 0x42480000 with the low byte first. Then come the tutorial flag 0, the cursor flag 1,
    // one item, its key length 1, the key and the count 5: 29 bytes in all. Each piece passes its
    // length because the literals hold zero bytes, where a plain conversion would stop.
    const std::string expected = std::string("\x02\x00\x00\x00\xC3\xA9", 6) + std::string("\x00\x00\x48\x42", 4) +
                                 std::string("\x00\x00\x48\x42", 4) + std::string("\x00\x01", 2) +
                                 std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00\x00\x00u", 5) +
                                 std::string("\x05\x00\x00\x00", 4);
    EXPECT_EQ(bytes, expected);
}

TEST(Player, BinaryRoundTrip)
{
    const KCPlayer original = Sample();
    std::istringstream in(Binary(original));
    KCBinaryReader reader(in);
    KCPlayer back;
    ASSERT_TRUE(back.ReadFromStream(reader));
    ExpectSame(original, back);
}

TEST(Player, AStreamThatEndsEarlyFailsAndChangesNothing)
{
    const std::string bytes = Binary(Sample());
    // The cuts leave nothing, part of the name length, part of the name text, part of the music
    // volume (44 of 89 bytes), and all but the last byte of the final item count.
    for (size_t cut : {size_t(0), size_t(3), size_t(10), bytes.size() / 2, bytes.size() - 1}) {
        std::istringstream in(bytes.substr(0, cut));
        KCBinaryReader reader(in);
        KCPlayer player;
        // A name set beforehand reveals a reader that stores fields as it goes: with the longest
        // cut the name itself reads fully, yet it must not replace this one.
        player.SetName(L"before");
        EXPECT_FALSE(player.ReadFromStream(reader)) << "cut at " << cut;
        EXPECT_EQ(player.GetName(), L"before") << "cut at " << cut;
        EXPECT_TRUE(player.GetItems().empty()) << "cut at " << cut;
    }
}

TEST(Player, AHugeItemCountDoesNotReserveMemory)
{
    // Four billion items claimed, none there: fails at the first.
    std::string bytes = Binary(KCPlayer());
    // With no items, the item count is the last four bytes of the 18, so overwriting them changes
    // nothing else.
    bytes.replace(bytes.size() - 4, 4, std::string("\xFF\xFF\xFF\xFF", 4));
    std::istringstream in(bytes);
    KCBinaryReader reader(in);
    KCPlayer player;
    EXPECT_FALSE(player.ReadFromStream(reader));
}
