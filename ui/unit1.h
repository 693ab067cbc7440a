#pragma once

#include "front_end.h"
#include "game_window.h"
#include "key_codes.h"
#include "qt_font.h"
#include "wake_timer.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>

class PictureControl;
class ScoreNotice;
class QPushButton;
class QToolButton;

// The game's one window on Qt: the play area, the four play buttons, the
// paddle arrows and the wall buttons. It turns their clicks and keys, the
// window's exposure and its screen into calls of GameWindow, which holds
// every handler's behaviour, and gives it the platform's clock, wake-ups,
// screen, voice and exit.
class TForm1 : public QWidget, private FrontEnd
{
    Q_OBJECT

public:
    // Client area and place on the screen, in logical pixels.
    static constexpr int kLeft = 342;
    static constexpr int kTop = 162;
    static constexpr int kClientWidth = 477;
    static constexpr int kClientHeight = 435;
    // The game's id on the desktop: its .desktop entry, icon and metainfo.
    static constexpr const char *kAppId = "org.paddleball.paddleball";

    explicit TForm1(QWidget *parent = nullptr);

    GameWindow &gameWindow() { return window_; }
    const Game &game() const { return window_.game(); }
    Game &game() { return window_.game(); }
    RandomSource &randomSource() { return window_.randomSource(); }
    PlayTimer &timer() { return window_.timer(); }
    // See GameWindow::describePlayArea.
    QString describePlayArea();
    // The monotonic clock of game time; tests replace it.
    void setClock(std::function<Time()> clock) { clock_ = std::move(clock); }

    void Button1Click() { window_.Button1Click(); }
    void Button2Click() { window_.Button2Click(); }
    void Button3Click() { window_.Button3Click(); }
    void Button4Click() { window_.Button4Click(); }
    void Button5Click() { window_.Button5Click(); }
    void Button6Click() { window_.Button6Click(); }
    void Button7Click() { window_.Button7Click(); }
    void Button8Click() { window_.Button8Click(); }
    void Arrow1Click() { window_.Arrow1Click(); }
    void Arrow2Click() { window_.Arrow2Click(); }
    void Arrow3Click() { window_.Arrow3Click(); }
    void Arrow4Click() { window_.Arrow4Click(); }
    void Button2KeyDown(int key) { window_.Button2KeyDown(key); }
    void Timer1Timer() { window_.Timer1Timer(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // FrontEnd
    Time now() const override { return clock_(); }
    void wakeAt(Time when) override;
    void cancelWake() override { wake_.stop(); }
    double pixelRatio() const override { return devicePixelRatioF(); }
    void showPicture(const PixelImage &picture, const std::vector<PixelBox> &changed) override;
    void announce(const std::string &message) override;
    void descriptionChanged() override;
    void endProcess(int status) override;

    void createControls();
    void finishStartUp();
    // Tells the game whether the play area can be seen, so that it asks for
    // frames only then.
    void updateSight();
    // Follows the refresh rate of the screen the window is on.
    void followScreen(QScreen *screen);
    static Time monotonicNow();

    const ScanCodes scanCodes_;
    const QtFont font_;
    std::function<Time()> clock_ = &TForm1::monotonicNow;
    WakeTimer wake_;
    GameWindow window_{*this, font_};

    PictureControl *Image1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QToolButton *Arrow1 = nullptr;
    QToolButton *Arrow2 = nullptr;
    QToolButton *Arrow3 = nullptr;
    QToolButton *Arrow4 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button8 = nullptr;
    ScoreNotice *notice_ = nullptr;
    bool startUpFinished_ = false;

    QPointer<QScreen> followedScreen_;
};
