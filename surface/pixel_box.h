#pragma once

#include <algorithm>

// A box of raster pixels: left and top inclusive, right and bottom exclusive.
struct PixelBox
{
    int left = 0, top = 0, right = 0, bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return left >= right || top >= bottom; }
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool holds(const PixelBox &inner) const
    {
        return left <= inner.left && top <= inner.top && right >= inner.right && bottom >= inner.bottom;
    }

    // The smallest box holding both; an empty box adds nothing.
    PixelBox united(const PixelBox &other) const
    {
        if (empty())
            return other;
        if (other.empty())
            return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    // What both cover; empty when they do not meet.
    PixelBox intersected(const PixelBox &other) const
    {
        const PixelBox both{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                            std::min(bottom, other.bottom)};
        return both.empty() ? PixelBox{} : both;
    }

    friend bool operator==(const PixelBox &, const PixelBox &) = default;
};
