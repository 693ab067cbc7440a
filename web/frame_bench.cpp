// A frame in play, timed in the page's own engine: what the page does once
// per animation frame while the game is played (six ticks due, the first
// five undrawn and the last drawn, and the screen's diff), from the state
// that the native core_bench times, so that the two figures stand side by
// side. The bench's page calls it and times it with performance.now().
#include "fixed_font.h"
#include "game.h"
#include "shown_picture.h"
#include "surface.h"

#include <emscripten.h>

#include <memory>

namespace {
struct Play
{
    RandomSource random;
    Game game{random};
    Surface canvas{360, 300, testFont()};
    ShownPicture shown;
    Play()
    {
        game.state() = GameState{100, 60, 1, -1, 42, 6, 4, 150, 120, 210, 180};
        game.tick(canvas);
        shown.takeChanges(canvas);
    }
};
std::unique_ptr<Play> play;
} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int paddleball_frames(int frames)
{
    if (!play)
        play = std::make_unique<Play>();
    std::size_t boxes = 0;
    for (int frame = 0; frame < frames; ++frame) {
        for (int i = 1; i < 6; ++i)
            play->game.tickUndrawn(360, 300);
        play->game.tick(play->canvas);
        boxes += play->shown.takeChanges(play->canvas).size();
    }
    return int(boxes);
}
