// The settings dictionary: typed access, the change callback, loading and
// saving in each form.
#include "engine/foundation/data/Plist.h"

#include "engine/foundation/data/PlistCodec.h"
#include "tests/foundation/PlistTestValues.h"

#include <gtest/gtest.h>

#include <sstream>

using KEL::gAny;
using KEL::gAnyArray;
using KEL::gAnyDict;
using KEL::gPlist;
using KEL::PlistError;

namespace {

// The caller passes only the key and value elements; the root dictionary around them comes from
// here, so a body with a key and no value makes a document whose sole error lies in the
// dictionary.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// Uses the loading call that throws, so a mistyped document in a test stops it with a PlistError
// instead of handing back an empty dictionary that neutral-value checks would accept.
gPlist Load(const std::string& text)
{
    gPlist plist;
    plist.LoadFromMemory(text.data(), text.size());
    return plist;
}

// What the change callback last received, plus how often it ran. A test hands over the address of
// one of these as the callback's user value, so it must outlive each set made on the observed
// dictionary.
struct Calls {
    int count = 0;
    uintptr_t user = 0;
    std::string key;
    // Compared by address only, to tell which object reported the change; it is not read through.
    const gPlist* dictionary = nullptr;
};

// The user value comes back exactly as it was registered, which is what makes the cast to a
// pointer valid. Each call overwrites the previous key and dictionary, while the count adds up.
void Record(uintptr_t user, const std::string& key, gPlist& dictionary)
{
    Calls* calls = reinterpret_cast<Calls*>(user);
    ++calls->count;
    calls->user = user;
    calls->key = key;
    calls->dictionary = &dictionary;
}

// SaveXml writes under an element the caller provides, so one named "root" is made here. pugixml
// adds the XML declaration on saving, as the document has none of its own.
std::string SaveDocument(const gPlist& plist)
{
    pugi::xml_document document;
    plist.SaveXml(document.append_child("root"));
    std::ostringstream out;
    document.save(out, "\t");
    return out.str();
}

} // namespace

TEST(Plist, MissingKeysGiveNeutralValues)
{
    // The dictionary is const, so each getter below has to work as a pure lookup. The second Has
    // at the end confirms that asking for a key doesn't create it.
    const gPlist plist;
    EXPECT_FALSE(plist.Has("x"));
    EXPECT_FALSE(plist.GetBool("x"));
    EXPECT_EQ(plist.GetInt("x"), 0);
    EXPECT_EQ(plist.GetFloat("x"), 0.0f);
    EXPECT_EQ(plist.GetString("x"), "");
    EXPECT_TRUE(plist.GetDict("x").GetEntries().empty());
    // GetValue has no neutral value to offer, since the kind is unknown, so it is the accessor
    // that throws for a missing key.
    EXPECT_THROW(plist.GetValue("x"), std::out_of_range);
    EXPECT_FALSE(plist.Has("x"));
}

TEST(Plist, OtherKindsGiveNeutralValuesWithoutThrowing)
{
    // Most entries hold something that could pass for 5 or true. The getters compare kinds and
    // convert none of these: the text "5" isn't an integer, true isn't 1, and an unsigned 5 isn't
    // a signed one.
    const gPlist plist = Load(Plist("<key>u</key><uinteger>5</uinteger>"
                                    "<key>i</key><integer>5</integer>"
                                    "<key>s</key><string>5</string>"
                                    "<key>b</key><true/>"
                                    "<key>a</key><array/>"));
    EXPECT_EQ(plist.GetInt("u"), 0);
    EXPECT_EQ(plist.GetInt("s"), 0);
    EXPECT_EQ(plist.GetInt("b"), 0);
    EXPECT_FALSE(plist.GetBool("i"));
    EXPECT_FALSE(plist.GetBool("s"));
    EXPECT_EQ(plist.GetFloat("i"), 0.0f);
    EXPECT_EQ(plist.GetFloat("s"), 0.0f);
    EXPECT_EQ(plist.GetString("i"), "");
    EXPECT_TRUE(plist.GetDict("a").GetEntries().empty());
    EXPECT_TRUE(plist.GetDict("i").GetEntries().empty());
    // Each under its own kind.
    EXPECT_EQ(plist.GetInt("i"), 5);
    EXPECT_EQ(plist.GetString("s"), "5");
    EXPECT_TRUE(plist.GetBool("b"));
    // A uinteger element is kept as uint32_t, so it is reachable through GetValue with that exact
    // type while GetInt gives 0.
    EXPECT_EQ(plist.GetValue("u").Get<uint32_t>(), 5u);
}

