#pragma once
// The generator's own random numbers: splitmix64, with integer ranges and
// fractions made from its bits alone, so every platform and library
// version makes the same levels from the same seed.
#include <cstdint>

class LevelRandom {
public:
    explicit LevelRandom(uint64_t seed) : state_(seed) {}

    uint64_t Next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1), 53 bits.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // In [lo, hi], both included.
    int32_t Int(int32_t lo, int32_t hi)
    {
        if (hi <= lo)
            return lo;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
        return static_cast<int32_t>(lo + static_cast<int64_t>(Next() % span));
    }
    bool Chance(double p) { return Unit() < p; }
    // A seed for a part of the work, apart from this stream.
    static uint64_t Mix(uint64_t a, uint64_t b)
    {
        LevelRandom r(a * 0x100000001B3ull ^ (b + 0x632BE59BD9B4E019ull));
        return r.Next();
    }

private:
    uint64_t state_;
};
