#pragma once

#include <cstdint>

// A colour as the game stores it: 0x00BBGGRR, red in the low byte.
using Colour = std::uint32_t;

// A pixel of the raster: 0xFFRRGGBB, opaque, blue in the low byte, as most
// screens and toolkits lay out 32-bit pixels.
using Pixel = std::uint32_t;

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;

// Composes a colour from three bytes: R + G * 256 + B * 65536.
constexpr Colour RGBToColor(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return Colour{r} | Colour{g} << 8 | Colour{b} << 16;
}

constexpr std::uint8_t redOf(Pixel pixel) { return std::uint8_t(pixel >> 16); }
constexpr std::uint8_t greenOf(Pixel pixel) { return std::uint8_t(pixel >> 8); }
constexpr std::uint8_t blueOf(Pixel pixel) { return std::uint8_t(pixel); }
constexpr Pixel pixelOf(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | Pixel{r} << 16 | Pixel{g} << 8 | Pixel{b};
}

// The same colour as a pixel.
constexpr Pixel toPixel(Colour colour)
{
    return pixelOf(std::uint8_t(colour), std::uint8_t(colour >> 8), std::uint8_t(colour >> 16));
}

// The inverse of toPixel, ignoring the pixel's top byte.
constexpr Colour fromPixel(Pixel pixel) { return RGBToColor(redOf(pixel), greenOf(pixel), blueOf(pixel)); }
