// The invoke rules of the engine's callback object.
#include "engine/foundation/core/Callback.h"

#include <gtest/gtest.h>

namespace {
// Covers what calling a callback returns and which argument its function receives. Record keeps
// its argument in gSeen, so a test can tell a passed value from the callback's own user value.
uintptr_t gSeen = 0;
int32_t Record(uintptr_t argument)
{
    gSeen = argument;
    return 7;
}
} // namespace

TEST(Callback, InvokeRules)
{
    EXPECT_EQ(KEL::KCCallback::Invoke(nullptr, 5), -108);

    KEL::KCCallback empty(nullptr, nullptr, 3);
    // A callback without a function gives 0, unlike the -108 for a null pointer.
    EXPECT_EQ(KEL::KCCallback::Invoke(&empty, 5), 0);

    KEL::KCCallback* cb = KEL::KCCallback::Create(&Record, "name", 42);
    ASSERT_NE(cb, nullptr);
    EXPECT_EQ(cb->GetName(), "name");
    EXPECT_EQ(KEL::KCCallback::Invoke(cb, 5), 7);
    EXPECT_EQ(gSeen, 5u);
    // Argument 0 means "use the user value".
    EXPECT_EQ(KEL::KCCallback::Invoke(cb, 0), 7);
    EXPECT_EQ(gSeen, 42u);
    delete cb;

    KEL::KCCallback* unnamed = KEL::KCCallback::Create(&Record, nullptr, 0);
    EXPECT_EQ(unnamed->GetName(), "");
    delete unnamed;
}

TEST(Callback, FireSlotIgnoresEmptySlots)
{
    gSeen = 0;
    KEL::FireSlot(nullptr, 9);
    KEL::KCCallback empty(nullptr, nullptr, 3);
    KEL::FireSlot(&empty, 9);
    EXPECT_EQ(gSeen, 0u);
    KEL::KCCallback cb(&Record, nullptr, 11);
    // With no argument given, the function receives the user value, 11.
    KEL::FireSlot(&cb);
    EXPECT_EQ(gSeen, 11u);
}
