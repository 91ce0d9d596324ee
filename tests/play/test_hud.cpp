// The in-level HUD windows: the factory, the element rules that bind
// controls to named values (link, enable with several names, disable,
// show, hide, button actions, shop links), the counters' flying texts, the
// multiplier gauge, the special-card count, the bowling frame, the bonus
// bar, and the shipped HUD windows loaded through the HUD container.
#include "engine/foundation/core/EventHub.h"
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/data/Plist.h"
#include "engine/foundation/fonts/Font.h"
#include "engine/foundation/resources/StringTable.h"
#include "engine/scene/controls/Button.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/ProgressBar.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Sprite.h"
#include "engine/scene/windows/Window.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/play/cards/Card.h"
#include "game/play/hud/HudBase.h"
#include "game/play/hud/HudBonus.h"
#include "game/play/hud/HudContainer.h"
#include "game/play/hud/HudCounter.h"
#include "game/play/hud/HudLevelProgress.h"
#include "game/play/hud/HudWindowFactory.h"
#include "game/play/progress/PlayerSolitaire.h"
#include "game/play/state/GameState.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

// Seconds in one simulated frame. Flights and bar fills in these tests are set to 0.5 s, so five
// frames cover one. Tests that wait for the end run at least six, so float rounding cannot leave
// the movement a hair short.
constexpr float kFrame = 0.1f;
constexpr const char* kHudArtFolder = "data/share/image/hud";
constexpr const char* kHudWindowFolder = "data/share/windows/hud";
constexpr const char* kListFolder = "data/share/main/other";

// Records every delivery of the events the HUD posts or that a test wants
// to count.
class EventLog : public gListener {
public:
    explicit EventLog(KCEventHub& hub)
    {
        AddMethodHandler<&EventLog::OnBonus>(kEventBonusReached, this);
        hub.AddListener(this);
    }
    // The amounts in delivery order, so the size also tells how many times a bonus was paid.
    std::vector<uint32_t> bonuses;

private:
    void OnBonus(uint32_t amount) { bonuses.push_back(amount); }
};

// Fixture for the HUD windows. Tests write to two stores, the player's counters and hudValues_,
// and both report changes through the event hub to the live windows. What the windows send back
// lands in commands_, so a test can change a value, look at a control, press a button and read the
// command. Windows made by Make stay alive until TearDown and go on hearing events, also when a
// test makes a second one.
class HudTest : public KelTest::GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // The folders have to be copied into the test's resource root before they can be mounted
        // below. A failed assertion here leaves SetUp at once, so later steps may count on the
        // mounted folders.
        KelTest::CopyShippedFolder(kHudArtFolder);
        KelTest::CopyShippedFolder(kHudWindowFolder);
        KelTest::CopyShippedFolder(kListFolder);
        ASSERT_EQ(repository_.Mount(kHudArtFolder), 1);
        ASSERT_EQ(repository_.Mount(kHudWindowFolder), 1);
        ASSERT_EQ(repository_.Mount(kListFolder), 1);

        pugi::xml_document strings;
        ASSERT_TRUE(strings.load_file((KelTest::SourceDir() / "Resources/data/en/strings.xml").c_str()));
        strings_.LoadSpreadsheet(&strings);
        SetStringTable(&strings_);

        pugi::xml_document fonts;
        // A map of one font, the one that the bowling window's font_score asks for by name. The
        // labels of the test windows name their font files directly instead.
        ASSERT_TRUE(fonts.load_string(
            "<fonts><font name=\"sans_24\" texture=\"dejavu_sans_24.png\" xml=\"dejavu_sans_24.xml\"/></fonts>"));
        fonts_.LoadFromXml(fonts.first_child());
        SetFontMap(&fonts_);

        SetEventHub(&hub_);
        SetCurrentPlayer(&player_);
        // Both stores report through the same function, so a rule bound to a name works whether
        // the player or the HUD values hold it.
        player_.SetCounterObserver(0, &PostPropertyChangedEvent);
        hudValues_.SetChangeCallback(0, &PostPropertyChangedEvent);
        links_.hudValues = &hudValues_;
        links_.sendCommand = [this](const std::string& command) { commands_.push_back(command); };
        // Stands in for the shop: an unknown link gives nullopt rather than an empty text, which
        // lets a label keep the text it already has.
        links_.storeValue = [this](const std::string& link) -> std::optional<std::string> {
            auto found = store_.find(link);
            if (found == store_.end())
                return std::nullopt;
            return found->second;
        };
    }
    void TearDown() override
    {
        // The windows go first, while the player, hub, fonts and strings are still set. The
        // globals are then cleared in the reverse order of SetUp, because they point at members
        // that die with the fixture.
        windows_.clear();
        SetCurrentPlayer(nullptr);
        SetEventHub(nullptr);
        SetFontMap(nullptr);
        SetStringTable(nullptr);
        GuiTest::TearDown();
    }

    // A HUD window made from a document by the factory, with the test's
    // links, resources restored and shown at once; owned by the fixture.
    template <typename Window = gcHUD_Base>
    Window* Make(const std::string& text)
    {
        // A refused document gives null. A window of a class other than the one asked for fails
        // the test and gives null too, so callers assert on the result before they use it.
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(text.c_str())) << text;
        KCWindow* made = CreateHudWindow(&document);
        if (!made)
            return nullptr;
        // The fixture takes ownership before the class is checked, so a window of the wrong class
        // is still freed.
        windows_.emplace_back(made);
        auto* window = dynamic_cast<Window*>(made);
        EXPECT_NE(window, nullptr);
        // The links go in before the window is shown. Shop links are looked up at this moment, so
        // a test must fill store_ before it calls Make.
        if (auto* hud = dynamic_cast<gcHUD_Base*>(made))
            hud->SetLinks(&links_);
        made->RestoreResources();
        made->Show(true);
        Frames(*made, 1);
        return window;
    }
    // Runs updates of dt seconds each. The frame length is a global that Update reads, so it is
    // set before each call and put back to 0 at the end, and no simulated time is left over for
    // what the test does next.
    static void Frames(KCWindow& window, int count, float dt = kFrame)
    {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = dt;
            window.Update();
        }
        gFrameDelta = 0.0f;
    }
    // Gives null when the control is of another class than the one asked for. The window must have
    // a GUI.
    template <typename Control>
    static Control* Find(KCWindow& window, int32_t id)
    {
        return dynamic_cast<Control*>(window.GetGui()->FindById(id));
    }
    // A missing label gives a marker text instead of a null pointer, so a comparison fails with a
    // readable message and the test does not crash.
    static std::wstring TextOf(KCWindow& window, int32_t id)
    {
        auto* label = Find<KC_GUI_WLABEL>(window, id);
        return label ? label->GetText() : L"<no label>";
    }

    // One card, special or not, for the card events.
    gcCard* Card(bool special)
    {
        // Events carry plain pointers to cards, so the fixture keeps each card until it is
        // destroyed itself. The vector holds owning pointers, so the cards do not move when it
        // grows. The card is added before its id is taken from the size, so ids start at 1.
        cards_.push_back(std::make_unique<gcCard>(nullptr, nullptr));
        gcCardDesc desc;
        desc.id = static_cast<int32_t>(cards_.size());
        desc.isSpecial = special;
        cards_.back()->SetDesc(desc);
        return cards_.back().get();
    }
    // Both cards are new. C++ leaves open which of the two Card calls runs first, so the test must
    // not rely on which card gets the lower id.
    void Pair(bool firstSpecial, bool secondSpecial)
    {
        hub_.DispatchCardPairEvent(kEventPairRemoved, false, Card(firstSpecial), Card(secondSpecial));
    }
    // Passes two fresh cards, not the ones an earlier Pair removed. The tests therefore fit
    // windows that count by the special flag, not by the identity of a card.
    void Unpair(bool firstSpecial, bool secondSpecial)
    {
        hub_.DispatchCardPairEvent(kEventPairRestored, false, Card(firstSpecial), Card(secondSpecial));
    }
    // Tests check the windows right after this call, so they rely on the event being delivered
    // before Post returns.
    void Post(int32_t event) { hub_.Post(event, false); }

    // Members are destroyed in reverse order, so the hub outlives the player, the values, the
    // cards and the windows declared after it.
    KCEventHub hub_;
    gPlayer_Solitaire player_;
    gPlist hudValues_;
    KCStringTable strings_;
    KCFontMap fonts_;
    // Windows keep a pointer to this object, and its functions capture the fixture, so it has to
    // outlive the windows. TearDown clears them first.
    gHudLinks links_;
    std::vector<std::string> commands_;
    std::map<std::string, std::string> store_;
    std::vector<std::unique_ptr<gcCard>> cards_;
    std::vector<std::unique_ptr<KCWindow>> windows_;
};

