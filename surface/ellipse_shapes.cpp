/*
 * Works out, for an ellipse filling a box, the first and last pixel column of each row, and keeps
 * these runs by box size for later calls.
 */
#include "ellipse_shapes.h"

#include <algorithm>
#include <cmath>

namespace {
// Larger boxes are drawn row by row on the raster alone.
constexpr std::int64_t kLargestKept = 1024;
constexpr std::size_t kShapesKept = 16;

// Clamped first, so that the conversion stays defined.
std::int64_t ceilOnto(double x, std::int64_t limit)
{
    x = std::clamp(x, -2.0, double(limit) + 1);
    // The cast truncates towards zero, so only a positive fraction steps up: 0.18 gives 1, -0.44
    // gives 0.
    const auto i = std::int64_t(x);
    return i < x ? i + 1 : i;
}

std::int64_t floorOnto(double x, std::int64_t limit)
{
    x = std::clamp(x, -2.0, double(limit) + 1);
    const auto i = std::int64_t(x);
    return i > x ? i - 1 : i;
}
} // namespace

EllipseRun ellipseRun(double centreX, double radiusX, double t, std::int64_t limit)
{
    const double s = 1 - t * t;
    if (s < 0)
        return {0, -1};
    const double halfWidth = radiusX * std::sqrt(s);
    return {ceilOnto(centreX - halfWidth, limit), floorOnto(centreX + halfWidth, limit)};
}

const std::vector<EllipseRun> *EllipseShapes::find(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0 || width > kLargestKept || height > kLargestKept)
        return nullptr;
    for (const Shape &shape : shapes_)
        if (shape.width == width && shape.height == height)
            return &shape.runs;
    // Clearing destroys the kept runs, so a pointer from an earlier call may dangle after this
    // one.
    if (shapes_.size() == kShapesKept)
        shapes_.clear();

    Shape shape{width, height, {}};
    // Pixel centres lie on whole numbers: a 4 x 4 box is centred on 1.5, and its top row, t =
    // -0.75, runs from 1 to 2.
    const double centreX = double(width) / 2 - 0.5, centreY = double(height) / 2 - 0.5;
    for (std::int64_t y = 0; y < height; ++y)
        shape.runs.push_back(ellipseRun(centreX, double(width) / 2, (double(y) - centreY) * 2 / double(height), width));
    shapes_.push_back(std::move(shape));
    return &shapes_.back().runs;
}
