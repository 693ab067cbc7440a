#pragma once

#include "pixel_box.h"
#include "pixel_image.h"
#include "surface.h"

#include <vector>

// The picture the screen holds of a surface, brought up to date frame by
// frame: from one frame to the next little but the ball and the paddle
// changes, so only the pixels that differ are copied over and sent on.
class ShownPicture
{
public:
    bool empty() const { return image_.empty(); }
    // The picture as last taken, in device pixels.
    const PixelImage &image() const { return image_; }

    // Brings the picture up to the surface's and returns the boxes of device
    // pixels that changed: the whole picture the first time (and after the
    // surface changed its size), a few boxes (the ball, the paddle, the
    // score) a frame after that.
    std::vector<PixelBox> takeChanges(const Surface &surface);

private:
    PixelImage image_;
    WrittenBoxes written_; // where image_ differs from its background
};
