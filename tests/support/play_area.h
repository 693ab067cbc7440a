#pragma once

// Where the window's controls stand, and what the tests read off a
// screenshot of the play area, whichever build drew it.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <optional>
#include <random>

// The centres of the controls, in client coordinates.
inline constexpr QPoint kStop(425, 40), kRestart(425, 100), kPause(425, 160), kResume(425, 220);
inline constexpr QPoint kArrowLeft(105, 395), kArrowDown(145, 395), kArrowRight(185, 395), kArrowUp(145, 355);
inline constexpr QPoint kSideThicker(275, 355), kSideThinner(275, 395), kTopBottomThicker(315, 355),
    kTopBottomThinner(315, 395);

inline constexpr QRgb kBlackPixel = 0xFF000000;
inline constexpr QRgb kWhitePixel = 0xFFFFFFFF;

// The top-left corner of the 60 x 60 paddle: a square with an unbroken black
// outline, filled with one colour. Nothing but the walls and the score is
// drawn over the paddle, so its outline shows whole.
inline std::optional<QPoint> findPaddle(const QImage &area)
{
    const auto isOutline = [&](int x0, int y0) {
        for (int i = 0; i < 60; ++i)
            if (area.pixel(x0 + i, y0) != kBlackPixel || area.pixel(x0 + i, y0 + 59) != kBlackPixel
                || area.pixel(x0, y0 + i) != kBlackPixel || area.pixel(x0 + 59, y0 + i) != kBlackPixel)
                return false;
        const QRgb fill = area.pixel(x0 + 1, y0 + 1);
        return fill != kBlackPixel && area.pixel(x0 + 58, y0 + 58) == fill && area.pixel(x0 + 58, y0 + 1) == fill;
    };
    for (int y = 0; y + 60 <= area.height(); ++y)
        for (int x = 0; x + 60 <= area.width(); ++x)
            if (isOutline(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

// Pixels outside the paddle in the paddle's colour, which the ball's innermost
// ring shares: a drawn ball shows some.
inline int ballPixels(const QImage &area, QPoint paddle)
{
    const QRgb ballColour = area.pixel(paddle + QPoint(1, 1));
    int count = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            count += !QRect(paddle, QSize(60, 60)).contains(x, y) && area.pixel(x, y) == ballColour;
    return count;
}

// A frame of play: pixels in the colours of the ball and the paddle, which
// neither the blank field nor the window's background has, inside the
// field's black frame.
inline bool showsPlay(const QImage &area)
{
    int coloured = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            coloured += area.pixel(x, y) != kBlackPixel && area.pixel(x, y) != kWhitePixel;
    return coloured >= 100 && area.pixel(area.width() / 2, 1) == kBlackPixel;
}

// xdotool's commands for a storm of 2,000 random clicks on the client area
// (standing at `client` on the screen) with random keys between them, from a
// seed, so that a failure can be replayed; `pause` seconds after each click
// (none: at full speed).
inline QStringList randomClicksAndKeys(std::uint32_t seed, QPoint client, const char *pause = nullptr)
{
    std::mt19937 pick(seed);
    const QStringList keys = {QStringLiteral("space"), QStringLiteral("Tab"),  QStringLiteral("Left"),
                              QStringLiteral("Right"), QStringLiteral("Up"),   QStringLiteral("Down"),
                              QStringLiteral("shift+Tab"), QStringLiteral("W"), QStringLiteral("shift+d")};
    QStringList actions;
    for (int clicks = 0; clicks < 2000;) {
        if (pick() % 4 == 0) {
            const bool letter = pick() % 2;
            actions << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("0")
                    << (letter ? QString(QChar('a' + int(pick() % 26))) : keys[int(pick() % keys.size())]);
        } else {
            const QPoint at = client + QPoint(int(pick() % 477), int(pick() % 435));
            actions << QStringLiteral("mousemove") << QString::number(at.x()) << QString::number(at.y())
                    << QStringLiteral("click") << QStringLiteral("--delay") << QStringLiteral("0")
                    << QStringLiteral("1");
            if (pause)
                actions << QStringLiteral("sleep") << QString::fromLatin1(pause);
            ++clicks;
        }
    }
    return actions;
}
