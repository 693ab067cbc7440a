#pragma once

// What Qt's own text drawing inks for a text: no code of the game's draws it,
// so the game's glyphs can be held to it.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

// The box of the pixels of `area` in `image` that are not `background`; an
// empty box when all are.
inline QRect inkBox(const QImage &image, QRect area, QRgb background)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The box that Qt's own text drawing inks for `text` in the default font at
// ratio 1, from the text's top-left corner, where the baseline lies at the
// font's ascent below it.
inline QRect qtTextInk(const QString &text)
{
    const QFont font;
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 2 * metrics.height(), 2 * metrics.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, metrics.ascent()), text);
    }
    return inkBox(image, image.rect(), qRgb(255, 255, 255));
}
