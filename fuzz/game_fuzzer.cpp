// Drives the game core on a real surface with any sequence of resets,
// commands, ticks and direct settings of the game's variables, and checks the
// properties that a real fault would break. Runs under AddressSanitizer and
// UndefinedBehaviorSanitizer, so any overflow or stray access ends the run.
#include "game.h"
#include "headless.h"
#include "surface.h"

#include <QGuiApplication>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int32_t kWidth = 360;
constexpr std::int32_t kHeight = 300;

// Values where 32-bit arithmetic and drawing are most likely to go wrong.
constexpr std::int32_t kInteresting[] = {0,        1,         -1,         2,        -2,          36,       -36,
                                         60,       kWidth,    kHeight,    -kWidth,  INT_MIN,     INT_MAX,  INT_MIN + 1,
                                         INT_MAX - 1, INT_MIN + 36, INT_MAX - 36, 1 << 30, -(1 << 30), 1 << 20, -(1 << 20)};

class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return position_ >= size_; }
    std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
    std::int32_t word()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = value << 8 | byte();
        return static_cast<std::int32_t>(value);
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

std::int32_t &variable(GameState &s, std::uint8_t index)
{
    std::int32_t *const all[] = {&s.PX,    &s.PY,    &s.DX,    &s.DY,     &s.S,     &s.DIFFX,
                                 &s.DIFFY, &s.RECTX, &s.RECTY, &s.RECTX2, &s.RECTY2};
    return *all[index % std::size(all)];
}

std::uint32_t paddleWidth(const GameState &s) { return std::uint32_t(s.RECTX2) - std::uint32_t(s.RECTX); }
std::uint32_t paddleHeight(const GameState &s) { return std::uint32_t(s.RECTY2) - std::uint32_t(s.RECTY); }

// A tick's picture depends only on the state and the draws: the same tick on
// a surface full of noise, left with other pens, paints the same pixels. A
// tick that draws nothing leaves the same state and random sequence.
void checkTickIgnoresWhatTheSurfaceHeld(Game &game, RandomSource &random, Surface &canvas, Input &in)
{
    RandomSource twinRandom = random, undrawnRandom = random;
    Game twin(twinRandom), undrawn(undrawnRandom);
    twin.state() = undrawn.state() = game.state();
    undrawn.tickUndrawn(kWidth, kHeight);
    Surface noisy(kWidth, kHeight);
    for (int i = 0; i < 16; ++i) {
        noisy.brush().colour = Colour(in.word()) & 0xFFFFFF;
        noisy.pen() = {Colour(in.word()) & 0xFFFFFF, std::int32_t(in.byte()) - 8};
        noisy.Rectangle(in.byte() * 2 - 64, in.byte() * 2 - 64, in.byte() * 2, in.byte() * 2);
    }
    game.tick(canvas);
    twin.tick(noisy);
    if (noisy.image() != canvas.image())
        fail("a frame depends on what the surface held before");
    if (twin.state() != game.state())
        fail("a tick's rules depend on the surface");
    if (undrawn.state() != game.state())
        fail("an undrawn tick left another state than a drawn one");
    if (undrawnRandom.Random(INT_MAX) != twinRandom.Random(INT_MAX))
        fail("an undrawn tick made other random draws than a drawn one");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    prepareHeadlessQt();
    static QGuiApplication app(*argc, *argv); // fonts for the score
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    RandomSource random;
    Game game(random);
    Surface canvas(kWidth, kHeight);
    GameState &s = game.state();
    bool directionsFromReset = false; // no direct setting since the last reset

    void (Game::*const commands[])() = {&Game::movePaddleLeft,   &Game::movePaddleRight,
                                        &Game::movePaddleUp,     &Game::movePaddleDown,
                                        &Game::thickenSideWalls, &Game::thinSideWalls,
                                        &Game::thickenTopAndBottomWalls, &Game::thinTopAndBottomWalls};

    for (int steps = 0; !in.empty() && steps < 4096; ++steps) {
        const std::uint8_t op = in.byte() % 13;
        if (op == 0) {
            game.reset(kWidth, kHeight);
            directionsFromReset = true;
        } else if (op <= 8) {
            const std::uint32_t width = paddleWidth(s), height = paddleHeight(s);
            (game.*commands[op - 1])();
            if (paddleWidth(s) != width || paddleHeight(s) != height)
                fail("a command changed the paddle's size");
        } else if (op == 9 || op == 12) {
            if (op == 9)
                game.tick(canvas);
            else
                checkTickIgnoresWhatTheSurfaceHeld(game, random, canvas, in);
            if (directionsFromReset && ((s.DX != 1 && s.DX != -1) || (s.DY != 1 && s.DY != -1)))
                fail("after a reset, a tick left a direction other than +1 or -1");
        } else {
            const std::uint8_t index = in.byte();
            variable(s, index) = op == 10 ? in.word() : kInteresting[in.byte() % std::size(kInteresting)];
            directionsFromReset = false;
        }
    }
    return 0;
}
