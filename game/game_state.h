#pragma once

#include <cstdint>

// The whole state of a game: eleven 32-bit integers, all 0 at launch.
// None is bounded: the paddle may leave the play area, walls may be negative
// or wider than it, and the score wraps after 2^31 - 1 points.
struct GameState
{
    std::int32_t PX = 0;     // left edge of the ball's 40 x 40 box
    std::int32_t PY = 0;     // top edge of the ball's box
    std::int32_t DX = 0;     // horizontal step per tick, +1 right or -1 left
    std::int32_t DY = 0;     // vertical step per tick, +1 down or -1 up
    std::int32_t S = 0;      // score: paddle hits
    std::int32_t DIFFX = 0;  // thickness of the left and of the right wall
    std::int32_t DIFFY = 0;  // thickness of the top and of the bottom wall
    std::int32_t RECTX = 0;  // paddle's left edge
    std::int32_t RECTY = 0;  // paddle's top edge
    std::int32_t RECTX2 = 0; // paddle's right edge
    std::int32_t RECTY2 = 0; // paddle's bottom edge

    friend bool operator==(const GameState &, const GameState &) = default;
};
