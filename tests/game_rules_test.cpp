#include "game.h"
#include "surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

constexpr std::int32_t kWidth = 360;
constexpr std::int32_t kHeight = 300;

// A game on a play area of the real size, with its own random source.
class GameRules : public ::testing::Test
{
protected:
    RandomSource random;
    Game game{random};
    Surface canvas{kWidth, kHeight};
    GameState &s = game.state();

    void resetWithBallAt(std::int32_t px, std::int32_t py, std::int32_t dx = 1, std::int32_t dy = 1)
    {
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
    void movePaddleAway()
    {
        s.RECTX = s.RECTY = -10000;
        s.RECTX2 = s.RECTY2 = -10000 + 60;
    }
};

TEST_F(GameRules, StateIsZeroAtLaunch)
{
    const GameState zeros{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(game.state(), zeros);
}

TEST_F(GameRules, ResetStartsANewGame)
{
    s = {11, 22, -1, -1, 99, 8, -6, 1, 2, 3, 4};
    game.reset(kWidth, kHeight);
    const GameState expected{197, 177, 1, 1, 0, 0, 0, 150, 120, 210, 180};
    EXPECT_EQ(game.state(), expected);
}

TEST_F(GameRules, ResetPlacesTheBallAnywhereOnThePlayArea)
{
    std::int32_t maxX = 0, maxY = 0, minX = kWidth, minY = kHeight;
    for (int i = 0; i < 5000; ++i) {
        game.reset(kWidth, kHeight);
        minX = std::min(minX, s.PX);
        maxX = std::max(maxX, s.PX);
        minY = std::min(minY, s.PY);
        maxY = std::max(maxY, s.PY);
    }
    EXPECT_EQ(minX, 0);
    EXPECT_EQ(maxX, kWidth - 1);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, kHeight - 1);
}

TEST_F(GameRules, ABallPlacedInTheFarCornerIsTurnedBack)
{
    resetWithBallAt(kWidth - 1, kHeight - 1);
    movePaddleAway();
    ticks(1);
    EXPECT_EQ(s.DX, -1);
    EXPECT_EQ(s.DY, -1);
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
        std::function<void(Game &)> command;
        int times;
        GameState changes; // only the fields that a command may touch
    };
    const Case cases[] = {
        {"left x7", &Game::movePaddleLeft, 7, {.RECTX = 45, .RECTY = 120, .RECTX2 = 105, .RECTY2 = 180}},
        {"left x11", &Game::movePaddleLeft, 11, {.RECTX = -15, .RECTY = 120, .RECTX2 = 45, .RECTY2 = 180}},
        {"right", &Game::movePaddleRight, 1, {.RECTX = 165, .RECTY = 120, .RECTX2 = 225, .RECTY2 = 180}},
        {"up", &Game::movePaddleUp, 1, {.RECTX = 150, .RECTY = 105, .RECTX2 = 210, .RECTY2 = 165}},
        {"down x2", &Game::movePaddleDown, 2, {.RECTX = 150, .RECTY = 150, .RECTX2 = 210, .RECTY2 = 210}},
        {"side walls thicker", &Game::thickenSideWalls, 1, {.DIFFX = 2, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {"side walls thinner x3", &Game::thinSideWalls, 3, {.DIFFX = -6, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {"top/bottom thicker x2", &Game::thickenTopAndBottomWalls, 2, {.DIFFY = 4, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {"top/bottom thinner", &Game::thinTopAndBottomWalls, 1, {.DIFFY = -2, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
    };
    for (const Case &c : cases) {
        game.reset(kWidth, kHeight);
        GameState expected = c.changes;
        expected.PX = s.PX;
        expected.PY = s.PY;
        expected.DX = expected.DY = 1;
        for (int i = 0; i < c.times; ++i)
            c.command(game);
        EXPECT_EQ(game.state(), expected) << c.name;
    }
}

TEST_F(GameRules, CommandsWrapAt32BitsAndKeepThePaddleSize)
{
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
    EXPECT_EQ(s.RECTX2, INT_MIN + 4);
    EXPECT_EQ(s.RECTY, INT_MAX - 9);
    EXPECT_EQ(s.RECTY2, INT_MIN + 50);
    EXPECT_EQ(s.DIFFX, INT_MAX);
    EXPECT_EQ(s.DIFFY, INT_MIN + 1);
    EXPECT_EQ(std::uint32_t(s.RECTX2) - std::uint32_t(s.RECTX), 60u);
    EXPECT_EQ(std::uint32_t(s.RECTY2) - std::uint32_t(s.RECTY), 60u);
}

TEST_F(GameRules, BallMeetsTheLeftFaceOnTheFifteenthTickAndScoresOnce)
{
    resetWithBallAt(100, 130);
    ticks(14);
    EXPECT_EQ(s.PX, 114);
    EXPECT_EQ(s.PY, 144);
    EXPECT_EQ(s.S, 0);
    ticks(1);
    EXPECT_EQ(s.DX, -1);
    EXPECT_EQ(s.S, 1);
    EXPECT_EQ(s.PX, 113);
    EXPECT_EQ(s.PY, 145);
    ticks(1);
    EXPECT_EQ(s.S, 1);
    EXPECT_EQ(s.DX, -1);
}

TEST_F(GameRules, UndrawnTicksPlayTheSameGameAsDrawnOnes)
{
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
        ASSERT_EQ(twin.state(), game.state()) << "tick " << i + 1;
    }
    EXPECT_GT(s.S, 0);
    EXPECT_EQ(twinRandom.Random(INT_MAX), random.Random(INT_MAX));
}

// One tick from a given state, checked against the state it must leave.
struct TickCase
{
    const char *name;
    GameState before;
    GameState after;
};

void PrintTo(const TickCase &c, std::ostream *out) { *out << c.name; }

class OneTick : public ::testing::TestWithParam<TickCase>
{
};

TEST_P(OneTick, AppliesTheRulesInOrder)
{
    RandomSource random;
    Game game(random);
    Surface canvas(kWidth, kHeight);
    game.state() = GetParam().before;
    game.tick(canvas);
    EXPECT_EQ(game.state(), GetParam().after);
}

// A tick nobody sees applies the same rules and makes the same random draws.
TEST_P(OneTick, UndrawnAppliesTheSameRulesAndDraws)
{
    RandomSource drawnRandom, undrawnRandom;
    Game drawn(drawnRandom), undrawn(undrawnRandom);
    Surface canvas(kWidth, kHeight);
    drawn.state() = undrawn.state() = GetParam().before;
    drawn.tick(canvas);
    undrawn.tickUndrawn(kWidth, kHeight);
    EXPECT_EQ(undrawn.state(), GetParam().after);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(undrawnRandom.Random(INT_MAX), drawnRandom.Random(INT_MAX));
}

// Field order: PX, PY, DX, DY, S, DIFFX, DIFFY, RECTX, RECTY, RECTX2, RECTY2.
constexpr std::int32_t kAway = -10000; // a paddle far from the ball
INSTANTIATE_TEST_SUITE_P(
    Rules, OneTick,
    ::testing::Values(
        TickCase{"zero state: top and left walls turn the ball, no score against the empty paddle",
                 {}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        TickCase{"paddle moved onto the ball: left, right and bottom faces all score",
                 {160, 150, 1, -1, 5, 0, 0, 150, 120, 210, 180}, {161, 151, 1, 1, 8, 0, 0, 150, 120, 210, 180}},
        TickCase{"a paddle face overrides the wall bounce on its axis",
                 {0, 10, -1, 1, 0, 0, 0, 30, 0, 90, 60}, {-1, 11, -1, 1, 1, 0, 0, 30, 0, 90, 60}},
        TickCase{"left wall of 40: not yet at 41",
                 {41, 100, -1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}, {40, 101, -1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}},
        TickCase{"left wall of 40: turns at 40",
                 {40, 100, -1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}, {41, 101, 1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}},
        TickCase{"right wall of 40: not yet at 283",
                 {283, 100, 1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}, {284, 101, 1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}},
        TickCase{"right wall of 40: turns at 284",
                 {284, 100, 1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}, {283, 101, -1, 1, 0, 40, 0, kAway, kAway, kAway + 60, kAway + 60}},
        TickCase{"bottom wall of 10: turns at 254",
                 {100, 254, 1, 1, 0, 0, 10, kAway, kAway, kAway + 60, kAway + 60}, {101, 253, 1, -1, 0, 0, 10, kAway, kAway, kAway + 60, kAway + 60}},
        TickCase{"top wall of 10: turns at 10",
                 {100, 10, 1, -1, 0, 0, 10, kAway, kAway, kAway + 60, kAway + 60}, {101, 11, 1, 1, 0, 0, 10, kAway, kAway, kAway + 60, kAway + 60}},
        TickCase{"negative left wall: the ball travels out of sight before it turns",
                 {-19, 100, -1, 1, 0, -20, 0, kAway, kAway, kAway + 60, kAway + 60}, {-20, 101, -1, 1, 0, -20, 0, kAway, kAway, kAway + 60, kAway + 60}},
        TickCase{"a paddle whose right edge wraps keeps the ball going right: the move wraps",
                 {INT_MAX, 0, 1, 1, 0, 0, 0, INT_MIN, 0, INT_MIN + 3, 60}, {INT_MIN, 1, 1, 1, 1, 0, 0, INT_MIN, 0, INT_MIN + 3, 60}},
        TickCase{"the score wraps",
                 {160, 150, 1, -1, INT_MAX, 0, 0, 150, 120, 210, 180}, {161, 151, 1, 1, INT_MIN + 2, 0, 0, 150, 120, 210, 180}},
        TickCase{"walls near the 32-bit limits wrap in the bounce tests",
                 {0, 0, 1, 1, 0, INT_MIN, INT_MAX, kAway, kAway, kAway + 60, kAway + 60}, {-1, 1, -1, 1, 0, INT_MIN, INT_MAX, kAway, kAway, kAway + 60, kAway + 60}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

} // namespace
