/*
 * Checks a rendered frame against a PNG stored in the source tree, or overwrites that PNG when
 * updating is switched on. The switch is read from the environment on each call, before the stored
 * file is opened, so a missing image can be created. When comparing, the file must load and the
 * sizes agree before pixels are counted.
 */
#include "tests/support/GoldenImage.h"

#include "tests/support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace KelTest {

// Being set is enough: KEL_UPDATE_GOLDEN=0 also turns updating on.
bool UpdatingGoldens() { return std::getenv("KEL_UPDATE_GOLDEN") != nullptr; }

namespace {

// Takes the largest byte difference, not the sum: 0xFF102030 against 0xFF122530 gives 5.
int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    // The bytes become int before subtracting, since an unsigned difference would wrap below zero.
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

} // namespace

::testing::AssertionResult MatchesGolden(const KEL::Platform::Image& image, const std::string& golden, int tolerance)
{
    const std::filesystem::path path = SourceDir() / golden;
    if (UpdatingGoldens()) {
        std::filesystem::create_directories(path.parent_path());
        if (!KEL::Platform::SavePng(path.string(), image))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "wrote " << path;
    }
    KEL::Platform::Image expected;
    if (!KEL::Platform::LoadImageFile(path.string(), expected))
        return ::testing::AssertionFailure() << "cannot read " << path;
    // The loop below indexes both images with one i, so their sizes must match first.
    if (expected.width != image.width || expected.height != image.height)
        return ::testing::AssertionFailure() << path << " is " << expected.width << " x " << expected.height
                                             << ", the frame " << image.width << " x " << image.height;
    int worst = 0, differing = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const int distance = ChannelDistance(image.pixels[i], expected.pixels[i]);
        worst = std::max(worst, distance);
        // The limit is inclusive: at tolerance 2, a distance of 2 passes and 3 counts.
        differing += distance > tolerance ? 1 : 0;
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const std::string actual = path.stem().string() + ".actual.png";
    KEL::Platform::SavePng(actual, image);
    return ::testing::AssertionFailure() << differing << " pixels of " << path.filename() << " off by more than "
                                         << tolerance << " (worst " << worst << "); this run's image is " << actual
                                         << " in the test's folder";
}

} // namespace KelTest
