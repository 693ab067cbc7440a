#pragma once

#include "game_state.h"
#include "random_source.h"

class Surface;

// The rules of the game: its state, the commands that change it and the
// frame tick that draws a frame and advances the ball. Commands only change
// the state; what they change shows at the next tick.
class Game
{
public:
    // Paddle size after a reset, and how far one command moves it.
    static constexpr std::int32_t kPaddleSize = 60;
    static constexpr std::int32_t kPaddleStep = 15;
    // How much one command thickens or thins a pair of walls.
    static constexpr std::int32_t kWallStep = 2;

    explicit Game(RandomSource &random) : random_(random) {}

    GameState &state() { return state_; }
    const GameState &state() const { return state_; }

    // A new game on a play area of the given size, the ball placed at random.
    void reset(std::int32_t width, std::int32_t height);

    void movePaddleLeft();
    void movePaddleRight();
    void movePaddleUp();
    void movePaddleDown();
    void thickenSideWalls();
    void thinSideWalls();
    void thickenTopAndBottomWalls();
    void thinTopAndBottomWalls();

    // Draws one complete frame on the surface and, in the middle of drawing,
    // bounces, scores and moves the ball one step.
    void tick(Surface &canvas);
    // The same tick on a play area of the given size, drawing nothing: for a
    // tick whose frame nobody will see, since the next tick repaints it all.
    // It makes the same random draws, so state and random sequence go on
    // exactly as after a drawn tick.
    void tickUndrawn(std::int32_t width, std::int32_t height);

private:
    // One tick; draws only when given a surface, whose size W and H then are.
    void runTick(Surface *canvas, std::int32_t W, std::int32_t H);
    void movePaddle(std::int32_t dx, std::int32_t dy);
    void bounceOffWalls(std::int32_t width, std::int32_t height);
    void bounceOffPaddle();

    GameState state_;
    RandomSource &random_;
};
