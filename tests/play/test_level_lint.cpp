// The level rules: the shipped trees keep every rule, and each broken
// snippet is caught by the rule it breaks; broken trees likewise.
#include "tools/level-lint/LevelRules.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using LevelRules::Mode;

namespace {

// The file is parsed on the first call only and the same document is handed to each later caller,
// so callers share it and must leave it unchanged.
pugi::xml_document& Settings()
{
    static pugi::xml_document document;
    static const bool loaded =
        document.load_file((KelTest::SourceDir() / "Resources/data/share/main/other/gameplay_settings.xml").c_str());
    // This check runs on every call although the load ran once, so a failed load shows up in each
    // test that uses the settings. EXPECT does not stop the test, so callers then go on with
    // whatever the failed load left in the document.
    EXPECT_TRUE(loaded);
    return document;
}

// The rows are derived once from the settings and live until the program ends. That lifetime
// matters because Rules() puts their address into a lint context.
const std::vector<LevelRules::TableRow>& Rows()
{
    static const std::vector<LevelRules::TableRow> rows = LevelRules::TableRows(Settings().document_element());
    return rows;
}

// Builds the opening level tag from defaults that suit Clean(): one bonus card, a stock of four
// and two deck pieces. A caller names only the attributes it wants changed and must write them as
// name='value' in single quotes, since the removal below looks for those quotes.
std::string Header(const std::string& attributes = "")
{
    std::string base = "levelNumber='1' numberOfBonusCards='1' numberOfCardsInStockPile='4' "
                       "numberOfReservePiles='2' deck='3 16'";
    // Later attributes replace the base's of the same name.
    for (const std::string name : {"levelNumber", "numberOfBonusCards", "numberOfCardsInStockPile",
                                   "numberOfReservePiles", "deck"}) {
        // The name is searched together with its equals sign. Without this removal the element
        // would carry the attribute twice and the test would depend on which of the two the reader
        // picks.
        if (attributes.find(name + "=") != std::string::npos) {
            const size_t at = base.find(name + "=");
            // The inner find gives the opening quote and the outer one the closing quote after it.
            // For deck='3 52' the base's whole deck='3 16' is cut, both quotes included, and the
            // caller's text is appended behind the rest.
            const size_t end = base.find('\'', base.find('\'', at) + 1);
            base.erase(at, end - at + 1);
        }
    }
    return "<level " + base + " " + attributes + ">";
}

// The value fixes the rank by its remainder modulo 13, so 5 and 18 match, as do 6 and 45. Links
// are ready-made child elements: an over element names a card lying on top of this one, an under
// element a card beneath it. The angle is text so that it goes into the attribute as written.
std::string Card(int32_t id, int32_t z, int32_t x, int32_t y, int32_t value, int32_t special,
                 const std::string& links = "", const std::string& angle = "0")
{
    return "<card id='" + std::to_string(id) + "' zLayer='" + std::to_string(z) + "' x='" + std::to_string(x) +
           "' y='" + std::to_string(y) + "' angle='" + angle + "' assignedValue='" + std::to_string(value) +
           "' isSpecial='" + std::to_string(special) + "'>" + links + "</card>";
}

// A clean level: two free special cards and an ordinary one.
std::string Clean()
{
    // Values 5 and 18 share a rank, so pairing cards 1 and 2 clears the special cards, which is
    // the proof used for the trees further down. Card 3 is the one ordinary card and matches the
    // header's single bonus card; the wide gaps in x keep the cards from overlapping, so no links
    // are needed.
    return Header() + Card(1, 1, 300, 200, 5, 1) + Card(2, 1, 500, 200, 18, 1) + Card(3, 1, 700, 200, 9, 0) +
           "</level>";
}

// Returns one entry per finding in the linter's order, repeats included, so callers can ask for a
// rule's presence as well as for the absence of others. The default position 1 agrees with the
// levelNumber that Header() writes.
std::vector<std::string> Rules(const std::string& text, Mode mode = Mode::kStandard, int32_t position = 1)
{
    LevelRules::Context context{mode, position, &Rows(), 0.0f, 0.0f};
    std::vector<std::string> rules;
    for (const LevelRules::Finding& f : LevelRules::LintLevelText(text, context))
        rules.push_back(f.rule);
    return rules;
}

} // namespace

