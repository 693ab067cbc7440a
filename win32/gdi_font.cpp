#include "gdi_font.h"

#include "utf16.h"

#include <windows.h>

#include <cmath>

TextStamp GdiFont::render(const std::string &text, double scale) const
{
    const std::wstring wide = utf16Of(text);
    if (wide.empty() || !std::isfinite(scale) || scale <= 0)
        return {};
    LOGFONTW logical{};
    if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logical, &logical))
        return {};
    // The stock font comes sized for the system's dpi; its logical size is
    // its size at 96 dpi, which `scale` then takes to the window's.
    logical.lfHeight = MulDiv(logical.lfHeight, 96, int(GetDpiForSystem()));
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return {};

    // The cell in logical pixels, from the font at its own size.
    HFONT font = CreateFontIndirectW(&logical);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE advance{};
    TEXTMETRICW metrics{};
    GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &advance);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteObject(font);
    const int cellWidth = int(std::ceil(advance.cx * scale)), cellHeight = int(std::ceil(metrics.tmHeight * scale));
    if (advance.cx <= 0 || cellWidth <= 0 || cellHeight <= 0 || cellWidth > 1 << 15 || cellHeight > 1 << 15) {
        DeleteDC(dc);
        return {};
    }

    // The glyphs at the screen's resolution, white on black, read back as
    // coverage from their green channel.
    LOGFONTW scaled = logical;
    scaled.lfHeight = LONG(std::lround(logical.lfHeight * scale));
    scaled.lfQuality = ANTIALIASED_QUALITY;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = cellWidth;
    info.bmiHeader.biHeight = -cellHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    TextStamp stamp(cellWidth, cellHeight);
    if (bitmap && bits) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HFONT scaledFont = CreateFontIndirectW(&scaled);
        HGDIOBJ oldFont = SelectObject(dc, scaledFont);
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
        const RECT cell{0, 0, cellWidth, cellHeight};
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &cell, wide.c_str(), UINT(wide.size()), nullptr);
        GdiFlush();
        const auto *pixels = static_cast<const std::uint32_t *>(bits);
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
                stamp.coverageRow(y)[x] = std::uint8_t(pixels[std::size_t(y) * std::size_t(cellWidth) + std::size_t(x)] >> 8);
        SelectObject(dc, oldFont);
        DeleteObject(scaledFont);
        SelectObject(dc, oldBitmap);
    }
    if (bitmap)
        DeleteObject(bitmap);
    DeleteDC(dc);
    return stamp;
}
