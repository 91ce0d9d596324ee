// The gallery of every control over the shipped art: its picture on SDL's
// software renderer against a committed image, hidden controls drawing
// nothing, and restore and release cycles that leave no reference behind.
//
// To make the image again after a deliberate change, run the test with
// KEL_UPDATE_GOLDEN=1; it then writes tests/scene/golden/gui_gallery.png
// instead of comparing. Look at the new image before committing it.
#include "engine/platform/DrawDevice.h"
#include "engine/platform/Image.h"
#include "engine/scene/controls/CheckBox.h"
#include "engine/scene/controls/GuiImage.h"
#include "engine/scene/controls/Label.h"
#include "engine/scene/controls/LineBox.h"
#include "engine/scene/controls/ListBox.h"
#include "engine/scene/controls/PageNumber.h"
#include "engine/scene/controls/ProgressBar.h"
#include "engine/scene/controls/SimpleSlider.h"
#include "engine/scene/controls/TrackSlider.h"
#include "engine/scene/gui/GuiRoot.h"
#include "engine/scene/objects/Sprite.h"
#include "tests/support/GuiTestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

KEL_TEST_RESOURCES_ROOT();

using namespace KEL;

namespace {

std::filesystem::path GalleryPath()
{
    return KelTest::SourceDir() / "tests/scene/data/gui_gallery.xml";
}


template <typename T>
T* Find(KC_GUI_ROOT& root, int32_t id)
{
    auto* control = dynamic_cast<T*>(root.FindById(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// The states the picture shows: a checked box, the switch off, the bar at
// half, both sliders set, a name in the line box, a chosen row, the second
// of three pages, a disabled button (from the file) and a hovered one.
void SetStates(KC_GUI_ROOT& root, KelTest::HandInput& input)
{
    Find<KC_GUI_CHECKBOX5>(root, 12)->SetChecked(true, true);
    Find<KC_GUI_CHECKBOX_IOS>(root, 14)->SetChecked(false, true);
    Find<KC_GUI_PROGRESS_BAR>(root, 32)->SetPercent(50);
    Find<KC_GUI_SLIDER13>(root, 30)->SetValue(60);
    Find<KC_GUI_SIMPLE_SLIDER>(root, 31)->SetValue(0.7f);
    Find<KC_GUI_LINEBOX>(root, 33)->SetText(L"Player 1");
    Find<KC_GUI_LISTBOX>(root, 22)->SetSelection(1);
    auto* pages = Find<KCGUI_PageNumber>(root, 34);
    pages->SetPageCount(3);
    pages->SetCurrentPage(1);
    Find<KC_GUI_IMAGE>(root, 39)->GetSprite()->SetFrame(2);
    input.MouseTo(180, 196); // over the Play button
    root.OnMouseMove();
    gFrameDelta = 0.0f;
    root.Update(); // the unfocused line box hides its caret
}

class GalleryTest : public KelTest::GuiTest {
protected:
    void LoadGallery(KC_GUI_ROOT& root)
    {
        ASSERT_TRUE(gallery_.load_file(GalleryPath().c_str())) << GalleryPath();
        LoadGuiFromXml(&root, gallery_.child("GUI"), nullptr);
    }
    pugi::xml_document gallery_;
};

// The tags of the gallery, every element that makes a control.
void CollectControls(const pugi::xml_node& parent, std::vector<pugi::xml_node>& out)
{
    static const std::set<std::string> kTags = {"WLABEL", "IMAGE", "BUTTON5", "PANEL", "PANEL9",
                                                "CHECKBOX", "CHECKBOX_IOS", "PROGRESS_BAR", "SLIDER13",
                                                "SIMPLESLIDER", "LINEBOX", "LISTBOX", "PAGE_NUMBER"};
    for (pugi::xml_node child : parent.children()) {
        if (kTags.count(child.name()))
            out.push_back(child);
        CollectControls(child, out);
    }
}

} // namespace

TEST_F(GalleryTest, TheGalleryHoldsEveryKindOfControl)
{
    KC_GUI_ROOT root;
    LoadGallery(root);
    std::vector<pugi::xml_node> elements;
    CollectControls(gallery_.child("GUI"), elements);
    std::set<std::string> tags;
    for (const pugi::xml_node& e : elements)
        tags.insert(e.name());
    EXPECT_EQ(tags.size(), 13u);
    // A label on a button inside a panel.
    KC_GUI_OBJECT* caption = root.FindById(17);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->GetParent()->GetId(), 16);
    EXPECT_EQ(caption->GetParent()->GetParent()->GetId(), 10);
    // Each depth starts with its background image.
    ASSERT_GE(root.GetDrawLists().size(), 2u);
    EXPECT_EQ(root.GetDrawLists()[0].front()->GetId(), 1);
}

// Hidden controls draw nothing, as a tutorial's hiding of the interface
// expects; shown again, each draws.
TEST_F(GalleryTest, HiddenControlsAreAbsentFromTheDrawLog)
{
    ASSERT_TRUE(gallery_.load_file(GalleryPath().c_str()));
    std::vector<pugi::xml_node> elements;
    CollectControls(gallery_.child("GUI"), elements);
    for (pugi::xml_node element : elements) {
        SCOPED_TRACE(element.name());
        pugi::xml_document copy;
        pugi::xml_node hidden = copy.append_copy(element);
        hidden.remove_child("CONTEXT");
        hidden.remove_attribute("VISIBLE");
        hidden.append_attribute("VISIBLE") = "0";
        std::unique_ptr<KC_GUI_OBJECT> control(CreateGuiObjectFromXml(hidden));
        ASSERT_NE(control, nullptr);
        EXPECT_FALSE(control->IsVisible());
        control->RestoreResources();
        if (auto* pages = dynamic_cast<KCGUI_PageNumber*>(control.get()))
            pages->SetPageCount(3);
        EXPECT_TRUE(DrawFrame([&] { control->Draw(); }).empty());
        control->SetVisible(true);
        EXPECT_FALSE(DrawFrame([&] { control->Draw(); }).empty());
        control->ReleaseResources();
    }
}

// Three restore and release cycles of the whole tree (with a label whose
// font description is missing) and the tree's deletion leave every entry
// without references, and the collection frees them all.
TEST_F(GalleryTest, RestoreAndReleaseCyclesLeaveNoReferences)
{
    auto root = std::make_unique<KC_GUI_ROOT>();
    LoadGallery(*root);
    root->AddControl(new KC_GUI_WLABEL(90, "missing_font.xml", "dejavu_sans_16.png", L"no font"));
    root->RebuildDrawLists();
    auto referenced = [&] {
        int total = 0;
        repository_.WalkFolderEntries([&](const KCResourceEntry& e) { total += e.GetReferenceCount(); });
        return total;
    };
    for (int cycle = 0; cycle < 3; ++cycle) {
        root->RestoreResources();
        SetStates(*root, input_);
        EXPECT_GT(referenced(), 20) << cycle;
        EXPECT_FALSE(DrawFrame([&] { root->Draw(); }).empty());
        root->ReleaseResources();
        repository_.WalkFolderEntries([&](const KCResourceEntry& e) {
            EXPECT_EQ(e.GetReferenceCount(), 0) << e.GetName() << " after cycle " << cycle;
        });
    }
    root->RestoreResources();
    root.reset(); // deleted while restored: the controls give everything back
    repository_.WalkFolderEntries(
        [&](const KCResourceEntry& e) { EXPECT_EQ(e.GetReferenceCount(), 0) << e.GetName(); });
    EXPECT_GT(repository_.CollectGarbage(), 20);
    repository_.WalkFolderEntries([&](const KCResourceEntry& e) { EXPECT_FALSE(e.IsLoaded()) << e.GetName(); });
}

// The gallery on SDL's software renderer against the committed picture.
TEST(GalleryGolden, TheGalleryMatchesTheCommittedImage)
{
    KelTest::ResourcesRoot::Clear();
    KelTest::CopyShippedFolder(KelTest::kGuiArtFolder);
    KelTest::CopyShippedFolder(KelTest::kFontFolder);
    auto device = Platform::CreateOffscreenDrawDevice(640, 480);
    ASSERT_TRUE(device);
    KCRenderer renderer;
    ASSERT_EQ(renderer.Init(std::move(device)), 1);
    renderer.SetMode(640, 480, false, false);
    renderer.SetClearColor(0xFF000000);
    gRenderer = &renderer;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    {
        KCResourceRepository repository;
        ASSERT_EQ(repository.Mount(KelTest::kGuiArtFolder), 1);
        ASSERT_EQ(repository.Mount(KelTest::kFontFolder), 1);
        gResourceRepository = &repository;
        KelTest::HandInput input;
        pugi::xml_document gallery;
        ASSERT_TRUE(gallery.load_file(GalleryPath().c_str()));
        {
            KC_GUI_ROOT root;
            LoadGuiFromXml(&root, gallery.child("GUI"), nullptr);
            root.RestoreResources();
            SetStates(root, input);
            ASSERT_EQ(renderer.BeginFrame(), 1);
            root.Draw();
            ASSERT_TRUE(renderer.ReadPixels(pixels, width, height));
            renderer.EndFrame();
            root.ReleaseResources();
        }
        repository.CollectGarbage();
        gResourceRepository = nullptr;
    }
    gRenderer = nullptr;
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);

    Platform::Image actual;
    actual.width = width;
    actual.height = height;
    actual.pixels = pixels;
    EXPECT_TRUE(KelTest::MatchesGolden(actual, "tests/scene/golden/gui_gallery.png"));
}
