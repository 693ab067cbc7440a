// A frame in play, timed in the page's own engine: what the page does once
// per animation frame while the game is played (six ticks due, the first
// five undrawn and the last drawn, and the screen's diff), from the state
// that the native core_bench times, so that the two figures stand side by
// side; and, when asked, the copy of the changed boxes in the canvas's byte
// order that the page makes next. The bench's page calls it, puts the copy
// on a canvas, and times each with performance.now().
#include "canvas_pixels.h"
#include "fixed_font.h"
#include "game.h"
#include "shown_picture.h"
#include "surface.h"

#include <emscripten.h>

#include <memory>
#include <vector>

namespace {
struct Play
{
    explicit Play(double pixelRatio) : canvas(360, 300, testFont(), pixelRatio)
    {
        game.state() = GameState{100, 60, 1, -1, 42, 6, 4, 150, 120, 210, 180};
        game.tick(canvas);
        canvasPixels.copy(canvas.image(), shown.takeChanges(canvas));
    }
    RandomSource random;
    Game game{random};
    Surface canvas;
    ShownPicture shown;
    CanvasPixels canvasPixels;
};
std::unique_ptr<Play> play;
} // namespace

extern "C" {

// Plays `frames` frames at the device pixel ratio, each copied for the
// canvas if `copy`; returns the boxes that changed, so that no work can be
// left out.
EMSCRIPTEN_KEEPALIVE int paddleball_frames(int frames, int copy, double pixelRatio)
{
    if (!play || play->canvas.scale() != pixelRatio)
        play = std::make_unique<Play>(pixelRatio);
    std::size_t boxes = 0;
    for (int frame = 0; frame < frames; ++frame) {
        for (int i = 1; i < 6; ++i)
            play->game.tickUndrawn(360, 300);
        play->game.tick(play->canvas);
        const std::vector<PixelBox> changed = play->shown.takeChanges(play->canvas);
        boxes += changed.size();
        if (copy)
            play->canvasPixels.copy(play->canvas.image(), changed);
    }
    return int(boxes);
}

// The canvas's pixels, as many as the play area's at the ratio, with the
// picture's width and height; and the boxes that the last copy changed, four
// numbers a box (left, top, right, bottom), and their count.
EMSCRIPTEN_KEEPALIVE const std::uint32_t *paddleball_canvas_pixels() { return play->canvasPixels.data(); }
EMSCRIPTEN_KEEPALIVE int paddleball_picture_width() { return play->canvas.image().width(); }
EMSCRIPTEN_KEEPALIVE int paddleball_picture_height() { return play->canvas.image().height(); }
EMSCRIPTEN_KEEPALIVE const int *paddleball_copied_boxes() { return play->canvasPixels.copiedBoxes().data(); }
EMSCRIPTEN_KEEPALIVE int paddleball_copied_box_count() { return int(play->canvasPixels.copiedBoxes().size() / 4); }

} // extern "C"
