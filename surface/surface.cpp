#include "surface.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

using std::int64_t;

// Filling runs of pixels is most of a frame's cost. Where wide characters are
// 32 bits, the C library's wmemset is a tuned fill of 32-bit units, several
// times faster than a plain loop on long runs; short runs, such as the edges
// of outlines and walls, are cheaper without the call. WebAssembly's C
// library fills one unit at a time, slower than the compiler's own loop in
// vector instructions.
inline void fillPixels(Pixel *first, int64_t count, Pixel pixel)
{
    constexpr int64_t kShortRun = 16;
#ifdef __wasm__
    constexpr bool kTunedWmemset = false;
#else
    constexpr bool kTunedWmemset = sizeof(wchar_t) == sizeof(Pixel);
#endif
    if constexpr (kTunedWmemset) {
        if (count > kShortRun) {
            std::wmemset(reinterpret_cast<wchar_t *>(first), static_cast<wchar_t>(pixel), std::size_t(count));
            return;
        }
    }
    std::fill_n(first, count, pixel);
}

// A rectangle in 64 bits, right and bottom exclusive. 64 bits hold any sum of
// 32-bit edges and pen extents without overflow.
struct Box
{
    int64_t left, top, right, bottom;

    static Box normalised(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
    {
        return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    bool empty() const { return left >= right || top >= bottom; }
    Box grown(int64_t by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// The device edge that logical edge x falls on: round(x * scale). Logical
// coordinates reach at most about 2^34 here, so the product stays exact in a
// double and far inside 64 bits.
int64_t deviceEdge(int64_t logical, double scale)
{
    return scale == 1 ? logical : int64_t(std::floor(double(logical) * scale + 0.5));
}

// Writes runs and boxes of one colour into the raster, clipped to it, so that
// the work done is bounded by the raster's size whatever the coordinates.
// Runs and boxes come in device pixels, or in logical ones that it maps to
// device pixels: logical edge x falls on device edge round(x * scale).
class Raster
{
public:
    Raster(PixelImage &image, double scale, int64_t logicalHeight, WrittenBoxes &written)
        : bits_(image.row(0)), stride_(image.stride()), width_(image.width()), height_(image.height()),
          scale_(scale), logicalHeight_(logicalHeight), written_(written)
    {
    }

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    // The device rows of first ... last that lie on the raster.
    int64_t firstRow(int64_t first) const { return std::max<int64_t>(first, 0); }
    int64_t lastRow(int64_t last) const { return std::min<int64_t>(last, height_ - 1); }
    // The same for logical rows.
    int64_t firstLogicalRow(int64_t first) const { return std::max<int64_t>(first, 0); }
    int64_t lastLogicalRow(int64_t last) const { return std::min<int64_t>(last, logicalHeight_ - 1); }
    Pixel *row(int64_t y) const { return bits_ + y * stride_; }

    int64_t device(int64_t logical) const { return deviceEdge(logical, scale_); }
    Box device(const Box &logical) const
    {
        return {device(logical.left), device(logical.top), device(logical.right), device(logical.bottom)};
    }

    // Fills device pixels first ... last of device row y, which must lie on the
    // raster; the caller records the runs it fills (recordRuns).
    void fillRun(int64_t y, int64_t first, int64_t last, Pixel pixel) const
    {
        first = std::max<int64_t>(first, 0);
        last = std::min<int64_t>(last, width_ - 1);
        if (first <= last)
            fillPixels(row(y) + first, last - first + 1, pixel);
    }
    // Notes that pixels of many colours, or only some pixels, are about to be
    // written within a box of device pixels on the raster, once for all of them.
    void record(const PixelBox &box) const { written_.add(box); }
    // The same for runs within a box that may reach beyond the raster.
    void recordRuns(const Box &box) const
    {
        if (const std::optional<PixelBox> onRaster = clipped(box))
            record(*onRaster);
    }

    void fillBox(const Box &box, Pixel pixel) const
    {
        const std::optional<PixelBox> onRaster = clipped(box);
        if (!onRaster)
            return;
        written_.add(*onRaster);
        // Copied out: the pixels written might alias the box's own integers.
        const int64_t left = onRaster->left, top = onRaster->top, bottom = onRaster->bottom;
        const int64_t width = onRaster->width();
        for (int64_t y = top; y < bottom; ++y)
            fillPixels(row(y) + left, width, pixel);
    }

    // Logical pixels first ... last of logical row y.
    void fillLogicalRun(int64_t y, int64_t first, int64_t last, Pixel pixel) const
    {
        fillBox(device(Box{first, y, last + 1, y + 1}), pixel);
    }
    void fillLogicalBox(const Box &box, Pixel pixel) const { fillBox(device(box), pixel); }

private:
    std::optional<PixelBox> clipped(const Box &box) const
    {
        const int64_t left = std::max<int64_t>(box.left, 0), right = std::min<int64_t>(box.right, width_);
        const int64_t top = firstRow(box.top), bottom = lastRow(box.bottom - 1);
        if (left >= right || top > bottom)
            return std::nullopt;
        return PixelBox{int(left), int(top), int(right), int(bottom + 1)};
    }

    Pixel *bits_;
    int64_t stride_;
    int64_t width_;
    int64_t height_;
    double scale_;
    int64_t logicalHeight_;
    WrittenBoxes &written_;
};

// How far the pen reaches outwards and inwards of the one-pixel line it is
// centred on; together they make the pen's width.
struct PenReach
{
    int64_t outward, inward;

    explicit PenReach(std::int32_t width)
    {
        const int64_t w = std::max<int64_t>(width, 1);
        outward = w / 2;
        inward = (w - 1) / 2;
    }
    double joinRadius() const { return (double(outward) + double(inward) + 1) / 2; }
};

// Clamped first, so that the conversion stays defined.
int64_t ceilOnto(double x, int64_t limit)
{
    x = std::clamp(x, -2.0, double(limit) + 1);
    const auto i = int64_t(x);
    return i < x ? i + 1 : i;
}

int64_t floorOnto(double x, int64_t limit)
{
    x = std::clamp(x, -2.0, double(limit) + 1);
    const auto i = int64_t(x);
    return i > x ? i - 1 : i;
}

// The run of pixels that row y of an ellipse covers, first ... last (empty
// when first > last): a pixel belongs to the ellipse when its centre does.
// centreX is the centre in pixel-index coordinates (pixel x's centre is x),
// t the row's distance from the centre in vertical radii; the run is clamped
// to -2 ... limit + 1, so that it converts to integers whatever the size.
struct EllipseRun
{
    int64_t first, last;
};

EllipseRun ellipseRun(double centreX, double radiusX, double t, int64_t limit)
{
    const double s = 1 - t * t;
    if (s < 0)
        return {0, -1};
    const double halfWidth = radiusX * std::sqrt(s);
    return {ceilOnto(centreX - halfWidth, limit), floorOnto(centreX + halfWidth, limit)};
}

// The inscribed ellipse of box (in device pixels), filled with one colour,
// one run per row, for the rows on the raster only. The rows are worked out
// relative to the box, so that an ellipse has the same shape wherever it lies.
void fillEllipse(const Raster &raster, const Box &box, Pixel pixel)
{
    if (box.empty())
        return;
    raster.recordRuns(box);
    const int64_t firstRow = raster.firstRow(box.top), lastRow = raster.lastRow(box.bottom - 1);
    const int64_t width = box.right - box.left, height = box.bottom - box.top;
    // The centre in pixel-index coordinates, where pixel x's centre is x.
    const double centreX = double(width) / 2 - 0.5, centreY = double(height) / 2 - 0.5;
    for (int64_t y = firstRow; y <= lastRow; ++y) {
        const double t = (double(y - box.top) - centreY) * 2 / double(height);
        const EllipseRun run = ellipseRun(centreX, double(width) / 2, t, width);
        raster.fillRun(y, box.left + run.first, box.left + run.last, pixel);
    }
}

// The pixels of the boxes, those where they overlap counted again.
int64_t areaOf(const std::vector<PixelBox> &boxes)
{
    int64_t area = 0;
    for (const PixelBox &box : boxes)
        area += int64_t(box.width()) * box.height();
    return area;
}

} // namespace

void WrittenBoxes::add(const PixelBox &box)
{
    boxes_.push_back(box);
    // Many scattered boxes tell little more than their bounds.
    constexpr std::size_t kMostBoxes = 64;
    if (boxes_.size() > kMostBoxes) {
        PixelBox all;
        for (const PixelBox &b : boxes_)
            all = all.united(b);
        boxes_.assign(1, all);
    }
}

std::vector<PixelBox> WrittenBoxes::outermost(const PixelBox &area) const
{
    std::vector<PixelBox> inArea;
    for (const PixelBox &box : boxes_)
        if (const PixelBox part = box.intersected(area); !part.empty())
            inArea.push_back(part);
    std::vector<PixelBox> result;
    for (std::size_t i = 0; i < inArea.size(); ++i) {
        bool inside = false;
        for (std::size_t j = 0; j < inArea.size() && !inside; ++j) // of two alike, the first stays
            inside = j != i && inArea[j].holds(inArea[i]) && (inArea[j] != inArea[i] || j < i);
        if (!inside)
            result.push_back(inArea[i]);
    }
    return result;
}

namespace {
double saneScale(double scale)
{
    return std::isfinite(scale) ? std::clamp(scale, 0.25, 16.0) : 1.0;
}
} // namespace

Surface::Surface(std::int32_t width, std::int32_t height, const Font &font, double scale)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), scale_(saneScale(scale)), font_(font),
      image_(int(std::ceil(width_ * scale_)), int(std::ceil(height_ * scale_)), scale_)
{
    image_.fill(toPixel(brush_.colour));
    written_ = WrittenBoxes(toPixel(brush_.colour));
}

Colour Surface::pixel(int x, int y) const
{
    return fromPixel(image_.pixel(int(deviceEdge(x, scale_)), int(deviceEdge(y, scale_))));
}

void Surface::Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = Box::normalised(x1, y1, x2, y2);
    if (box.empty())
        return;
    const Raster raster(image_, scale_, height_, written_);
    const Pixel penPixel = toPixel(pen_.colour);
    const Pixel brushPixel = toPixel(brush_.colour);
    const bool insideIsPainted = written_.boxes().empty() && written_.background() == brushPixel;

    // The one-pixel outline runs along these lines; a wider pen straddles them.
    const int64_t left = box.left, right = box.right - 1;
    const int64_t top = box.top, bottom = box.bottom - 1;
    const PenReach reach(pen_.width);
    const double radius = reach.joinRadius();

    // The top and bottom bands: the rows outside the outline's lines belong to
    // the round joins and narrow away from them, row by row; the rows between
    // them are as wide as the band, one box.
    const auto bandRows = [&](int64_t first, int64_t last) {
        const int64_t straightFirst = std::max(first, top), straightLast = std::min(last, bottom);
        for (int64_t y = first; y <= last; ++y) {
            if (y == straightFirst && straightFirst <= straightLast) {
                raster.fillLogicalBox({left - reach.outward, y, right + reach.outward + 1, straightLast + 1}, penPixel);
                y = straightLast;
                continue;
            }
            const int64_t beyond = std::max(top - y, y - bottom);
            const auto reachOut = int64_t(std::sqrt(radius * radius - double(beyond) * double(beyond)));
            raster.fillLogicalRun(y, left - reachOut, right + reachOut, penPixel);
        }
    };
    const int64_t topBandEnd = raster.lastLogicalRow(std::min(top + reach.inward, bottom + reach.outward));
    bandRows(raster.firstLogicalRow(top - reach.outward), topBandEnd);
    bandRows(raster.firstLogicalRow(std::max(bottom - reach.inward, topBandEnd + 1)),
             raster.lastLogicalRow(bottom + reach.outward));

    // Between the bands: the left and right bands and the inside.
    const int64_t middleTop = top + reach.inward + 1, middleBottom = bottom - reach.inward; // exclusive
    if (middleTop >= middleBottom)
        return;
    const Box outside{left - reach.outward, middleTop, right + reach.outward + 1, middleBottom};
    const Box inside{left + reach.inward + 1, middleTop, right - reach.inward, middleBottom};
    if (penPixel == brushPixel) {
        raster.fillLogicalBox(outside, penPixel); // a solid block, such as a wall
    } else {
        raster.fillLogicalBox({outside.left, middleTop, inside.left, middleBottom}, penPixel);
        raster.fillLogicalBox({inside.right, middleTop, outside.right, middleBottom}, penPixel);
        // The inside of a frame drawn over a field of its brush's colour is
        // already painted: the blank field that begins every frame.
        if (!insideIsPainted)
            raster.fillLogicalBox(inside, brushPixel);
    }
}

void Surface::Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = Box::normalised(x1, y1, x2, y2);
    if (box.empty())
        return;
    const Raster raster(image_, scale_, height_, written_);
    const PenReach reach(pen_.width);
    // The pen's ellipse first, then the brush's inside it, one pixel inside
    // the one-pixel outline.
    fillEllipse(raster, raster.device(box.grown(reach.outward)), toPixel(pen_.colour));
    fillEllipse(raster, raster.device(box.grown(-reach.inward - 1)), toPixel(brush_.colour));
}

