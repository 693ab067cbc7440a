/*
 * Checks the rules of play by putting a game into a known state, running commands or ticks on it
 * and comparing the resulting state with numbers worked out by hand. One fixture serves the longer
 * scenarios; a parameterised suite takes single ticks from a table of before and after states and
 * runs each entry both drawn and undrawn. Helpers check the drawn frame against a second surface
 * and against the boxes the canvas reports as written. The expected start positions and colours
 * depend on how many random draws came before them, so the order of resets and ticks matters.
 * Fields are set after a reset, because a reset overwrites them.
 */
#include "game.h"
#include "fixed_font.h"
#include "surface.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>

namespace {

// Many expected numbers below are derived from these two sizes. The paddle after a reset, for
// example, is centred: (360 - 60) / 2 = 150 across and (300 - 60) / 2 = 120 down.
constexpr std::int32_t kWidth = 360;
constexpr std::int32_t kHeight = 300;

// A game on a play area of the real size, with its own random source.
class GameRules : public ::testing::Test
{
protected:
    // Members are constructed in the order they are declared, so `random` has to stand before the
    // game that is built on it, and `game` before the reference `s`.
    RandomSource random;
    Game game{random};
    Surface canvas{kWidth, kHeight, testFont()};
    // A reference into the live game, not a copy: writing to `s` changes what the next tick sees,
    // and reading it after a tick or a reset gives the new values.
    GameState &s = game.state();

    // Leaves the walls at 0, S at 0 and the paddle at (150, 120) to (210, 180), as the reset sets
    // them, and replaces only the position and direction.
    void resetWithBallAt(std::int32_t px, std::int32_t py, std::int32_t dx = 1, std::int32_t dy = 1)
    {
        // Has to come first: it draws a random position and sets both directions to 1, which would
        // undo the assignments below.
        game.reset(kWidth, kHeight);
        s.PX = px;
        s.PY = py;
        s.DX = dx;
        s.DY = dy;
    }
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            game.tick(canvas);
    }
    // Takes the paddle out of play so that only walls can turn the ball. Call it after a reset,
    // which would put the paddle back in the middle. The 60 by 60 size is kept.
    void movePaddleAway()
    {
        s.RECTX = s.RECTY = -10000;
        s.RECTX2 = s.RECTY2 = -10000 + 60;
    }
};

// Looks at the state before any reset. Play can also begin from these zeros, which is why the tick
// table has a case for them.
TEST_F(GameRules, StateIsZeroAtLaunch)
{
    const GameState zeros{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(game.state(), zeros);
}

TEST_F(GameRules, ResetStartsANewGame)
{
    // Every field gets a value that differs from the expected one, so a field that the reset
    // forgot would show.
    s = {11, 22, -1, -1, 99, 8, -6, 1, 2, 3, 4};
    game.reset(kWidth, kHeight);
    // 197 and 177 are the first two draws of a fresh random source, scaled to the width and
    // height. They hold only while nothing draws from `random` before this reset.
    const GameState expected{197, 177, 1, 1, 0, 0, 0, 150, 120, 210, 180};
    EXPECT_EQ(game.state(), expected);
}

TEST_F(GameRules, ResetPlacesTheBallAnywhereOnThePlayArea)
{
    // The minimums start above the largest valid position and the maximums at the smallest, so the
    // first rounds replace them.
    std::int32_t maxX = 0, maxY = 0, minX = kWidth, minY = kHeight;
    // 5000 rounds make it very unlikely that one of the 360 columns or 300 rows is missed: for a
    // given column the chance is (359/360)^5000, about one in a million.
    for (int i = 0; i < 5000; ++i) {
        game.reset(kWidth, kHeight);
        minX = std::min(minX, s.PX);
        maxX = std::max(maxX, s.PX);
        minY = std::min(minY, s.PY);
        maxY = std::max(maxY, s.PY);
    }
    EXPECT_EQ(minX, 0);
    // The range runs to the last pixel, not to kWidth - 36 where the right wall turns the ball, so
    // a game may start with the ball already past a wall's limit. The next test covers that start.
    EXPECT_EQ(maxX, kWidth - 1);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, kHeight - 1);
}

