#pragma once

// The score's glyphs in a frame, held to text that the game's font code did
// not draw: the box that the platform's own text drawing inks for the same
// text at ratio 1 (QPainter through text_ink on the game's platform, GDI
// through the Windows probe), scaled by the frame's pixel ratio. Glyphs
// drawn at their logical size on a screen of twice the pixels, or clipped to
// a cell that was not scaled, miss it by half.
#include "frame_replay.h"
#include "text_ink.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTest>

#include <cmath>
#include <cstdlib>

// The box of the score's glyphs in a frame drawn at `scale`, in device pixels
// from the score cell's top-left corner: the pixels inside the paddle, from
// the cell on, that are not the paddle's colour. The score's cell has the
// paddle's colour, the ball lies under the paddle, and walls as thin as a new
// game's stand far from it.
inline QRect scoreInk(const QImage &frame, const GameState &drawn, double scale)
{
    const auto device = [scale](int logical) { return int(std::floor(logical * scale + 0.5)); };
    const QPoint cell(device(drawn.RECTX + 27), device(drawn.RECTY + 25));
    const QRect insidePaddle(cell, QPoint(device(drawn.RECTX + 59) - 1, device(drawn.RECTY + 59) - 1));
    const QRgb paddle = frame.pixel(device(drawn.RECTX + 10), device(drawn.RECTY + 10));
    return inkBox(frame, insidePaddle, paddle).translated(-cell);
}

// Checks the score's glyphs in `frame`, the frame `shown` drawn at `scale`,
// against `inkAtOne`, the box that the platform's own text drawing inks for
// the score's text at ratio 1: each edge of the glyphs' box lies within one
// logical pixel of that box's edge times `scale`, since hinting rounds the
// glyphs of each size to whole pixels, and on a dark paddle the faintest
// pixels at their edges round back to its colour. Callers look at
// QTest::currentTestFailed() after it.
inline void verifyScoreGlyphs(const QImage &frame, double scale, const ReplayedFrame &shown, QRect inkAtOne)
{
    const QRectF ink = scoreInk(frame, shown.before, scale).toRectF();
    const QRectF expected(inkAtOne.x() * scale, inkAtOne.y() * scale, inkAtOne.width() * scale,
                          inkAtOne.height() * scale);
    const auto near = [scale](double a, double b) { return std::abs(a - b) <= scale; };
    const bool fits = !ink.isEmpty() && near(ink.left(), expected.left()) && near(ink.top(), expected.top())
        && near(ink.right(), expected.right()) && near(ink.bottom(), expected.bottom());
    const auto box = [](const QRectF &r) {
        return QStringLiteral("(%1, %2) to (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    };
    QVERIFY2(fits, qPrintable(QStringLiteral("the score %1 at scale %2: its glyphs span %3 of its cell, the "
                                             "platform's own text at ratio 1, scaled, spans %4")
                                  .arg(shown.after.S)
                                  .arg(scale)
                                  .arg(box(ink), box(expected))));
}
