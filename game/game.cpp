#include "game.h"

#include "surface.h"
#include "wrapping.h"

#include <string>

namespace {
// The ball is drawn in a 40 x 40 box; its outermost circle spans 4 ... 36 of
// it, and each inner circle is 4 pixels further in.
constexpr std::int32_t kBallBox = 40;
constexpr std::int32_t kBallNearEdge = 4;
constexpr std::int32_t kBallFarEdge = 36;
constexpr std::int32_t kRingStep = 4;
constexpr std::int32_t kRings = 4;
// A ball whose box reaches this far past a paddle's face has gone through it.
constexpr std::int32_t kBallPastFace = 34;
// The point of the ball that the paddle's faces test along their length.
constexpr std::int32_t kBallProbe = 17;
// Where the score's cell sits inside the paddle.
constexpr std::int32_t kScoreLeft = 27;
constexpr std::int32_t kScoreTop = 25;

constexpr std::int32_t kFramePenWidth = 5;
} // namespace

void Game::reset(std::int32_t width, std::int32_t height)
{
    GameState &s = state_;
    s.PX = random_.Random(width);
    s.PY = random_.Random(height);
    s.S = 0;
    s.DX = 1;
    s.DY = 1;
    s.RECTX = 150;
    s.RECTX2 = wrapAdd(s.RECTX, kPaddleSize);
    s.RECTY = 120;
    s.RECTY2 = wrapAdd(s.RECTY, kPaddleSize);
    s.DIFFX = 0;
    s.DIFFY = 0;
}

void Game::movePaddle(std::int32_t dx, std::int32_t dy)
{
    state_.RECTX = wrapAdd(state_.RECTX, dx);
    state_.RECTX2 = wrapAdd(state_.RECTX2, dx);
    state_.RECTY = wrapAdd(state_.RECTY, dy);
    state_.RECTY2 = wrapAdd(state_.RECTY2, dy);
}

void Game::movePaddleLeft() { movePaddle(-kPaddleStep, 0); }
void Game::movePaddleRight() { movePaddle(kPaddleStep, 0); }
void Game::movePaddleUp() { movePaddle(0, -kPaddleStep); }
void Game::movePaddleDown() { movePaddle(0, kPaddleStep); }
void Game::thickenSideWalls() { state_.DIFFX = wrapAdd(state_.DIFFX, kWallStep); }
void Game::thinSideWalls() { state_.DIFFX = wrapSub(state_.DIFFX, kWallStep); }
void Game::thickenTopAndBottomWalls() { state_.DIFFY = wrapAdd(state_.DIFFY, kWallStep); }
void Game::thinTopAndBottomWalls() { state_.DIFFY = wrapSub(state_.DIFFY, kWallStep); }

void Game::tick(Surface &canvas) { runTick(&canvas, canvas.Width(), canvas.Height()); }

void Game::tickUndrawn(std::int32_t width, std::int32_t height) { runTick(nullptr, width, height); }

// The order of the steps is the game's behaviour: the ball and the paddle are
// drawn where they stand before the rules run, the score printed is the one
// after them, and the walls are drawn last, over everything.
void Game::runTick(Surface *canvas, std::int32_t W, std::int32_t H)
{
    GameState &s = state_;

    if (canvas) {
        Pen &pen = canvas->pen();
        Brush &brush = canvas->brush();
        // Background.
        pen.width = 1;
        brush.colour = kWhite;
        pen.colour = kWhite;
        canvas->FillRect(0, 0, W, H);

        // Frame.
        pen.colour = kBlack;
        pen.width = kFramePenWidth;
        canvas->Rectangle(0, 0, W, H);

        // Thin outlines from here on.
        pen.width = 0;
    }

    // Ball: four concentric circles, each in a fresh colour.
    for (std::int32_t i = 1; i <= kRings; ++i) {
        const auto b = static_cast<std::uint8_t>(random_.Random(256));
        const auto g = static_cast<std::uint8_t>(random_.Random(256));
        const auto r = static_cast<std::uint8_t>(random_.Random(256));
        if (!canvas)
            continue;
        canvas->brush().colour = RGBToColor(r, g, b);
        const std::int32_t inset = kRingStep * i;
        canvas->Ellipse(wrapAdd(s.PX, inset), wrapAdd(s.PY, inset), wrapAdd(s.PX, kBallBox - inset),
                        wrapAdd(s.PY, kBallBox - inset));
    }

    // Paddle, filled with the innermost circle's colour.
    if (canvas)
        canvas->Rectangle(s.RECTX, s.RECTY, s.RECTX2, s.RECTY2);

    bounceOffWalls(W, H);
    bounceOffPaddle();

    // Score, on the paddle's colour.
    if (canvas)
        canvas->TextOut(wrapAdd(s.RECTX, kScoreLeft), wrapAdd(s.RECTY, kScoreTop), std::to_string(s.S));

    // Move.
    s.PX = wrapAdd(s.PX, s.DX);
    s.PY = wrapAdd(s.PY, s.DY);

    // Walls, over everything else.
    if (canvas) {
        canvas->brush().colour = kBlack;
        canvas->pen().colour = kBlack;
        canvas->pen().width = 0;
        canvas->Rectangle(0, 0, s.DIFFX, H);
        canvas->Rectangle(wrapSub(W, s.DIFFX), 0, W, H);
        canvas->Rectangle(0, 0, W, s.DIFFY);
        canvas->Rectangle(0, wrapSub(H, s.DIFFY), W, H);
    }
}

// Each test sees the values as the tests before it left them.
void Game::bounceOffWalls(std::int32_t W, std::int32_t H)
{
    GameState &s = state_;
    if (s.PY >= wrapSub(wrapSub(H, s.DIFFY), kBallFarEdge))
        s.DY = -1; // bottom
    if (s.PX >= wrapSub(wrapSub(W, s.DIFFX), kBallFarEdge))
        s.DX = -1; // right
    if (s.PY <= s.DIFFY)
        s.DY = +1; // top
    if (s.PX <= s.DIFFX)
        s.DX = +1; // left
}

// Every face test that holds scores, and a later face overrides an earlier one
// (and any wall bounce) on its axis.
void Game::bounceOffPaddle()
{
    GameState &s = state_;
    const std::int32_t probeX = wrapAdd(s.PX, kBallProbe);
    const std::int32_t probeY = wrapAdd(s.PY, kBallProbe);
    const bool alongVerticalFace = s.RECTY <= probeY && probeY <= s.RECTY2;
    const bool alongHorizontalFace = s.RECTX <= probeX && probeX <= s.RECTX2;

    if (wrapAdd(s.PX, kBallFarEdge) >= s.RECTX && alongVerticalFace && wrapAdd(s.PX, kBallPastFace) < s.RECTX2) {
        s.DX = -1; // left face
        s.S = wrapAdd(s.S, 1);
    }
    if (s.PX <= wrapSub(s.RECTX2, kBallNearEdge) && alongVerticalFace && s.PX > s.RECTX) {
        s.DX = +1; // right face
        s.S = wrapAdd(s.S, 1);
    }
    if (wrapAdd(s.PY, kBallFarEdge) >= s.RECTY && alongHorizontalFace && wrapAdd(s.PY, kBallPastFace) < s.RECTY2) {
        s.DY = -1; // top face
        s.S = wrapAdd(s.S, 1);
    }
    if (s.PY <= wrapSub(s.RECTY2, kBallNearEdge) && alongHorizontalFace && s.PY > s.RECTY) {
        s.DY = +1; // bottom face
        s.S = wrapAdd(s.S, 1);
    }
}
