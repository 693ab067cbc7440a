/*
 * Draws a string in the default font into an 8-bit coverage image at the given scale, then copies
 * that into a stamp; text without size gives a default stamp.
 */
#include "qt_font.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cmath>
#include <cstring>

TextStamp QtFont::render(const std::string &text, double scale) const
{
    const QString string = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const QFont font;
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(string);
    const int height = metrics.ascent() + metrics.descent();
    if (width <= 0 || height <= 0 || !std::isfinite(scale) || scale <= 0)
        return {};

    // Rounded up so that no partly covered pixel is lost: width 33 at scale 1.5 is 49.5, so 50.
    QImage coverage(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_Alpha8);
    if (coverage.isNull())
        return {};
    coverage.setDevicePixelRatio(scale);
    coverage.fill(0);
    {
        QPainter painter(&coverage);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPoint(0, metrics.ascent()), string);
    }
    TextStamp stamp(coverage.width(), coverage.height());
    // Row by row, since QImage pads its rows to four bytes: 50 pixels take 52.
    for (int y = 0; y < coverage.height(); ++y)
        std::memcpy(stamp.coverageRow(y), coverage.constScanLine(y), std::size_t(coverage.width()));
    return stamp;
}
