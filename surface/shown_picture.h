#pragma once

#include "pixel_box.h"
#include "pixel_image.h"
#include "surface.h"

#include <cstddef>
#include <vector>

// What the screen holds of a surface, brought up to date frame by frame:
// from one frame to the next little but the ball and the paddle changes, so
// only the boxes of pixels that differ are sent on. Of the picture shown it
// keeps only what telling them takes: its background, and its pixels where
// something was written over that, a few boxes rather than a second raster.
class ShownPicture
{
public:
    // Takes the surface's picture as shown and returns the boxes of device
    // pixels that changed: the whole picture the first time (and after the
    // surface changed its size), a few boxes (the ball, the paddle, the
    // score) a frame after that.
    std::vector<PixelBox> takeChanges(const Surface &surface);

private:
    struct KeptBox
    {
        PixelBox box;
        std::vector<Pixel> pixels; // its rows, one after the other
        Pixel *row(int y) { return pixels.data() + std::ptrdiff_t(y - box.top) * box.width(); }
    };

    // Keeps the picture's pixels in these boxes; those of boxes already kept
    // are up to date when `keptAreCurrent`.
    void keep(const PixelImage &picture, const std::vector<PixelBox> &boxes, bool keptAreCurrent);
    // The kept box that holds all of `box`, if any.
    KeptBox *keptBoxHolding(const PixelBox &box);
    // Row y of the picture shown, pixels left ... right - 1.
    const Pixel *shownRow(int y, int left, int right);

    int width_ = -1, height_ = -1;
    Pixel background_ = 0;
    std::vector<KeptBox> kept_; // none inside another
    std::vector<Pixel> row_; // a row of the picture shown, put together
};
