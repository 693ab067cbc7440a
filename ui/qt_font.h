#pragma once

#include "font.h"

// The toolkit's default font, as the surface's TextOut draws with it.
class QtFont : public Font
{
public:
    TextStamp render(const std::string &text, double scale) const override;
};
