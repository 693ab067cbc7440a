#pragma once

#include <QImage>
#include <QString>

// The glyphs of one text in the default font, rendered as coverage
// (0 = background, 255 = full glyph) over the text's cell, for blending onto
// the raster in the cell's brush colour.
// The cell is advance wide and ascent + descent high in logical pixels, and
// rendered with `scale` device pixels to each of them.
class TextStamp
{
public:
    explicit TextStamp(const QString &text, double scale = 1);

    // The cell in device pixels; its top-left is the point the text is drawn at.
    int width() const { return coverage_.width(); }
    int height() const { return coverage_.height(); }
    // Coverage of the glyphs along device row y of the cell, 0 ... 255.
    const uchar *coverageRow(int y) const { return coverage_.constScanLine(y); }

private:
    QImage coverage_;
};
