#pragma once

// The first game after launch as a perfect 3 ms timer plays it: Re/Start,
// then ticks one after another, the last of them drawn, in a given font.
#include "font.h"
#include "game.h"
#include "surface.h"

#include <cstdint>
#include <functional>

struct PerfectPlay
{
    RandomSource random;
    Game game{random};
    Surface canvas;

    explicit PerfectPlay(const Font &font, double scale = 1) : canvas(360, 300, font, scale)
    {
        game.reset(canvas.Width(), canvas.Height());
    }
    PerfectPlay &ticks(std::int64_t count)
    {
        for (std::int64_t i = 1; i < count; ++i)
            game.tickUndrawn(canvas.Width(), canvas.Height());
        if (count > 0)
            game.tick(canvas);
        return *this;
    }
    PerfectPlay &then(const std::function<void(Game &)> &command)
    {
        command(game);
        return *this;
    }
};
