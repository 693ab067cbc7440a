/*
 * Renders a text once into an 8-bit alpha image, its font box times the scale, rounded up to whole
 * pixels; a text without width or height returns before an image or a painter is made.
 */
#include "text_stamp.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

TextStamp::TextStamp(const QString &text, double scale) : text_(text)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.ascent() + metrics.descent();
    if (width <= 0 || height <= 0)
        return;

    coverage_ = QImage(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_Alpha8);
    coverage_.setDevicePixelRatio(scale);
    coverage_.fill(0);
    QPainter painter(&coverage_);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, metrics.ascent()), text);
}
