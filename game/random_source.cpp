#include "random_source.h"

#include <chrono>

std::int32_t RandomSource::Random(std::int32_t n)
{
    if (n <= 0)
        return 0;
    const std::uint64_t product = std::uint64_t{generator_()} * static_cast<std::uint64_t>(n);
    return static_cast<std::int32_t>(product >> 32);
}

std::uint32_t RandomSource::uptimeMilliseconds()
{
    // On Linux the steady clock counts from boot (CLOCK_MONOTONIC).
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}