TEST(Plist, FloatsReadBackFromSavedFiles)
{
    // A real from a file is held as a double. GetFloat has to accept both that and the float
    // stored by SetFloat, or settings would turn into 0 after the first save and load.
    const gPlist loaded = Load(Plist("<key>x</key><real>1.5</real>"));
    EXPECT_TRUE(loaded.Has("x"));
    EXPECT_EQ(loaded.GetFloat("x"), 1.5f);

    // Set, saved as XML and loaded again: the float is a real by then.
    gPlist plist;
    plist.SetFloat("x", 1.5f);
    EXPECT_EQ(plist.GetFloat("x"), 1.5f);
    EXPECT_TRUE(plist.GetValue("x").Is<float>());
    pugi::xml_document document;
    plist.SaveXml(document.append_child("root"));
    gPlist back;
    // Takes the same element that SaveXml was given, not the dict inside it.
    ASSERT_TRUE(back.LoadFromXmlNode(document.child("root")));
    EXPECT_TRUE(back.GetValue("x").Is<double>());
    EXPECT_EQ(back.GetFloat("x"), 1.5f);

    // And through the stream form (binary).
    std::stringstream stream;
    // Writer and reader share one stringstream. Its read and write positions are separate, so
    // reading starts at the first byte written without a rewind.
    KEL::KCBinaryWriter writer(stream);
    plist.WriteToStream(writer);
    KEL::KCBinaryReader reader(stream);
    gPlist fromStream;
    fromStream.ReadFromStream(reader);
    EXPECT_EQ(fromStream.GetFloat("x"), 1.5f);
}

TEST(Plist, SettersStoreTheirKindWithItsToTextFunction)
{
    gPlist plist;
    plist.SetBool("b", true);
    plist.SetInt("i", -3);
    plist.SetFloat("f", 0.5f);
    plist.SetString("s", "text");
    // The functions are compared by address: each setter must attach the one for its own kind, not
    // merely one that gives the same text.
    EXPECT_EQ(plist.GetValue("b").GetToText(), &KEL::BoolToText);
    EXPECT_EQ(plist.GetValue("i").GetToText(), &KEL::IntToText);
    EXPECT_EQ(plist.GetValue("f").GetToText(), &KEL::FloatToText);
    EXPECT_EQ(plist.GetValue("s").GetToText(), &KEL::StringToText);
    EXPECT_TRUE(plist.GetBool("b"));
    EXPECT_EQ(plist.GetInt("i"), -3);
    EXPECT_EQ(plist.GetFloat("f"), 0.5f);
    EXPECT_EQ(plist.GetString("s"), "text");

    // A set replaces the entry whatever its kind was.
    plist.SetString("i", "now text");
    // The key still exists, but the integer is gone, so GetInt falls back to 0 as it does for
    // other kinds.
    EXPECT_EQ(plist.GetInt("i"), 0);
    EXPECT_EQ(plist.GetString("i"), "now text");
}

