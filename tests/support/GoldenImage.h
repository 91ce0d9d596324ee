#pragma once
// Golden images: a test draws a frame, reads its pixels back and compares
// them with a committed PNG, channel by channel within a tolerance.
//
//   EXPECT_TRUE(KelTest::MatchesGolden(frame, "tests/play/golden/card_states.png"));
//
// Run a test with KEL_UPDATE_GOLDEN=1 to write its images instead (look at
// them before committing). On a mismatch the run's image is written beside
// the test as <name>.actual.png and named in the failure.
#include "engine/platform/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace KelTest {

// True when KEL_UPDATE_GOLDEN is set.
bool UpdatingGoldens();

// golden is relative to the source folder.
::testing::AssertionResult MatchesGolden(const KEL::Platform::Image& image, const std::string& golden,
                                         int tolerance = 2);

} // namespace KelTest
