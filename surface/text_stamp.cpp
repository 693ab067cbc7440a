#include "text_stamp.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

TextStamp::TextStamp(const QString &text) : text_(text)
{
    const QFont font;
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    const int height = metrics.ascent() + metrics.descent();
    if (width <= 0 || height <= 0)
        return;

    coverage_ = QImage(width, height, QImage::Format_Alpha8);
    coverage_.fill(0);
    QPainter painter(&coverage_);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(0, metrics.ascent()), text);
}