TEST(Plist, ChangeCallbackRunsOnEverySetButNotOnLoad)
{
    Calls calls;
    gPlist plist;
    // The user value is an integer wide enough for a pointer; Record casts it back to reach the
    // counters.
    plist.SetChangeCallback(reinterpret_cast<uintptr_t>(&calls), Record);
    plist.SetInt("a", 5);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.key, "a");
    EXPECT_EQ(calls.user, reinterpret_cast<uintptr_t>(&calls));
    EXPECT_EQ(calls.dictionary, &plist);
    // Setting the value already held still counts: the callback reports sets, not differences.
    plist.SetInt("a", 5);
    EXPECT_EQ(calls.count, 2);
    plist.SetBool("b", false);
    plist.SetFloat("c", 1.0f);
    plist.SetString("d", "");
    // Two sets of "a" and one each of "b", "c" and "d" make 5. A false or empty value is reported
    // like others.
    EXPECT_EQ(calls.count, 5);
    EXPECT_EQ(calls.key, "d");

    const std::string text = Plist("<key>x</key><integer>1</integer>");
    // A load replaces the entries without going through the reported setters, so the count has to
    // stay at 5.
    plist.LoadFromMemory(text.data(), text.size());
    EXPECT_EQ(calls.count, 5);

    // A copy takes the entries only.
    gPlist copy = plist;
    // If the copy had kept the callback, this set would reach the original's observer under
    // another object's address.
    copy.SetInt("x", 2);
    EXPECT_EQ(calls.count, 5);
    // "x" is an integer, so this gives an empty dictionary. It carries no callback either,
    // although its owner has one.
    gPlist dict = plist.GetDict("x");
    dict.SetInt("y", 1);
    EXPECT_EQ(calls.count, 5);
}

TEST(Plist, AssignedEntriesKeepTheTargetsObserver)
{
    Calls calls;
    gPlist counters;
    counters.SetChangeCallback(reinterpret_cast<uintptr_t>(&calls), Record);
    gPlist loaded = Load(Plist("<key>money</key><integer>10</integer>"));

    // Whether the new entries are copied or moved in (a returned
    // dictionary), the owner's observer still hears every set.
    counters = loaded;
    // Changes the copy only: loaded must still hold 10 for the move further down.
    counters.SetInt("money", 11);
    EXPECT_EQ(calls.count, 1);
    // The missing key yields an empty temporary, so this is a move assignment. It empties
    // counters, yet must not remove the callback or call it.
    counters = loaded.GetDict("none");
    EXPECT_FALSE(counters.Has("money"));
    counters = std::move(loaded);
    EXPECT_EQ(counters.GetInt("money"), 10);
    counters.SetInt("money", 12);
    // Two sets in all; the three assignments between and around them added nothing.
    EXPECT_EQ(calls.count, 2);
    EXPECT_EQ(calls.dictionary, &counters);

    // A dictionary made by moving takes the callback along.
    gPlist moved(std::move(counters));
    // Construction differs from assignment: the new object has no observer of its own to keep, so
    // it takes over the source's.
    moved.SetInt("money", 13);
    EXPECT_EQ(calls.count, 3);
    // The address reported is that of the object being set, not the one the callback was
    // registered on.
    EXPECT_EQ(calls.dictionary, &moved);
}

TEST(Plist, GetDictIsACopy)
{
    gPlist plist = Load(Plist("<key>d</key><dict><key>n</key><integer>1</integer></dict>"));
    // The nested dictionary is returned by value, so the set below reaches inner alone and the
    // stored entry still reads 1.
    gPlist inner = plist.GetDict("d");
    EXPECT_EQ(inner.GetInt("n"), 1);
    inner.SetInt("n", 2);
    EXPECT_EQ(plist.GetDict("d").GetInt("n"), 1);
}

TEST(Plist, SaveXmlWritesTheSettingsDocument)
{
    gPlist plist;
    // The sets are deliberately out of order: the saved text lists the keys sorted, starting with
    // edition_id, so equal settings give equal files.
    plist.SetString("lang", "en");
    plist.SetInt("edition_id", 3);
    plist.SetBool("fullscreen", false);
    plist.SetFloat("volume", 0.5f);
    EXPECT_EQ(SaveDocument(plist),
              "<?xml version=\"1.0\"?>\n"
              "<root version=\"1.0\">\n"
              "\t<dict>\n"
              "\t\t<key>edition_id</key>\n"
              "\t\t<integer>3</integer>\n"
              "\t\t<key>fullscreen</key>\n"
              "\t\t<false />\n"
              "\t\t<key>lang</key>\n"
              "\t\t<string>en</string>\n"
              "\t\t<key>volume</key>\n"
              "\t\t<real>0.5</real>\n"
              "\t</dict>\n"
              "</root>\n");
}

