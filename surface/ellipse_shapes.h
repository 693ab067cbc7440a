#pragma once

#include <cstdint>
#include <vector>

// The run of pixels that row y of an ellipse covers, first ... last (empty
// when first > last): a pixel belongs to the ellipse when its centre does.
// centreX is the centre in pixel-index coordinates (pixel x's centre is x),
// t the row's distance from the centre in vertical radii; the run is clamped
// to -2 ... limit + 1, so that ellipses far larger than the raster stay cheap.
struct EllipseRun
{
    std::int64_t first, last;
};
EllipseRun ellipseRun(double centreX, double radiusX, double t, std::int64_t limit);

// The shapes of the few ellipse sizes that are drawn over and over, such as
// the ball's rings on every frame: the runs of each row relative to the box's
// left edge, worked out once per size.
class EllipseShapes
{
public:
    // The runs of the ellipse inscribed in a width x height box, one per row
    // from the top; nullptr for a box too large to keep.
    const std::vector<EllipseRun> *find(std::int64_t width, std::int64_t height);

private:
    struct Shape
    {
        std::int64_t width, height;
        std::vector<EllipseRun> runs;
    };
    std::vector<Shape> shapes_;
};