const char* const kLabelFont = "FONT=\"dejavu_sans_16.xml\" FONT_TEXTURE=\"dejavu_sans_16.png\"";

// The builders from here on paste their arguments into the XML without escaping, so a text must
// not hold a quote, an ampersand or an angle bracket.
std::string Label(int id, const std::string& text = "")
{
    return "<WLABEL ID=\"" + std::to_string(id) + "\" " + kLabelFont + " TEXT=\"" + text + "\"/>";
}

std::string Button(int id)
{
    return "<BUTTON5 ID=\"" + std::to_string(id) + "\" TEXTURE=\"hud_button_joker.png\"/>";
}

std::string Element(int id, const std::string& rules)
{
    return "<e id=\"" + std::to_string(id) + "\">" + rules + "</e>";
}

std::string Rule(const std::string& key, const std::string& value)
{
    return "<p key=\"" + key + "\" value=\"" + value + "\"/>";
}

// settingsAttributes is pasted directly behind the tag name, so it must begin with a space when it
// is not empty, as the bowling window's " score_shift=..." does.
std::string Window(const std::string& type, const std::string& gui, const std::string& settings,
                   const std::string& name = "HUD_test", const std::string& settingsAttributes = "")
{
    return "<window _type=\"" + type + "\" _name=\"" + name + "\" _typePos=\"POS_IN_PIX\" _position=\"200 100\">" +
           "<GUI>" + gui + "</GUI><settings" + settingsAttributes + ">" + settings + "</settings></window>";
}

// Puts the rules into the elements and properties blocks inside the settings. The bonus bar
// differs: its key and value pairs lie directly under the settings.
std::string BaseWindow(const std::string& gui, const std::string& elements, const std::string& properties = "")
{
    return Window("NR_HUD_BASE", gui, "<elements>" + elements + "</elements><properties>" + properties + "</properties>");
}

// ---------------------------------------------------------------- factory

TEST_F(HudTest, FactoryMakesTheClassTheTypeNames)
{
    struct Row {
        const char* type;
        bool (*is)(KCWindow*);
    };
    // dynamic_cast also accepts derived classes, so a plain cast would not be enough for two rows.
    // The base row rules out a counter and the counter row rules out the gauge, which is itself a
    // counter. Without that, a factory that made a gauge for HUD_COUNTER would pass.
    const Row rows[] = {
        {"NR_HUD_BASE", [](KCWindow* w) { return dynamic_cast<gcHUD_Base*>(w) && !dynamic_cast<gcHUD_Counter*>(w); }},
        {"NR_HUD_LEVEL_PROGRESS", [](KCWindow* w) { return dynamic_cast<gcHUD_LevelProgress*>(w) != nullptr; }},
        {"HUD_MULTIPLER", [](KCWindow* w) { return dynamic_cast<gcHUD_Multipler*>(w) != nullptr; }},
        {"NR_HUD_LEVEL_PROGRESS_BOWLING",
         [](KCWindow* w) { return dynamic_cast<gcHUD_LevelProgress_Bowling*>(w) != nullptr; }},
        {"HUD_LEVEL_PROGRESS_BONUS", [](KCWindow* w) { return dynamic_cast<gcHUD_LevelProgress_Bonus*>(w) != nullptr; }},
        {"HUD_COUNTER", [](KCWindow* w) { return dynamic_cast<gcHUD_Counter*>(w) && !dynamic_cast<gcHUD_Multipler*>(w); }},
    };
    for (const Row& row : rows) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(Window(row.type, "", "", "HUD_named").c_str()));
        // The factory returns a plain pointer that the caller owns.
        std::unique_ptr<KCWindow> window(CreateHudWindow(&document));
        ASSERT_NE(window, nullptr) << row.type;
        EXPECT_TRUE(row.is(window.get())) << row.type;
        // Made and loaded: the root's attributes have been read.
        EXPECT_EQ(window->GetName(), "HUD_named") << row.type;
    }
}

TEST_F(HudTest, FactoryRefusesDocumentsWithoutTypeOrNameOrOfAnotherType)
{
    // In turn: no name, no type, a type this factory does not make, a known type in the wrong
    // case, and an empty type. The match is exact, letter case included.
    const char* const texts[] = {
        "<window _type=\"NR_HUD_BASE\"/>",
        "<window _name=\"HUD_score\"/>",
        "<window _type=\"G_WINDOW_SIMPLE\" _name=\"HUD_score\"/>",
        "<window _type=\"nr_hud_base\" _name=\"HUD_score\"/>",
        "<window _type=\"\" _name=\"HUD_score\"/>",
    };
    for (const char* text : texts) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text));
        EXPECT_EQ(CreateHudWindow(&document), nullptr) << text;
    }
    EXPECT_EQ(CreateHudWindow(nullptr), nullptr);
}

TEST_F(HudTest, WindowFileWithoutNameAddsNoWindowToTheManager)
{
    // The file exists and its folder is mounted, so the null below comes from the factory's
    // refusal and not from a file that was not found. The manager must not put that null into its
    // list.
    KelTest::ResourcesRoot::Write("extra/hud_unnamed.xml", "<window _type=\"HUD_COUNTER\"><GUI/></window>");
    ASSERT_EQ(repository_.Mount("extra"), 1);
    KCWindowManager manager(&CreateHudWindow, &strings_);
    EXPECT_EQ(manager.CreateWindowFromFile("hud_unnamed.xml"), nullptr);
    EXPECT_TRUE(manager.GetAllWindows().empty());
}

// ---------------------------------------------------------------- elements

TEST_F(HudTest, ElementsAndPropertiesAreReadInDocumentOrder)
{
    // The GUI holds control 3 before 5 while the rules name 5 before 3. The expected order 5, 3
    // therefore proves that it comes from the elements block, not from the ids or the GUI. The
    // comment node between them must not add a third entry.
    auto* window = Make(BaseWindow(Label(3) + Button(5),
                                   Element(5, Rule("action", "level_use_joker") + Rule("enable", "player_joker_amount")) +
                                       "<!-- a comment is no element -->" + Element(3, Rule("link", "score_earned")),
                                   Rule("effect_link", "player_money")));
    ASSERT_NE(window, nullptr);
    const auto& elements = window->GetElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].first, 5);
    EXPECT_EQ(elements[0].second.Get("action").GetString(), "level_use_joker");
    EXPECT_EQ(elements[0].second.Get("enable").GetString(), "player_joker_amount");
    EXPECT_EQ(elements[1].first, 3);
    EXPECT_EQ(elements[1].second.Get("link").GetString(), "score_earned");
    EXPECT_EQ(window->GetProperties().Get("effect_link").GetString(), "player_money");
}

TEST_F(HudTest, LinkedLabelShowsTheValueOfItsNameOnly)
{
    // Element 5 links a button, which has no text to set, and element 9 names a control that does
    // not exist. Both hear the same change as label 3 and must do no harm.
    auto* window = Make(BaseWindow(Label(3, "-") + Label(4, "-") + Button(5),
                                   Element(3, Rule("link", "score_earned")) + Element(4, Rule("link", "name_pack")) +
                                       Element(5, Rule("link", "score_earned")) + Element(9, Rule("link", "score_earned"))));
    ASSERT_NE(window, nullptr);
    hudValues_.SetInt("score_earned", 150);
    EXPECT_EQ(TextOf(*window, 3), L"150");
    EXPECT_EQ(TextOf(*window, 4), L"-");
    hudValues_.SetString("name_pack", "Garden Path");
    EXPECT_EQ(TextOf(*window, 4), L"Garden Path");
    EXPECT_EQ(TextOf(*window, 3), L"150");
    // The same name may change its type from whole number to float. The label then shows 2.5
    // without padding zeros.
    hudValues_.SetFloat("score_earned", 2.5f);
    EXPECT_EQ(TextOf(*window, 3), L"2.5");
    // A player's counter goes through the same event.
    auto* money = Make(BaseWindow(Label(3), Element(3, Rule("link", "player_money"))));
    ASSERT_NE(money, nullptr);
    player_.SetCounter("player_money", 120);
    EXPECT_EQ(TextOf(*money, 3), L"120");
}