TEST(Plist, SaveXmlAppendsUnderTheCallersElement)
{
    // A profile's counters go into its own plist element, between what the
    // profile writes before and after them.
    pugi::xml_document document;
    pugi::xml_node player = document.append_child("player");
    player.append_child("playeritems");
    pugi::xml_node counters = player.append_child("plist");
    // An old version value already in place must be overwritten with 1.0. Adding a second
    // attribute of the same name would make the XML malformed.
    counters.append_attribute("version") = "0.9";
    // Placed after the plist element before saving, to show that the dictionary lands inside
    // counters and that its siblings keep their order.
    player.append_child("progress");
    gPlist plist;
    plist.SetInt("player_money", 120);
    ASSERT_TRUE(plist.SaveXml(counters));
    std::ostringstream out;
    // Printing the node rather than the document leaves out the declaration, and format_raw leaves
    // out indentation and line breaks.
    player.print(out, "", pugi::format_raw);
    EXPECT_EQ(out.str(), "<player><playeritems/><plist version=\"1.0\"><dict><key>player_money</key>"
                         "<integer>120</integer></dict></plist><progress/></player>");
    gPlist back;
    ASSERT_TRUE(back.LoadFromXmlNode(counters));
    EXPECT_EQ(back.GetInt("player_money"), 120);
}

TEST(Plist, SaveThenLoadXmlNode)
{
    gPlist plist;
    plist.SetInt("i", 42);
    // The last letter is two UTF-8 bytes, which must come through escaping, saving and parsing
    // unchanged.
    plist.SetString("s", "caf\xC3\xA9");
    plist.SetBool("t", true);
    plist.SetFloat("f", 2.5f);

    pugi::xml_document document;
    // Goes through real text and a fresh parse, so formatting and number output are covered as
    // well as the element tree.
    ASSERT_TRUE(document.load_string(SaveDocument(plist).c_str()));
    gPlist back;
    ASSERT_TRUE(back.LoadFromXmlNode(document.child("root")));
    EXPECT_EQ(back.GetInt("i"), 42);
    EXPECT_EQ(back.GetString("s"), "caf\xC3\xA9");
    EXPECT_TRUE(back.GetBool("t"));
    EXPECT_TRUE(back.GetValue("f").Is<double>());
    EXPECT_EQ(document.child("root").attribute("version").value(), std::string("1.0"));

    gPlist kept;
    kept.SetInt("k", 1);
    // A null node gives false rather than an exception, and the entries already held stay.
    EXPECT_FALSE(kept.LoadFromXmlNode(pugi::xml_node()));
    EXPECT_EQ(kept.GetInt("k"), 1);
}

