#pragma once

#include <cstdint>
#include <vector>

// The glyphs of one text, rendered once as coverage (0 = background,
// 255 = full glyph) over the text's cell, so that drawing the same text
// again costs a blend instead of a trip through the font engine. The cell's
// top-left is the point the text is drawn at; it is sized in device pixels.
class TextStamp
{
public:
    TextStamp() = default;
    // An empty cell of width x height device pixels, for a font to render into.
    TextStamp(int width, int height)
        : width_(width > 0 && height > 0 ? width : 0), height_(width > 0 && height > 0 ? height : 0),
          coverage_(std::size_t(width_) * std::size_t(height_))
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }
    // Coverage of the glyphs along device row y of the cell.
    const std::uint8_t *coverageRow(int y) const { return coverage_.data() + std::size_t(y) * std::size_t(width_); }
    std::uint8_t *coverageRow(int y) { return coverage_.data() + std::size_t(y) * std::size_t(width_); }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> coverage_;
};