TEST_F(HudTest, EnableListNeedsEveryListedValueAboveZero)
{
    auto* window = Make(BaseWindow(Button(5), Element(5, Rule("enable", "player_joker_amount|score_earned"))));
    ASSERT_NE(window, nullptr);
    auto* button = Find<KC_GUI_OBJECT>(*window, 5);
    ASSERT_NE(button, nullptr);
    struct Step {
        bool player;
        const char* name;
        int32_t value;
        bool enabled;
    };
    // Each step changes one name, and the rule has to look up the other's current value as well.
    // With 2 jokers and a score of 0 the button stays off; a score of 10 turns it on. A negative
    // value counts as off here, while for disable, show and hide it counts as on.
    const Step steps[] = {
        {true, "player_joker_amount", 2, false}, // score_earned still 0
        {false, "score_earned", 10, true},
        {true, "player_joker_amount", 0, false},
        {true, "player_joker_amount", 1, true},
        {false, "score_earned", -5, false},
        {false, "score_earned", 1, true},
    };
    for (const Step& step : steps) {
        if (step.player)
            player_.SetCounter(step.name, step.value);
        else
            hudValues_.SetInt(step.name, step.value);
        EXPECT_EQ(button->IsEnabled(), step.enabled) << step.name << " = " << step.value;
    }
    // A name outside the list leaves the control alone.
    button->SetEnabled(false);
    // Both listed values are 1 at this point, so working out the rule again would switch the
    // button on. That it stays off proves that a change of an unlisted name does not run the rule
    // at all.
    hudValues_.SetInt("actions", 3);
    EXPECT_FALSE(button->IsEnabled());
}

TEST_F(HudTest, DisableShowAndHideFollowTheirValue)
{
    auto* window = Make(BaseWindow(Button(3) + Button(4) + Button(5),
                                   Element(3, Rule("disable", "actions")) + Element(4, Rule("show", "score_start|actions")) +
                                       Element(5, Rule("hide", "actions"))));
    ASSERT_NE(window, nullptr);
    auto* disable = Find<KC_GUI_OBJECT>(*window, 3);
    auto* show = Find<KC_GUI_OBJECT>(*window, 4);
    auto* hide = Find<KC_GUI_OBJECT>(*window, 5);
    struct Row {
        int32_t actions;
        bool disableEnabled, showVisible, hideVisible;
    };
    // What counts here is zero or not zero, so -1 acts like 2. Returning to 0 between the two
    // checks that each rule also switches back.
    const Row rows[] = {{2, false, true, false}, {0, true, false, true}, {-1, false, true, false}, {0, true, false, true}};
    for (const Row& row : rows) {
        hudValues_.SetInt("actions", row.actions);
        EXPECT_EQ(disable->IsEnabled(), row.disableEnabled) << row.actions;
        EXPECT_EQ(show->IsVisible(), row.showVisible) << row.actions;
        EXPECT_EQ(hide->IsVisible(), row.hideVisible) << row.actions;
    }
    // The other listed name acts alone, by its own value.
    hudValues_.SetInt("score_start", 7);
    // The last row left actions at 0 and this button hidden. A rule that needed every listed name,
    // as enable does, would keep it hidden; for show, the name that changed decides.
    EXPECT_TRUE(show->IsVisible());
}

TEST_F(HudTest, RulesReadHugeAndOddNumbersSafely)
{
    auto* window = Make(BaseWindow(Button(3) + Label(4),
                                   Element(3, Rule("show", "multipler_percent")) + Element(4, Rule("link", "multipler_percent"))));
    ASSERT_NE(window, nullptr);
    auto* shown = Find<KC_GUI_OBJECT>(*window, 3);
    struct Row {
        float value;
        bool visible;
    };
    // Numbers beyond 32 bits hold to its ends; a fraction below 1 is 0.
    const Row rows[] = {{3e9f, true}, {0.5f, false}, {-3e9f, true}, {0.0f, false}, {1.0f, true}};
    // 3e9 lies above 2147483647, and C++ leaves the conversion of a float outside the integer's
    // range undefined, so the value must be limited before it is converted. Both ends of the range
    // are not zero and therefore show the button, while 0.5 is cut to 0 and hides it.
    for (const Row& row : rows) {
        hudValues_.SetFloat("multipler_percent", row.value);
        EXPECT_EQ(shown->IsVisible(), row.visible) << row.value;
    }
    // The last row's 1.0 appears as a whole number, with no decimal point.
    EXPECT_EQ(TextOf(*window, 4), L"1");
    // A boolean counts as 0 or 1, a text as 0.
    hudValues_.SetBool("multipler_percent", true);
    EXPECT_TRUE(shown->IsVisible());
    // The text is not parsed for the show rule, so even "7" hides the button, while the link rule
    // still prints it.
    hudValues_.SetString("multipler_percent", "7");
    EXPECT_FALSE(shown->IsVisible());
    EXPECT_EQ(TextOf(*window, 4), L"7");
}

TEST_F(HudTest, ButtonSendsTheActionOfEveryElementOfItsId)
{
    auto* window = Make(BaseWindow(Button(3) + Button(5),
                                   Element(3, Rule("action", "level_use_joker")) + Element(5, Rule("enable", "actions")) +
                                       Element(3, Rule("action", "level_open gameplay_pause"))));
    ASSERT_NE(window, nullptr);
    // Two elements carry id 3, and both of their actions are sent, in document order. Element 5
    // has a rule but no action and nothing carries id 7, so those two presses add no command.
    window->OnButton(3);
    window->OnButton(5);
    window->OnButton(7);
    EXPECT_EQ(commands_, (std::vector<std::string>{"level_use_joker", "level_open gameplay_pause"}));
    // Without links a button sends nothing and nothing breaks.
    window->SetLinks(nullptr);
    window->OnButton(3);
    EXPECT_EQ(commands_.size(), 2u);
}

TEST_F(HudTest, ShopLinksAreResolvedWhenTheLinksArrive)
{
    // Only the price is in the store, and it is there before Make hands over the links. The name
    // is missing from it, so label 4 keeps its "-".
    store_["store.joker_pack.price"] = "40";
    auto* window = Make(BaseWindow(Label(3, "-") + Label(4, "-"),
                                   Element(3, Rule("link", "store.joker_pack.price")) +
                                       Element(4, Rule("link", "store.joker_pack.name"))));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(TextOf(*window, 3), L"40");
    EXPECT_EQ(TextOf(*window, 4), L"-");
}

// ---------------------------------------------------------------- counters

std::string CounterWindow(const std::string& type = "HUD_COUNTER", const std::string& gui = "")
{
    // Label 4 is the one that flies. It starts at its own position (10, 20), and the shift (0, 40)
    // brings it to (10, 60) in 0.5 s. The two colours differ only in the top byte, FF to 00, so
    // the text fades without changing its tint. effect_text is a key of the string table, whose
    // text puts a plus before the number. The gui argument adds further controls, such as the
    // gauge's strip.
    return Window(type,
                  Label(3) + "<WLABEL ID=\"4\" " + std::string(kLabelFont) + " TEXT=\"\"><POSITION>10 20</POSITION></WLABEL>" +
                      gui,
                  "<elements/><properties>" + Rule("effect_link", "player_money") + Rule("effect_time", "0.5") +
                      Rule("effect_shift", "0 40") + Rule("effect_text", "hud_txt_plus_number") +
                      Rule("effect_color_start", "FFFFE070") + Rule("effect_color_end", "00FFE070") + "</properties>");
}

TEST_F(HudTest, CounterReadsItsFlightFromTheProperties)
{
    auto* counter = Make<gcHUD_Counter>(CounterWindow());
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->GetFlyingLabel(), nullptr);
    EXPECT_FALSE(counter->GetFlyingLabel()->IsVisible());
    EXPECT_FLOAT_EQ(counter->GetFlightTime(), 0.5f);
    EXPECT_FLOAT_EQ(counter->GetFlightStart().x, 10.0f);
    EXPECT_FLOAT_EQ(counter->GetFlightStart().y, 20.0f);
    // The end is the start plus the shift: 10 + 0 across and 20 + 40 = 60 down.
    EXPECT_FLOAT_EQ(counter->GetFlightEnd().x, 10.0f);
    EXPECT_FLOAT_EQ(counter->GetFlightEnd().y, 60.0f);
}

