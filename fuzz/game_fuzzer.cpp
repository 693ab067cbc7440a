// Drives the game core on a real surface, at a scale the input chooses, with
// any sequence of resets, commands, ticks and direct settings of the game's
// variables, and checks the properties that a real fault would break. Runs under AddressSanitizer and
// UndefinedBehaviorSanitizer, so any overflow or stray access ends the run.
#include "fixed_font.h"
#include "game.h"
#include "shown_picture.h"
#include "surface.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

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
    // Each value is read in a statement of its own: the order in which C++
    // evaluates the arguments of one call is unspecified, and a seed must
    // decode alike whatever the compiler.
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
void checkTickIgnoresWhatTheSurfaceHeld(Game &game, RandomSource &random, Surface &canvas, double scale, Input &in)
{
    RandomSource twinRandom = random, undrawnRandom = random;
    Game twin(twinRandom), undrawn(undrawnRandom);
    twin.state() = undrawn.state() = game.state();
    undrawn.tickUndrawn(kWidth, kHeight);
    Surface noisy(kWidth, kHeight, testFont(), scale);
    for (int i = 0; i < 16; ++i) {
        noisy.brush().colour = Colour(in.word()) & 0xFFFFFF;
        const Colour penColour = Colour(in.word()) & 0xFFFFFF;
        const std::int32_t penWidth = std::int32_t(in.byte()) - 8;
        noisy.pen() = {penColour, penWidth};
        const std::int32_t x1 = in.byte() * 2 - 64;
        const std::int32_t y1 = in.byte() * 2 - 64;
        const std::int32_t x2 = in.byte() * 2;
        const std::int32_t y2 = in.byte() * 2;
        noisy.Rectangle(x1, y1, x2, y2);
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

// What the screen is sent must be all that changed: every pixel outside the
// boxes the surface wrote holds its background, and the boxes of the screen's
// diff, copied over the frame before, give the frame now.
void checkFrameReachesTheScreenWhole(const Surface &canvas, ShownPicture &shown, PixelImage &screen)
{
    const PixelImage &frame = canvas.image();
    const WrittenBoxes &written = canvas.written();
    for (int y = 0; y < frame.height(); ++y) {
        const Pixel *row = frame.row(y);
        for (int x = 0; x < frame.width(); ++x)
            if (row[x] != written.background()
                && std::none_of(written.boxes().begin(), written.boxes().end(),
                                [&](const PixelBox &box) { return box.contains(x, y); }))
                fail("a pixel outside the written boxes is not the background");
    }
    const std::vector<PixelBox> changes = shown.takeChanges(canvas);
    if (screen.empty())
        screen = PixelImage(frame.width(), frame.height(), frame.scale());
    for (const PixelBox &box : changes)
        for (int y = box.top; y < box.bottom; ++y)
            std::memcpy(screen.row(y) + box.left, frame.row(y) + box.left, std::size_t(box.width()) * sizeof(Pixel));
    if (screen != frame)
        fail("the screen's diff left out a change");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Input in(data, size);
    constexpr double kScales[] = {1, 1.25, 1.5, 2};
    const double scale = kScales[in.byte() % std::size(kScales)];
    RandomSource random;
    Game game(random);
    Surface canvas(kWidth, kHeight, testFont(), scale);
    ShownPicture shown;
    PixelImage screen;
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
                checkTickIgnoresWhatTheSurfaceHeld(game, random, canvas, scale, in);
            checkFrameReachesTheScreenWhole(canvas, shown, screen);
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
