// Reads the game's window through the Win32 API, as another program on the
// desktop would, and prints what it finds, one fact a line:
//   window <left> <top> <width> <height>
//   client <left> <top> <width> <height>      (on the screen)
//   control <id> <class> <left> <top> <width> <height> <tabstop> <visible> "<text>" "<accessible name>"
//   focus <id>
//   capture <id> <pushed>                     (a control holding the mouse, and whether it shows pushed)
//   description "<the play area's accessible description>"
// With the argument "close" it closes the window instead, as its close box
// does. Exits 1 when no window of the game is found within five seconds.
// With "text" and a text it looks for no window: it draws the text in the
// system's default GUI font with GDI, at the font's own size, and prints
//   ink <left> <top> <width> <height>         (the glyphs' box, from the text's top-left corner)
#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
std::string utf8(const wchar_t *text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
    out.resize(out.size() - 1);
    return out;
}

std::string accessible(HWND window, bool description)
{
    IAccessible *object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void **>(&object)))
        || !object)
        return "";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT got = description ? object->get_accDescription(self, &text) : object->get_accName(self, &text);
    std::string out = SUCCEEDED(got) && text ? utf8(text) : "";
    SysFreeString(text);
    object->Release();
    return out;
}

// The box of the pixels that GDI inks for `text`, black on white, drawn at the
// top-left corner of a bitmap with room right of and below the text's cell
// for glyphs that reach past it.
int printInk(const std::wstring &text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE cell{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &cell);
    const int width = 2 * cell.cx + 8, height = 2 * cell.cy + 8;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteDC(dc);
        return 1;
    }
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    const RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, 0, 0, text.c_str(), int(text.size()));
    GdiFlush();
    const auto *pixels = static_cast<const std::uint32_t *>(bits);
    RECT ink{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFF) != 0xFFFFFF)
                ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                       std::max<LONG>(ink.bottom, y + 1)};
    std::printf("ink %ld %ld %ld %ld\n", ink.left, ink.top, ink.right - ink.left, ink.bottom - ink.top);
    std::fflush(stdout);
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink.right > ink.left ? 0 : 1;
}

BOOL CALLBACK printControl(HWND control, LPARAM)
{
    wchar_t className[64] = {}, text[256] = {};
    GetClassNameW(control, className, 64);
    GetWindowTextW(control, text, 256);
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&place), 2);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    std::printf("control %d %s %ld %ld %ld %ld %d %d \"%s\" \"%s\"\n", GetDlgCtrlID(control), utf8(className).c_str(),
                place.left, place.top, place.right - place.left, place.bottom - place.top, (style & WS_TABSTOP) != 0,
                (style & WS_VISIBLE) != 0, utf8(text).c_str(), accessible(control, false).c_str());
    return TRUE;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && std::string(argv[1]) == "text") {
        const std::string text = argv[2];
        return printInk(std::wstring(text.begin(), text.end())); // ASCII, as a score's digits are
    }
    // In the game's own pixels: a program unaware of dpi is told the
    // coordinates of a window that is aware of it scaled to 96 dpi.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitialize(nullptr);
    HWND form = nullptr;
    for (int i = 0; i < 50 && !form; ++i) {
        form = FindWindowW(L"TForm1", L"Form1");
        if (!form)
            Sleep(100);
    }
    if (!form)
        return 1;
    if (argc > 1 && std::string(argv[1]) == "close") {
        PostMessageW(form, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    RECT outer, client;
    GetWindowRect(form, &outer);
    GetClientRect(form, &client);
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    std::printf("window %ld %ld %ld %ld\n", outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    EnumChildWindows(form, &printControl, 0);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread) && thread.hwndFocus)
        std::printf("focus %d\n", GetDlgCtrlID(thread.hwndFocus));
    if (thread.hwndCapture && thread.hwndCapture != form)
        std::printf("capture %d %d\n", GetDlgCtrlID(thread.hwndCapture),
                    (SendMessageW(thread.hwndCapture, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0);
    if (HWND playArea = GetDlgItem(form, 100))
        std::printf("description \"%s\"\n", accessible(playArea, true).c_str());
    std::fflush(stdout);
    return 0;
}
