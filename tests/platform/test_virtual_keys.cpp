// The scancode table gives the engine's virtual-key codes.
#include "engine/platform/VirtualKeys.h"

#include <gtest/gtest.h>

using namespace KEL::Platform;

TEST(VirtualKeys, EveryNamedCodeRoundTrips)
{
    std::vector<int> codes = {8, 9, 13, 16, 17, 20, 27, 32, 35, 36, 37, 38, 39, 40, 45, 46};
    for (int c = 'A'; c <= 'Z'; ++c)
        codes.push_back(c);
    for (int c = '0'; c <= '9'; ++c)
        codes.push_back(c);
    for (int c = 112; c <= 123; ++c)
        codes.push_back(c);
    for (int code : codes) {
        int scancode = ScancodeFromVirtualKey(code);
        ASSERT_NE(scancode, 0) << code;
        EXPECT_EQ(VirtualKeyFromScancode(scancode), code);
    }
}

TEST(VirtualKeys, KnownScancodes)
{
    // SDL scancodes: A = 4, 1 = 30, 0 = 39, Return 40, F1 58, F12 69,
    // Left Shift 225, Right Control 228, keypad Enter 88, keypad 1 89,
    // keypad 0 98.
    struct Case { int scancode; int code; };
    const Case cases[] = {{4, 'A'}, {29, 'Z'}, {30, '1'}, {38, '9'}, {39, '0'}, {40, 13},
                          {41, 27}, {42, 8},   {43, 9},   {44, 32},  {57, 20},  {58, 112},
                          {69, 123}, {225, 16}, {229, 16}, {224, 17}, {228, 17}, {88, 13},
                          {79, 39}, {80, 37},  {81, 40},  {82, 38},  {74, 36},  {77, 35},
                          {73, 45}, {76, 46},
                          // Page Up and Down, the keypad's digits, point and operators.
                          {75, 33}, {78, 34}, {98, 96}, {89, 97}, {97, 105}, {99, 110},
                          {85, 106}, {87, 107}, {86, 109}, {84, 111}};
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromScancode(c.scancode), c.code) << c.scancode;
}

TEST(VirtualKeys, UnknownScancodesHaveNoCode)
{
    EXPECT_EQ(VirtualKeyFromScancode(0), 0);
    EXPECT_EQ(VirtualKeyFromScancode(-1), 0);
    EXPECT_EQ(VirtualKeyFromScancode(100000), 0);
    EXPECT_EQ(ScancodeFromVirtualKey(0), 0);
    EXPECT_EQ(ScancodeFromVirtualKey(1), 0); // mouse buttons are not keys
}
