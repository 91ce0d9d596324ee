// The game cursor: its picture's top-left corner at the mouse, drawn only
// while enabled; a second file renames the texture of the same sprite.
#include "engine/foundation/render/Renderer.h"
#include "engine/foundation/window/Input.h"
#include "engine/scene/objects/Sprite.h"
#include "game/shell/cursor/Cursor.h"
#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// Checks the cursor from XML file to draw call, using a device that records what is drawn. The
// fixture writes two pictures and two XML files, mounts their directory and installs an input
// object with a fixed mouse position. Tests load a cursor, fetch its texture in a separate step
// where they need one, and then look at the sprite or the calls of a single frame.
KEL_TEST_RESOURCES_ROOT();

namespace {

class CursorTest : public KelTest::GuiTest {
protected:
    void SetUp() override
    {
        KelTest::GuiTest::SetUp();
        const std::filesystem::path title = KelTest::SourceDir() / "Resources/data/share/image/title";
        KelTest::ResourcesRoot::Write("data/test/cursor/cursor.png", KelTest::ReadFile(title / "cursor.png"));
        KelTest::ResourcesRoot::Write("data/test/cursor/other.png", KelTest::ReadFile(title / "icon_64.png"));
        KelTest::ResourcesRoot::Write("data/test/cursor/gCursor.xml", "<cursor><file>cursor.png</file></cursor>");
        // The root element differs from the one in gCursor.xml, yet this file has to load as well,
        // so the root's name must not matter.
        KelTest::ResourcesRoot::Write("data/test/cursor/other.xml", "<anything><file>other.png</file></anything>");
        // A failed mount ends SetUp here and the test body is skipped, but TearDown still runs.
        ASSERT_EQ(repository_.Mount("data/test/cursor"), 1);
        input_ = std::make_unique<KEL::KCInput>();
        KEL::gInput = input_.get();
        // Unequal coordinates, so that swapped axes would show up.
        KEL::gInput->mousePosition = KEL::KS_POINT(100, 50);
    }
    void TearDown() override
    {
        // Cleared first because input_ dies with the fixture and the global would be left
        // dangling.
        KEL::gInput = nullptr;
        repository_.Unmount("data/test/cursor");
        KelTest::GuiTest::TearDown();
    }
    // The draw calls of one frame with the cursor drawn in it.
    size_t DrawnCalls(gcCursor& cursor)
    {
        // The call list keeps growing across frames, so one frame's share is the difference, taken
        // after EndFrame.
        const size_t before = Device().Calls().size();
        EXPECT_EQ(Renderer().BeginFrame(), 1);
        cursor.Draw();
        Renderer().EndFrame();
        return Device().Calls().size() - before;
    }

    std::unique_ptr<KEL::KCInput> input_;
};

TEST_F(CursorTest, DrawsItsTopLeftCornerAtTheMouse)
{
    gcCursor cursor;
    EXPECT_TRUE(cursor.IsEnabled());
    ASSERT_TRUE(cursor.LoadFromXml("gCursor.xml"));
    cursor.RestoreTexture();
    ASSERT_NE(cursor.GetSprite(), nullptr);
    EXPECT_NE(cursor.GetSprite()->texture, Renderer().GetDefaultTexture());
    ASSERT_EQ(DrawnCalls(cursor), 1u);
    const auto& vertices = Device().Calls().back().vertices;
    ASSERT_FALSE(vertices.empty());
    float left = vertices[0].x, top = vertices[0].y;
    // The smallest x and y give the top-left corner whatever order the vertices come in.
    for (const auto& vertex : vertices) {
        left = std::min(left, vertex.x);
        top = std::min(top, vertex.y);
    }
    EXPECT_FLOAT_EQ(left, 100.0f);
    EXPECT_FLOAT_EQ(top, 50.0f);
    cursor.ReleaseTexture();
}

TEST_F(CursorTest, DisabledDrawsNothingAndKeepsItsTexture)
{
    gcCursor cursor;
    ASSERT_TRUE(cursor.LoadFromXml("gCursor.xml"));
    cursor.RestoreTexture();
    KEL::KCTexture* texture = cursor.GetSprite()->texture;
    cursor.SetEnabled(false);
    EXPECT_EQ(DrawnCalls(cursor), 0u);
    EXPECT_EQ(cursor.GetSprite()->texture, texture);
    cursor.SetEnabled(true);
    // No second RestoreTexture is needed after re-enabling.
    EXPECT_EQ(DrawnCalls(cursor), 1u);
    cursor.ReleaseTexture();
}

// A second file changes the texture of the existing sprite, fetched at
// once while the sprite holds a real one.
TEST_F(CursorTest, ASecondFileRenamesTheTexture)
{
    gcCursor cursor;
    ASSERT_TRUE(cursor.LoadFromXml("gCursor.xml"));
    cursor.RestoreTexture();
    KEL::G_SPRITE* sprite = cursor.GetSprite();
    KEL::KCTexture* first = sprite->texture;
    ASSERT_TRUE(cursor.LoadFromXml("other.xml"));
    EXPECT_EQ(cursor.GetSprite(), sprite);
    EXPECT_EQ(sprite->GetTextureName(), "other.png");
    EXPECT_NE(sprite->texture, first);
    // Differing from the first texture is not enough, since the default one could pass that check
    // too.
    EXPECT_NE(sprite->texture, Renderer().GetDefaultTexture());
    cursor.ReleaseTexture();
}

TEST_F(CursorTest, AMissingFileIsRefused)
{
    gcCursor cursor;
    EXPECT_FALSE(cursor.LoadFromXml("nope.xml"));
    EXPECT_EQ(cursor.GetSprite(), nullptr);
    // A new cursor starts enabled, so the zero comes from the absent sprite, which Draw has to
    // tolerate.
    EXPECT_EQ(DrawnCalls(cursor), 0u);
}

} // namespace