TEST_F(HudTest, RiseOfTheWatchedValueFliesItsDifference)
{
    auto* counter = Make<gcHUD_Counter>(CounterWindow());
    ASSERT_NE(counter, nullptr);
    KC_GUI_WLABEL* label = counter->GetFlyingLabel();
    // The counter starts from 0, so without the first-value rule the player's whole sum would fly
    // as a gain when it is first reported.
    player_.SetCounter("player_money", 120);
    EXPECT_TRUE(counter->GetQueue().empty()) << "the first value is only remembered";
    player_.SetCounter("player_money", 150);
    // 150 - 120 = 30. The text being flown stays at the front of the queue until its flight is
    // over.
    ASSERT_EQ(counter->GetQueue().size(), 1u);
    EXPECT_EQ(counter->GetQueue().front(), L"+30");
    EXPECT_EQ(label->GetText(), L"+30");
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(label->GetFontColor(), 0xFFFFE070u);

    // After 0.2 s of 0.5 s the label must be somewhere between 20 and 60. The test sets only these
    // bounds, so the shape of the movement may change.
    Frames(*counter, 2);
    EXPECT_GT(label->GetTransform()->position.y, 20.0f);
    EXPECT_LT(label->GetTransform()->position.y, 60.0f);
    EXPECT_LT(label->GetFontColor() >> 24, 0xFFu) << "the colour fades toward the end colour";
    // Four more frames make 0.6 s in all, past the end of the flight.
    Frames(*counter, 4);
    EXPECT_FALSE(label->IsVisible());
    EXPECT_TRUE(counter->GetQueue().empty());
    EXPECT_EQ(counter->GetLastValue(), 150);
}

TEST_F(HudTest, CounterFliesNothingFromOrToZeroOrForAFall)
{
    auto* counter = Make<gcHUD_Counter>(CounterWindow());
    ASSERT_NE(counter, nullptr);
    // 0 to 30 and 0 to 25 are rises, but they start from zero; 30 to 10 and 10 to 0 are falls.
    // Nothing flies for any of them, yet each value must be remembered, because the next
    // difference is counted from it.
    const int32_t values[] = {0, 30, 10, 0, 25};
    for (int32_t value : values) {
        player_.SetCounter("player_money", value);
        EXPECT_TRUE(counter->GetQueue().empty()) << value;
        EXPECT_FALSE(counter->GetFlyingLabel()->IsVisible()) << value;
        EXPECT_EQ(counter->GetLastValue(), value);
    }
    // Other names are not watched.
    player_.SetCounter("player_joker_amount", 40);
    EXPECT_EQ(counter->GetLastValue(), 25);
}

TEST_F(HudTest, RiseAcrossTheWholeIntegerRangeFliesItsFullDifference)
{
    auto* counter = Make<gcHUD_Counter>(CounterWindow());
    ASSERT_NE(counter, nullptr);
    // The smallest 32-bit value is written as a sum because 2147483648 does not fit an int literal
    // before its sign is applied. The rise is 2147483647 + 2147483648 = 4294967295, which
    // overflows 32-bit signed arithmetic, so the difference has to be taken in a wider type.
    player_.SetCounter("player_money", -2147483647 - 1);
    player_.SetCounter("player_money", 2147483647);
    ASSERT_EQ(counter->GetQueue().size(), 1u);
    EXPECT_EQ(counter->GetQueue().front(), L"+4294967295");
}

TEST_F(HudTest, TwoRisesFlyOneAfterTheOtherInOrder)
{
    auto* counter = Make<gcHUD_Counter>(CounterWindow());
    ASSERT_NE(counter, nullptr);
    KC_GUI_WLABEL* label = counter->GetFlyingLabel();
    player_.SetCounter("player_money", 100);
    player_.SetCounter("player_money", 110);
    player_.SetCounter("player_money", 130);
    ASSERT_EQ(counter->GetQueue().size(), 2u);
    EXPECT_EQ(counter->GetQueue()[0], L"+10");
    EXPECT_EQ(counter->GetQueue()[1], L"+20");
    EXPECT_EQ(label->GetText(), L"+10");

    // Notes each new text before time moves on, so the first flight is caught as well. Two flights
    // need about ten frames; the limit of 30 keeps a label that never hides from looping for ever.
    std::vector<std::wstring> flown;
    for (int frame = 0; frame < 30 && label->IsVisible(); ++frame) {
        if (flown.empty() || flown.back() != label->GetText())
            flown.push_back(label->GetText());
        Frames(*counter, 1);
    }
    EXPECT_EQ(flown, (std::vector<std::wstring>{L"+10", L"+20"}));
    EXPECT_TRUE(counter->GetQueue().empty());
    EXPECT_FALSE(label->IsVisible());
}

TEST_F(HudTest, HiddenCounterOnlyRemembersAndShowingEmptiesTheQueue)
{
    auto* counter = Make<gcHUD_Counter>(CounterWindow());
    ASSERT_NE(counter, nullptr);
    player_.SetCounter("player_money", 100);
    player_.SetCounter("player_money", 110);
    player_.SetCounter("player_money", 130);
    ASSERT_EQ(counter->GetQueue().size(), 2u);
    counter->Hide(true);
    Frames(*counter, 2);
    ASSERT_FALSE(counter->IsShown());
    // The hidden counter must take over 200 without queuing a text. Had it kept 130, the rise to
    // 205 further down would fly as +75 instead of +5.
    player_.SetCounter("player_money", 200);
    EXPECT_EQ(counter->GetLastValue(), 200);
    // Showing drops the two texts that were still waiting when the window was hidden, so old gains
    // do not fly late.
    counter->Show(true);
    EXPECT_TRUE(counter->GetQueue().empty());
    EXPECT_FALSE(counter->GetFlyingLabel()->IsVisible());
    Frames(*counter, 10);
    player_.SetCounter("player_money", 205);
    ASSERT_EQ(counter->GetQueue().size(), 1u);
    EXPECT_EQ(counter->GetQueue().front(), L"+5");
}

// ---------------------------------------------------------------- multiplier

TEST_F(HudTest, MultiplierGaugeShowsTheFrameItsPercentFills)
{
    // The strip has ten frames side by side and a speed of 0, so it does not advance by itself.
    // Its frame changes only when the window picks one from the percentage.
    auto* gauge = Make<gcHUD_Multipler>(CounterWindow(
        "HUD_MULTIPLER",
        "<IMAGE ID=\"1\" TEXTURE=\"hud_multiplier_strip.png\"><ANIMATION grid=\"10 1\" frames=\"10\" fps=\"0\" loop=\"0\"/></IMAGE>"));
    ASSERT_NE(gauge, nullptr);
    ASSERT_NE(gauge->GetGauge(), nullptr);
    EXPECT_EQ(gauge->GetGauge()->GetFrame(), 0);
    struct Row {
        float percent;
        int32_t frame;
    };
    // 1.0 and above name no frame of the strip: the last one shown stays.
    const Row rows[] = {{0.55f, 5}, {0.999f, 9}, {1.0f, 9}, {0.0f, 0}, {0.1f, 1}, {1.5f, 1}, {0.3f, 3}};
    // The frame is the percentage times ten, cut to a whole number: 0.55 gives 5 and 0.999 gives
    // 9. The order of the rows matters. 1.5 comes after 0.1 and has to leave frame 1, which tells
    // staying put from jumping to the last frame; 1.0 after 0.999 could not show that.
    for (const Row& row : rows) {
        hudValues_.SetFloat("multipler_percent", row.percent);
        EXPECT_EQ(gauge->GetGauge()->GetFrame(), row.frame) << row.percent;
    }
    // It is a counter too.
    player_.SetCounter("player_money", 10);
    player_.SetCounter("player_money", 12);
    EXPECT_EQ(gauge->GetQueue().size(), 1u);
}

// ---------------------------------------------------------------- special cards

