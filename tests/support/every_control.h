#pragma once

// Every control that steers the paddle or moves the walls, each pressed once
// in a paused game and seen by its effect in the next paused frame: the
// paddle and the walls where the rules put them. One table for every front
// end; each front end says how it presses, plays and pauses.
#include "play_area.h"
#include "x_session.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

// A press, by a click on a control's centre or by a key (as xdotool names
// it), and where the paddle's top-left corner and the walls' thicknesses
// (DIFFX, DIFFY) stand after it; looked at in a frame of play unless it
// shows nothing.
struct ControlPress
{
    const char *what;
    std::optional<QPoint> button;
    const char *key;
    QPoint paddle;
    int sideWalls;
    int topAndBottomWalls;
    bool looked = true;
};

// From a new game's paddle at (150, 120) and no walls, each press in turn.
// Each arrow and each key moves the paddle one step of 15 from where the
// press before left it, so that a control that moves it another way, or not
// at all, shows at once. The walls show only where thicker than the field's
// frame (3 pixels): each wall button is pressed where its step shows, and
// the first step of 2 is seen with the press after it.
inline constexpr std::array<ControlPress, 14> kEveryControlOnce = {{
    {"the left arrow", kArrowLeft, nullptr, {135, 120}, 0, 0},
    {"A", std::nullopt, "a", {120, 120}, 0, 0},
    {"the right arrow", kArrowRight, nullptr, {135, 120}, 0, 0},
    {"D", std::nullopt, "d", {150, 120}, 0, 0},
    {"the up arrow", kArrowUp, nullptr, {150, 105}, 0, 0},
    {"W", std::nullopt, "w", {150, 90}, 0, 0},
    {"the down arrow", kArrowDown, nullptr, {150, 105}, 0, 0},
    {"S", std::nullopt, "s", {150, 120}, 0, 0},
    {"side walls thicker", kSideThicker, nullptr, {150, 120}, 2, 0, false},
    {"side walls thicker", kSideThicker, nullptr, {150, 120}, 4, 0},
    {"side walls thinner", kSideThinner, nullptr, {150, 120}, 2, 0},
    {"top and bottom walls thicker", kTopBottomThicker, nullptr, {150, 120}, 2, 2, false},
    {"top and bottom walls thicker", kTopBottomThicker, nullptr, {150, 120}, 2, 4},
    {"top and bottom walls thinner", kTopBottomThinner, nullptr, {150, 120}, 2, 2},
}};

// How thick each edge of a paused frame shows black, left, right, top and
// bottom: the run of black from the edge's middle inward. The ball turns 4
// pixels off the walls, and the paddle stands far from them.
inline std::array<int, 4> blackEdges(const QImage &area)
{
    const auto run = [&](QPoint from, QPoint step) {
        int length = 0;
        for (QPoint p = from; area.rect().contains(p) && area.pixel(p) == kBlackPixel; p += step)
            ++length;
        return length;
    };
    const int midX = area.width() / 2, midY = area.height() / 2;
    return {run({0, midY}, {1, 0}), run({area.width() - 1, midY}, {-1, 0}), run({midX, 0}, {0, 1}),
            run({midX, area.height() - 1}, {0, -1})};
}

// Presses each control of kEveryControlOnce in turn in a paused game whose
// paddle stands at (150, 120) with no walls: `press` sends the press,
// `playThenPause` resumes play, waits for a tick drawn after it, pauses and
// returns the paused frame at scale 1. Each frame must show the paddle and
// the walls where the rules put them. Callers look at QTest::currentTestFailed()
// after it.
inline void verifyEveryControlByItsEffect(const std::function<bool(const ControlPress &)> &press,
                                          const std::function<QImage()> &playThenPause)
{
    for (std::size_t i = 0; i < kEveryControlOnce.size(); ++i) {
        const ControlPress &control = kEveryControlOnce[i];
        const QString pressed = QStringLiteral("press %1 (%2)").arg(i + 1).arg(QLatin1String(control.what));
        QVERIFY2(press(control), qPrintable(pressed));
        if (!control.looked)
            continue;
        const QImage paused = playThenPause();
        QVERIFY2(!paused.isNull(), qPrintable(QStringLiteral("no paused frame after ") + pressed));
        const std::optional<QPoint> paddle = findPaddle(paused);
        const int side = std::max(3, control.sideWalls), topAndBottom = std::max(3, control.topAndBottomWalls);
        const std::array<int, 4> edges = blackEdges(paused), walls = {side, side, topAndBottom, topAndBottom};
        const auto point = [](QPoint p) { return QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y()); };
        QVERIFY2(paddle == control.paddle && edges == walls,
                 qPrintable(QStringLiteral("after %1 the paddle stands at %2 and the edges show black %3, %4, %5 "
                                           "and %6 thick; the rules put it at %7 and them at %8, %8, %9 and %9")
                                .arg(pressed, paddle ? point(*paddle) : QStringLiteral("no place"))
                                .arg(edges[0])
                                .arg(edges[1])
                                .arg(edges[2])
                                .arg(edges[3])
                                .arg(point(control.paddle))
                                .arg(side)
                                .arg(topAndBottom)));
    }
}

// The same on an X server of the game's own: clicks and keys through
// xdotool, and Resume and Pause clicked, from a game paused at the start.
// Clicks need no rest after them: each waits for its sign.
inline void verifyEveryControlByItsEffect(XSession &session)
{
    QImage last = session.steadyPlayArea();
    const auto press = [&](const ControlPress &control) {
        return control.button ? session.click(*control.button, 0) : session.key(QString::fromLatin1(control.key));
    };
    const auto playThenPause = [&] {
        const bool played = session.click(kResume, 0) && awaitShown([&] { return session.playArea(); }, [&](const QImage &area) {
            return showsPlay(area) && area != last;
        });
        if (!played || !session.click(kPause, 0))
            return QImage();
        return last = session.steadyPlayArea();
    };
    verifyEveryControlByItsEffect(press, playThenPause);
}
