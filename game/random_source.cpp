#include "random_source.h"

#include <chrono>

std::uint32_t RandomSource::uptimeMilliseconds()
{
    // On Linux the steady clock counts from boot (CLOCK_MONOTONIC).
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceBoot).count());
}