TEST_F(GameRules, ABallPlacedInTheFarCornerIsTurnedBack)
{
    // With walls of 0 the limits are 360 - 36 = 324 and 300 - 36 = 264, so (359, 299) lies 35
    // pixels past both.
    resetWithBallAt(kWidth - 1, kHeight - 1);
    movePaddleAway();
    ticks(1);
    EXPECT_EQ(s.DX, -1);
    EXPECT_EQ(s.DY, -1);
    // 1440 ticks are enough for several crossings: PX goes from 358 down to 0, then three times
    // across 0 to 324, which takes 1330 ticks, and is under way again at the end.
    ticks(kWidth * 4);
    EXPECT_GE(s.PX, 0);
    EXPECT_LE(s.PX, kWidth - 36);
    EXPECT_GE(s.PY, 0);
    EXPECT_LE(s.PY, kHeight - 36);
}

TEST_F(GameRules, CommandsMoveThePaddleAndChangeTheWalls)
{
    struct Case
    {
        const char *name;
        // Holds a pointer to a member function of Game; calling it with a game as the argument
        // runs that member on it.
        std::function<void(Game &)> command;
        int times;
        // Fields left out of the designated initialisers are zero. That is right for S after a
        // reset; the position and direction are filled in by the loop below.
        GameState changes; // only the fields that a command may touch
    };
    // The walls start unequal, 10 at the sides and 20 at the top and
    // bottom, so that a command reading the other pair shows.
    const Case cases[] = {
        {"left x7", &Game::movePaddleLeft, 7, {.DIFFX = 10, .DIFFY = 20, .RECTX = 45, .RECTY = 120, .RECTX2 = 105, .RECTY2 = 180}},
        {"left x11: partly off the play area", &Game::movePaddleLeft, 11, {.DIFFX = 10, .DIFFY = 20, .RECTX = -15, .RECTY = 120, .RECTX2 = 45, .RECTY2 = 180}},
        {"right", &Game::movePaddleRight, 1, {.DIFFX = 10, .DIFFY = 20, .RECTX = 165, .RECTY = 120, .RECTX2 = 225, .RECTY2 = 180}},
        {"up", &Game::movePaddleUp, 1, {.DIFFX = 10, .DIFFY = 20, .RECTX = 150, .RECTY = 105, .RECTX2 = 210, .RECTY2 = 165}},
        {"down x2", &Game::movePaddleDown, 2, {.DIFFX = 10, .DIFFY = 20, .RECTX = 150, .RECTY = 150, .RECTX2 = 210, .RECTY2 = 210}},
        {"side walls thicker", &Game::thickenSideWalls, 1, {.DIFFX = 12, .DIFFY = 20, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {"side walls thinner x8: below zero", &Game::thinSideWalls, 8, {.DIFFX = -6, .DIFFY = 20, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {"top/bottom thicker x2", &Game::thickenTopAndBottomWalls, 2, {.DIFFX = 10, .DIFFY = 24, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {"top/bottom thinner", &Game::thinTopAndBottomWalls, 1, {.DIFFX = 10, .DIFFY = 18, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
    };
    for (const Case &c : cases) {
        // A new reset for each case keeps the commands from adding up. It also draws a new
        // position, so PX and PY cannot be written into the table.
        game.reset(kWidth, kHeight);
        s.DIFFX = 10;
        s.DIFFY = 20;
        GameState expected = c.changes;
        // Copied before the command runs, so a command that moved the ball would fail the
        // comparison.
        expected.PX = s.PX;
        expected.PY = s.PY;
        expected.DX = expected.DY = 1;
        // Repeats add up without a limit: 11 moves of 15 to the left take RECTX from 150 to -15,
        // and 8 steps of 2 take DIFFX from 10 to -6.
        for (int i = 0; i < c.times; ++i)
            c.command(game);
        EXPECT_EQ(game.state(), expected) << c.name;
    }
}

TEST_F(GameRules, CommandsWrapAt32BitsAndKeepThePaddleSize)
{
    // The values lie so close to the 32-bit limits that one step of 15 or 2 carries RECTX2, RECTY,
    // DIFFX and DIFFY over the edge, while RECTX and RECTY2 stay inside. Each paddle move
    // therefore splits its pair across the wrap.
    s.RECTX = INT_MAX - 70;
    s.RECTX2 = INT_MAX - 10;
    s.RECTY = INT_MIN + 5;
    s.RECTY2 = INT_MIN + 65;
    s.DIFFX = INT_MIN + 1;
    s.DIFFY = INT_MAX;
    game.movePaddleRight();
    game.movePaddleUp();
    game.thinSideWalls();
    game.thickenTopAndBottomWalls();
    EXPECT_EQ(s.RECTX, INT_MAX - 55);
    // INT_MAX - 10 + 15 is 5 past the maximum, and the first step past it lands on INT_MIN, which
    // gives INT_MIN + 4.
    EXPECT_EQ(s.RECTX2, INT_MIN + 4);
    EXPECT_EQ(s.RECTY, INT_MAX - 9);
    EXPECT_EQ(s.RECTY2, INT_MIN + 50);
    EXPECT_EQ(s.DIFFX, INT_MAX);
    EXPECT_EQ(s.DIFFY, INT_MIN + 1);
    // Subtracted as unsigned because the signed difference would overflow, which is undefined in
    // C++. Modulo 2^32 the result is still the 60 pixels of the paddle.
    EXPECT_EQ(std::uint32_t(s.RECTX2) - std::uint32_t(s.RECTX), 60u);
    EXPECT_EQ(std::uint32_t(s.RECTY2) - std::uint32_t(s.RECTY), 60u);
}

TEST_F(GameRules, BallMeetsTheLeftFaceOnTheFifteenthTickAndScoresOnce)
{
    // The left face takes the ball from PX = 114, since 114 + 36 = 150. PY + 17 has to lie within
    // 120 to 180, which 130 and the rows that follow satisfy.
    resetWithBallAt(100, 130);
    // A tick tests the position it finds and then moves. The fourteenth tick still tests 113 and
    // moves on to 114, so nothing has turned yet.
    ticks(14);
    EXPECT_EQ(s.PX, 114);
    EXPECT_EQ(s.PY, 144);
    EXPECT_EQ(s.S, 0);
    ticks(1);
    EXPECT_EQ(s.DX, -1);
    EXPECT_EQ(s.S, 1);
    EXPECT_EQ(s.PX, 113);
    EXPECT_EQ(s.PY, 145);
    // The ball was moved back to 113 in the tick that turned it, so it no longer meets the face
    // and S is not raised a second time.
    ticks(1);
    EXPECT_EQ(s.S, 1);
    EXPECT_EQ(s.DX, -1);
}

TEST_F(GameRules, UndrawnTicksPlayTheSameGameAsDrawnOnes)
{
    // The twin needs its own source. Sharing one would let the two games take draws from each
    // other and drift apart, whereas two fresh sources give the same sequence.
    RandomSource twinRandom;
    Game twin(twinRandom);
    game.reset(kWidth, kHeight);
    twin.reset(kWidth, kHeight);
    for (Game *g : {&game, &twin}) {
        g->movePaddleLeft(); // into the ball's path, so that it scores
        g->thickenSideWalls();
    }
    for (int i = 0; i < 5000; ++i) {
        game.tick(canvas);
        twin.tickUndrawn(kWidth, kHeight);
        // Stops at the first difference, so the message names the tick where the games part rather
        // than a later consequence.
        ASSERT_EQ(twin.state(), game.state()) << "tick " << i + 1;
    }
    // Shows that the run included paddle hits; without them the two kinds of tick would have been
    // compared on wall bounces alone.
    EXPECT_GT(s.S, 0);
    // The next draw agrees only if both games have used up the same number of draws, so this
    // catches an undrawn tick that skips the colours.
    EXPECT_EQ(twinRandom.Random(INT_MAX), random.Random(INT_MAX));
}

// One tick from a given state, worked out by hand: the state it must leave
// and the score it must print in the paddle (nullptr where the score's cell
// lies off the play area).
struct TickCase
{
    const char *name;
    GameState before;
    GameState after;
    const char *digits = nullptr;
};

// GoogleTest finds this function through the namespace of TickCase, so it has to stay beside the
// type. It makes a failure show the case's description instead of the object's raw bytes.
void PrintTo(const TickCase &c, std::ostream *out) { *out << c.name; }

// The colour of the innermost ring, which the paddle and the score's cell
// take, on the first tick after launch: the standard generator's outputs 10
// to 12 (b, g, r), each scaled to 0 ... 255.
Colour firstTicksPaddleColour()
{
    std::mt19937 generator(0);
    // Keeps the top 8 bits of a 32-bit output: 0x80000000 * 256 >> 32 is 128. The 64-bit type
    // keeps the product from being cut off before the shift.
    const auto draw = [&] { return std::uint8_t((std::uint64_t{generator()} * 256) >> 32); };
    // Counts from a generator that has made no draws. It fits OneTick, which assigns the state
    // directly; a reset would use up two draws first and shift the colours.
    generator.discard(9);
    // Declarators in one declaration are evaluated from left to right, so the draws go to b, g and
    // r in that order. As operands of one expression their order would not be fixed.
    const std::uint8_t b = draw(), g = draw(), r = draw();
    return Colour{r} | Colour{g} << 8 | Colour{b} << 16;
}

// The frame shows `digits` in the score's cell at (x, y): the cell holds what
// the surface draws for that text on the paddle's colour.
void expectScoreShown(const Surface &frame, std::int32_t x, std::int32_t y, const std::string &digits)
{
    // The expected text goes through the same TextOut, so this checks its place, digits and
    // background colour but not the shapes of the glyphs.
    Surface expected(kWidth, kHeight, testFont());
    expected.brush().colour = firstTicksPaddleColour();
    expected.TextOut(x, y, digits);
    // FixedFont::kHeight is the height of a text cell, not the play area's kHeight used in the
    // loop below.
    const int right = x + FixedFont::advance(digits), bottom = y + FixedFont::kHeight;
    int compared = 0;
    // Clips the cell to the play area, since a paddle near an edge can push part of the cell
    // outside it.
    for (int py = std::max(y, 0); py < std::min(bottom, int(kHeight)); ++py)
        for (int px = std::max(x, 0); px < std::min(right, int(kWidth)); ++px) {
            ASSERT_EQ(frame.pixel(px, py), expected.pixel(px, py)) << "score cell at " << px << ", " << py;
            ++compared;
        }
    // A cell wholly outside the area would leave both loops empty and pass without comparing a
    // pixel.
    EXPECT_GT(compared, 0);
}

// Everything a frame draws lies inside the boxes the surface says it wrote.
void expectNothingOutsideTheWrittenBoxes(const Surface &frame)
{
    const PixelImage &image = frame.image();
    const WrittenBoxes &written = frame.written();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != written.background()) {
                // The check runs one way: a box may also cover pixels that still have the
                // background colour, but a pixel of another colour needs at least one box around
                // it.
                const bool inABox = std::any_of(written.boxes().begin(), written.boxes().end(),
                                                [&](const PixelBox &box) { return box.contains(x, y); });
                // An ASSERT in a helper leaves the helper only; the calling test is marked as
                // failed and carries on.
                ASSERT_TRUE(inABox) << "pixel " << x << ", " << y << " lies outside every written box";
            }
}

class OneTick : public ::testing::TestWithParam<TickCase>
{
};

// The table fixes the order: walls first, then paddle faces, then the move. From (0, 10) with a
// paddle at 30, the left wall sets DX to 1, the left face sets it back to -1 because 0 + 36 >= 30,
// and PX ends at -1.
TEST_P(OneTick, AppliesTheRulesInOrder)
{
    RandomSource random;
    Game game(random);
    Surface canvas(kWidth, kHeight, testFont());
    const TickCase &c = GetParam();
    game.state() = c.before;
    game.tick(canvas);
    EXPECT_EQ(game.state(), c.after);
    // The cell starts 27 across and 25 down from the paddle's corner, at (177, 145) for the paddle
    // after a reset. A tick does not move the paddle, so the state before it serves. The test for
    // null also guards the std::string, which may not be built from a null pointer.
    if (c.digits)
        expectScoreShown(canvas, c.before.RECTX + 27, c.before.RECTY + 25, std::string(c.digits));
    expectNothingOutsideTheWrittenBoxes(canvas);
}

// A tick nobody sees applies the same rules and makes the same random draws.
TEST_P(OneTick, UndrawnAppliesTheSameRulesAndDraws)
{
    RandomSource drawnRandom, undrawnRandom;
    Game drawn(drawnRandom), undrawn(undrawnRandom);
    Surface canvas(kWidth, kHeight, testFont());
    // Both games get the same start, and neither is reset, so both sources are still unused when
    // the tick begins.
    drawn.state() = undrawn.state() = GetParam().before;
    drawn.tick(canvas);
    undrawn.tickUndrawn(kWidth, kHeight);
    EXPECT_EQ(undrawn.state(), GetParam().after);
    // A tick that drew more or fewer numbers would leave its source at another place in the
    // sequence, and the draws that follow would differ.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(undrawnRandom.Random(INT_MAX), drawnRandom.Random(INT_MAX));
}

TEST(ScoreDigits, DifferentScoresLookDifferent)
{
    // Without this the digit checks below could pass on a blank cell.
    Surface one(kWidth, kHeight, testFont()), two(kWidth, kHeight, testFont());
    one.TextOut(10, 10, std::string("1"));
    two.TextOut(10, 10, std::string("2"));
    // Same place and same default brush on both surfaces, so only the digits can make the images
    // differ.
    EXPECT_NE(one.image(), two.image());
}

// Field order: PX, PY, DX, DY, S, DIFFX, DIFFY, RECTX, RECTY, RECTX2, RECTY2.
constexpr std::int32_t kAway = -10000; // a paddle far from the ball
// Macros because each stands for four separate initialisers in the order RECTX, RECTY, RECTX2,
// RECTY2, which one constant could not supply inside the braces. They are undefined again after
// the table.
#define AWAY kAway, kAway, kAway + 60, kAway + 60
// The paddle after a reset. Its faces take the ball where:
//   left:   PX >= 114 (PX + 36 >= 150), 103 <= PY <= 163, PX <= 175 (PX + 34 < 210)
//   right:  PX <= 206 (PX <= 210 - 4),  103 <= PY <= 163, PX >= 151 (PX > 150)
//   top:    PY >= 84  (PY + 36 >= 120), 133 <= PX <= 193, PY <= 145 (PY + 34 < 180)
//   bottom: PY <= 176 (PY <= 180 - 4),  133 <= PX <= 193, PY >= 121 (PY > 120)
#define PADDLE 150, 120, 210, 180
// The descriptions contain spaces and punctuation, which GoogleTest does not accept in test names,
// so the index names each case; inserting one renumbers those after it. In the first wrapping case
// RECTX2 - 4 is INT_MIN - 1, which wraps to INT_MAX, so PX = INT_MAX still meets the right face
// and S becomes 1. The left face fails there: PX + 34 wraps to INT_MIN + 33, which is not below
// INT_MIN + 3. In the score case three faces add 3 to INT_MAX, giving INT_MIN + 2.
INSTANTIATE_TEST_SUITE_P(
    Rules, OneTick,
    ::testing::Values(
        TickCase{"zero state: top and left walls turn the ball, no score against the empty paddle",
                 {}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, "0"},
        TickCase{"paddle moved onto the ball: left, right and bottom faces all score",
                 {160, 150, 1, -1, 5, 0, 0, PADDLE}, {161, 151, 1, 1, 8, 0, 0, PADDLE}, "8"},
        TickCase{"a paddle face overrides the wall bounce on its axis",
                 {0, 10, -1, 1, 0, 0, 0, 30, 0, 90, 60}, {-1, 11, -1, 1, 1, 0, 0, 30, 0, 90, 60}, "1"},

        // Walls of 10 at the sides and 20 at the top and bottom: the ball
        // turns at PY >= 244 (300 - 20 - 36), PX >= 314 (360 - 10 - 36),
        // PY <= 20 and PX <= 10, and a pixel before each it goes on.
        TickCase{"bottom wall: a pixel before", {100, 243, 1, 1, 0, 10, 20, AWAY}, {101, 244, 1, 1, 0, 10, 20, AWAY}},
        TickCase{"bottom wall: at the limit", {100, 244, 1, 1, 0, 10, 20, AWAY}, {101, 243, 1, -1, 0, 10, 20, AWAY}},
        TickCase{"bottom wall: a pixel past", {100, 245, 1, 1, 0, 10, 20, AWAY}, {101, 244, 1, -1, 0, 10, 20, AWAY}},
        TickCase{"right wall: a pixel before", {313, 100, 1, 1, 0, 10, 20, AWAY}, {314, 101, 1, 1, 0, 10, 20, AWAY}},
        TickCase{"right wall: at the limit", {314, 100, 1, 1, 0, 10, 20, AWAY}, {313, 101, -1, 1, 0, 10, 20, AWAY}},
        TickCase{"right wall: a pixel past", {315, 100, 1, 1, 0, 10, 20, AWAY}, {314, 101, -1, 1, 0, 10, 20, AWAY}},
        TickCase{"top wall: a pixel before", {100, 21, 1, -1, 0, 10, 20, AWAY}, {101, 20, 1, -1, 0, 10, 20, AWAY}},
        TickCase{"top wall: at the limit", {100, 20, 1, -1, 0, 10, 20, AWAY}, {101, 21, 1, 1, 0, 10, 20, AWAY}},
        TickCase{"top wall: a pixel past", {100, 19, 1, -1, 0, 10, 20, AWAY}, {101, 20, 1, 1, 0, 10, 20, AWAY}},
        TickCase{"left wall: a pixel before", {11, 100, -1, 1, 0, 10, 20, AWAY}, {10, 101, -1, 1, 0, 10, 20, AWAY}},
        TickCase{"left wall: at the limit", {10, 100, -1, 1, 0, 10, 20, AWAY}, {11, 101, 1, 1, 0, 10, 20, AWAY}},
        TickCase{"left wall: a pixel past", {9, 100, -1, 1, 0, 10, 20, AWAY}, {10, 101, 1, 1, 0, 10, 20, AWAY}},
        TickCase{"a wall sets the direction, it does not reverse it: bottom",
                 {100, 250, 1, -1, 0, 10, 20, AWAY}, {101, 249, 1, -1, 0, 10, 20, AWAY}},
        TickCase{"a wall sets the direction, it does not reverse it: left",
                 {5, 100, 1, 1, 0, 10, 20, AWAY}, {6, 101, 1, 1, 0, 10, 20, AWAY}},
        TickCase{"side walls wider than half the field both hold the ball: the left one, tested last, wins",
                 {150, 100, -1, 1, 0, 200, 0, AWAY}, {151, 101, 1, 1, 0, 200, 0, AWAY}},
        TickCase{"top and bottom walls both hold the ball: the top one, tested last, wins",
                 {100, 130, 1, -1, 0, 0, 160, AWAY}, {101, 131, 1, 1, 0, 0, 160, AWAY}},
        TickCase{"left wall of 40: turns at 40",
                 {40, 100, -1, 1, 0, 40, 0, AWAY}, {41, 101, 1, 1, 0, 40, 0, AWAY}},
        TickCase{"right wall of 40: turns at 284",
                 {284, 100, 1, 1, 0, 40, 0, AWAY}, {283, 101, -1, 1, 0, 40, 0, AWAY}},
        TickCase{"negative left wall: the ball travels out of sight before it turns",
                 {-19, 100, -1, 1, 0, -20, 0, AWAY}, {-20, 101, -1, 1, 0, -20, 0, AWAY}},

        // The left face, the ball heading right.
        TickCase{"left face: a pixel before it", {113, 140, 1, 1, 0, 0, 0, PADDLE}, {114, 141, 1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"left face: at it, the score reaches two digits",
                 {114, 140, 1, 1, 9, 0, 0, PADDLE}, {113, 141, -1, 1, 10, 0, 0, PADDLE}, "10"},
        TickCase{"left face: the probe at its top end", {114, 103, 1, 1, 0, 0, 0, PADDLE}, {113, 104, -1, 1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"left face: the probe a pixel above it", {114, 102, 1, 1, 0, 0, 0, PADDLE}, {115, 103, 1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"left face: the probe at its bottom end", {114, 163, 1, 1, 0, 0, 0, PADDLE}, {113, 164, -1, 1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"left face: the probe a pixel below it", {114, 164, 1, 1, 0, 0, 0, PADDLE}, {115, 165, 1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"left face: deepest in, with the right and bottom faces",
                 {175, 150, 1, 1, 41, 0, 0, PADDLE}, {176, 151, 1, 1, 44, 0, 0, PADDLE}, "44"},
        TickCase{"left face: a pixel too deep, the right and bottom faces alone",
                 {176, 150, 1, 1, 41, 0, 0, PADDLE}, {177, 151, 1, 1, 43, 0, 0, PADDLE}, "43"},

        // The right face, the ball heading left.
        TickCase{"right face: a pixel before it", {207, 140, -1, 1, 0, 0, 0, PADDLE}, {206, 141, -1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"right face: at it", {206, 140, -1, 1, 0, 0, 0, PADDLE}, {207, 141, 1, 1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"right face: the probe at its top end", {206, 103, -1, 1, 0, 0, 0, PADDLE}, {207, 104, 1, 1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"right face: the probe a pixel above it", {206, 102, -1, 1, 0, 0, 0, PADDLE}, {205, 103, -1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"right face: the probe at its bottom end", {206, 163, -1, 1, 0, 0, 0, PADDLE}, {207, 164, 1, 1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"right face: the probe a pixel below it", {206, 164, -1, 1, 0, 0, 0, PADDLE}, {205, 165, -1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"right face: deepest in, with the left and bottom faces",
                 {151, 150, -1, 1, 0, 0, 0, PADDLE}, {152, 151, 1, 1, 3, 0, 0, PADDLE}, "3"},
        TickCase{"right face: a pixel too deep, the left and bottom faces alone",
                 {150, 150, -1, 1, 0, 0, 0, PADDLE}, {149, 151, -1, 1, 2, 0, 0, PADDLE}, "2"},

        // The top face, the ball heading down.
        TickCase{"top face: a pixel before it", {160, 83, 1, 1, 0, 0, 0, PADDLE}, {161, 84, 1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"top face: at it, the score reaches three digits",
                 {160, 84, 1, 1, 99, 0, 0, PADDLE}, {161, 83, 1, -1, 100, 0, 0, PADDLE}, "100"},
        TickCase{"top face: the probe at its left end", {133, 84, 1, 1, 0, 0, 0, PADDLE}, {134, 83, 1, -1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"top face: the probe a pixel left of it", {132, 84, 1, 1, 0, 0, 0, PADDLE}, {133, 85, 1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"top face: the probe at its right end", {193, 84, 1, 1, 0, 0, 0, PADDLE}, {194, 83, 1, -1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"top face: the probe a pixel right of it", {194, 84, 1, 1, 0, 0, 0, PADDLE}, {195, 85, 1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"top face: deepest in, with the three others",
                 {160, 145, 1, 1, 0, 0, 0, PADDLE}, {161, 146, 1, 1, 4, 0, 0, PADDLE}, "4"},
        TickCase{"top face: a pixel too deep, the three others alone",
                 {160, 146, 1, 1, 0, 0, 0, PADDLE}, {161, 147, 1, 1, 3, 0, 0, PADDLE}, "3"},

        // The bottom face, the ball heading up.
        TickCase{"bottom face: a pixel before it", {160, 177, 1, -1, 0, 0, 0, PADDLE}, {161, 176, 1, -1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"bottom face: at it, from a wrapped negative score",
                 {160, 176, 1, -1, -1, 0, 0, PADDLE}, {161, 177, 1, 1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"bottom face: the probe at its left end", {133, 176, 1, -1, 0, 0, 0, PADDLE}, {134, 177, 1, 1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"bottom face: the probe a pixel left of it", {132, 176, 1, -1, 0, 0, 0, PADDLE}, {133, 175, 1, -1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"bottom face: the probe at its right end", {193, 176, 1, -1, 0, 0, 0, PADDLE}, {194, 177, 1, 1, 1, 0, 0, PADDLE}, "1"},
        TickCase{"bottom face: the probe a pixel right of it", {194, 176, 1, -1, 0, 0, 0, PADDLE}, {195, 175, 1, -1, 0, 0, 0, PADDLE}, "0"},
        TickCase{"bottom face: deepest in, with the three others",
                 {160, 121, 1, -1, 0, 0, 0, PADDLE}, {161, 122, 1, 1, 4, 0, 0, PADDLE}, "4"},
        TickCase{"bottom face: a pixel too deep, the three others alone",
                 {160, 120, 1, -1, 0, 0, 0, PADDLE}, {161, 119, 1, -1, 3, 0, 0, PADDLE}, "3"},

        // 32-bit values, where the rules wrap.
        TickCase{"a paddle whose right edge wraps keeps the ball going right: the move wraps",
                 {INT_MAX, 0, 1, 1, 0, 0, 0, INT_MIN, 0, INT_MIN + 3, 60}, {INT_MIN, 1, 1, 1, 1, 0, 0, INT_MIN, 0, INT_MIN + 3, 60}},
        TickCase{"the score wraps",
                 {160, 150, 1, -1, INT_MAX, 0, 0, PADDLE}, {161, 151, 1, 1, INT_MIN + 2, 0, 0, PADDLE}, "-2147483646"},
        TickCase{"walls near the 32-bit limits wrap in the bounce tests",
                 {0, 0, 1, 1, 0, INT_MIN, INT_MAX, AWAY}, {-1, 1, -1, 1, 0, INT_MIN, INT_MAX, AWAY}},
        TickCase{"the probe's PY + 17 wraps onto a paddle at the bottom of the 32-bit range",
                 {100, INT_MAX - 10, 1, 1, 0, 0, 0, 120, INT_MIN, 180, INT_MIN + 60},
                 {99, INT_MAX - 11, -1, -1, 1, 0, 0, 120, INT_MIN, 180, INT_MIN + 60}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });
#undef PADDLE
#undef AWAY

} // namespace
