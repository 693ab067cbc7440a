#pragma once

#include <cstdint>
#include <random>

// The game's pseudo-random numbers: an MT19937 generator seeded with 0, so
// that every run draws the same sequence until the first reseed.
class RandomSource
{
public:
    // Where Randomize reads the time: milliseconds since boot, modulo 2^32.
    using UptimeClock = std::uint32_t (*)();

    explicit RandomSource(std::uint32_t seed = 0, UptimeClock uptime = &RandomSource::uptimeMilliseconds)
        : generator_(seed), uptime_(uptime)
    {
    }

    // An integer in 0 ... n - 1: the upper 32 bits of the 64-bit product of
    // one 32-bit output and n. Returns 0, drawing nothing, when n <= 0.
    std::int32_t Random(std::int32_t n)
    {
        if (n <= 0)
            return 0;
        const std::uint64_t product = std::uint64_t{generator_()} * static_cast<std::uint64_t>(n);
        return static_cast<std::int32_t>(product >> 32);
    }

    // Reseeds from the uptime clock.
    void Randomize() { seed(uptime_()); }
    void seed(std::uint32_t value) { generator_.seed(value); }
    // Tests give the clock fixed times.
    void setUptimeClock(UptimeClock uptime) { uptime_ = uptime; }

    // Milliseconds since boot, modulo 2^32, from a monotonic clock.
    static std::uint32_t uptimeMilliseconds();

private:
    std::mt19937 generator_;
    UptimeClock uptime_;
};
