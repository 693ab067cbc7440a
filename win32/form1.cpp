/*
 * Runs the game's native window: create() builds it, then run() waits on the wake timer and the
 * message queue together until a quit message arrives. Clicks and keys go into GameWindow through
 * window_, which answers through the FrontEnd overrides such as showPicture() and endProcess().
 * Places and sizes are kept at 96 dpi and scaled on use, so layOut() can be repeated at a new dpi.
 * The picture is borrowed, not copied: picture_ serves repaints until the next showPicture()
 * replaces it.
 */
#include "form1.h"

#include "utf16.h"
#include "virtual_key.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr wchar_t kFormClass[] = L"TForm1";
constexpr wchar_t kPlayAreaClass[] = L"TImage";
constexpr wchar_t kArrowClass[] = L"TArrow";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

enum class Kind
{
    PlayArea,
    Button,
    Arrow
};
} // namespace

// One row of kControls. A row's index is also the control's index in controls_, so reordering the
// rows changes which control create() focuses as controls_[2].
struct TForm1::ControlLayout
{
    int id;
    Kind kind;
    const wchar_t *caption; // an arrow's is its name for assistive technology
    RECT place;             // left, top, width, height at 96 dpi
    UINT arrowFrame;        // DrawFrameControl's direction, for arrows
    // Null leaves the caption as the name. The "+" and "-" buttons need one, as their captions
    // don't tell which walls they change.
    const wchar_t *accessibleName;
    bool takesKeys;         // Button2KeyDown's keys
};

// In creation order, which is also the order Tab visits them in.
const std::array<TForm1::ControlLayout, 13> TForm1::kControls = {{
    {kImage1, Kind::PlayArea, L"Play area", {16, 24, 360, 300}, 0, nullptr, true},
    {kButton1, Kind::Button, L"Stop", {390, 20, 70, 40}, 0, nullptr, false},
    {kButton2, Kind::Button, L"Re/Start", {390, 80, 70, 40}, 0, nullptr, true},
    {kButton3, Kind::Button, L"Pause", {390, 140, 70, 40}, 0, nullptr, true},
    {kButton4, Kind::Button, L"Resume", {390, 200, 70, 40}, 0, nullptr, true},
    {kArrow1, Kind::Arrow, L"Move paddle left (A)", {90, 380, 30, 30}, DFCS_SCROLLLEFT, nullptr, false},
    {kArrow2, Kind::Arrow, L"Move paddle down (S)", {130, 380, 30, 30}, DFCS_SCROLLDOWN, nullptr, false},
    {kArrow3, Kind::Arrow, L"Move paddle right (D)", {170, 380, 30, 30}, DFCS_SCROLLRIGHT, nullptr, false},
    {kArrow4, Kind::Arrow, L"Move paddle up (W)", {130, 340, 30, 30}, DFCS_SCROLLUP, nullptr, false},
    {kButton5, Kind::Button, L"+", {260, 340, 30, 30}, 0, L"Side walls thicker", true},
    {kButton6, Kind::Button, L"-", {260, 380, 30, 30}, 0, L"Side walls thinner", true},
    {kButton7, Kind::Button, L"+", {300, 340, 30, 30}, 0, L"Top and bottom walls thicker", true},
    {kButton8, Kind::Button, L"-", {300, 380, 30, 30}, 0, L"Top and bottom walls thinner", true},
}};

TForm1::TForm1() = default;

TForm1::~TForm1()
{
    // Destroying the window sends messages that handle() answers with this object's members, so it
    // happens here, while they still exist.
    if (form_)
        DestroyWindow(form_);
    // After the window, because WM_SETFONT lends the font to the controls and leaves its deletion
    // to the sender.
    if (messageFont_)
        DeleteObject(messageFont_);
}

// MulDiv rounds to the nearest pixel: at 144 dpi a width of 70 becomes 105, and 477 becomes 716.
// Before the window exists, lengths stay as they are.
int TForm1::scaled(int pixels) const { return MulDiv(pixels, form_ ? int(GetDpiForWindow(form_)) : 96, 96); }

double TForm1::pixelRatio() const { return form_ ? GetDpiForWindow(form_) / 96.0 : 1.0; }