TEST_F(HudTest, LevelProgressCountsTheSpecialCardsRemoved)
{
    auto* progress = Make<gcHUD_LevelProgress>(Window(
        "NR_HUD_LEVEL_PROGRESS",
        "<IMAGE ID=\"1\" TEXTURE=\"hud_special_pulse.png\"><ANIMATION grid=\"8 1\" frames=\"8\" fps=\"10\" loop=\"0\"/></IMAGE>" +
            Label(2),
        "<elements/><properties/>"));
    ASSERT_NE(progress, nullptr);
    auto* star = Find<KC_GUI_IMAGE>(*progress, 1)->GetSprite();
    // The start of a level sets the count to 0 and writes it to the label.
    Post(kEventLevelStarted);
    EXPECT_EQ(TextOf(*progress, 2), L"0");

    Pair(false, false);
    EXPECT_EQ(progress->GetRemovedCount(), 0);
    EXPECT_FALSE(star->IsPlaying()) << "no special card, no flare";
    Pair(true, true);
    EXPECT_EQ(progress->GetRemovedCount(), 2);
    EXPECT_TRUE(star->IsPlaying());
    // Stopped by hand, so that the next check sees a newly started flare and not the one still
    // running from the pair.
    star->Stop();
    hub_.DispatchCardEvent(kEventChainCardRemoved, false, Card(true));
    EXPECT_EQ(progress->GetRemovedCount(), 3);
    EXPECT_TRUE(star->IsPlaying());
    star->Stop();
    hub_.DispatchCardEvent(kEventChainCardRemoved, false, Card(false));
    EXPECT_FALSE(star->IsPlaying());
    // Of these two cards only the first is special, so the count goes from 3 to 2. The restored
    // chain card below then takes it to 1.
    Unpair(true, false);
    EXPECT_EQ(progress->GetRemovedCount(), 2);
    hub_.DispatchCardEvent(kEventChainCardRestored, false, Card(true));
    EXPECT_EQ(progress->GetRemovedCount(), 1);
    EXPECT_EQ(TextOf(*progress, 2), L"1");
    EXPECT_FALSE(star->IsPlaying()) << "a restore does not flare";

    Post(kEventLevelStarted);
    EXPECT_EQ(progress->GetRemovedCount(), 0);
    EXPECT_EQ(TextOf(*progress, 2), L"0");
}

// ---------------------------------------------------------------- bowling

std::string BowlingWindow()
{
    // The strip's eleven frames show 0 to 10 pins. The font name has to be in the fixture's font
    // map, and score_shift is an attribute of the settings tag, not a rule inside it.
    return Window("NR_HUD_LEVEL_PROGRESS_BOWLING",
                  "<IMAGE ID=\"1\" TEXTURE=\"hud_bowling_pins.png\"><ANIMATION grid=\"11 1\" frames=\"11\" fps=\"0\" "
                  "loop=\"0\"/></IMAGE><IMAGE ID=\"2\" TEXTURE=\"hud_bowling_box.png\"><POS>30 0</POS></IMAGE>",
                  "<elements/><properties/><font_score fntName=\"sans_24\" fntColor=\"FF3A2608\"/>",
                  "HUD_bowling", " score_shift=\"52 0\"");
}

TEST_F(HudTest, BowlingFrameCountsBallsAndPins)
{
    auto* bowling = Make<gcHUD_LevelProgress_Bowling>(BowlingWindow());
    ASSERT_NE(bowling, nullptr);
    EXPECT_TRUE(bowling->GetFontStyle().HasFont());
    EXPECT_FLOAT_EQ(bowling->GetScoreShift().x, 52.0f);
    EXPECT_FLOAT_EQ(bowling->GetScoreShift().y, 0.0f);
    auto* pins = Find<KC_GUI_IMAGE>(*bowling, 1)->GetSprite();

    Post(kEventLevelStarted);
    // A level begins with one open ball at 0, not with an empty list.
    EXPECT_EQ(bowling->GetBalls(), std::vector<int32_t>{0});
    // The three pairs hold two, one and no special cards, so the first ball counts 3 pins.
    Pair(true, true);
    Pair(true, false);
    Pair(false, false);
    EXPECT_EQ(bowling->GetBalls(), std::vector<int32_t>{3});
    EXPECT_EQ(pins->GetFrame(), 3);
    // An empty stock ends the ball: a new one starts at 0 and later pairs count for it.
    Post(kEventAddDeckEmpty);
    EXPECT_EQ(bowling->GetBalls(), (std::vector<int32_t>{3, 0}));
    Pair(true, true);
    Pair(true, true);
    // The pins show the sum of the balls, 3 + 4 = 7. The undone pair holds one special card and
    // takes it from the current ball, which leaves 3 and 3, frame 6.
    EXPECT_EQ(pins->GetFrame(), 7);
    Unpair(true, false);
    EXPECT_EQ(bowling->GetBalls(), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(pins->GetFrame(), 6);
    // Buttons do nothing in this window.
    bowling->OnButton(1);
    EXPECT_TRUE(commands_.empty());

    Post(kEventLevelStarted);
    EXPECT_EQ(bowling->GetBalls(), std::vector<int32_t>{0});
    EXPECT_EQ(pins->GetFrame(), 0);
}

TEST_F(HudTest, BowlingPinsStayOnTheLastFrameForSumsBeyondTen)
{
    auto* bowling = Make<gcHUD_LevelProgress_Bowling>(BowlingWindow());
    ASSERT_NE(bowling, nullptr);
    auto* pins = Find<KC_GUI_IMAGE>(*bowling, 1)->GetSprite();
    ASSERT_EQ(pins->GetFrames(), 11);
    Post(kEventLevelStarted);
    // Five pairs of two special cards put the first ball at 10, the strip's last frame.
    for (int i = 0; i < 5; ++i)
        Pair(true, true);
    EXPECT_EQ(pins->GetFrame(), 10);
    Post(kEventAddDeckEmpty);
    Pair(true, false);
    Pair(true, false);
    // A tenth frame's second ball: 12 pins counted, every pin still down
    // (the strip's frames would wrap round to 1).
    EXPECT_EQ(bowling->GetBalls(), (std::vector<int32_t>{10, 2}));
    EXPECT_EQ(pins->GetFrame(), 10);
}

TEST_F(HudTest, BowlingDrawsTwoBoxesEvenWithAThirdBall)
{
    auto* bowling = Make<gcHUD_LevelProgress_Bowling>(BowlingWindow());
    ASSERT_NE(bowling, nullptr);
    auto* box = Find<KC_GUI_IMAGE>(*bowling, 2);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsVisible()) << "the box is drawn by the window, not by the GUI";
    Post(kEventLevelStarted);
    // Three balls of 2, 1 and 2 pins. The list keeps the third, while the number of boxes stays at
    // 2.
    Pair(true, true);
    Post(kEventAddDeckEmpty);
    Pair(true, false);
    Post(kEventAddDeckEmpty);
    Pair(true, true);
    ASSERT_EQ(bowling->GetBalls(), (std::vector<int32_t>{2, 1, 2}));
    EXPECT_EQ(bowling->GetBoxCount(), 2);

    // One GUI image serves for both boxes. Its position is noted here because drawing must leave
    // it where it was, and still hidden; otherwise the boxes would wander from frame to frame or
    // the GUI would draw one more.
    const KS_VEC3f home = box->GetTransform()->position;
    const auto& calls = DrawFrame([&] { bowling->Draw(); });
    std::vector<float> boxLefts;
    for (const auto& call : calls) {
        // The box is recognised by the size of its texture, 48 by 40. Its art must keep that size,
        // and nothing else in this window may be drawn from a texture of the same size, or the
        // count below goes wrong.
        if (!call.texture || call.texture->Width() != 48 || call.texture->Height() != 40)
            continue;
        // Six indices make the two triangles of one quad, and one draw call may hold several
        // quads. The left edge is the smallest x of the six, so the order of the corners does not
        // matter.
        for (size_t quad = 0; quad + 6 <= call.indices.size(); quad += 6) {
            float left = call.Indexed(quad).x;
            for (size_t i = quad; i < quad + 6; ++i)
                left = std::min(left, call.Indexed(i).x);
            boxLefts.push_back(left);
        }
    }
    ASSERT_EQ(boxLefts.size(), 2u);
    // The second box stands one score_shift to the right of the first, 52 pixels, with half a
    // pixel allowed for rounding.
    EXPECT_NEAR(boxLefts[1] - boxLefts[0], 52.0f, 0.5f);
    EXPECT_FLOAT_EQ(box->GetTransform()->position.x, home.x);
    EXPECT_FALSE(box->IsVisible());
}

// ---------------------------------------------------------------- bonus bar

