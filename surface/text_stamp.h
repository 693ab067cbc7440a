#pragma once

#include <QImage>
#include <QString>

// The glyphs of one text in the default font, rendered once as coverage
// (0 = background, 255 = full glyph) over the text's cell, so that drawing
// the same text again costs a blend instead of a trip through the font engine.
// The cell is advance wide and ascent + descent high in logical pixels, and
// rendered with `scale` device pixels to each of them.
class TextStamp
{
public:
    explicit TextStamp(const QString &text, double scale = 1);

    const QString &text() const { return text_; }
    // The cell in device pixels; its top-left is the point the text is drawn at.
    int width() const { return coverage_.width(); }
    int height() const { return coverage_.height(); }
    // Coverage of the glyphs along device row y of the cell, 0 ... 255.
    const uchar *coverageRow(int y) const { return coverage_.constScanLine(y); }

private:
    QString text_;
    QImage coverage_;
};
