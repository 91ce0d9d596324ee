/*
 * Measures whole milliseconds between calls of Tick and publishes them as seconds, so 16 ms
 * becomes 0.016. The getters return what the last Tick stored.
 */
#include "engine/foundation/core/FrameClock.h"

#include "engine/platform/Clock.h"

namespace KEL {

std::atomic<float> gFrameDelta{0.0f};
KCFrameClock* gFrameClock = nullptr;

KCFrameClock::KCFrameClock(std::atomic<float>* target)
    : target_(target)
{
    startTime_ = lastTickTime_ = Platform::GetMilliseconds();
}

float KCFrameClock::Tick()
{
    uint32_t now = Platform::GetMilliseconds();
    // Unsigned difference: a wrap of the timer still gives the elapsed time.
    uint32_t elapsed = now - lastTickTime_;
    lastTickTime_ = now;
    deltaMilliseconds_ = static_cast<int>(elapsed);
    delta_ = static_cast<float>(elapsed) / 1000.0f;
    // Relaxed order is enough because the reader needs only this number and no other data
    // published with it.
    if (target_)
        target_->store(delta_, std::memory_order_relaxed);
    total_ += delta_;
    return delta_;
}

double KCFrameClock::GetTimeSeconds() const
{
    return static_cast<double>(lastTickTime_) / 1000.0;
}

} // namespace KEL
