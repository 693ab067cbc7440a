#pragma once

#include "colour.h"
#include "font.h"
#include "pixel_box.h"
#include "pixel_image.h"
#include "text_stamp.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the raster holds, told cheaply: one colour all over (the background),
// except within the boxes of device pixels written since it was filled with it.
class WrittenBoxes
{
public:
    explicit WrittenBoxes(Pixel background = 0) : background_(background) {}

    Pixel background() const { return background_; }
    const std::vector<PixelBox> &boxes() const { return boxes_; }
    // Notes a box about to be written.
    void add(const PixelBox &box);
    // The boxes' parts within `area` that lie inside no other: the rings of
    // the ball lie inside its outer ring, the score inside the paddle. They
    // cover what all the boxes cover there.
    std::vector<PixelBox> outermost(const PixelBox &area) const;

private:
    Pixel background_;
    std::vector<PixelBox> boxes_;
};

// Line and fill styles are always solid in this game, so neither the pen nor
// the brush carries one.
struct Pen
{
    Colour colour = kBlack;
    // 0 and 1 both draw one-pixel lines; wider pens draw bands centred on the
    // one-pixel line, with round joins.
    std::int32_t width = 1;
};

struct Brush
{
    Colour colour = kWhite;
};

// The game's raster: a fixed-size bitmap with a pen, a brush and the default
// font, which keep their settings from one operation to the next. The font
// comes from the front end and must outlive the surface.
//
// Coordinates are logical pixels. On a screen with more device pixels per
// logical one (scale > 1) the raster holds device pixels, so that circles and
// text are drawn at the screen's own resolution; Width() and Height() stay the
// logical size, and at scale 1 each logical pixel is one raster pixel.
//
// Rectangles follow the convention of the classic desktop drawing layer:
// (x1, y1) is the top-left corner, (x2, y2) the bottom-right one, and the right
// and bottom edges are exclusive. Every operation accepts any 32-bit
// coordinates, draws only the part of its shape that lies on the raster, and
// costs time in proportion to that part, never to the shape's full size.
class Surface
{
public:
    Surface(std::int32_t width, std::int32_t height, const Font &font, double scale = 1);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    Pen &pen() { return pen_; }
    Brush &brush() { return brush_; }
    const Pen &pen() const { return pen_; }
    const Brush &brush() const { return brush_; }

    // Outlines the rectangle with the pen and fills its inside with the brush.
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // The ellipse inscribed in the rectangle, outlined with the pen and filled
    // with the brush.
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Fills the rectangle with the brush, without an outline.
    void FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Draws the UTF-8 text in the default font with its cell's top-left
    // corner at (x, y): the cell is filled with the brush, the glyphs drawn
    // in black.
    void TextOut(std::int32_t x, std::int32_t y, const std::string &text);

    // Renders a text ahead of its first TextOut, which then only blends it.
    void prepareText(const std::string &text) { stampFor(text); }

    // The raster, in device pixels, with its device pixel ratio as its scale.
    const PixelImage &image() const { return image_; }
    double scale() const { return scale_; }
    // The colour at the top-left of logical pixel (x, y).
    Colour pixel(int x, int y) const;
    // Where the raster may differ from its last whole fill.
    const WrittenBoxes &written() const { return written_; }

private:
    const TextStamp &stampFor(const std::string &text);

    std::int32_t width_;
    std::int32_t height_;
    double scale_;
    const Font &font_;
    PixelImage image_;
    Pen pen_;
    Brush brush_;
    // The score rarely changes between frames: keep the last text rendered.
    std::optional<std::string> lastText_;
    TextStamp lastStamp_;
    // Where the raster may differ from its last whole fill.
    WrittenBoxes written_;
};
