// The floor that the Windows program is measured against: a plain window
// with the game's controls in their places, written for the floor alone, whose
// periodic 3 ms waitable timer fills the play area and shows all of it on
// every tick. Re/Start and Resume start the timer, Pause and Stop stop it;
// there is no game.
#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <vector>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {
constexpr int kWidth = 360, kHeight = 300;
HANDLE timer;
HWND playArea;
// One 32-bit value per pixel, 360 * 300 = 108000 in all, with rows end to end since 32-bit rows
// need no padding.
std::vector<std::uint32_t> pixels(kWidth *kHeight);
BITMAPINFO info;

void startTimer()
{
    LARGE_INTEGER due;
    // A negative due time counts from now in units of 100 ns, so 30000 of them make 3 ms; the
    // period in the next call is in whole milliseconds.
    due.QuadPart = -30000; // 3 ms, then every 3 ms
    // Setting a timer that already runs replaces its schedule, so repeated clicks on Re/Start or
    // Resume never add up to a faster rate.
    SetWaitableTimer(timer, &due, 3, nullptr, nullptr, FALSE);
}

void fill()
{
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    if (HDC dc = GetDC(playArea)) {
        StretchDIBits(dc, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
        ReleaseDC(playArea, dc);
    }
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(w)) {
        case 101: // Stop
        case 103: // Pause
            // Cancelling leaves a timer that has already expired signalled, so one more fill can
            // follow the click.
            CancelWaitableTimer(timer);
            return 0;
        case 102: // Re/Start
        case 104: // Resume
            startTimer();
            return 0;
        default:
            break;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}
} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    // Without the manual-reset flag the wait itself resets the timer: each expiry is taken once,
    // and periods that pass during a slow fill merge into one.
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    // A Windows that does not know the high-resolution flag refuses the call; the plain timer
    // resets itself in the same way.
    if (!timer)
        timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    // The negative height puts the first row of pixels at the top.
    info.bmiHeader = {sizeof info.bmiHeader, kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"Floor";
    RegisterClassExW(&windowClass);
    // Starts as the client area; the adjustment moves left and top below zero, so the window's
    // size must come from the differences.
    RECT outer{0, 0, 477, 435};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW(0, L"Floor", L"Form1", WS_OVERLAPPEDWINDOW, 342, 162, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    playArea = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE, 16, 24, kWidth, kHeight, window, nullptr,
                               instance, nullptr);
    const struct
    {
        int id;
        const wchar_t *caption;
        // Holds x, y, width and height, not a RECT's usual corners: Stop is 70 wide and 40 high at
        // (390, 20).
        RECT place;
    } buttons[] = {{101, L"Stop", {390, 20, 70, 40}},  {102, L"Re/Start", {390, 80, 70, 40}},
                   {103, L"Pause", {390, 140, 70, 40}}, {104, L"Resume", {390, 200, 70, 40}},
                   {105, L"<", {90, 380, 30, 30}},      {106, L"v", {130, 380, 30, 30}},
                   {107, L">", {170, 380, 30, 30}},     {108, L"^", {130, 340, 30, 30}},
                   {109, L"+", {260, 340, 30, 30}},     {110, L"-", {260, 380, 30, 30}},
                   {111, L"+", {300, 340, 30, 30}},     {112, L"-", {300, 380, 30, 30}}};
    for (const auto &b : buttons)
        CreateWindowExW(0, WC_BUTTONW, b.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, b.place.left, b.place.top,
                        b.place.right, b.place.bottom, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(b.id)),
                        instance, nullptr);
    ShowWindow(window, show);

    for (;;) {
        // With one handle, WAIT_OBJECT_0 means the timer; a wake for input returns one more and
        // skips the fill. Messages are drained after either, so ticks cannot starve the buttons.
        if (MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0)
            fill();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessageW reports WM_QUIT like any other message, so the loop has to look for it
            // itself.
            if (message.message == WM_QUIT)
                return int(message.wParam);
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}