// Every finding is reported as a failure of its own, so one run lists all broken levels instead of
// stopping at the first.
TEST(LevelLint, TheShippedTreesKeepEveryRule)
{
    struct Tree {
        const char* folder;
        Mode mode;
    };
    // The standard tree has an empty folder name, so the joined paths stay at the Resources and
    // certificates directories themselves. The other two modes add the same subfolder to both,
    // which keeps a tree and its certificates in step.
    for (const Tree& t : {Tree{"", Mode::kStandard}, Tree{"editions/chain", Mode::kChain},
                          Tree{"editions/bowling", Mode::kBowling}}) {
        const auto findings =
            LevelRules::LintTree(KelTest::SourceDir() / "Resources" / t.folder, t.mode,
                                 KelTest::SourceDir() / "tests/play/data/certificates" / t.folder,
                                 Settings().document_element());
        for (const auto& f : findings)
            ADD_FAILURE() << LevelRules::Format(f);
    }
}

// The snippets below are this level with something changed, so their findings mean little unless
// it is clean to begin with. Bowling is left out because two special cards already break that
// mode's rule.
TEST(LevelLint, ACleanLevelHasNoFinding)
{
    EXPECT_TRUE(Rules(Clean()).empty());
    EXPECT_TRUE(Rules(Clean(), Mode::kChain).empty());
}

