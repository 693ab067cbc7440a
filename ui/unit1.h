#pragma once

#include "game.h"
#include "key_codes.h"
#include "random_source.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <cstdint>

class PictureControl;
class PlayTimer;
class ScoreAnnouncer;
class QPushButton;
class QToolButton;

// The game's one window: the play area, the four play buttons, the paddle
// arrows, the wall buttons and the timer, and the handlers that bind their
// clicks, keys and ticks to the game.
class TForm1 : public QWidget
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

    const Game &game() const { return game_; }
    Game &game() { return game_; }
    RandomSource &randomSource() { return random_; }
    // What the play area tells a screen reader that reaches it or asks where
    // it is: the score, and whether the game is playing, paused or stopped.
    // The score then counts as heard, so no message repeats it at once.
    QString describePlayArea();

    void Button1Click(); // Stop
    void Button2Click(); // Re/Start
    void Button3Click(); // Pause
    void Button4Click(); // Resume
    void Button5Click(); // left and right walls thicker
    void Button6Click(); // left and right walls thinner
    void Button7Click(); // top and bottom walls thicker
    void Button8Click(); // top and bottom walls thinner
    void Arrow1Click();  // paddle left
    void Arrow2Click();  // paddle down
    void Arrow3Click();  // paddle right
    void Arrow4Click();  // paddle up
    // Keys while the play area or one of Button2 ... Button8 has the focus,
    // by virtual key code.
    void Button2KeyDown(int key);
    void Timer1Timer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    // Runs the ticks that Timer1 has due by now, drawing only the last: done
    // before the play area is painted and before any click or key is handled,
    // so that everything happens between the ticks that a perfect timer would
    // have run around it.
    void runDueTicks();
    // Tells Timer1 whether the play area can be seen, so that it asks for
    // frames only then.
    void updateSight();
    // Follows the refresh rate of the screen the window is on.
    void followScreen(QScreen *screen);
    // Tells assistive technology the score shown.
    void announceScore();

    enum class PlayState { Stopped, Playing, Paused };
    void setPlayState(PlayState state);

    const ScanCodes scanCodes_;
    RandomSource random_;
    Game game_{random_};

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
    PlayTimer *Timer1 = nullptr;
    ScoreAnnouncer *announcer_ = nullptr;

    PlayState playState_ = PlayState::Stopped;
    QPointer<QScreen> followedScreen_;
};