std::string BonusWindow(unsigned maxPoint, unsigned savePoint)
{
    // Label 0 shows the pending points and label 1 the bonus to be won. Control 2 is the bar, and
    // image 3 is the burst, which starts hidden. The rules lie directly under the settings and are
    // read as settings, not as elements.
    return Window("HUD_LEVEL_PROGRESS_BONUS",
                  Label(0) + Label(1) + "<PROGRESS_BAR ID=\"2\" TEXTURE=\"hud_bonus_bar.png\"/>" +
                      "<IMAGE ID=\"3\" TEXTURE=\"hud_multiplier_strip.png\" VISIBLE=\"0\"><ANIMATION grid=\"10 1\" "
                      "frames=\"10\" fps=\"10\" loop=\"0\"/></IMAGE>",
                  Rule("max_point", std::to_string(maxPoint)) + Rule("save_point", std::to_string(savePoint)) +
                      Rule("fill_time", "0.5") + Rule("bonus", "25"));
}

// Drives the bonus bar through one level. Each match adds one to the points and one to the pending
// points, those earned since the last deal. A deal moves the pending number into the history, and
// takes it off the points as well when it is no larger than save_point. Undoing the deal reverses
// this. At max_point the bar is full and pays its bonus.
class BonusBarTest : public HudTest {
protected:
    gcHUD_LevelProgress_Bonus* MakeBar(unsigned maxPoint, unsigned savePoint)
    {
        auto* bar = Make<gcHUD_LevelProgress_Bonus>(BonusWindow(maxPoint, savePoint));
        // The level start puts the bar into its starting state. Bars made earlier in the same test
        // are still listening and start again too.
        if (bar)
            Post(kEventLevelStarted);
        return bar;
    }
    void Pairs(int count)
    {
        for (int i = 0; i < count; ++i)
            Pair(false, false);
    }
    void Deal() { Post(kEventAddDeckDealBegins); }
    void UndoDeal() { Post(kEventAddDeckDealUndone); }
};

TEST_F(BonusBarTest, SettingsComeFromTheKeyValueChildren)
{
    auto* bar = MakeBar(5, 2);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetSettings().Get("max_point").GetUInt(), 5u);
    EXPECT_TRUE(bar->GetElements().empty());
    EXPECT_EQ(TextOf(*bar, 1), L"25");
    EXPECT_EQ(TextOf(*bar, 0), L"0");
}

TEST_F(BonusBarTest, DealLosesUpToSavePointPendingPoints)
{
    struct Row {
        int pairs;
        int32_t pointsAfterDeal;
    };
    // max_point 5, save_point 2: two pairs are lost at the deal, three kept.
    const Row rows[] = {{1, 0}, {2, 0}, {3, 3}, {4, 4}};
    // With two pairs, the pending 2 is not above save_point 2, so the points fall from 2 to 0.
    // With three, the pending 3 is above it and the points stay 3. The history records the pending
    // number in both cases, since an undo needs it.
    for (const Row& row : rows) {
        auto* bar = MakeBar(5, 2);
        ASSERT_NE(bar, nullptr);
        Pairs(row.pairs);
        EXPECT_EQ(bar->GetPending(), row.pairs);
        Deal();
        EXPECT_EQ(bar->GetPoints(), row.pointsAfterDeal) << row.pairs << " pairs";
        EXPECT_EQ(bar->GetPending(), 0);
        EXPECT_EQ(bar->GetHistory(), std::deque<int32_t>{row.pairs});
        EXPECT_EQ(TextOf(*bar, 0), L"0");
    }
}

TEST_F(BonusBarTest, UndoingADealGivesThePendingPointsBack)
{
    // Three pairs kept at the deal: the undo gives pending 3 back, points
    // stay 3.
    auto* bar = MakeBar(5, 2);
    ASSERT_NE(bar, nullptr);
    Pairs(3);
    Deal();
    UndoDeal();
    // The deal took nothing from these points, so the undo must not add the 3 again; 6 here would
    // mean a kept batch was counted twice.
    EXPECT_EQ(bar->GetPoints(), 3);
    EXPECT_EQ(bar->GetPending(), 3);
    EXPECT_TRUE(bar->GetHistory().empty());
    EXPECT_EQ(TextOf(*bar, 0), L"3");

    // Two pairs lost at the deal: the undo adds them back one by one.
    auto* second = MakeBar(5, 2);
    ASSERT_NE(second, nullptr);
    // The first deal loses 2 and the second loses 1, so the history holds 2, 1 and the points are
    // 0. The undos work from the newest: 1 comes back first, giving 1 point and 1 pending, then 2,
    // giving 3 and 3. The pending number is added to, not replaced.
    Pairs(2);
    Deal();
    Pairs(1);
    Deal();
    ASSERT_EQ(second->GetPoints(), 0);
    UndoDeal();
    EXPECT_EQ(second->GetPoints(), 1);
    EXPECT_EQ(second->GetPending(), 1);
    UndoDeal();
    EXPECT_EQ(second->GetPoints(), 3);
    EXPECT_EQ(second->GetPending(), 3);
    // With the history empty an undone deal does nothing.
    UndoDeal();
    EXPECT_EQ(second->GetPoints(), 3);
    EXPECT_EQ(second->GetPending(), 3);
}

TEST_F(BonusBarTest, UndoneMatchTakesItsPointBackButNeverBelowZero)
{
    auto* bar = MakeBar(5, 2);
    ASSERT_NE(bar, nullptr);
    Pairs(2);
    Unpair(false, false);
    EXPECT_EQ(bar->GetPoints(), 1);
    EXPECT_EQ(bar->GetPending(), 1);
    // The first restored card takes the last point, from 1 to 0. The second finds nothing left and
    // must not push either number to -1.
    hub_.DispatchCardEvent(kEventChainCardRestored, false, Card(false));
    hub_.DispatchCardEvent(kEventChainCardRestored, false, Card(false));
    EXPECT_EQ(bar->GetPoints(), 0);
    EXPECT_EQ(bar->GetPending(), 0);
    // A single chain card counts one point, the same as a pair.
    hub_.DispatchCardEvent(kEventChainCardRemoved, false, Card(false));
    EXPECT_EQ(bar->GetPoints(), 1);
}

TEST_F(BonusBarTest, FullBarPaysOnceAndIgnoresEverythingUntilTheNextLevel)
{
    EventLog log(hub_);
    auto* bar = MakeBar(5, 2);
    ASSERT_NE(bar, nullptr);
    auto* burst = Find<KC_GUI_IMAGE>(*bar, 3);
    // Four points stop one short of the maximum, so the fifth alone is what triggers the payment.
    Pairs(4);
    EXPECT_TRUE(log.bonuses.empty());
    Pairs(1);
    EXPECT_TRUE(bar->IsFull());
    // The amount is the window's bonus setting, not the number of points.
    EXPECT_EQ(log.bonuses, std::vector<uint32_t>{25});
    EXPECT_TRUE(burst->IsVisible());
    EXPECT_TRUE(burst->GetSprite()->IsPlaying());
    EXPECT_FALSE(Find<KC_GUI_WLABEL>(*bar, 0)->IsVisible());

    // Each of these would change an open bar: more points, points taken back, a deal put into the
    // history. The numbers stay at 5, the history stays empty and no second bonus is paid.
    Pairs(2);
    Unpair(false, false);
    hub_.DispatchCardEvent(kEventChainCardRestored, false, Card(false));
    Deal();
    UndoDeal();
    EXPECT_EQ(bar->GetPoints(), 5);
    EXPECT_EQ(bar->GetPending(), 5);
    EXPECT_TRUE(bar->GetHistory().empty());
    EXPECT_EQ(log.bonuses.size(), 1u);

    // A new level opens the bar again, hides and stops the burst, and brings back the label that
    // was hidden while the bar was full.
    Post(kEventLevelStarted);
    EXPECT_EQ(bar->GetPoints(), 0);
    EXPECT_FALSE(bar->IsFull());
    EXPECT_FALSE(burst->IsVisible());
    EXPECT_FALSE(burst->GetSprite()->IsPlaying());
    EXPECT_TRUE(Find<KC_GUI_WLABEL>(*bar, 0)->IsVisible());
}

