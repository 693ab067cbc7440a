#pragma once

#include "accessibility.h"
#include "front_end.h"
#include "game_window.h"
#include "gdi_font.h"
#include "wake_timer.h"

#include <windows.h>

#include <array>
#include <optional>

// The game's one window on Windows: Form1, of the window class TForm1, with
// its play area, push buttons and arrows as native controls. It turns their
// clicks and keys, the window's visibility and its screen into calls of
// GameWindow, which holds every handler's behaviour, and gives it the
// platform's clock, wake-ups, screen, voice and exit.
class TForm1 : private FrontEnd
{
public:
    // Place on the screen and client area, in pixels at 96 dpi.
    static constexpr int kLeft = 342;
    static constexpr int kTop = 162;
    static constexpr int kClientWidth = 477;
    static constexpr int kClientHeight = 435;

    TForm1();
    ~TForm1() override;
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    // Creates the window and its controls; false when Windows refused them.
    bool create(HINSTANCE instance, int show);
    // The message loop, until the game ends; returns the exit status.
    int run();

private:
    enum ControlId
    {
        kImage1 = 100,
        kButton1,
        kButton2,
        kButton3,
        kButton4,
        kArrow1,
        kArrow2,
        kArrow3,
        kArrow4,
        kButton5,
        kButton6,
        kButton7,
        kButton8,
        kScoreNotice,
    };
    struct ControlLayout;
    static const std::array<ControlLayout, 13> kControls;

    // FrontEnd
    Time now() const override { return WakeTimer::now(); }
    void wakeAt(Time when) override { wake_.start(when - now()); }
    void cancelWake() override { wake_.stop(); }
    double pixelRatio() const override;
    void showPicture(const PixelImage &picture, const std::vector<PixelBox> &changed) override;
    void announce(const std::string &message) override;
    void descriptionChanged() override { Accessibility::descriptionChanged(image_); }
    void endProcess(int status) override;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK playAreaProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK arrowProc(HWND window, UINT message, WPARAM w, LPARAM l);
    static LRESULT CALLBACK keySubclass(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR form);
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void createControls(HINSTANCE instance);
    // The window's place and size at its dpi.
    void place();
    // Places the window's controls and fonts at the window's dpi.
    void layOut();
    void paintPlayArea();
    void updateSight();
    // Tab and Shift+Tab move the focus between the controls that take it.
    bool moveFocus(const MSG &message);
    void drawPicture(HDC dc, const PixelBox &box) const;
    int scaled(int pixels) const;

    GdiFont font_;
    WakeTimer wake_;
    GameWindow window_{*this, font_};
    std::optional<Accessibility> accessibility_;
    HWND form_ = nullptr;
    HWND image_ = nullptr;
    std::array<HWND, 13> controls_{};
    HWND notice_ = nullptr;
    HWND lastFocus_ = nullptr;
    HFONT messageFont_ = nullptr;
    const PixelImage *picture_ = nullptr;
    BITMAPINFO pictureInfo_{};
    std::optional<int> exitStatus_;
};
