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

std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

gPlist Load(const std::string& text)
{
    gPlist plist;
    plist.LoadFromMemory(text.data(), text.size());
    return plist;
}

struct Calls {
    int count = 0;
    uintptr_t user = 0;
    std::string key;
    const gPlist* dictionary = nullptr;
};

void Record(uintptr_t user, const std::string& key, gPlist& dictionary)
{
    Calls* calls = reinterpret_cast<Calls*>(user);
    ++calls->count;
    calls->user = user;
    calls->key = key;
    calls->dictionary = &dictionary;
}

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
    const gPlist plist;
    EXPECT_FALSE(plist.Has("x"));
    EXPECT_FALSE(plist.GetBool("x"));
    EXPECT_EQ(plist.GetInt("x"), 0);
    EXPECT_EQ(plist.GetFloat("x"), 0.0f);
    EXPECT_EQ(plist.GetString("x"), "");
    EXPECT_TRUE(plist.GetDict("x").GetEntries().empty());
    EXPECT_THROW(plist.GetValue("x"), std::out_of_range);
    EXPECT_FALSE(plist.Has("x"));
}

TEST(Plist, OtherKindsGiveNeutralValuesWithoutThrowing)
{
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
    EXPECT_EQ(plist.GetValue("u").Get<uint32_t>(), 5u);
}

TEST(Plist, FloatsReadBackFromSavedFiles)
{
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
    ASSERT_TRUE(back.LoadFromXmlNode(document.child("root")));
    EXPECT_TRUE(back.GetValue("x").Is<double>());
    EXPECT_EQ(back.GetFloat("x"), 1.5f);

    // And through the stream form (binary).
    std::stringstream stream;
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
    EXPECT_EQ(plist.GetInt("i"), 0);
    EXPECT_EQ(plist.GetString("i"), "now text");
}

TEST(Plist, ChangeCallbackRunsOnEverySetButNotOnLoad)
{
    Calls calls;
    gPlist plist;
    plist.SetChangeCallback(reinterpret_cast<uintptr_t>(&calls), Record);
    plist.SetInt("a", 5);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.key, "a");
    EXPECT_EQ(calls.user, reinterpret_cast<uintptr_t>(&calls));
    EXPECT_EQ(calls.dictionary, &plist);
    plist.SetInt("a", 5);
    EXPECT_EQ(calls.count, 2);
    plist.SetBool("b", false);
    plist.SetFloat("c", 1.0f);
    plist.SetString("d", "");
    EXPECT_EQ(calls.count, 5);
    EXPECT_EQ(calls.key, "d");

    const std::string text = Plist("<key>x</key><integer>1</integer>");
    plist.LoadFromMemory(text.data(), text.size());
    EXPECT_EQ(calls.count, 5);

    // A copy takes the entries only.
    gPlist copy = plist;
    copy.SetInt("x", 2);
    EXPECT_EQ(calls.count, 5);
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
    counters.SetInt("money", 11);
    EXPECT_EQ(calls.count, 1);
    counters = loaded.GetDict("none");
    EXPECT_FALSE(counters.Has("money"));
    counters = std::move(loaded);
    EXPECT_EQ(counters.GetInt("money"), 10);
    counters.SetInt("money", 12);
    EXPECT_EQ(calls.count, 2);
    EXPECT_EQ(calls.dictionary, &counters);

    // A dictionary made by moving takes the callback along.
    gPlist moved(std::move(counters));
    moved.SetInt("money", 13);
    EXPECT_EQ(calls.count, 3);
    EXPECT_EQ(calls.dictionary, &moved);
}

TEST(Plist, GetDictIsACopy)
{
    gPlist plist = Load(Plist("<key>d</key><dict><key>n</key><integer>1</integer></dict>"));
    gPlist inner = plist.GetDict("d");
    EXPECT_EQ(inner.GetInt("n"), 1);
    inner.SetInt("n", 2);
    EXPECT_EQ(plist.GetDict("d").GetInt("n"), 1);
}

TEST(Plist, SaveXmlWritesTheSettingsDocument)
{
    gPlist plist;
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

TEST(Plist, SaveThenLoadXmlNode)
{
    gPlist plist;
    plist.SetInt("i", 42);
    plist.SetString("s", "caf\xC3\xA9");
    plist.SetBool("t", true);
    plist.SetFloat("f", 2.5f);

    pugi::xml_document document;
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
    EXPECT_FALSE(kept.LoadFromXmlNode(pugi::xml_node()));
    EXPECT_EQ(kept.GetInt("k"), 1);
}

TEST(Plist, FailedLoadsLeaveTheEntries)
{
    gPlist plist;
    plist.SetInt("k", 1);
    const std::string bad = Plist("<key>a</key>");
    EXPECT_THROW(plist.LoadFromMemory(bad.data(), bad.size()), PlistError);
    EXPECT_EQ(plist.GetInt("k"), 1);

    std::string error;
    EXPECT_FALSE(plist.TryLoadFromMemory(bad.data(), bad.size(), &error));
    EXPECT_EQ(error, "Plist: XML dictionary value expected for key abut not found");
    EXPECT_FALSE(plist.TryLoadFromMemory(nullptr, 0, nullptr));
    EXPECT_EQ(plist.GetInt("k"), 1);
    EXPECT_FALSE(plist.Has("a"));

    const std::string good = Plist("<key>a</key><integer>2</integer>");
    EXPECT_TRUE(plist.TryLoadFromMemory(good.data(), good.size(), &error));
    EXPECT_EQ(plist.GetInt("a"), 2);
    EXPECT_FALSE(plist.Has("k"));
}

TEST(Plist, StreamFormOfAnEmptyDictionary)
{
    std::ostringstream out;
    KEL::KCBinaryWriter writer(out);
    EXPECT_TRUE(gPlist().WriteToStream(writer));
    const std::string bytes = out.str();
    ASSERT_EQ(bytes.size(), 46u);
    EXPECT_EQ(PlistTest::Hex(PlistTest::Bytes(bytes.substr(0, 4))), "2A 00 00 00");
    EXPECT_EQ(bytes.substr(4, 8), "bplist00");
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
    writer.WriteString("after");

    KEL::KCBinaryReader reader(stream);
    gPlist back;
    ASSERT_TRUE(back.ReadFromStream(reader));
    EXPECT_EQ(back.GetInt("n"), 7);
    EXPECT_EQ(back.GetString("s"), "x");
    std::string after;
    reader.ReadString(after);
    EXPECT_EQ(after, "after");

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
    EXPECT_EQ(readFrom(std::string(4, '\0'), kept), "Plist: Empty plist data");
    EXPECT_EQ(readFrom("", kept), "Plist: Empty plist data");
    EXPECT_EQ(readFrom(std::string("\xFF\xFF\xFF\x7F", 4) + "bplist00", kept), "Out of bounds getRange");
    EXPECT_EQ(kept.GetInt("k"), 1);

    // The entry point tells the forms apart, so XML in the stream is read too.
    const std::string xml = Plist("<key>x</key><integer>3</integer>");
    std::string framed(4, '\0');
    framed[0] = static_cast<char>(xml.size());
    EXPECT_EQ(readFrom(framed + xml, kept), "no error");
    EXPECT_EQ(kept.GetInt("x"), 3);
}