TEST_F(BonusBarTest, BarAnimatesToItsTargetOverTheFillTime)
{
    auto* bar = MakeBar(5, 2);
    ASSERT_NE(bar, nullptr);
    KC_GUI_PROGRESS_BAR* progress = bar->GetBar();
    ASSERT_NE(progress, nullptr);
    Pairs(2);
    // The target is a percentage: 2 of 5 points make 40. It jumps at once, while the bar itself
    // follows during the updates.
    EXPECT_FLOAT_EQ(bar->GetTarget(), 40.0f);
    Frames(*bar, 2);
    EXPECT_GT(progress->GetPercent(), 0.0f);
    EXPECT_LT(progress->GetPercent(), 40.0f);
    Frames(*bar, 5);
    EXPECT_NEAR(progress->GetPercent(), 40.0f, 0.01f);
    // The pending 2 does not exceed save_point, so the target drops to 0. The bar runs down over
    // the fill time in the same way as it rose.
    Deal();  // both lost
    Frames(*bar, 7);
    EXPECT_NEAR(progress->GetPercent(), 0.0f, 0.01f);
}

TEST_F(BonusBarTest, ZeroMaxPointGivesTargetZeroAndNoNumberTrouble)
{
    EventLog log(hub_);
    auto* bar = MakeBar(0, 2);
    ASSERT_NE(bar, nullptr);
    // With a maximum of 0 the share of points would be a division by zero, so the target has to be
    // fixed at 0. Three points are also more than 0, yet the bar must not count as full and pay.
    Pairs(3);
    Deal();
    UndoDeal();
    Frames(*bar, 10);
    EXPECT_EQ(bar->GetTarget(), 0.0f);
    EXPECT_FALSE(std::isnan(bar->GetBar()->GetPercent()));
    EXPECT_EQ(bar->GetBar()->GetPercent(), 0.0f);
    EXPECT_TRUE(log.bonuses.empty());
}

TEST_F(BonusBarTest, UndoneDealWithEmptyHistoryDoesNothing)
{
    auto* bar = MakeBar(5, 2);
    ASSERT_NE(bar, nullptr);
    Pairs(1);
    UndoDeal();
    EXPECT_EQ(bar->GetPoints(), 1);
    EXPECT_EQ(bar->GetPending(), 1);
    EXPECT_TRUE(bar->GetHistory().empty());
}

// ---------------------------------------------------------------- shipped windows

struct ShippedList {
    const char* key;
    // Compared in this order, so the windows must be made in the order in which the list names
    // them. The two lists differ in one place: HUD_bowling takes that of HUD_progress.
    std::vector<std::string> names;
};

TEST_F(HudTest, ShippedWindowListsLoadThroughTheContainer)
{
    const ShippedList lists[] = {
        {"gameplay_windows.xml", {"HUD_score", "HUD_money", "HUD_multiplier", "HUD_progress", "HUD_bonus", "HUD_buttons"}},
        {"gameplay_windows_bowling.xml",
         {"HUD_score", "HUD_money", "HUD_multiplier", "HUD_bowling", "HUD_bonus", "HUD_buttons"}},
    };
    for (const ShippedList& list : lists) {
        gcHudContainer hud;
        // Create comes first, since it makes the manager that loads the list.
        hud.Create(links_);
        ASSERT_TRUE(hud.LoadWindowList(list.key)) << list.key;
        std::vector<std::string> names;
        for (KCWindow* window : hud.GetManager()->GetAllWindows()) {
            names.push_back(window->GetName());
            auto* base = dynamic_cast<gcHUD_Base*>(window);
            ASSERT_NE(base, nullptr) << window->GetName();
            // Compared by address: the windows must use the very links the container gives out,
            // not some other set of equal content.
            EXPECT_EQ(base->GetLinks(), &hud.GetLinks()) << window->GetName();
        }
        EXPECT_EQ(names, list.names) << list.key;
        hud.PreloadAll();
        hud.ShowAll();
        EXPECT_EQ(hud.GetManager()->GetShownWindows().size(), list.names.size());
        hud.Destroy();
        EXPECT_EQ(hud.GetManager(), nullptr);
    }
}

TEST_F(HudTest, EveryShippedHudWindowLoadsAsItsClass)
{
    struct Row {
        const char* file;
        const char* name;
        bool (*is)(KCWindow*);
    };
    const Row rows[] = {
        {"hud_score.xml", "HUD_score", [](KCWindow* w) { return dynamic_cast<gcHUD_Base*>(w) != nullptr; }},
        {"hud_money.xml", "HUD_money", [](KCWindow* w) { return dynamic_cast<gcHUD_Counter*>(w) != nullptr; }},
        {"hud_multiplier.xml", "HUD_multiplier", [](KCWindow* w) { return dynamic_cast<gcHUD_Multipler*>(w) != nullptr; }},
        {"hud_progress.xml", "HUD_progress", [](KCWindow* w) { return dynamic_cast<gcHUD_LevelProgress*>(w) != nullptr; }},
        {"hud_bonus.xml", "HUD_bonus", [](KCWindow* w) { return dynamic_cast<gcHUD_LevelProgress_Bonus*>(w) != nullptr; }},
        {"hud_buttons.xml", "HUD_buttons", [](KCWindow* w) { return dynamic_cast<gcHUD_Base*>(w) != nullptr; }},
        {"hud_bowling.xml", "HUD_bowling",
         [](KCWindow* w) { return dynamic_cast<gcHUD_LevelProgress_Bowling*>(w) != nullptr; }},
    };
    for (const Row& row : rows) {
        pugi::xml_document document;
        // Read straight from the source tree, not from the mounted copies, and only made, without
        // restoring textures or fonts. This checks each file's type and name by itself.
        const auto path = KelTest::SourceDir() / "Resources" / kHudWindowFolder / row.file;
        ASSERT_TRUE(document.load_file(path.c_str())) << row.file;
        std::unique_ptr<KCWindow> window(CreateHudWindow(&document));
        ASSERT_NE(window, nullptr) << row.file;
        EXPECT_EQ(window->GetName(), row.name);
        EXPECT_TRUE(row.is(window.get())) << row.file;
    }
}

TEST_F(HudTest, ShippedHudFollowsTheLevelValues)
{
    gcHudContainer hud;
    hud.Create(links_);
    ASSERT_TRUE(hud.LoadWindowList("gameplay_windows.xml"));
    hud.PreloadAll();
    hud.ShowAll();
    KCWindowManager& manager = *hud.GetManager();
    // Two simulated seconds, so that the windows have finished coming in before the values are
    // set.
    for (int i = 0; i < 20; ++i) {
        gFrameDelta = kFrame;
        manager.Update();
    }
    KCWindow& score = *manager.FindWindow("HUD_score");
    KCWindow& money = *manager.FindWindow("HUD_money");
    KCWindow& buttons = *manager.FindWindow("HUD_buttons");
    auto& gauge = dynamic_cast<gcHUD_Multipler&>(*manager.FindWindow("HUD_multiplier"));

    // The values are set after the windows are shown, so what the controls display below comes
    // from the change events.
    hudValues_.SetString("name_level", "Level 3");
    hudValues_.SetString("name_pack", "Garden Path");
    hudValues_.SetInt("score_earned", 150);
    hudValues_.SetInt("actions", 0);
    hudValues_.SetFloat("multipler_percent", 0.5f);
    hudValues_.SetInt("multipler_value", 2);
    player_.SetCounter("player_money", 120);
    player_.SetCounter("player_joker_amount", 2);
    player_.SetCounter("player_shuffle_amount", 0);
    player_.SetCounter("player_undo_amount", 3);
    EXPECT_EQ(TextOf(score, 3), L"150");
    EXPECT_EQ(TextOf(score, 5), L"Level 3");
    EXPECT_EQ(TextOf(score, 6), L"Garden Path");
    EXPECT_EQ(TextOf(score, 2), L"Score") << "the caption is translated";
    EXPECT_EQ(TextOf(money, 3), L"120");
    EXPECT_EQ(TextOf(*manager.FindWindow("HUD_multiplier"), 2), L"2");
    EXPECT_EQ(gauge.GetGauge()->GetFrame(), 5);
    EXPECT_EQ(TextOf(buttons, 4), L"2");
    EXPECT_EQ(TextOf(buttons, 6), L"0");
    EXPECT_EQ(TextOf(buttons, 8), L"3");
    EXPECT_TRUE(Find<KC_GUI_OBJECT>(buttons, 3)->IsEnabled());
    EXPECT_FALSE(Find<KC_GUI_OBJECT>(buttons, 5)->IsEnabled());
    // Three undos are in stock, but actions is 0. This button lists both names in its enable rule,
    // and one of them at 0 is enough to turn it off.
    EXPECT_FALSE(Find<KC_GUI_OBJECT>(buttons, 7)->IsEnabled()) << "nothing done yet to undo";
    hudValues_.SetInt("actions", 1);
    EXPECT_TRUE(Find<KC_GUI_OBJECT>(buttons, 7)->IsEnabled());

    // The window was visible when it took over 120, so the rise to 150 flies.
    player_.SetCounter("player_money", 150);
    auto& counter = dynamic_cast<gcHUD_Counter&>(money);
    ASSERT_EQ(counter.GetQueue().size(), 1u);
    EXPECT_EQ(counter.GetQueue().front(), L"+30");

    // OnButton sends the action without asking whether the button is enabled: button 5 is off
    // here, yet its command is recorded. Disabling takes effect earlier, on a click's way through
    // the manager.
    buttons.OnButton(9);
    buttons.OnButton(3);
    buttons.OnButton(5);
    buttons.OnButton(7);
    EXPECT_EQ(commands_, (std::vector<std::string>{"level_open gameplay_pause", "level_use_joker", "level_use_shuffle",
                                                   "level_undo"}));
}