void Surface::FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
    const Box box = Box::normalised(x1, y1, x2, y2);
    if (box.empty())
        return;
    const Pixel brushPixel = toPixel(brush_.colour);
    const bool coversAll = box.left <= 0 && box.top <= 0 && box.right >= Width() && box.bottom >= Height();
    // The field every frame begins with: only what was drawn over it since it
    // was last laid differs from it, unless that was as much as all of it.
    if (coversAll && written_.background() == brushPixel
        && areaOf(written_.boxes()) < int64_t(image_.width()) * image_.height()) {
        // A box inside another is laid once, with it: the rings of the ball.
        for (const PixelBox &written : written_.outermost(image_.rect()))
            for (int y = written.top; y < written.bottom; ++y)
                fillPixels(image_.row(y) + written.left, written.width(), brushPixel);
        written_ = WrittenBoxes(brushPixel);
        return;
    }
    Raster(image_, scale_, height_, written_).fillLogicalBox(box, brushPixel);
    // A fill of the whole raster leaves it one colour, with nothing written over it.
    if (coversAll)
        written_ = WrittenBoxes(brushPixel);
}

void Surface::TextOut(std::int32_t x, std::int32_t y, const std::string &text)
{
    const TextStamp &stamp = stampFor(text);
    const Raster raster(image_, scale_, height_, written_);
    const int64_t left = raster.device(x), top = raster.device(y);
    if (stamp.width() == 0 || left >= raster.width() || top >= raster.height() || left + stamp.width() <= 0
        || top + stamp.height() <= 0)
        return;

    const Pixel background = toPixel(brush_.colour);
    constexpr Pixel glyphs = toPixel(kBlack); // the default text colour
    const auto blend = [](Pixel under, Pixel over, int coverage) {
        const auto channel = [coverage](int a, int b) {
            return std::uint8_t((a * (255 - coverage) + b * coverage + 127) / 255);
        };
        return pixelOf(channel(redOf(under), redOf(over)), channel(greenOf(under), greenOf(over)),
                       channel(blueOf(under), blueOf(over)));
    };

    const int64_t firstX = std::max<int64_t>(left, 0);
    const int64_t lastX = std::min<int64_t>(left + stamp.width(), raster.width()) - 1;
    const int64_t lastRow = raster.lastRow(top + stamp.height() - 1);
    raster.record(PixelBox{int(firstX), int(raster.firstRow(top)), int(lastX + 1), int(lastRow + 1)});
    for (int64_t row = raster.firstRow(top); row <= lastRow; ++row) {
        const std::uint8_t *coverage = stamp.coverageRow(int(row - top));
        Pixel *out = raster.row(row);
        for (int64_t column = firstX; column <= lastX; ++column) {
            const int c = coverage[column - left];
            out[column] = c == 0 ? background : blend(background, glyphs, c);
        }
    }
}

const TextStamp &Surface::stampFor(const std::string &text)
{
    if (lastText_ != text) {
        lastStamp_ = font_.render(text, scale_);
        lastText_ = text;
    }
    return lastStamp_;
}
