// Message boxes are captured in tests and go to standard error headless.
#include "engine/platform/MessageBox.h"

#include <gtest/gtest.h>

using namespace KEL::Platform;

// ShowMessageBox hands caption and text to the capture callback while one is set; headless and
// without one, it writes them to standard error as one line.
TEST(MessageBox, CaptureReceivesCaptionAndText)
{
    std::string caption, text;
    SetMessageCapture([&](const std::string& c, const std::string& t) { caption = c; text = t; });
    ShowMessageBox(nullptr, "Warning", "No sound device", MessageKind::Warning);
    // The callback refers to the locals caption and text, so it must not outlive them.
    SetMessageCapture({});
    EXPECT_EQ(caption, "Warning");
    EXPECT_EQ(text, "No sound device");
}

TEST(MessageBox, HeadlessBoxGoesToStandardError)
{
    testing::internal::CaptureStderr();
    ShowMessageBox(nullptr, "Error", "Failed to start game (app already running).", MessageKind::Error);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[Error] Failed to start game (app already running).\n");
}
