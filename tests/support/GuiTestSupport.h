#pragma once
// What the GUI tests share: a renderer over the recording device, a
// repository over the shipped GUI textures and baked fonts (copied into the
// test's Resources root and mounted), an input state driven by hand, and
// controls made from XML snippets. Header-only: it needs kel_scene, which
// the support library does not link.
//
// Register the Resources root once per test file (KEL_TEST_RESOURCES_ROOT)
// and derive the test fixtures from GuiTest.
#include "engine/foundation/core/FrameClock.h"
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/resources/ResourceRepository.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/gui/GuiObject.h"
#include "engine/scene/guixml/GuiLoader.h"
#include "tests/support/RecordingRenderer.h"
#include "tests/support/ResourcesRoot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KelTest {

// The shipped folders the GUI tests mount, beneath Resources.
inline const char* const kGuiArtFolder = "data/share/image/gui";
inline const char* const kFontFolder = "data/share/fonts";

// Copies a shipped folder of the source tree's Resources into the test's.
inline void CopyShippedFolder(const std::string& relative)
{
    const std::filesystem::path from = SourceDir() / "Resources" / relative;
    const std::filesystem::path to = ResourcesRoot::Resources() / relative;
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

// The input state as the pump leaves it for one frame, set by hand: each
// call starts a new frame (the states age) unless it only moves the mouse.
class HandInput {
public:
    KEL::KCInput& State() { return input_; }
    void MouseTo(int x, int y) { input_.mousePosition = KEL::KS_POINT(x, y); }
    // A key or button going down this frame, with the character it types.
    void Down(int code, wchar_t typed = 0)
    {
        input_.NewFrame();
        input_.keyStates[code & 0xFF] = KEL::kKeyWentDown;
        input_.lastKey = code;
        input_.text[0] = typed;
        input_.text[1] = 0;
    }
    void Up(int code)
    {
        input_.NewFrame();
        input_.keyStates[code & 0xFF] = KEL::kKeyWentUp;
    }
    void Quiet() { input_.NewFrame(); }

private:
    KEL::KCInput input_;
};

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResourcesRoot::Clear();
        CopyShippedFolder(kGuiArtFolder);
        CopyShippedFolder(kFontFolder);
        ASSERT_EQ(repository_.Mount(kGuiArtFolder), 1);
        ASSERT_EQ(repository_.Mount(kFontFolder), 1);
        KEL::gResourceRepository = &repository_;
        ASSERT_TRUE(recording_.Ok());
        KEL::gFrameDelta = 0.0f;
    }
    void TearDown() override
    {
        repository_.CollectGarbage();
        KEL::gResourceRepository = nullptr;
        KEL::gFrameDelta = 0.0f;
    }

    // The first element of an XML snippet (kept alive by the fixture).
    pugi::xml_node Xml(const char* text)
    {
        documents_.push_back(std::make_unique<pugi::xml_document>());
        EXPECT_TRUE(documents_.back()->load_string(text)) << text;
        return documents_.back()->first_child();
    }
    // A control made from a snippet, owned by the caller.
    template <typename Control = KEL::KC_GUI_OBJECT>
    std::unique_ptr<Control> Make(const char* text)
    {
        KEL::KC_GUI_OBJECT* made = KEL::CreateGuiObjectFromXml(Xml(text));
        auto* control = dynamic_cast<Control*>(made);
        if (made && !control)
            delete made;
        return std::unique_ptr<Control>(control);
    }
    int References(const std::string& key)
    {
        KEL::KCResourceEntry* entry = repository_.Find(key);
        return entry ? entry->GetReferenceCount() : -1000;
    }
    // One input event through a control's dispatch walk, as a window hands
    // it on: the event's type, or -1 when nothing answered.
    static int32_t TypeOf(const KEL::KS_GUI_EVENT* event) { return event ? event->type : -1; }
    int32_t MoveTo(KEL::KC_GUI_OBJECT& control, int x, int y)
    {
        input_.MouseTo(x, y);
        return TypeOf(control.DispatchMouseMove());
    }
    int32_t Press(KEL::KC_GUI_OBJECT& control, int code = 1, wchar_t typed = 0)
    {
        input_.Down(code, typed);
        return TypeOf(control.DispatchMouseDown());
    }
    int32_t Release(KEL::KC_GUI_OBJECT& control, int code = 1)
    {
        input_.Up(code);
        return TypeOf(control.DispatchMouseUp());
    }
    int32_t Tick(KEL::KC_GUI_OBJECT& control, float dt)
    {
        KEL::gFrameDelta = dt;
        return TypeOf(control.DispatchUpdate());
    }

    KEL::Platform::RecordingDrawDevice& Device() { return recording_.Device(); }
    KEL::KCRenderer& Renderer() { return recording_.Renderer(); }
    // The device batches of one frame in which `draw` runs.
    template <typename Draw>
    const std::vector<KEL::Platform::RecordingDrawDevice::DrawCall>& DrawFrame(Draw draw)
    {
        Device().ClearLog();
        EXPECT_EQ(Renderer().BeginFrame(), 1);
        draw();
        Renderer().EndFrame();
        return Device().Calls();
    }

    RecordingRenderer recording_;
    KEL::KCResourceRepository repository_;
    HandInput input_;
    std::vector<std::unique_ptr<pugi::xml_document>> documents_;
};

} // namespace KelTest
