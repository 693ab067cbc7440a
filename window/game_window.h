#pragma once

#include "font.h"
#include "front_end.h"
#include "game.h"
#include "play_timer.h"
#include "random_source.h"
#include "score_announcer.h"
#include "shown_picture.h"
#include "surface.h"

#include <cstdint>
#include <optional>
#include <string>

// The game's window without a window: the game, its random source and
// timer, the play area's surface and what the screen shows of it, the state
// of play and every handler of the window's controls. A front end creates
// the controls, gives it what only a platform has (FrontEnd) and turns the
// platform's events into the calls below; none of the game's behaviour is
// written there.
class GameWindow
{
public:
    // The play area's size in logical pixels.
    static constexpr std::int32_t kPlayAreaWidth = 360;
    static constexpr std::int32_t kPlayAreaHeight = 300;

    // The controls that report clicks.
    enum class Control
    {
        Button1, // Stop
        Button2, // Re/Start
        Button3, // Pause
        Button4, // Resume
        Button5, // left and right walls thicker
        Button6, // left and right walls thinner
        Button7, // top and bottom walls thicker
        Button8, // top and bottom walls thinner
        Arrow1,  // paddle left
        Arrow2,  // paddle down
        Arrow3,  // paddle right
        Arrow4,  // paddle up
    };

    enum class PlayState
    {
        Stopped,
        Playing,
        Paused
    };

    // Both must outlive the window.
    GameWindow(FrontEnd &frontEnd, const Font &font);
    GameWindow(const GameWindow &) = delete;
    GameWindow &operator=(const GameWindow &) = delete;

    // The platform's events. Each first runs the ticks due by now, so that
    // everything happens between the ticks that a perfect timer would have
    // run around it; an input is then shown with its own tick.
    void click(Control control);
    // A key pressed while the play area or one of Button2 ... Button8 has
    // the focus, by virtual key code (VirtualKey).
    void keyDown(int virtualKey);
    // Before the play area is painted: the picture then shows the game as it
    // stands, drawn anew at the screen's pixel ratio where that changed
    // since it was drawn (a paused or stopped game draws no next frame).
    void beforePaint();
    // The wake that the front end was asked for.
    void wake();
    // Whether anybody can see the play area (shown, not minimised, not
    // covered whole), and how often its screen refreshes.
    void setInSight(bool inSight, double refreshHz);

    // What the play area tells a screen reader that reaches it or asks where
    // it is: the score, and whether the game is playing, paused or stopped.
    // The score then counts as heard, so no message repeats it at once.
    std::string describePlayArea();

    // The handlers, as the controls' events call them.
    void Button1Click(); // Stop
    void Button2Click(); // Re/Start
    void Button3Click(); // Pause
    void Button4Click(); // Resume
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Arrow1Click();
    void Arrow2Click();
    void Arrow3Click();
    void Arrow4Click();
    void Button2KeyDown(int key);
    // One tick, drawn and shown.
    void Timer1Timer();

    const Game &game() const { return game_; }
    Game &game() { return game_; }
    RandomSource &randomSource() { return random_; }
    PlayTimer &timer() { return Timer1; }
    const PlayTimer &timer() const { return Timer1; }
    PlayState playState() const { return playState_; }
    bool hasSurface() const { return surface_.has_value(); }
    // The play area's surface, created on first use at the screen's pixel
    // ratio, and made again when that changes: whoever draws on it draws a
    // whole picture, so a new one loses nothing.
    Surface &canvas();

private:
    // Asks the front end for the earliest wake that the timer and the
    // announcer want, when an event has been handled whole (see Entry).
    class Entry;
    void rearm();
    void runDueTicks();
    void present();
    void announceScore();
    void setPlayState(PlayState state);
    // The picture drawn again, as it was drawn, on a surface made anew at the
    // screen's ratio.
    void drawAnew();

    FrontEnd &frontEnd_;
    const Font &font_;
    RandomSource random_;
    Game game_{random_};
    PlayTimer Timer1;
    ScoreAnnouncer announcer_;
    std::optional<Surface> surface_;
    double surfaceRatio_ = 0; // the pixel ratio the surface was made for
    ShownPicture shown_;
    // How the surface's picture was drawn, to draw it again: the blank field
    // (Stop) or the last tick's frame, from the state and random draws that
    // tick began with; and whether Re/Start's frame was drawn over it.
    enum class Drawn
    {
        Nothing,
        BlankField,
        Tick
    };
    Drawn drawn_ = Drawn::Nothing;
    GameState tickFrom_;
    RandomSource tickRandom_;
    bool framedSince_ = false;
    PlayState playState_ = PlayState::Stopped;
    int depth_ = 0; // calls under way, which rearm when the outermost ends
    std::optional<FrontEnd::Time> armedAt_;
};
