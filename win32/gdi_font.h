#pragma once

#include "font.h"

// The system's default GUI font, as the surface's TextOut draws with it:
// GDI renders the glyphs, which the surface then blends itself.
class GdiFont : public Font
{
public:
    TextStamp render(const std::string &text, double scale) const override;
};