bool TForm1::create(HINSTANCE instance, int show)
{
    // run() waits on the timer's handle, so there is no message loop without it.
    if (!wake_.valid())
        return false;
    INITCOMMONCONTROLSEX common{sizeof common, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);

    WNDCLASSEXW formClass{};
    formClass.cbSize = sizeof formClass;
    formClass.lpfnWndProc = &TForm1::windowProc;
    formClass.hInstance = instance;
    formClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    formClass.hIconSm = formClass.hIcon;
    formClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour is given to a window class as its index plus one, since zero would mean no
    // background.
    formClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    formClass.lpszClassName = kFormClass;
    WNDCLASSEXW playAreaClass = formClass;
    playAreaClass.lpfnWndProc = &TForm1::playAreaProc;
    playAreaClass.hIcon = playAreaClass.hIconSm = nullptr;
    playAreaClass.lpszClassName = kPlayAreaClass;
    WNDCLASSEXW arrowClass = playAreaClass;
    arrowClass.lpfnWndProc = &TForm1::arrowProc;
    // createControls() writes the direction at offset 0 of these extra bytes, and WM_PAINT in
    // arrowProc() reads it back.
    arrowClass.cbWndExtra = sizeof(LONG_PTR); // its direction
    arrowClass.lpszClassName = kArrowClass;
    if (!RegisterClassExW(&formClass) || !RegisterClassExW(&playAreaClass) || !RegisterClassExW(&arrowClass))
        return false;

    // Placed at 96 dpi first, then at the dpi of the screen it lands on.
    form_ = CreateWindowExW(0, kFormClass, L"Form1", kFormStyle, kLeft, kTop, kClientWidth, kClientHeight, nullptr,
                            nullptr, instance, this);
    if (!form_)
        return false;
    // Has to exist before createControls(), which names and describes the controls through it.
    accessibility_.emplace();
    createControls(instance);
    // Of the controls, the play area alone is indispensable here; createControls() skips others
    // that fail.
    if (!image_)
        return false;
    // The move comes first because it may land on a screen of another dpi, which layOut() then
    // reads from the window.
    place();
    layOut();
    ShowWindow(form_, show);
    UpdateWindow(form_);
    // Keyboard first: Space starts a game, W, A, S, D steer and Esc quits
    // before anything has been clicked.
    SetFocus(controls_[2]);
    // Tells the game how the window really came up, which depends on `show`, and how fast its
    // screen refreshes.
    updateSight();
    return true;
}

void TForm1::createControls(HINSTANCE instance)
{
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlLayout &layout = kControls[i];
        // For a child window the menu argument carries the control's id, which comes back in the
        // low word of WM_COMMAND's WPARAM.
        const auto id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(layout.id));
        HWND control = nullptr;
        switch (layout.kind) {
        case Kind::PlayArea:
            // Reached by Tab, so that a screen reader can read the score there.
            control = CreateWindowExW(0, kPlayAreaClass, layout.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 1, 1,
                                      form_, id, instance, this);
            image_ = control;
            break;
        case Kind::Button:
            control = CreateWindowExW(0, WC_BUTTONW, layout.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                      0, 0, 1, 1, form_, id, instance, nullptr);
            break;
        case Kind::Arrow:
            // Arrows never take the focus, which stays where it was.
            control = CreateWindowExW(0, kArrowClass, layout.caption, WS_CHILD | WS_VISIBLE, 0, 0, 1, 1, form_, id,
                                      instance, this);
            SetWindowLongPtrW(control, 0, LONG_PTR(layout.arrowFrame));
            break;
        }
        // A control that could not be made leaves a null in controls_, and the rest keep their
        // indices.
        if (!control)
            continue;
        controls_[i] = control;
        // The system's button class has its own window procedure, so the keys are caught in front
        // of it. The play area needs no subclass: playAreaProc() passes its keys on itself.
        if (layout.takesKeys && layout.kind == Kind::Button)
            SetWindowSubclass(control, &TForm1::keySubclass, 1, reinterpret_cast<DWORD_PTR>(this));
        if (layout.accessibleName)
            accessibility_->name(control, layout.accessibleName);
    }
    // What a screen reader hears of the score unasked: a live region that is
    // never seen.
    notice_ = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD, 0, 0, 0, 0, form_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScoreNotice)), instance, nullptr);
    if (image_)
        accessibility_->describeWith(image_, [this] { return utf16Of(window_.describePlayArea()); });
}

