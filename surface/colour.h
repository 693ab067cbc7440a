#pragma once

#include <QRgb>

#include <cstdint>

// A colour as the game stores it: 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

// Composes a colour from three bytes: R + G * 256 + B * 65536.
constexpr Colour RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Colour{r} | Colour{g} << 8 | Colour{b} << 16;
}

// The same colour as an opaque pixel of a Format_RGB32 image (0xFFRRGGBB).
constexpr QRgb toPixel(Colour colour)
{
    return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

// The inverse of toPixel, ignoring the pixel's alpha byte.
constexpr Colour fromPixel(QRgb pixel)
{
    return RGBToColor(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
}
