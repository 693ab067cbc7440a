#pragma once

// Finds which tick of a game drew a picture, by replaying the game from
// launch with the game's own rules: the first Re/Start after launch always
// starts alike, and every frame draws fresh colours.
#include "game.h"
#include "qt_font.h"
#include "surface.h"

#include <QImage>
#include <QRect>

#include <cmath>
#include <optional>

struct ReplayedFrame
{
    int tick;         // 1 for the first tick after Re/Start
    GameState before; // the state that tick started from, as it drew it
    GameState after;  // the state it left
};

// Which pixels of a frame are compared: all of them, where the picture comes
// from this build's own text rendering, or all but the score's cell, where
// another platform renders text in another font.
enum class Compared { AllButTheScore, EveryPixel };

// The frame of the first game after launch that shows as `shot` (the 360 x 300
// play area, in device pixels at `scale` to the logical one, which may be a
// fraction), searching up to maxTicks.
inline std::optional<ReplayedFrame> findFrameFromLaunch(const QImage &shot, int maxTicks = 200000, double scale = 1,
                                                        Compared compared = Compared::AllButTheScore)
{
    RandomSource random;
    Game game(random);
    const QtFont font;
    Surface canvas(360, 300, font, scale);
    if (shot.size() != QSize(canvas.image().width(), canvas.image().height()))
        return std::nullopt;
    game.reset(canvas.Width(), canvas.Height());
    // The device pixel where a logical one begins, as the surface places it.
    const auto device = [scale](int logical) { return int(std::floor(logical * scale + 0.5)); };
    for (int tick = 1; tick <= maxTicks; ++tick) {
        const GameState before = game.state();
        game.tick(canvas);
        const PixelImage &frame = canvas.image();
        const QPoint paddle(device(before.RECTX + 1), device(before.RECTY + 1));
        if (!frame.rect().contains(paddle.x(), paddle.y()) || !shot.rect().contains(paddle)
            || frame.pixel(paddle.x(), paddle.y()) != shot.pixel(paddle))
            continue; // the paddle's colour is new on every tick
        const QRect scoreCell(before.RECTX + 27, before.RECTY + 25, 80, 30);
        const QRect scoreCellDevice = compared == Compared::EveryPixel
            ? QRect()
            : QRect(QPoint(int(std::floor(scoreCell.left() * scale)), int(std::floor(scoreCell.top() * scale))),
                    QPoint(int(std::ceil((scoreCell.right() + 1) * scale)), int(std::ceil((scoreCell.bottom() + 1) * scale))));
        bool same = true;
        for (int y = 0; y < frame.height() && same; ++y)
            for (int x = 0; x < frame.width() && same; ++x)
                same = scoreCellDevice.contains(x, y) || frame.pixel(x, y) == shot.pixel(x, y);
        if (same)
            return ReplayedFrame{tick, before, game.state()};
    }
    return std::nullopt;
}