// What the game's own numbers come back as after a save and a load. XML
// reals carry 6 significant digits: volumes, screen positions with a few
// decimals and times below a day come back as the same float, finer values
// lose their tail. The binary (stream) form keeps every bit.
TEST(Plist, GameValuesThroughASaveAndALoad)
{
    struct Row {
        const char* key;
        float value;       // as the game sets it (SetFloat)
        const char* xml;   // the real's text in the saved file
        double xmlBack;    // the real read back from that text
        float xmlFloat;    // GetFloat after the XML round trip
    };
    // Six significant digits decide each row: 0.7071068 becomes 0.707107, 1023.125 becomes
    // 1023.12, and 1234567 is written as 1.23457e+06, which reads back as 1234570. Values such as
    // 384.5 fit and lose nothing.
    const Row rows[] = {
        {"volume_default", 0.8f, "0.8", 0.8, 0.8f},
        {"volume_quarter", 0.25f, "0.25", 0.25, 0.25f},
        {"volume_step", 0.05f, "0.05", 0.05, 0.05f},
        {"volume_mute", 0.0f, "0", 0.0, 0.0f},
        {"volume_full", 1.0f, "1", 1.0, 1.0f},
        {"volume_dragged", 0.7071068f, "0.707107", 0.707107, 0.707107f},
        {"volume_percent", 50.0f, "50", 50.0, 50.0f},
        {"pos_x", 384.5f, "384.5", 384.5, 384.5f},
        {"pos_y", 767.3f, "767.3", 767.3, 767.3f},
        {"pos_offset", -0.125f, "-0.125", -0.125, -0.125f},
        {"pos_fine", 1023.125f, "1023.12", 1023.12, 1023.12f},
        {"time_fly", 0.35f, "0.35", 0.35, 0.35f},
        {"time_frame", 1.0f / 60.0f, "0.0166667", 0.0166667, 0.0166667f},
        {"time_level", 3599.9f, "3599.9", 3599.9, 3599.9f},
        {"time_day", 86399.5f, "86399.5", 86399.5, 86399.5f},
        {"time_long", 123456.7f, "123457", 123457.0, 123457.0f},
        {"time_ms", 1234567.0f, "1.23457e+06", 1234570.0, 1234570.0f},
    };
    gPlist plist;
    for (const Row& row : rows)
        plist.SetFloat(row.key, row.value);

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(SaveDocument(plist).c_str()));
    const pugi::xml_node dict = document.child("root").child("dict");
    gPlist fromXml;
    ASSERT_TRUE(fromXml.LoadFromXmlNode(document.child("root")));

    std::stringstream stream;
    KEL::KCBinaryWriter writer(stream);
    plist.WriteToStream(writer);
    KEL::KCBinaryReader reader(stream);
    gPlist fromBinary;
    ASSERT_TRUE(fromBinary.ReadFromStream(reader));

    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // Keys and values are siblings in the dict, so the key is found by its text and its value
        // is the next sibling. No value's text equals a key name, so the first match is the key
        // itself.
        const pugi::xml_node key =
            dict.find_child([&](pugi::xml_node n) { return std::string(n.text().get()) == row.key; });
        // Stops here on a null node, because the checks below would otherwise report an empty name
        // and text.
        ASSERT_TRUE(key);
        EXPECT_STREQ(key.next_sibling().name(), "real");
        EXPECT_STREQ(key.next_sibling().text().get(), row.xml);
        // The double comes from the decimal text: 0.8f returns as the double 0.8, not as the float
        // widened, which is slightly larger. The binary check below expects that widened value
        // instead.
        EXPECT_EQ(fromXml.GetValue(row.key).Get<double>(), row.xmlBack);
        EXPECT_EQ(fromXml.GetFloat(row.key), row.xmlFloat);
        // The binary form: the float widened to double, bit for bit.
        EXPECT_EQ(fromBinary.GetValue(row.key).Get<double>(), static_cast<double>(row.value));
        EXPECT_EQ(fromBinary.GetFloat(row.key), row.value);
    }

    // Reals read from a data file and saved again keep 6 digits as well.
    const gPlist loaded = Load(Plist("<key>third</key><real>0.333333333333</real>"
                                     "<key>tenth</key><real>0.1</real>"
                                     "<key>pi</key><real>3.14159265358979</real>"));
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(SaveDocument(loaded).c_str()));
    gPlist reloaded;
    ASSERT_TRUE(reloaded.LoadFromXmlNode(again.child("root")));
    // The twelve digits loaded were held in full as a double; it is the save that cut them to six.
    EXPECT_EQ(reloaded.GetValue("third").Get<double>(), 0.333333);
    EXPECT_EQ(reloaded.GetValue("tenth").Get<double>(), 0.1);
    EXPECT_EQ(reloaded.GetValue("pi").Get<double>(), 3.14159);
}

