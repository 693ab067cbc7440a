#pragma once

#include <cstdint>

// The game's integers are 32 bits wide and wrap around on overflow (two's
// complement), which signed arithmetic in C++ must not do: these helpers
// compute in unsigned arithmetic and convert back, which is modular in C++20.
constexpr std::int32_t wrapAdd(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrapSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
