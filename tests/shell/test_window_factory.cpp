// The game's window factory: the first element's `_type` and `_name`, the
// names compared whole and byte for byte in the factory's order; a type in
// the window-type registry never reaches the factory.
#include "engine/scene/windows/StockWindows.h"
#include "engine/scene/windows/Window.h"
#include "engine/scene/windows/WindowManager.h"
#include "game/shell/windows/GameWindowFactory.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

KEL_TEST_RESOURCES_ROOT();

namespace {

using KEL::KCWindow;

enum class Made { kNothing, kSimple, kEditbox };

struct FactoryCase {
    const char* name;
    const char* xml;
    Made made;
};

void PrintTo(const FactoryCase& c, std::ostream* out) { *out << c.name; }

Made WhatWasMade(const KCWindow* window)
{
    if (!window)
        return Made::kNothing;
    if (dynamic_cast<const KEL::KCWindow_Editbox*>(window))
        return Made::kEditbox;
    if (dynamic_cast<const KEL::KCWindow_Simple*>(window))
        return Made::kSimple;
    return Made::kNothing;
}

class WindowFactory : public KelTest::GuiTest, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(WindowFactory, CreatesOnlyForAnExactListedName)
{
    const FactoryCase& c = GetParam();
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(c.xml)) << c.xml;
    std::unique_ptr<KCWindow> window(CreateGameWindow(&document));
    EXPECT_EQ(WhatWasMade(window.get()), c.made);
    if (window) {
        EXPECT_EQ(window->GetName(), document.document_element().attribute("_name").value());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, WindowFactory,
    ::testing::Values(
        FactoryCase{"Simple", "<window _type='G_WINDOW_SIMPLE' _name='a'/>", Made::kSimple},
        FactoryCase{"Editbox", "<window _type='G_WINDOW_EDITBOX' _name='b'/>", Made::kEditbox},
        // The first element is the window, whatever comes before it.
        FactoryCase{"AfterAComment", "<!-- note --><window _type='G_WINDOW_SIMPLE' _name='c'/>", Made::kSimple},
        FactoryCase{"OtherCase", "<window _type='g_window_simple' _name='d'/>", Made::kNothing},
        FactoryCase{"TrailingBlank", "<window _type='G_WINDOW_SIMPLE ' _name='e'/>", Made::kNothing},
        FactoryCase{"LeadingBlank", "<window _type=' G_WINDOW_SIMPLE' _name='f'/>", Made::kNothing},
        FactoryCase{"EmptyType", "<window _type='' _name='g'/>", Made::kNothing},
        FactoryCase{"NoType", "<window _name='h'/>", Made::kNothing},
        FactoryCase{"NoName", "<window _type='G_WINDOW_SIMPLE'/>", Made::kNothing},
        // An empty name is present: the window is made.
        FactoryCase{"EmptyName", "<window _type='G_WINDOW_SIMPLE' _name=''/>", Made::kSimple},
        // Known only to the registry, never to the factory.
        FactoryCase{"ConfirmIsNotTheFactorys", "<window _type='G_WINDOW_CONFIRM' _name='i'/>", Made::kNothing},
        FactoryCase{"Unknown", "<window _type='NR_WINDOW_NOPE' _name='j'/>", Made::kNothing}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowFactoryDocument, NoDocumentMakesNothing)
{
    EXPECT_EQ(CreateGameWindow(nullptr), nullptr);
    pugi::xml_document empty;
    EXPECT_EQ(CreateGameWindow(&empty), nullptr);
}

// A window class of the game's own that the registry creates.
class RegisteredWindow : public KCWindow {
public:
    void OnButton(int32_t) override {}
};

int gFactoryCalls = 0;

KCWindow* CountingFactory(const pugi::xml_document* document)
{
    ++gFactoryCalls;
    return CreateGameWindow(document);
}

class WindowRegistry : public KelTest::GuiTest {};

// A registered type is made by its creator; the factory is never asked.
// The engine's confirm type is in the registry of the linked game.
TEST_F(WindowRegistry, ARegisteredTypeSkipsTheFactory)
{
    RegisterGameWindowTypes();
    EXPECT_TRUE(KEL::KCWindowTypeRegistry::Get().Has("G_WINDOW_CONFIRM"));
    const auto creator = RegisterWindowType<RegisteredWindow>("NR_TEST_REGISTERED");
    EXPECT_EQ(creator, &CreateWindowOfType<RegisteredWindow>);
    KelTest::ResourcesRoot::Write("data/test/factory/registered.xml",
                                  "<window _type='NR_TEST_REGISTERED' _name='registered'/>");
    KelTest::ResourcesRoot::Write("data/test/factory/confirm.xml",
                                  "<window _type='G_WINDOW_CONFIRM' _name='confirm'/>");
    KelTest::ResourcesRoot::Write("data/test/factory/simple.xml", "<window _type='G_WINDOW_SIMPLE' _name='simple'/>");
    ASSERT_EQ(repository_.Mount("data/test/factory"), 1);
    gFactoryCalls = 0;
    {
        KEL::KCWindowManager windows(&CountingFactory, nullptr);
        EXPECT_NE(dynamic_cast<RegisteredWindow*>(windows.CreateWindowFromFile("registered.xml")), nullptr);
        EXPECT_NE(dynamic_cast<KEL::KCWindow_Confirm*>(windows.CreateWindowFromFile("confirm.xml")), nullptr);
        EXPECT_EQ(gFactoryCalls, 0);
        EXPECT_NE(dynamic_cast<KEL::KCWindow_Simple*>(windows.CreateWindowFromFile("simple.xml")), nullptr);
        EXPECT_EQ(gFactoryCalls, 1);
    }
    repository_.Unmount("data/test/factory");
}

} // namespace