TEST(Plist, FailedLoadsLeaveTheEntries)
{
    gPlist plist;
    plist.SetInt("k", 1);
    // A key with no value after it: well-formed XML, but not a valid dictionary.
    const std::string bad = Plist("<key>a</key>");
    EXPECT_THROW(plist.LoadFromMemory(bad.data(), bad.size()), PlistError);
    EXPECT_EQ(plist.GetInt("k"), 1);

    std::string error;
    // The non-throwing form reports the same failure as false and puts the exception's message in
    // error.
    EXPECT_FALSE(plist.TryLoadFromMemory(bad.data(), bad.size(), &error));
    EXPECT_EQ(error, "Plist: XML dictionary value expected for key abut not found");
    // No data and no place for a message are both accepted; the result is just false.
    EXPECT_FALSE(plist.TryLoadFromMemory(nullptr, 0, nullptr));
    EXPECT_EQ(plist.GetInt("k"), 1);
    EXPECT_FALSE(plist.Has("a"));

    const std::string good = Plist("<key>a</key><integer>2</integer>");
    EXPECT_TRUE(plist.TryLoadFromMemory(good.data(), good.size(), &error));
    EXPECT_EQ(plist.GetInt("a"), 2);
    // A successful load replaces the whole dictionary instead of merging, so the earlier key is
    // gone.
    EXPECT_FALSE(plist.Has("k"));
}

TEST(Plist, StreamFormOfAnEmptyDictionary)
{
    std::ostringstream out;
    KEL::KCBinaryWriter writer(out);
    EXPECT_TRUE(gPlist().WriteToStream(writer));
    const std::string bytes = out.str();
    // 4 bytes of length, then a 42-byte file: 8 of header, 1 object, 1 offset and a 32-byte
    // trailer. The length, 0x2A, is little-endian and doesn't count itself.
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(PlistTest::Hex(PlistTest::Bytes(bytes.substr(0, 4))), "2A 00 00 00");
    EXPECT_EQ(bytes.substr(4, 8), "bplist00");
    // D0 is a dictionary with no entries; 08 is the offset table's only entry, pointing at that
    // object right behind the header.
    EXPECT_EQ(PlistTest::Hex(PlistTest::Bytes(bytes.substr(12, 2))), "D0 08");
}

TEST(Plist, StreamFormRoundTripsAndChecksItsLength)
{
    gPlist plist;
    plist.SetInt("n", 7);
    plist.SetString("s", "x");
    std::stringstream stream;
    KEL::KCBinaryWriter writer(stream);
    plist.WriteToStream(writer);
    // Data behind the dictionary shows that reading takes exactly the prefixed length: one byte
    // more or less and this text would not come back.
    writer.WriteString("after");

    KEL::KCBinaryReader reader(stream);
    gPlist back;
    ASSERT_TRUE(back.ReadFromStream(reader));
    EXPECT_EQ(back.GetInt("n"), 7);
    EXPECT_EQ(back.GetString("s"), "x");
    std::string after;
    reader.ReadString(after);
    EXPECT_EQ(after, "after");

    // Turns the outcome into text, so each case compares one string. Only PlistError is caught;
    // another exception type fails the test. The target is the caller's, so its entries can be
    // checked after a failure.
    auto readFrom = [](const std::string& bytes, gPlist& target) -> std::string {
        std::istringstream in(bytes);
        KEL::KCBinaryReader r(in);
        try {
            target.ReadFromStream(r);
        } catch (const PlistError& e) {
            return e.what();
        }
        return "no error";
    };
    gPlist kept;
    kept.SetInt("k", 1);
    // Four zero bytes are a length of 0. A stream with no length at all, next, gets the same
    // message.
    EXPECT_EQ(readFrom(std::string(4, '\0'), kept), "Plist: Empty plist data");
    EXPECT_EQ(readFrom("", kept), "Plist: Empty plist data");
    // The prefix reads as 2147483647 while only 8 bytes follow, so the length must be checked
    // against what the stream holds.
    EXPECT_EQ(readFrom(std::string("\xFF\xFF\xFF\x7F", 4) + "bplist00", kept), "Out of bounds getRange");
    EXPECT_EQ(kept.GetInt("k"), 1);

    // The entry point tells the forms apart, so XML in the stream is read too.
    const std::string xml = Plist("<key>x</key><integer>3</integer>");
    std::string framed(4, '\0');
    // Sets only the lowest length byte, which works while the document stays under 256 bytes; this
    // one has 95. A longer body would need the next byte filled as well.
    framed[0] = static_cast<char>(xml.size());
    EXPECT_EQ(readFrom(framed + xml, kept), "no error");
    EXPECT_EQ(kept.GetInt("x"), 3);
}
