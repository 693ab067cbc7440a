#include "game.h"
#include "fixed_font.h"
#include "surface.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <random>

namespace {

constexpr std::int32_t kWidth = 360;
constexpr std::int32_t kHeight = 300;

// The four ring colours, outermost first, that a tick draws when the random
// source stands after `drawsBefore` draws: b, g, r for each ring.
std::array<Colour, 4> expectedRingColours(int drawsBefore)
{
    RandomSource random;
    for (int i = 0; i < drawsBefore; ++i)
        random.Random(256);
    std::array<Colour, 4> colours{};
    for (Colour &c : colours) {
        const auto b = std::uint8_t(random.Random(256));
        const auto g = std::uint8_t(random.Random(256));
        const auto r = std::uint8_t(random.Random(256));
        c = RGBToColor(r, g, b);
    }
    return colours;
}

class Frame : public ::testing::Test
{
protected:
    RandomSource random;
    Game game{random};
    Surface canvas{kWidth, kHeight, testFont()};
    GameState &s = game.state();
};

TEST_F(Frame, BallRingsAndPaddleTakeTheDrawsInOrder)
{
    game.reset(kWidth, kHeight); // two draws
    s.PX = 40;
    s.PY = 50;
    game.tick(canvas);
    const std::array<Colour, 4> rings = expectedRingColours(2);
    // Along the ball's middle row, one point inside each ring's own band.
    const int cy = 50 + 20;
    EXPECT_EQ(canvas.pixel(40 + 34, cy), rings[0]);
    EXPECT_EQ(canvas.pixel(40 + 30, cy), rings[1]);
    EXPECT_EQ(canvas.pixel(40 + 26, cy), rings[2]);
    EXPECT_EQ(canvas.pixel(40 + 20, cy), rings[3]);
    // Each ring's one-pixel black outline, and white outside the ball.
    EXPECT_EQ(canvas.pixel(40 + 4, cy), kBlack);
    EXPECT_EQ(canvas.pixel(40 + 8, cy), kBlack);
    EXPECT_EQ(canvas.pixel(40 + 3, cy), kWhite);

    // The paddle: black outline, filled with the innermost colour.
    EXPECT_EQ(canvas.pixel(150, 150), kBlack);
    EXPECT_EQ(canvas.pixel(209, 150), kBlack);
    EXPECT_EQ(canvas.pixel(151, 151), rings[3]);
    EXPECT_EQ(canvas.pixel(208, 178), rings[3]);
    EXPECT_EQ(canvas.pixel(210, 150), kWhite);

    // The next frame draws twelve fresh numbers.
    s.PX = 40;
    s.PY = 50;
    game.tick(canvas);
    EXPECT_EQ(canvas.pixel(40 + 20, cy), expectedRingColours(14)[3]);
}

TEST_F(Frame, BeginsWithTheBlankField)
{
    s.RECTX = s.RECTX2 = s.RECTY = s.RECTY2 = -1000; // keep the paddle out of the way
    s.PX = s.PY = -1000;
    game.tick(canvas);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool frame = x < 3 || x >= kWidth - 3 || y < 3 || y >= kHeight - 3;
            ASSERT_EQ(canvas.pixel(x, y), frame ? kBlack : kWhite) << x << ", " << y;
        }
}

TEST_F(Frame, ScoreCellSitsInsideThePaddleOnItsColour)
{
    game.reset(kWidth, kHeight);
    s.PX = 250;
    s.PY = 20;
    s.S = 1234567; // seven digits run past the paddle's right edge
    game.tick(canvas);
    const Colour paddle = canvas.pixel(151, 121);
    const int left = 150 + 27, top = 120 + 25;
    const int right = left + FixedFont::advance("1234567");
    const int bottom = top + FixedFont::kHeight;
    ASSERT_GT(right, 210);
    int glyphs = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Colour c = canvas.pixel(x, y);
            glyphs += c != paddle;
            // Background or glyph: never the white of the field, even past the paddle.
            EXPECT_NE(c, kWhite) << x << ", " << y;
        }
    EXPECT_GT(glyphs, 10);
    EXPECT_EQ(canvas.pixel(right, top + 2), kWhite);
    EXPECT_EQ(canvas.pixel(left - 1, top + 2), paddle);
}

TEST_F(Frame, FromTheLaunchStateDrawsTheBallAndScoreInTheCorner)
{
    game.tick(canvas);
    const std::array<Colour, 4> rings = expectedRingColours(0);
    EXPECT_EQ(canvas.pixel(20, 20), rings[3]);
    // The empty paddle draws nothing, but the score's cell at (27, 25) is
    // filled with the brush, the innermost colour, over the second ring.
    EXPECT_EQ(canvas.pixel(27, 25), rings[3]);
    EXPECT_EQ(canvas.pixel(26, 25), rings[1]);
    EXPECT_EQ(canvas.pixel(27, 24), rings[1]);
}

