#pragma once

// A small fixed font for the core's tests: the same pixels on every machine,
// where the desktop's default font differs from one to the next. Each
// character is a cell 6 logical pixels wide and 10 high, and the digits and
// the minus sign are drawn from 5 x 7 bitmaps; any other character is a
// hollow box.
#include "font.h"

#include <cmath>
#include <cstdint>
#include <string>

class FixedFont : public Font
{
public:
    static constexpr int kAdvance = 6;
    static constexpr int kHeight = 10;

    // The width of a UTF-8 text's cell in logical pixels.
    static int advance(const std::string &text)
    {
        int characters = 0;
        for (const char byte : text)
            characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80; // not a continuation byte
        return characters * kAdvance;
    }

    TextStamp render(const std::string &text, double scale) const override
    {
        const int width = advance(text);
        if (width == 0 || !(scale > 0) || !std::isfinite(scale))
            return {};
        TextStamp stamp(int(std::ceil(width * scale)), int(std::ceil(kHeight * scale)));
        std::string characters;
        for (const char byte : text)
            if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80)
                characters += (static_cast<unsigned char>(byte) & 0x80) ? '?' : byte;
        for (int y = 0; y < stamp.height(); ++y)
            for (int x = 0; x < stamp.width(); ++x) {
                const int lx = int(x / scale), ly = int(y / scale);
                const std::size_t character = std::size_t(lx / kAdvance);
                if (character < characters.size() && inGlyph(characters[character], lx % kAdvance, ly))
                    stamp.coverageRow(y)[x] = 255;
            }
        return stamp;
    }

private:
    // Whether pixel (x, y) of a character's cell is ink: the bitmap stands at
    // (0, 1) to (4, 7) of the cell.
    static bool inGlyph(char c, int x, int y)
    {
        static constexpr std::uint8_t kDigits[10][7] = {
            {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
            {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
            {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
            {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
            {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};
        if (x > 4 || y < 1 || y > 7)
            return false;
        const int row = y - 1;
        if (c >= '0' && c <= '9')
            return kDigits[c - '0'][row] >> (4 - x) & 1;
        if (c == '-')
            return row == 3;
        return row == 0 || row == 6 || x == 0 || x == 4;
    }
};

// One font for every test that needs one.
inline const FixedFont &testFont()
{
    static const FixedFont font;
    return font;
}
