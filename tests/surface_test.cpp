#include "fixed_font.h"
#include "surface.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr Colour kPen = 0x0000FF;        // red
constexpr Colour kBrushColour = 0x00FF00; // green
constexpr Colour kBackground = 0x808080;

// A small surface filled with a background colour, pen and brush set apart
// from it, so that every pixel tells which of the three painted it.
Surface smallSurface(std::int32_t width = 12, std::int32_t height = 10)
{
    Surface surface(width, height, testFont());
    surface.brush().colour = kBackground;
    surface.FillRect(0, 0, width, height);
    surface.pen() = {kPen, 1};
    surface.brush().colour = kBrushColour;
    return surface;
}

// Where a shape may paint: its normalised box, right and bottom exclusive, in
// 64 bits so that no edge overflows.
struct Box64
{
    std::int64_t left, top, right, bottom;
    Box64(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
        : left(std::min(x1, x2)), top(std::min(y1, y2)), right(std::max(x1, x2)), bottom(std::max(y1, y2))
    {
    }
    bool contains(std::int64_t x, std::int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool onEdge(std::int64_t x, std::int64_t y) const
    {
        return contains(x, y) && (x == left || x == right - 1 || y == top || y == bottom - 1);
    }
};

// How far a pen of width w reaches outwards and inwards of the one-pixel
// line it is centred on: a band w wide, an even width's extra pixel outwards.
std::int64_t outwardOf(int penWidth) { return std::max(penWidth, 1) / 2; }
std::int64_t inwardOf(int penWidth) { return (std::max(penWidth, 1) - 1) / 2; }

void expectPixels(const Surface &surface, const std::function<Colour(int, int)> &model, const std::string &what)
{
    int wrong = 0;
    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x)
            if (surface.pixel(x, y) != model(x, y) && ++wrong <= 3)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << surface.pixel(x, y)
                              << ", expected " << model(x, y);
    EXPECT_EQ(wrong, 0) << what;
}

struct RectCase
{
    const char *name;
    std::int32_t x1, y1, x2, y2;
};

// Ordinary, clipped, inverted, empty and extreme rectangles on a 12 x 10 surface.
const RectCase kRectangles[] = {
    {"ordinary", 2, 2, 7, 6},
    {"one pixel", 3, 3, 4, 4},
    {"two by two", 3, 3, 5, 5},
    {"one pixel wide", 4, 1, 5, 9},
    {"clipped on the left", -3, 2, 4, 6},
    {"clipped on every side", -5, -5, 20, 20},
    {"inverted", 7, 6, 2, 2},
    {"zero width", 3, 3, 3, 8},
    {"zero height", 3, 3, 8, 3},
    {"beyond the right edge", 12, 0, 30, 10},
    {"above the top edge", 0, -30, 12, 0},
    {"whole 32-bit plane", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    {"whole plane, inverted", INT_MAX, INT_MAX, INT_MIN, INT_MIN},
    {"left edge at INT_MIN", INT_MIN, 2, 5, INT_MAX},
    {"right edge at INT_MAX", 6, INT_MIN, INT_MAX, 4},
    {"far off to the left", INT_MIN, 0, INT_MIN + 1, 10},
    {"far off below", 0, INT_MAX - 1, 12, INT_MAX},
    {"wider than INT_MAX, edge on the surface", INT_MIN, 0, 11, 10},
};

TEST(SurfaceRectangle, OutlinesOnePixelInsideTheBoxAndFillsTheRest)
{
    for (const std::int32_t penWidth : {0, 1}) {
        for (const RectCase &c : kRectangles) {
            Surface surface = smallSurface();
            surface.pen().width = penWidth;
            surface.Rectangle(c.x1, c.y1, c.x2, c.y2);
            const Box64 box(c.x1, c.y1, c.x2, c.y2);
            expectPixels(
                surface,
                [&](int x, int y) { return box.onEdge(x, y) ? kPen : box.contains(x, y) ? kBrushColour : kBackground; },
                std::string(c.name) + ", pen width " + std::to_string(penWidth));
        }
    }
}

TEST(SurfaceFillRect, FillsTheBoxWithTheBrushOnly)
{
    for (const RectCase &c : kRectangles) {
        Surface surface = smallSurface();
        surface.FillRect(c.x1, c.y1, c.x2, c.y2);
        const Box64 box(c.x1, c.y1, c.x2, c.y2);
        expectPixels(surface, [&](int x, int y) { return box.contains(x, y) ? kBrushColour : kBackground; }, c.name);
    }
}

TEST(SurfaceRectangle, AFivePixelPenStraddlesTheOutlineWithRoundCorners)
{
    Surface surface = smallSurface(40, 40);
    surface.pen().width = 5;
    surface.Rectangle(10, 10, 30, 30); // one-pixel outline on 10 and 29
    const auto model = [](int x, int y) {
        const int dx = std::max({10 - x, x - 29, 0}), dy = std::max({10 - y, y - 29, 0});
        if (dx > 2 || dy > 2 || (dx == 2 && dy == 2))
            return kBackground; // outside the band or cut by a round corner
        const bool inside = x > 12 && x < 27 && y > 12 && y < 27;
        return inside ? kBrushColour : kPen;
    };
    expectPixels(surface, model, "five-pixel pen");
}

TEST(SurfaceRectangle, APensBandIsAsWideAsThePen)
{
    // Along the middle row and column, away from the round corners.
    for (const int penWidth : {2, 3, 4, 5, 6}) {
        Surface surface = smallSurface(40, 40);
        surface.pen().width = penWidth;
        surface.Rectangle(10, 10, 30, 30); // one-pixel outline on 10 and 29
        const std::int64_t out = outwardOf(penWidth), in = inwardOf(penWidth);
        const auto model = [&](std::int64_t along) {
            if (along < 10 - out || along > 29 + out)
                return kBackground;
            return along <= 10 + in || along >= 29 - in ? kPen : kBrushColour;
        };
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(surface.pixel(i, 20), model(i)) << "pen width " << penWidth << ", column " << i;
            EXPECT_EQ(surface.pixel(20, i), model(i)) << "pen width " << penWidth << ", row " << i;
        }
    }
}

TEST(SurfaceRectangle, WidePensOnExtremeRectanglesStayBounded)
{
    struct Case
    {
        std::int32_t penWidth;
        RectCase rect;
        Colour everywhere; // what the whole 12 x 10 surface shows afterwards
    };
    const Case cases[] = {
        {5, {"whole plane", INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kBrushColour},
        {INT_MAX, {"whole plane", INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kBrushColour},
        {INT_MIN, {"whole plane", INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kBrushColour},
        {INT_MAX, {"right edge on the surface", INT_MIN, 0, 6, 10}, kPen},
        {1000, {"on the surface", 0, 0, 12, 10}, kPen},
    };
    for (const Case &c : cases) {
        Surface surface = smallSurface();
        surface.pen().width = c.penWidth;
        surface.Rectangle(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2);
        expectPixels(surface, [&](int, int) { return c.everywhere; },
                     std::string(c.rect.name) + ", pen width " + std::to_string(c.penWidth));
    }
}

TEST(SurfaceColour, ComposesRedInTheLowByte)
{
    EXPECT_EQ(RGBToColor(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(RGBToColor(0, 0, 255), 0xFF0000u);
    EXPECT_EQ(RGBToColor(0x12, 0x34, 0x56), 0x563412u);
    Surface surface(2, 2, testFont());
    surface.brush().colour = RGBToColor(0x12, 0x34, 0x56);
    surface.FillRect(0, 0, 2, 2);
    EXPECT_EQ(surface.image().pixel(1, 1), 0xFF123456u); // 0xFFRRGGBB
}

TEST(SurfaceEllipse, PaintsOnlyInsideItsBoxWithOutlineAndFill)
{
    struct Case
    {
        const char *name;
        std::int32_t x1, y1, x2, y2;
        bool coversCentre; // the surface's centre pixel lies well inside
    };
    const Case cases[] = {
        {"circle on the surface", 4, 2, 36, 34, true},
        {"inverted", 36, 34, 4, 2, true},
        {"clipped on the left", -20, 0, 40, 40, true},
        {"huge, around the surface", INT_MIN, INT_MIN, INT_MAX, INT_MAX, true},
        {"huge, one edge on the surface", 10, INT_MIN, INT_MAX, INT_MAX, false},
        {"far off", INT_MAX - 40, INT_MAX - 40, INT_MAX, INT_MAX, false},
        {"zero size", 20, 20, 20, 20, false},
    };
    for (const Case &c : cases) {
        Surface surface = smallSurface(40, 36);
        surface.Ellipse(c.x1, c.y1, c.x2, c.y2);
        const Box64 box(c.x1, c.y1, c.x2, c.y2);
        int painted = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.pixel(x, y) != kBackground) {
                    ++painted;
                    EXPECT_TRUE(box.contains(x, y)) << c.name << ": painted (" << x << ", " << y << ")";
                }
        if (c.coversCentre) {
            EXPECT_EQ(surface.pixel(20, 18), kBrushColour) << c.name;
        }
        if (std::string(c.name) == "zero size" || std::string(c.name) == "far off") {
            EXPECT_EQ(painted, 0) << c.name;
        }
    }
}

TEST(SurfaceEllipse, ACircleIsSymmetricAndOutlinedOnePixelWide)
{
    Surface surface = smallSurface(40, 40);
    surface.Ellipse(4, 4, 36, 36); // diameter 32 about (20, 20)
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const Colour here = surface.pixel(x, y);
            ASSERT_EQ(here, surface.pixel(39 - x, y)) << x << ", " << y;
            ASSERT_EQ(here, surface.pixel(x, 39 - y)) << x << ", " << y;
            ASSERT_EQ(here, surface.pixel(y, x)) << x << ", " << y;
            if (here != kBrushColour)
                continue;
            // The fill never touches the background: the outline is closed.
            for (const auto &[dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                ASSERT_NE(surface.pixel(x + dx, y + dy), kBackground) << x << ", " << y;
            }
        }
    // Along the middle row: background, one outline pixel, then the fill.
    EXPECT_EQ(surface.pixel(3, 20), kBackground);
    EXPECT_EQ(surface.pixel(4, 20), kPen);
    EXPECT_EQ(surface.pixel(5, 20), kBrushColour);
    EXPECT_EQ(surface.pixel(20, 4), kPen);
    EXPECT_EQ(surface.pixel(20, 3), kBackground);
}

// An independent rasteriser for the surface's ellipses: a pixel belongs to
// the ellipse inscribed in a box when its centre lies inside it. A one-pixel
// pen outlines the box's ellipse and the brush fills the ellipse of the box
// one pixel further in.
bool centreInEllipse(int x, int y, const Box64 &box)
{
    const double rx = double(box.right - box.left) / 2, ry = double(box.bottom - box.top) / 2;
    if (rx <= 0 || ry <= 0)
        return false;
    const double dx = (x + 0.5 - (box.left + rx)) / rx, dy = (y + 0.5 - (box.top + ry)) / ry;
    return dx * dx + dy * dy <= 1;
}

TEST(SurfaceEllipse, CirclesCutByEachEdgeKeepEveryPixelOnTheSurface)
{
    // The ball's outer ring, 32 across, cut by each edge and each corner of a
    // 40 x 36 surface, and ellipses that share a width but not a height;
    // even sizes put no pixel centre on the rim, so the model has no ties to
    // break. All on one surface, as a game draws ellipses one after another.
    const RectCase cases[] = {
        {"cut by the left edge", -12, 2, 20, 34},   {"cut by the right edge", 24, 2, 56, 34},
        {"cut by the top edge", 4, -14, 36, 18},    {"cut by the bottom edge", 4, 20, 36, 52},
        {"cut by the top-left corner", -16, -16, 16, 16}, {"cut by the bottom-right corner", 24, 20, 56, 52},
        {"just inside every edge", 4, 2, 36, 34},   {"an inner ring cut by the left edge", -3, 10, 21, 34},
        {"wider than the surface", -10, 4, 50, 30}, {"as wide as a circle drawn before, half as high", 4, 10, 36, 26},
    };
    Surface surface = smallSurface(40, 36);
    for (const int penWidth : {0, 1, 2, 4, 5})
        for (const RectCase &c : cases) {
            surface.brush().colour = kBackground;
            surface.FillRect(0, 0, 40, 36);
            surface.pen() = {kPen, penWidth};
            surface.brush().colour = kBrushColour;
            surface.Ellipse(c.x1, c.y1, c.x2, c.y2);
            const std::int64_t out = outwardOf(penWidth), in = inwardOf(penWidth) + 1;
            const Box64 outline(c.x1 - out, c.y1 - out, c.x2 + out, c.y2 + out);
            const Box64 inside(c.x1 + in, c.y1 + in, c.x2 - in, c.y2 - in);
            expectPixels(
                surface,
                [&](int x, int y) {
                    return centreInEllipse(x, y, inside) ? kBrushColour : centreInEllipse(x, y, outline) ? kPen : kBackground;
                },
                std::string(c.name) + ", pen width " + std::to_string(penWidth));
        }
}

// The text's cell, as the fixed test font renders it.
class SurfaceText : public ::testing::Test
{
protected:
    const int cellWidth = FixedFont::advance("1234");
    const int cellHeight = FixedFont::kHeight;

    // Counts the pixels darker than the brush, failing on any outside the cell.
    int glyphPixelsOnlyInCell(const Surface &surface, std::int64_t left, std::int64_t top)
    {
        int glyphs = 0;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) {
                const bool inCell = x >= left && x < left + cellWidth && y >= top && y < top + cellHeight;
                const Colour c = surface.pixel(x, y);
                if (!inCell) {
                    EXPECT_EQ(c, kBackground) << "outside the cell at " << x << ", " << y;
                    continue;
                }
                // Inside: the brush colour or a blend of it towards black.
                EXPECT_EQ(c & 0xFF00FFu, 0u) << "at " << x << ", " << y;
                glyphs += c != kBrushColour;
            }
        return glyphs;
    }
};

TEST_F(SurfaceText, FillsTheCellWithTheBrushAndDrawsDarkGlyphsInIt)
{
    Surface surface = smallSurface(120, 60);
    surface.TextOut(10, 20, std::string("1234"));
    EXPECT_EQ(surface.pixel(10, 20), kBrushColour); // top-left of the cell
    EXPECT_GT(glyphPixelsOnlyInCell(surface, 10, 20), 4);
}

TEST_F(SurfaceText, IsClippedAtEveryEdgeAndTheLimits)
{
    const std::pair<std::int32_t, std::int32_t> origins[] = {
        {-5, -3}, {115, 55}, {INT_MAX, 0}, {0, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX - 2, INT_MIN + 1}};
    for (const auto &[x, y] : origins) {
        Surface surface = smallSurface(120, 60);
        surface.TextOut(x, y, std::string("1234"));
        glyphPixelsOnlyInCell(surface, x, y);
    }
}

// The screen is sent only what lies in the boxes the surface says it wrote,
// so the score's box must hold its whole cell, whatever the text's length.
TEST_F(SurfaceText, TheWrittenBoxHoldsTheWholeCellForScoresOfEveryLength)
{
    const char *const scores[] = {"0", "-1", "100", "4096", "12345", "-99999", "1000000", "12345678",
                                  "123456789", "2147483647", "-2147483648"};
    for (const double scale : {1.0, 2.0})
        for (const char *score : scores) {
            const std::string text = score;
            const int width = FixedFont::advance(text), height = FixedFont::kHeight;
            Surface surface(200, 60, testFont(), scale);
            surface.brush().colour = kBackground;
            surface.FillRect(0, 0, 200, 60);
            surface.brush().colour = kBrushColour;
            surface.TextOut(20, 10, text);
            ASSERT_LT(20 + width, 200) << score;
            const PixelImage &image = surface.image();
            const std::vector<PixelBox> &boxes = surface.written().boxes();
            const PixelBox cell{int(20 * scale), int(10 * scale), int((20 + width) * scale), int((10 + height) * scale)};
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool inCell = cell.contains(x, y);
                    const bool written = std::any_of(boxes.begin(), boxes.end(),
                                                     [&](const PixelBox &box) { return box.contains(x, y); });
                    // The cell is painted whole, nothing beyond it, and all of it is in a box.
                    ASSERT_EQ(fromPixel(image.pixel(x, y)) != kBackground, inCell)
                        << score << " at scale " << scale << ", pixel " << x << ", " << y;
                    ASSERT_TRUE(!inCell || written) << score << " at scale " << scale << ", pixel " << x << ", " << y;
                }
        }
}

TEST(Surface, AFrameDrawnAfterOtherShapesRepaintsItsInside)
{
    // Each shape leaves marks that a white frame over the whole surface must cover.
    const std::function<void(Surface &)> marks[] = {
        [](Surface &s) { s.Rectangle(2, 5, 10, 6); },
        [](Surface &s) { s.Ellipse(2, 2, 8, 8); },
        [](Surface &s) { s.TextOut(2, 2, std::string("8")); },
        [](Surface &s) { s.brush().colour = kBlack; s.FillRect(2, 2, 8, 8); },
    };
    for (const auto &mark : marks) {
        Surface surface(12, 10, testFont());
        surface.brush().colour = kWhite;
        surface.FillRect(0, 0, 12, 10);
        surface.pen() = {kBlack, 1};
        mark(surface);
        surface.brush().colour = kWhite;
        surface.Rectangle(0, 0, 12, 10);
        const Box64 box(0, 0, 12, 10);
        expectPixels(surface, [&](int x, int y) { return box.onEdge(x, y) ? kBlack : kWhite; }, "frame");
    }
}

// A whole fill in the background's colour blanks every box drawn before it:
// whatever comes next sees the blank field where the boxes were, and nothing
// of them beyond it.
TEST(Surface, AWholeFillLeavesNothingOfTheBoxesBefore)
{
    using Step = std::function<void(Surface &)>;
    const auto fill = [](Colour colour, int x1, int y1, int x2, int y2) {
        return [=](Surface &s) {
            s.brush().colour = colour;
            s.FillRect(x1, y1, x2, y2);
        };
    };
    const auto inBox = [](int x, int y, int x1, int y1, int x2, int y2) { return x >= x1 && x < x2 && y >= y1 && y < y2; };
    const struct
    {
        const char *name;
        std::vector<Step> steps; // a whole fill in white before each
        std::function<Colour(int, int)> expected;
    } cases[] = {
        {"a circle over a block: its corners are blank",
         {fill(kBlack, 2, 2, 4, 4),
          [](Surface &s) {
              s.pen() = {kPen, 1};
              s.brush().colour = kPen;
              s.Ellipse(2, 2, 8, 8);
          }},
         [](int x, int y) {
             const double dx = x - 4.5, dy = y - 4.5;
             return dx * dx + dy * dy <= 9 ? kPen : kWhite;
         }},
        {"two strips apart, then the block they bound: the gap is filled too",
         {[&](Surface &s) {
              fill(kBlack, 2, 0, 3, 10)(s);
              fill(kBlack, 4, 0, 5, 10)(s);
          },
          fill(kBlack, 2, 0, 5, 10)},
         [&](int x, int y) { return inBox(x, y, 2, 0, 5, 10) ? kBlack : kWhite; }},
        {"the same block again, then part of it",
         {fill(kBlack, 2, 2, 8, 8),
          [&](Surface &s) {
              fill(kBlack, 2, 2, 8, 8)(s);
              fill(kPen, 4, 4, 6, 6)(s);
          }},
         [&](int x, int y) { return inBox(x, y, 4, 4, 6, 6) ? kPen : inBox(x, y, 2, 2, 8, 8) ? kBlack : kWhite; }},
        {"the same block in another colour",
         {fill(kBlack, 2, 2, 8, 8), fill(kPen, 2, 2, 8, 8)},
         [&](int x, int y) { return inBox(x, y, 2, 2, 8, 8) ? kPen : kWhite; }},
        {"a block under the bounds of two others, then drawn again: it was blanked meanwhile",
         {fill(kBlack, 2, 2, 3, 8),
          [&](Surface &s) {
              fill(kPen, 0, 2, 2, 8)(s);
              fill(kPen, 3, 2, 5, 8)(s);
          },
          fill(kBlack, 2, 2, 3, 8)},
         [&](int x, int y) { return inBox(x, y, 2, 2, 3, 8) ? kBlack : kWhite; }},
        {"nothing: the block is gone", {fill(kBlack, 2, 2, 8, 8), [](Surface &) {}}, [](int, int) { return kWhite; }},
    };
    for (const auto &c : cases) {
        Surface surface(12, 10, testFont());
        for (const Step &step : c.steps) {
            fill(kWhite, 0, 0, 12, 10)(surface);
            step(surface);
        }
        expectPixels(surface, c.expected, c.name);
    }
}

TEST(SurfaceScale, KeepsLogicalSizeAndDrawsAtDeviceResolution)
{
    Surface surface(360, 300, testFont(), 2);
    EXPECT_EQ(surface.Width(), 360);
    EXPECT_EQ(surface.Height(), 300);
    EXPECT_EQ(surface.image().width(), 720);
    EXPECT_EQ(surface.image().height(), 600);
    EXPECT_EQ(surface.image().scale(), 2.0);

    // A rectangle's edges fall on doubled device edges, its outline two device pixels wide.
    surface.pen() = {kPen, 1};
    surface.brush().colour = kBrushColour;
    surface.Rectangle(2, 2, 7, 6);
    const auto device = [&](int x, int y) { return fromPixel(surface.image().pixel(x, y)); };
    EXPECT_EQ(device(3, 4), kWhite);
    EXPECT_EQ(device(4, 4), kPen);
    EXPECT_EQ(device(5, 5), kPen);
    EXPECT_EQ(device(6, 6), kBrushColour);
    EXPECT_EQ(device(11, 9), kBrushColour);
    EXPECT_EQ(device(12, 10), kPen);
    EXPECT_EQ(device(13, 11), kPen);
    EXPECT_EQ(device(14, 11), kWhite);

    // A circle is drawn at device resolution, not as doubled logical pixels.
    surface.Ellipse(100, 100, 132, 132);
    int unevenBlocks = 0;
    for (int y = 200; y < 264; y += 2)
        for (int x = 200; x < 264; x += 2) {
            const Pixel p = surface.image().pixel(x, y);
            unevenBlocks += surface.image().pixel(x + 1, y) != p || surface.image().pixel(x, y + 1) != p
                || surface.image().pixel(x + 1, y + 1) != p;
        }
    EXPECT_GT(unevenBlocks, 20);
}

TEST(SurfaceScale, FractionalScalesClipExtremeShapesToTheirBoxes)
{
    for (const double scale : {1.25, 1.5, 3.0}) {
        for (const RectCase &c : kRectangles) {
            Surface surface(12, 10, testFont(), scale);
            surface.brush().colour = kBackground;
            surface.FillRect(0, 0, 12, 10);
            surface.pen() = {kPen, 5};
            surface.brush().colour = kBrushColour;
            surface.Ellipse(c.x1, c.y1, c.x2, c.y2);
            surface.TextOut(c.x1, c.y1, std::string("42"));
            surface.FillRect(c.x1, c.y1, c.x2, c.y2);
            // Nothing changes outside the shape's box, grown by the pen's
            // reach, and the text's cell, both with a pixel to spare for rounding.
            const Box64 shape = Box64(c.x1, c.y1, c.x2, c.y2);
            const Box64 cell(std::int64_t(c.x1) - 1, std::int64_t(c.y1) - 1,
                             std::int64_t(c.x1) + FixedFont::advance("42") + 1,
                             std::int64_t(c.y1) + FixedFont::kHeight + 1);
            const Box64 reach(shape.left - 3, shape.top - 3, shape.right + 3, shape.bottom + 3);
            const PixelImage &image = surface.image();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const auto lx = std::int64_t(x / scale), ly = std::int64_t(y / scale);
                    if (!reach.contains(lx, ly) && !cell.contains(lx, ly)) {
                        ASSERT_EQ(fromPixel(image.pixel(x, y)), kBackground) << c.name << " at scale " << scale;
                    }
                }
        }
    }
}

TEST(Surface, DrawingDoesNotChangeACopyTakenBefore)
{
    Surface surface = smallSurface();
    const PixelImage before = surface.image();
    surface.Rectangle(0, 0, 12, 10);
    surface.Ellipse(0, 0, 12, 10);
    surface.TextOut(0, 0, std::string("7"));
    EXPECT_EQ(fromPixel(before.pixel(5, 5)), kBackground);
    EXPECT_NE(surface.pixel(5, 5), kBackground);
}

} // namespace
