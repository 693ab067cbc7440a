#pragma once

#include "pixel_box.h"
#include "pixel_image.h"

#include <chrono>
#include <string>
#include <vector>

// What the game's window needs of a platform, and nothing more: a clock, a
// wake-up, a place to show pixels, a voice for assistive technology and the
// end of the process. Each front end (a toolkit's window, a test's recorder)
// implements it and feeds the window's events to GameWindow.
class FrontEnd
{
public:
    // A moment on a monotonic clock, in nanoseconds.
    using Time = std::chrono::nanoseconds;

    virtual ~FrontEnd() = default;

    virtual Time now() const = 0;
    // Calls GameWindow::wake() once, at `when` or as soon after it as the
    // platform can, never before; a wake still waiting is dropped.
    virtual void wakeAt(Time when) = 0;
    // Drops the wake waiting, if any.
    virtual void cancelWake() = 0;
    // Device pixels per logical pixel of the screen the play area is on.
    virtual double pixelRatio() const = 0;
    // Shows the picture in the play area, one to one at its top-left corner,
    // at once: only the boxes of device pixels listed have changed since the
    // last call. The picture stays valid until the next call.
    virtual void showPicture(const PixelImage &picture, const std::vector<PixelBox> &changed) = 0;
    // Tells assistive technology a message nobody asked for, such as
    // "Score: 12".
    virtual void announce(const std::string &message) = 0;
    // The play area's description (GameWindow::describePlayArea) has changed.
    virtual void descriptionChanged() = 0;
    // Ends the program with this exit status; nothing needs saving.
    virtual void endProcess(int status) = 0;
};