// A left click through the manager at a point of the screen.
void ClickAt(KelTest::HandInput& input, KCWindowManager& manager, int x, int y)
{
    input.MouseTo(x, y);
    // Sent twice because the control that the pointer is leaving may answer the first move and end
    // its walk. The second one then reaches the control under the pointer.
    manager.DispatchMouseMove();
    manager.DispatchMouseMove();
    // The input state changes before the event is sent, because the windows read the buttons from
    // it while they handle the event.
    input.Down(1);
    manager.DispatchMouseDown(1);
    input.Up(1);
    manager.DispatchMouseUp(1);
}

TEST_F(HudTest, ClicksOnTheShippedButtonsSendTheirCommands)
{
    gcHudContainer hud;
    hud.Create(links_);
    ASSERT_TRUE(hud.LoadWindowList("gameplay_windows.xml"));
    hud.ShowAll();
    KCWindowManager& manager = *hud.GetManager();
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            gFrameDelta = kFrame;
            manager.Update();
        }
        gFrameDelta = 0.0f;
    };
    frames(10);
    // One joker enables its button and no reshuffles disable the other, so the clicks below meet
    // one of each kind.
    player_.SetCounter("player_joker_amount", 1);
    player_.SetCounter("player_shuffle_amount", 0);
    // The buttons' window sits at (814, 722): joker 126 to the left, pause
    // 126 to the right, reshuffle 42 to the left.
    ClickAt(input_, manager, 940, 722);
    ClickAt(input_, manager, 688, 722);
    ClickAt(input_, manager, 772, 722);  // reshuffle: disabled
    ClickAt(input_, manager, 500, 400);  // nothing there
    EXPECT_EQ(commands_, (std::vector<std::string>{"level_open gameplay_pause", "level_use_joker"}));

    commands_.clear();
    // Called without a name, the block covers all windows of the container. The same click that
    // sent a command above must now send none.
    hud.SetInputBlocked(true);
    ClickAt(input_, manager, 940, 722);
    EXPECT_TRUE(commands_.empty());
    hud.SetInputBlocked(false);
    frames(1);
    ClickAt(input_, manager, 940, 722);
    EXPECT_EQ(commands_, std::vector<std::string>{"level_open gameplay_pause"});
}

// The "+" above each count buys one of its item with the answer of its
// own verb; all three follow the money, whatever their item's count, and
// a click on a disabled "+" reaches no command button below it.
TEST_F(HudTest, TheShippedBuyButtonsFollowTheMoneyAndSendTheirPurchases)
{
    gcHudContainer hud;
    hud.Create(links_);
    ASSERT_TRUE(hud.LoadWindowList("gameplay_windows.xml"));
    hud.ShowAll();
    KCWindowManager& manager = *hud.GetManager();
    for (int i = 0; i < 10; ++i) {
        gFrameDelta = kFrame;
        manager.Update();
    }
    gFrameDelta = 0.0f;
    KCWindow& buttons = *manager.FindWindow("HUD_buttons");
    struct Row {
        int32_t id;
        int x; // where the "+" lies, at y 672; the window sits at (814, 722)
        const char* command;
    };
    const Row rows[] = {
        {23, 712, "buy_thanks player_joker_amount"},
        {25, 796, "buy_fail player_shuffle_amount"},
        {27, 880, "buy_force player_undo_amount"},
    };
    // Every item is in stock and actions is 1, so the three command buttons are on. If a click
    // fell through a disabled "+" to one of them, its command would be recorded and the test would
    // fail.
    player_.SetCounter("player_joker_amount", 1);
    player_.SetCounter("player_shuffle_amount", 1);
    player_.SetCounter("player_undo_amount", 1);
    hudValues_.SetInt("actions", 1);
    player_.SetCounter("player_money", 0);
    for (const Row& row : rows) {
        EXPECT_EQ(Find<KC_GUI_BUTTON5>(buttons, row.id)->GetState(), KC_GUI_BUTTON5::kDisabled) << row.id;
        EXPECT_FALSE(Find<KC_GUI_OBJECT>(buttons, row.id)->IsEnabled()) << row.id;
    }
    for (const Row& row : rows) {
        // Each "+" is clicked at its middle and again 13 pixels left and down, towards the command
        // button below it. For the joker that is 712, 672 against 688, 722, so the second point
        // tests the side where the two come closest.
        ClickAt(input_, manager, row.x, 672);
        ClickAt(input_, manager, row.x - 13, 685);
    }
    EXPECT_TRUE(commands_.empty()) << "no money: the three send nothing, and nothing below them takes the click";

    player_.SetCounter("player_money", 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        EXPECT_TRUE(Find<KC_GUI_OBJECT>(buttons, row.id)->IsEnabled());
        EXPECT_NE(Find<KC_GUI_BUTTON5>(buttons, row.id)->GetState(), KC_GUI_BUTTON5::kDisabled);
        commands_.clear();
        // The purchase is tested twice, through a real click and through a direct call, with the
        // commands cleared between. This shows that one click sends exactly one command and that
        // both ways send the same.
        ClickAt(input_, manager, row.x, 672);
        EXPECT_EQ(commands_, std::vector<std::string>{row.command});
        commands_.clear();
        buttons.OnButton(row.id);
        EXPECT_EQ(commands_, std::vector<std::string>{row.command});
    }

    // Money spent to 0 disables them again; the command buttons stay as
    // their counts say.
    player_.SetCounter("player_money", 0);
    for (const Row& row : rows)
        EXPECT_FALSE(Find<KC_GUI_OBJECT>(buttons, row.id)->IsEnabled()) << row.id;
    // These follow their item counts, which are still 1, and not the money.
    for (int32_t id : {3, 5, 7})
        EXPECT_TRUE(Find<KC_GUI_OBJECT>(buttons, id)->IsEnabled()) << id;
}

TEST_F(HudTest, ContainerBlocksInputOfOneWindowOrOfAll)
{
    gcHudContainer hud;
    // Before Create there is no manager. The calls that return nothing must simply pass, and
    // loading a list must report false.
    hud.SetInputBlocked(true);  // nothing yet: nothing happens
    hud.ShowAll();
    hud.PreloadAll();
    EXPECT_FALSE(hud.LoadWindowList("gameplay_windows.xml"));
    hud.Create(links_);
    ASSERT_TRUE(hud.LoadWindowList("gameplay_windows.xml"));
    // A reference into the manager, good only until the container makes a new one. For that reason
    // the last check asks the container again instead of using it.
    const auto& windows = hud.GetManager()->GetAllWindows();
    // With a name, the block touches that window alone; without one, as below, it sets all of
    // them, including those already blocked.
    hud.SetInputBlocked(true, "HUD_buttons");
    for (KCWindow* window : windows)
        EXPECT_EQ(window->IsInputBlocked(), window->GetName() == "HUD_buttons") << window->GetName();
    hud.SetInputBlocked(true);
    for (KCWindow* window : windows)
        EXPECT_TRUE(window->IsInputBlocked()) << window->GetName();
    hud.SetInputBlocked(false);
    for (KCWindow* window : windows)
        EXPECT_FALSE(window->IsInputBlocked()) << window->GetName();
    // A second Create starts over with a new, empty manager.
    hud.Create(links_);
    EXPECT_TRUE(hud.GetManager()->GetAllWindows().empty());
}

} // namespace
