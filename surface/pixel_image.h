#pragma once

#include "colour.h"
#include "pixel_box.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// A raster of opaque 32-bit pixels, rows top to bottom and laid end to end.
// `scale` tells how many of its pixels make one logical pixel along each
// axis: the device pixel ratio of the screen it is drawn for.
class PixelImage
{
public:
    PixelImage() = default;
    PixelImage(int width, int height, double scale = 1)
        : width_(std::max(width, 0)), height_(std::max(height, 0)), scale_(scale),
          pixels_(std::size_t(width_) * std::size_t(height_))
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    bool empty() const { return pixels_.empty(); }
    PixelBox rect() const { return {0, 0, width_, height_}; }

    // Pixels per row, and bytes per row.
    std::ptrdiff_t stride() const { return width_; }
    std::ptrdiff_t bytesPerLine() const { return std::ptrdiff_t(width_) * std::ptrdiff_t(sizeof(Pixel)); }
    Pixel *row(int y) { return pixels_.data() + std::ptrdiff_t(y) * width_; }
    const Pixel *row(int y) const { return pixels_.data() + std::ptrdiff_t(y) * width_; }
    const Pixel *bits() const { return pixels_.data(); }
    Pixel pixel(int x, int y) const { return row(y)[x]; }

    void fill(Pixel pixel) { std::fill(pixels_.begin(), pixels_.end(), pixel); }

    // The same size and pixels, whatever the scale.
    friend bool operator==(const PixelImage &a, const PixelImage &b)
    {
        return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
    }

private:
    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    std::vector<Pixel> pixels_;
};