// Each snippet must yield its own rule and, with the exceptions noted in the loop, nothing else. A
// new case therefore has to change one thing and repair whatever else that change would upset.
TEST(LevelLint, EachBrokenSnippetBreaksItsRule)
{
    struct Case {
        const char* what;
        std::string text;
        Mode mode;
        int32_t position;
        const char* rule;
    };
    // These three are the cards of Clean(), kept apart so that a case can swap one of them and
    // leave the others as they are.
    const std::string ok1 = Card(1, 1, 300, 200, 5, 1);
    const std::string ok2 = Card(2, 1, 500, 200, 18, 1);
    const std::string ok3 = Card(3, 1, 700, 200, 9, 0);
    const std::string end = "</level>";
    // Some cases adjust a second attribute to stay broken in one way. The chain level with a stock
    // of 0 also empties its deck, or two deck pieces for no stock would break the deck rule. The
    // level without a deck asks for 0 bonus cards, because it has only special cards and 1 would
    // exceed its 0 ordinary ones.
    const Case cases[] = {
        {"not well formed", "<level levelNumber='1'><card", Mode::kStandard, 1, "xml"},
        {"another root element", "<board/>", Mode::kStandard, 1, "root"},
        {"a child that is no card", Header() + ok1 + ok2 + ok3 + "<tile/>" + end, Mode::kStandard, 1, "root"},
        {"a card without assignedValue",
         Header() + ok1 + ok2 + "<card id='3' zLayer='1' x='700' y='200' angle='0' isSpecial='0'/>" + end,
         Mode::kStandard, 1, "attribute"},
        {"a level without deck",
         "<level levelNumber='1' numberOfBonusCards='0' numberOfCardsInStockPile='4' numberOfReservePiles='2'>" + ok1 +
             ok2 + end,
         Mode::kStandard, 1, "attribute"},
        {"an id used twice", Header() + ok1 + ok2 + Card(2, 1, 700, 200, 9, 0) + end, Mode::kStandard, 1, "id"},
        {"an id above 10000", Header() + ok1 + ok2 + Card(10001, 1, 700, 200, 9, 0) + end, Mode::kStandard, 1, "id"},
        {"a value of 52", Header() + ok1 + ok2 + Card(3, 1, 700, 200, 52, 0) + end, Mode::kStandard, 1, "value"},
        {"a value of -2", Header() + ok1 + ok2 + Card(3, 1, 700, 200, -2, 0) + end, Mode::kStandard, 1, "value"},
        {"a deck piece of 52", Header("deck='3 52'") + ok1 + ok2 + ok3 + end, Mode::kStandard, 1, "deck"},
        {"a deck piece of -1", Header("deck='-1 4'") + ok1 + ok2 + ok3 + end, Mode::kStandard, 1, "deck"},
        {"a deck piece that is no number", Header("deck='3 x'") + ok1 + ok2 + ok3 + end, Mode::kStandard, 1, "deck"},
        {"more deck pieces than stock cards", Header("numberOfCardsInStockPile='1'") + ok1 + ok2 + ok3 + end,
         Mode::kStandard, 1, "deck"},
        {"a stock of 1001", Header("numberOfCardsInStockPile='1001'") + ok1 + ok2 + ok3 + end, Mode::kStandard, 1,
         "stock"},
        {"a chain level without stock", Header("numberOfCardsInStockPile='0' deck=''") + ok1 + ok2 + ok3 + end,
         Mode::kChain, 1, "stock"},
        {"a link to no card", Header() + Card(1, 1, 300, 200, 5, 1, "<over>9</over>") + ok2 + ok3 + end,
         Mode::kStandard, 1, "link-target"},
        {"a link the other card does not return",
         Header() + Card(1, 1, 300, 200, 5, 1, "<over>2</over>") + Card(2, 2, 320, 220, 18, 1) + ok3 + end,
         Mode::kStandard, 1, "link-symmetric"},
        {"links in a circle",
         Header() + Card(1, 1, 300, 200, 5, 1, "<over>2</over><under>2</under>") +
             Card(2, 2, 320, 220, 18, 1, "<under>1</under><over>1</over>") + ok3 + end,
         Mode::kStandard, 1, "link-cycle"},
        {"a covering card on a lower layer",
         Header() + Card(1, 3, 300, 200, 5, 1, "<over>2</over>") + Card(2, 2, 320, 220, 18, 1, "<under>1</under>") +
             ok3 + end,
         Mode::kStandard, 1, "link-layer"},
        {"cards that meet without a link", Header() + ok1 + Card(2, 2, 340, 250, 18, 1) + ok3 + end, Mode::kStandard, 1,
         "unlinked-overlap"},
        {"cards that meet only by their mouse rectangles",
         Header() + ok1 + Card(2, 2, 372, 300, 18, 1, "", "45") + ok3 + end, Mode::kStandard, 1, "unlinked-overlap"},
        {"linked cards that do not meet",
         Header() + Card(1, 1, 300, 200, 5, 1, "<over>2</over>") + Card(2, 2, 500, 200, 18, 1, "<under>1</under>") +
             ok3 + end,
         Mode::kStandard, 1, "link-apart"},
        {"a card beyond the screen's edge", Header() + ok1 + ok2 + Card(3, 1, 1000, 200, 9, 0) + end, Mode::kStandard,
         1, "screen"},
        {"a turned card beyond the bottom", Header() + ok1 + ok2 + Card(3, 1, 100, 720, 9, 0, "", "90") + end,
         Mode::kStandard, 1, "screen"},
        {"a card on the table row", Header() + ok1 + ok2 + Card(3, 1, 512, 660, 9, 0) + end, Mode::kStandard, 1,
         "table-row"},
        {"a card that meets the row of four slots only", Header() + ok1 + ok2 + Card(3, 1, 720, 610, 9, 0) + end,
         Mode::kStandard, 1, "table-row"},
        {"no special card", Header("numberOfBonusCards='0'") + Card(1, 1, 300, 200, 5, 0) + end, Mode::kStandard, 1,
         "special"},
        {"a bowling frame of two special cards", Header() + ok1 + ok2 + ok3 + end, Mode::kBowling, 1, "special"},
        {"a bowling frame with one reserve pile", Header("numberOfReservePiles='1'") + ok1 + ok2 + ok3 + end,
         Mode::kBowling, 1, "reserve"},
        {"more bonus cards than ordinary cards", Header("numberOfBonusCards='2'") + ok1 + ok2 + ok3 + end,
         Mode::kStandard, 1, "bonus"},
        {"a level number off its place", Clean(), Mode::kStandard, 4, "level-number"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> rules = Rules(c.text, c.mode, c.position);
        // This holds for every case, including those that are allowed to break further rules.
        EXPECT_NE(std::find(rules.begin(), rules.end(), c.rule), rules.end()) << c.what << ": " << c.rule;
        // Broken in one way only, apart from the bowling frame's count.
        if (c.mode != Mode::kBowling && std::string(c.rule) != "link-cycle") {
            // The same rule may be found more than once in a snippet, so each entry is compared
            // instead of the list's length. A circle of links is exempt because two cards cannot
            // each lie on a higher layer than the other, so the layer rule is bound to suffer too.
            for (const std::string& rule : rules)
                EXPECT_EQ(rule, c.rule) << c.what;
        }
    }
}

// Parsing and playing are checked apart: a certificate can be well formed and still fail because a
// move is not allowed or special cards are left over.
TEST(LevelLint, CertificatesArePlayedByTheRulesOfTheirMode)
{
    pugi::xml_document level;
    // Card 1 on layer 2 lies over card 3 on layer 1, and both links say so. Cards 1 and 2 share a
    // rank (5 and 18), as do 3 and 4 (6 and 45, which is 6 + 39). Card 4 is ordinary yet needed,
    // since it is the only partner for the special card 3.
    ASSERT_TRUE(level.load_string((Header() + Card(1, 2, 300, 200, 5, 1, "<under>3</under>") +
                                   Card(2, 1, 500, 200, 18, 1) + Card(3, 1, 320, 230, 6, 1, "<over>1</over>") +
                                   Card(4, 1, 700, 200, 45, 0) + "</level>")
                                      .c_str()));
    struct Case {
        const char* text;
        Mode mode;
        bool ok;
    };
    // The first text wins because removing 1 and 2 frees card 3 for card 4. The same winning pairs
    // with a deal between them fail in standard mode, so the deal itself is what is refused there.
    // In chain mode, a seven cannot follow a five, and dealing alone takes no card off the board.
    for (const Case& c : {Case{"pair 1 2\npair 3 4\n", Mode::kStandard, true},
                          Case{"pair 3 4\npair 1 2\n", Mode::kStandard, false}, // 3 is covered
                          Case{"pair 1 2\n", Mode::kStandard, false},            // 3 stays
                          Case{"pair 1 4\npair 2 3\n", Mode::kStandard, false},  // ranks differ
                          Case{"pair 1 2\ndeal\npair 3 4\n", Mode::kStandard, false},
                          // The first chain card is a five (3), the next dealt a
                          // five (16); 1 and 2 are sevens, 4 an eight.
                          Case{"chain 2\n", Mode::kChain, false},
                          Case{"deal\nchain 1\n", Mode::kChain, false},
                          Case{"deal\ndeal\n", Mode::kChain, false}}) {
        // A new list for each case keeps moves of one certificate out of the next.
        std::vector<LevelRules::Move> moves;
        // Even the losing texts must parse; otherwise a mere syntax error could pass for a refused
        // move.
        ASSERT_TRUE(LevelRules::ParseCertificate(c.text, moves)) << c.text;
        EXPECT_EQ(LevelRules::CheckCertificate(level, moves, c.mode).empty(), c.ok) << c.text;
    }
    std::vector<LevelRules::Move> moves;
    std::string bad;
    // A pair needs two ids. The faulty line comes back without its line break, ready to be shown
    // in a message.
    EXPECT_FALSE(LevelRules::ParseCertificate("pair 1\n", moves, &bad));
    EXPECT_EQ(bad, "pair 1");
    // A chain move takes exactly one id, so a second one is an error and is not ignored.
    EXPECT_FALSE(LevelRules::ParseCertificate("chain 1 2\n", moves));
    EXPECT_FALSE(LevelRules::ParseCertificate("pair 1 x\n", moves));
    EXPECT_TRUE(LevelRules::ParseCertificate("# a comment\n\ndeal\n", moves));
    // The comment and the blank line add no move, and the failed parses before it have left
    // nothing in the shared list: only the deal counts.
    EXPECT_EQ(moves.size(), 1u);
}

// Each tree is written under its own folder of one temporary directory, so the findings of one
// cannot leak into another.
TEST(LevelLint, BrokenTreesBreakTheirRules)
{
    KelTest::TempDir temp;
    // The files appear in the order given, and the pack name is a parameter because one tree below
    // needs two packs with the same name.
    auto description = [](const std::string& name, const std::vector<std::string>& files) {
        std::string text = "<description><resource_list/><pack name='" + name +
                           "' name_in_game='key' score_2_win='10'><levels>";
        for (const std::string& f : files)
            text += "<level file='" + f + "'/>";
        return text + "</levels></pack></description>";
    };
    const std::string level = Clean();
    const std::string proof = "pair 1 2\n";
    // The certificates lie in a proofs folder inside the tree being linted. The good tree has no
    // finding, so that folder is not taken for a wrongly named pack.
    auto rules = [&](const fs::path& tree) {
        std::vector<std::string> found;
        for (const auto& f : LevelRules::LintTree(tree, Mode::kStandard, tree / "proofs", Settings().document_element()))
            found.push_back(f.rule);
        return found;
    };
    auto has = [](const std::vector<std::string>& rules, const char* rule) {
        return std::find(rules.begin(), rules.end(), rule) != rules.end();
    };
    // A good tree of one pack.
    const fs::path good = temp.Path() / "good";
    temp.Write("good/Pack01/Description.xml", description("one", {"a.xml"}));
    temp.Write("good/Pack01/a.xml", level);
    temp.Write("good/proofs/Pack01/a.txt", proof);
    EXPECT_TRUE(rules(good).empty());

    // A gap: Pack03 after Pack01; and a folder named Pack2.
    temp.Write("gap/Pack01/Description.xml", description("one", {"a.xml"}));
    temp.Write("gap/Pack01/a.xml", level);
    temp.Write("gap/proofs/Pack01/a.txt", proof);
    temp.Write("gap/Pack03/Description.xml", description("three", {"a.xml"}));
    temp.Write("gap/Pack2/Description.xml", description("two", {"a.xml"}));
    // The exact list also shows what is not reported: Pack03 and Pack2 list an a.xml that was
    // never written, yet only their folder names are found at fault.
    EXPECT_EQ(rules(temp.Path() / "gap"), (std::vector<std::string>{"pack-folders", "pack-folders"}));

    // A listed file missing; two packs of one name.
    temp.Write("files/Pack01/Description.xml", description("same", {"a.xml", "b.xml"}));
    // Only a.xml is written although the description also lists b.xml, which is the missing file.
    temp.Write("files/Pack01/a.xml", level);
    temp.Write("files/proofs/Pack01/a.txt", proof);
    temp.Write("files/Pack02/Description.xml", description("same", {"a.xml"}));
    temp.Write("files/Pack02/a.xml", level);
    temp.Write("files/proofs/Pack02/a.txt", proof);
    const std::vector<std::string> files = rules(temp.Path() / "files");
    // Membership is enough here, as a missing level may bring findings of other rules with it.
    EXPECT_TRUE(has(files, "pack-files"));
    EXPECT_TRUE(has(files, "pack-name"));

    // No certificate for one level, one certificate without a level, one
    // that does not win.
    temp.Write("proofs/Pack01/Description.xml", description("one", {"a.xml", "b.xml", "c.xml"}));
    for (const char* f : {"a.xml", "b.xml", "c.xml"})
        temp.Write(std::string("proofs/Pack01/") + f, level);
    temp.Write("proofs/proofs/Pack01/a.txt", proof);
    // Cards 1 and 3 have the values 5 and 9, so this pair is refused and the certificate proves
    // nothing.
    temp.Write("proofs/proofs/Pack01/c.txt", "pair 1 3\n");
    temp.Write("proofs/proofs/Pack01/z.txt", proof);
    const std::vector<std::string> certified = rules(temp.Path() / "proofs");
    // The three are b without a certificate, c whose certificate fails, and z which has no level;
    // a is proved. Counting this one rule keeps the result independent of what other rules say
    // about the three identical levels.
    EXPECT_EQ(std::count(certified.begin(), certified.end(), "certificate"), 3);
}