void TForm1::place()
{
    // The scaled size is that of the client area. AdjustWindowRectExForDpi grows it by the frame,
    // moving left and top below zero, so the outer size is the difference of the edges.
    RECT outer{0, 0, scaled(kClientWidth), scaled(kClientHeight)};
    AdjustWindowRectExForDpi(&outer, kFormStyle, FALSE, 0, GetDpiForWindow(form_));
    SetWindowPos(form_, nullptr, scaled(kLeft), scaled(kTop), outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::layOut()
{
    const UINT dpi = GetDpiForWindow(form_);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    // If the metrics can't be read, the font already in use stays and is sent to the controls
    // again.
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        if (messageFont_)
            DeleteObject(messageFont_);
        messageFont_ = CreateFontIndirectW(&metrics.lfMessageFont);
    }
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const RECT &place = kControls[i].place;
        // right and bottom hold the width and height, so they scale like the other two: at 144 dpi
        // Stop goes to 585, 30 and measures 105 by 60.
        MoveWindow(controls_[i], scaled(place.left), scaled(place.top), scaled(place.right), scaled(place.bottom), TRUE);
        if (messageFont_)
            SendMessageW(controls_[i], WM_SETFONT, WPARAM(messageFont_), TRUE);
    }
}

int TForm1::run()
{
    for (;;) {
        const HANDLE wake = wake_.handle();
        // MWMO_INPUTAVAILABLE also returns for input that was seen earlier but is still queued;
        // without it the loop could sleep with messages waiting.
        const DWORD woke = MsgWaitForMultipleObjectsEx(1, &wake, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // The wait itself takes the signal of the auto-reset timer, so each signal leads to one
        // wake(). Messages are drained below whichever of the two ended the wait.
        if (woke == WAIT_OBJECT_0)
            window_.wake();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // wParam counts just for a quit that did not come through endProcess().
            if (message.message == WM_QUIT)
                return exitStatus_.value_or(int(message.wParam));
            if (moveFocus(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

bool TForm1::moveFocus(const MSG &message)
{
    // Tab is taken for the form and its children alone. Returning true keeps the message from
    // being dispatched, so neither the control nor the game sees that key press.
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !form_
        || (message.hwnd != form_ && !IsChild(form_, message.hwnd)))
        return false;
    // The high bit of the key state means "down", which makes the SHORT negative.
    const bool back = GetKeyState(VK_SHIFT) < 0;
    if (HWND next = GetNextDlgTabItem(form_, GetFocus(), back))
        SetFocus(next);
    return true;
}

void TForm1::updateSight()
{
    // A minimized window still counts as visible to IsWindowVisible, hence the second test.
    const bool inSight = form_ && IsWindowVisible(form_) && !IsIconic(form_);
    double hz = 0;
    MONITORINFOEXW monitor{};
    // The size of the extended structure is what asks GetMonitorInfoW for the device name, which
    // EnumDisplaySettingsW needs.
    monitor.cbSize = sizeof monitor;
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (form_ && GetMonitorInfoW(MonitorFromWindow(form_, MONITOR_DEFAULTTONEAREST), &monitor)
        && EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode))
        hz = mode.dmDisplayFrequency; // 0 and 1 mean the hardware's default: 60 Hz then
    window_.setInSight(inSight, hz);
}

void TForm1::drawPicture(HDC dc, const PixelBox &box) const
{
    if (box.empty())
        return;
    // The box's rows alone, as a DIB of their own: its source rectangle is
    // then all of its rows, which reads the same whether the rows are
    // counted from the top or, as for bottom-up DIBs, from the bottom.
    BITMAPINFO rows = pictureInfo_;
    // For a box from row 40 to row 50 the DIB starts at row 40 and is 10 rows high, negative for
    // top-down. The width stays the whole picture's, so the step from row to row is right and
    // box.left picks the column.
    rows.bmiHeader.biHeight = -box.height();
    StretchDIBits(dc, box.left, box.top, box.width(), box.height(), box.left, 0, box.width(), box.height(),
                  picture_->row(box.top), &rows, DIB_RGB_COLORS, SRCCOPY);
}

void TForm1::showPicture(const PixelImage &picture, const std::vector<PixelBox> &changed)
{
    picture_ = &picture;
    pictureInfo_.bmiHeader.biSize = sizeof pictureInfo_.bmiHeader;
    pictureInfo_.bmiHeader.biWidth = picture.width();
    pictureInfo_.bmiHeader.biHeight = -picture.height(); // top-down, as the picture's rows run
    pictureInfo_.bmiHeader.biPlanes = 1;
    pictureInfo_.bmiHeader.biBitCount = 32;
    pictureInfo_.bmiHeader.biCompression = BI_RGB;
    // Sent at once: a frame that waits for the next paint is a frame late.
    if (HDC dc = GetDC(image_)) {
        for (const PixelBox &box : changed)
            drawPicture(dc, box);
        ReleaseDC(image_, dc);
    }
}

void TForm1::paintPlayArea()
{
    // BeginPaint and EndPaint run even without a picture: they mark the area as painted, or
    // WM_PAINT would keep coming.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(image_, &paint);
    window_.beforePaint();
    // Tested after beforePaint(), so that a picture shown from within that call is the one
    // painted.
    if (picture_ && !picture_->empty()) {
        // Around a dpi change the control may be larger than the picture; the intersection keeps
        // drawPicture() to rows that the picture has.
        const PixelBox dirty{int(paint.rcPaint.left), int(paint.rcPaint.top), int(paint.rcPaint.right),
                             int(paint.rcPaint.bottom)};
        drawPicture(dc, dirty.intersected(picture_->rect()));
    }
    EndPaint(image_, &paint);
}

void TForm1::announce(const std::string &message)
{
    // The text is set before the event, since a screen reader reads the region in answer to it.
    SetWindowTextW(notice_, utf16Of(message).c_str());
    Accessibility::liveRegionChanged(notice_);
}

// Nothing is kept, so ending the message loop loses nothing.
void TForm1::endProcess(int status)
{
    // Posting the quit returns at once, and the caller runs on until run() meets the message. The
    // stored status also tells WM_DESTROY that the end was already asked for.
    exitStatus_ = status;
    PostQuitMessage(status);
}

LRESULT CALLBACK TForm1::windowProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // This arrives while CreateWindowExW is still running, so form_ is set here for the messages
    // handled before that call returns. Messages earlier than this one find no form and get the
    // default handling.
    if (message == WM_NCCREATE) {
        auto *form = static_cast<TForm1 *>(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->form_ = window;
    }
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return form ? form->handle(message, w, l) : DefWindowProcW(window, message, w, l);
}

LRESULT TForm1::handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_COMMAND:
        // The range relies on ControlId numbering kButton1 to kButton8 without gaps, arrows
        // included.
        if (HIWORD(w) == BN_CLICKED && LOWORD(w) >= kButton1 && LOWORD(w) <= kButton8) {
            using Control = GameWindow::Control;
            // In the order of ControlId: kArrow1 is 105 and kButton1 is 101, so index 4 gives
            // Arrow1.
            static constexpr Control kById[] = {Control::Button1, Control::Button2, Control::Button3, Control::Button4,
                                                Control::Arrow1,  Control::Arrow2,  Control::Arrow3,  Control::Arrow4,
                                                Control::Button5, Control::Button6, Control::Button7, Control::Button8};
            window_.click(kById[LOWORD(w) - kButton1]);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // The focus comes back to the control that had it.
        if (LOWORD(w) == WA_INACTIVE)
            lastFocus_ = GetFocus();
        else if (lastFocus_ && IsWindow(lastFocus_))
            SetFocus(lastFocus_);
        // Returning without DefWindowProcW matters: on activation it would give the focus to the
        // form itself.
        return 0;
    case WM_SIZE:
    case WM_SHOWWINDOW:
    case WM_DISPLAYCHANGE:
    case WM_WINDOWPOSCHANGED:
        updateSight();
        // Goes on to DefWindowProcW, which turns WM_WINDOWPOSCHANGED into WM_SIZE and WM_MOVE.
        break;
    case WM_DPICHANGED: {
        // Where Windows suggests, at the new dpi; drawn afresh with the next
        // frame, as the picture is made again at the new pixel ratio.
        const RECT *suggested = reinterpret_cast<const RECT *>(l);
        SetWindowPos(form_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        layOut();
        InvalidateRect(form_, nullptr, TRUE);
        return 0;
    }
    // The window is not destroyed here; the destructor does that once run() has returned.
    case WM_CLOSE:
        endProcess(0);
        return 0;
    case WM_DESTROY:
        if (!exitStatus_) // destroyed by other means than the game's end
            endProcess(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(form_, message, w, l);
}

LRESULT CALLBACK TForm1::playAreaProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(l)->lpCreateParams));
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT:
        // image_ is set when CreateWindowExW returns, so a paint before that gets the default
        // handling.
        if (form && form->image_ == window) {
            form->paintPlayArea();
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        // The window's background shows until the first picture; after it,
        // every paint covers the whole play area.
        if (form && form->picture_)
            return 1;
        break;
    // The keys still reach DefWindowProcW afterwards, which keeps Alt+F4 working.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: // with Alt, which the game's keys ignore
        if (form)
            form->window_.keyDown(int(w));
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

LRESULT CALLBACK TForm1::arrowProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // The arrow is pressed while the mouse that went down on it stays on it;
    // releasing it there is a click.
    const auto inside = [window](LPARAM at) {
        RECT area;
        GetClientRect(window, &area);
        // The coordinates are signed: while the mouse is captured they go negative to the left of
        // the arrow or above it.
        const POINT point{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
        return PtInRect(&area, point) != FALSE;
    };
    const auto setPressed = [window](bool pressed) {
        // A released arrow stores null, which is also what GetPropW returns when nothing was
        // stored. Repainting on a change alone spares a redraw for every mouse move.
        if (GetPropW(window, L"pressed") != reinterpret_cast<HANDLE>(INT_PTR(pressed))) {
            SetPropW(window, L"pressed", reinterpret_cast<HANDLE>(INT_PTR(pressed)));
            InvalidateRect(window, nullptr, FALSE);
        }
    };
    switch (message) {
    case WM_NCCREATE:
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // With the capture, the arrow hears of moves and of the release even when the mouse has
        // left it.
        SetCapture(window);
        setPressed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == window)
            setPressed(inside(l));
        return 0;
    case WM_LBUTTONUP:
        // Without the capture the press began elsewhere or was cancelled, so the release is no
        // click.
        if (GetCapture() == window) {
            const bool clicked = inside(l);
            ReleaseCapture();
            setPressed(false);
            // The same message a push button sends, so handle() treats both alike. It goes out
            // after the arrow has been released.
            if (clicked)
                SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED), LPARAM(window));
        }
        return 0;
    // Also comes when another window takes the capture in mid-press: the arrow springs back
    // without a click.
    case WM_CAPTURECHANGED:
        setPressed(false);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        RECT area;
        GetClientRect(window, &area);
        const UINT pushed = GetPropW(window, L"pressed") ? DFCS_PUSHED | DFCS_FLAT : 0;
        DrawFrameControl(dc, &area, DFC_SCROLL, UINT(GetWindowLongPtrW(window, 0)) | pushed);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_NCDESTROY:
        // Window properties have to be removed by their owner before the window is gone.
        RemovePropW(window, L"pressed");
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, w, l);
}

// Button2 ... Button8 hand their keys to the game, then handle them as usual.
LRESULT CALLBACK TForm1::keySubclass(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR form)
{
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) // Shift, Ctrl and Alt are ignored
        reinterpret_cast<TForm1 *>(form)->window_.keyDown(int(w));
    // The button still gets the key, so Space goes on pressing the one that has the focus.
    return DefSubclassProc(window, message, w, l);
}
