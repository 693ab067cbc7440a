#pragma once

#include "text_stamp.h"

#include <string>

// The font that the surface's TextOut draws with: the platform's default font,
// given by the front end, since glyphs are the one thing the surface does not
// draw itself.
class Font
{
public:
    virtual ~Font() = default;
    // The glyphs of a UTF-8 text over its cell: the text's advance wide and the
    // font's ascent + descent high, in logical pixels, rendered at `scale`
    // device pixels to each of them (a cell of ceil(advance * scale) x
    // ceil(height * scale) device pixels). Empty when the text has no width.
    virtual TextStamp render(const std::string &text, double scale) const = 0;
};