TEST_F(Frame, WallsAreBlackAndCoverTheBallAndTheScore)
{
    game.reset(kWidth, kHeight);
    s.DIFFX = 40;
    s.DIFFY = 30;
    s.PX = 0; // the ball lies under the left wall
    s.PY = 100;
    s.RECTX = -10; // the score's cell starts at x = 17, under the wall too
    s.RECTX2 = 50;
    s.S = 7;
    game.tick(canvas);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool wall = x < 40 || x >= kWidth - 40 || y < 30 || y >= kHeight - 30;
            if (wall) {
                ASSERT_EQ(canvas.pixel(x, y), kBlack) << x << ", " << y;
            }
        }
    EXPECT_NE(canvas.pixel(45, 150), kBlack); // the paddle's visible part
    // Each wall ends at its own thickness: the field just inside is white.
    const std::pair<int, int> justInside[] = {{40, 250}, {319, 250}, {200, 30}, {200, 269}};
    for (const auto &[x, y] : justInside) {
        EXPECT_EQ(canvas.pixel(x, y), kWhite) << x << ", " << y;
    }
}

TEST_F(Frame, DependsOnlyOnTheStateAndTheDraws)
{
    game.reset(kWidth, kHeight);
    const GameState start = s;
    game.tick(canvas);
    const PixelImage clean = canvas.image();

    // The same state and draws on a surface full of noise, left with other pens.
    RandomSource otherRandom;
    otherRandom.Random(360);
    otherRandom.Random(300);
    Game other(otherRandom);
    other.state() = start;
    Surface noisy(kWidth, kHeight, testFont());
    std::mt19937 noise(7);
    for (int i = 0; i < 2000; ++i) {
        noisy.brush().colour = noise() & 0xFFFFFF;
        noisy.pen() = {Colour(noise() & 0xFFFFFF), int(noise() % 9)};
        const int x = int(noise() % kWidth), y = int(noise() % kHeight);
        noisy.Rectangle(x, y, x + 30, y + 20);
    }
    other.tick(noisy);
    EXPECT_EQ(noisy.image(), clean);
    EXPECT_EQ(other.state(), s);
}

// The screen is updated only where the surface says it wrote: everywhere
// else a frame must hold its background, whatever the state and the scale.
TEST(WrittenBoxes, OutsideThemAFrameHoldsItsBackground)
{
    const struct
    {
        GameState state;
        bool wallsCoverAll;
    } cases[] = {
        {{100, 60, 1, -1, 42, 6, 4, 150, 120, 210, 180}, false},
        {{-30, 280, 1, 1, 123456, -8, 0, 330, -20, 390, 40}, false},
        {{20, 20, -1, 1, 7, 200, 170, 0, 0, 60, 60}, true},
        {{INT_MAX - 20, INT_MIN + 3, 1, -1, INT_MIN, INT_MAX - 1, INT_MIN + 1, INT_MIN, INT_MAX - 59, INT_MAX, INT_MIN + 60},
         true},
    };
    for (const double scale : {1.0, 1.5, 2.0})
        for (const auto &[state, wallsCoverAll] : cases) {
            RandomSource random;
            Game game(random);
            Surface canvas(kWidth, kHeight, testFont(), scale);
            game.state() = state;
            game.tick(canvas);
            const PixelImage &image = canvas.image();
            const WrittenBoxes &written = canvas.written();
            int outside = 0, wrong = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const bool inABox = std::any_of(written.boxes().begin(), written.boxes().end(),
                                                    [&](const PixelBox &box) { return box.contains(x, y); });
                    outside += !inABox;
                    wrong += !inABox && image.pixel(x, y) != written.background();
                }
            EXPECT_EQ(wrong, 0) << "scale " << scale << ", score " << state.S;
            if (!wallsCoverAll) {
                EXPECT_GT(outside, image.width() * image.height() / 2) << "the boxes should leave most of the field out";
            }
        }
}

// A surface that has drawn many pictures draws the next one exactly as a
// fresh surface would: nothing of the pictures before may show.
TEST(WrittenBoxes, ALongPlayDrawsWhatAFreshSurfaceDraws)
{
    using Command = void (Game::*)();
    const Command commands[] = {&Game::thickenSideWalls, &Game::thinSideWalls, &Game::thickenTopAndBottomWalls,
                                &Game::thinTopAndBottomWalls, &Game::movePaddleLeft, &Game::movePaddleRight,
                                &Game::movePaddleUp, &Game::movePaddleDown};
    for (const double scale : {1.0, 1.5}) {
        RandomSource random;
        Game game(random);
        Surface canvas(kWidth, kHeight, testFont(), scale);
        game.reset(kWidth, kHeight);
        std::mt19937 choices(11);
        for (int step = 0; step < 600; ++step) {
            if (choices() % 4 == 0)
                (game.*commands[choices() % std::size(commands)])();
            if (choices() % 50 == 0) { // a frame drawn over the last picture, as Re/Start and Stop draw it
                canvas.brush().colour = kWhite;
                canvas.pen() = {kBlack, 5};
                canvas.Rectangle(0, 0, kWidth, kHeight);
            }
            RandomSource freshRandom = random;
            Game fresh(freshRandom);
            fresh.state() = game.state();
            Surface freshCanvas(kWidth, kHeight, testFont(), scale);
            fresh.tick(freshCanvas);
            game.tick(canvas);
            const PixelImage &image = canvas.image();
            ASSERT_EQ(image, freshCanvas.image()) << "scale " << scale << ", step " << step;
        }
    }
}

} // namespace
