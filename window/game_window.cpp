/*
 * Runs the game for any front end: clicks, keys, paints and wakes come in, and pictures,
 * announcements and wake requests go out. Each of those events opens an Entry, and input and
 * paints first run the ticks already due, so they meet a game that is up to date. Drawing goes to
 * one surface made for the current pixel ratio, and present() hands on just the boxes that differ.
 * A record of the last drawing lets drawAnew() rebuild the picture when the ratio changes.
 */
#include "game_window.h"

#include "virtual_key.h"

#include <algorithm>

namespace {
constexpr std::int32_t kFramePenWidth = 5;

// Stop's picture: the blank field in its frame.
void drawBlankField(Surface &surface)
{
    surface.pen().width = kFramePenWidth;
    surface.brush().colour = kWhite;
    surface.pen().colour = kBlack;
    surface.Rectangle(0, 0, surface.Width(), surface.Height());
    surface.FillRect(0, 0, surface.Width(), surface.Height());
    // The fill covers the whole surface, frame included, so the frame has to be drawn after it.
    surface.Rectangle(0, 0, surface.Width(), surface.Height());
}

// Re/Start's frame, over whatever the field shows.
void drawFrame(Surface &surface)
{
    surface.brush().colour = kWhite;
    surface.pen().colour = kBlack;
    surface.pen().width = kFramePenWidth;
    surface.Rectangle(0, 0, surface.Width(), surface.Height());
}
} // namespace

// Marks a call from outside; when the outermost one ends, the front end is
// asked for the wake that everything it did now calls for.
class GameWindow::Entry
{
public:
    // Entries nest: click() opens one and Button2Click() another, so the depth goes 1, 2, 1, 0 and
    // rearm() runs once, after both have finished.
    explicit Entry(GameWindow &window) : window_(window) { ++window_.depth_; }
    ~Entry()
    {
        if (--window_.depth_ == 0)
            window_.rearm();
    }
    Entry(const Entry &) = delete;
    Entry &operator=(const Entry &) = delete;

private:
    GameWindow &window_;
};

// Both timer callbacks hold this object's address, so it must stay where it was built.
GameWindow::GameWindow(FrontEnd &frontEnd, const Font &font)
    : frontEnd_(frontEnd), font_(font), Timer1([this] { return frontEnd_.now(); }, [this] { runDueTicks(); }),
      announcer_(frontEnd)
{
}

// Asks for the earlier of the play and speech wakes: with play due at 3 ms and speech at 500 ms,
// it asks for 3 ms. An unchanged time is not asked for again.
void GameWindow::rearm()
{
    const std::optional<FrontEnd::Time> play = Timer1.nextWake(), speech = announcer_.nextWake();
    const std::optional<FrontEnd::Time> next = play && speech ? std::min(*play, *speech) : play ? play : speech;
    if (next == armedAt_)
        return;
    armedAt_ = next;
    if (next)
        frontEnd_.wakeAt(*next);
    else
        frontEnd_.cancelWake();
}

void GameWindow::click(Control control)
{
    // Indexed by Control's value, so the order here must match the enumerators.
    static constexpr void (GameWindow::*kHandlers[])() = {
        &GameWindow::Button1Click, &GameWindow::Button2Click, &GameWindow::Button3Click, &GameWindow::Button4Click,
        &GameWindow::Button5Click, &GameWindow::Button6Click, &GameWindow::Button7Click, &GameWindow::Button8Click,
        &GameWindow::Arrow1Click,  &GameWindow::Arrow2Click,  &GameWindow::Arrow3Click,  &GameWindow::Arrow4Click};
    const auto index = static_cast<std::size_t>(control);
    if (index >= std::size(kHandlers))
        return;
    const Entry entry(*this);
    // Ticks that fell due before the click run with the state as it was, so the click affects
    // later ticks only.
    runDueTicks();
    (this->*kHandlers[index])();
    Timer1.inputApplied();
}

void GameWindow::keyDown(int virtualKey)
{
    const Entry entry(*this);
    runDueTicks();
    Button2KeyDown(virtualKey);
    Timer1.inputApplied();
}

void GameWindow::beforePaint()
{
    const Entry entry(*this);
    // A tick run here already draws at the new ratio and updates surfaceRatio_, so the check below
    // then finds nothing to redo.
    runDueTicks();
    if (surface_ && surfaceRatio_ != frontEnd_.pixelRatio())
        drawAnew();
}

void GameWindow::wake()
{
    const Entry entry(*this);
    // Were the spent time kept, rearm() could find the next wake equal to it and not ask.
    armedAt_.reset(); // the front end wakes once a call
    Timer1.wake();
    announcer_.wake();
}

void GameWindow::setInSight(bool inSight, double refreshHz)
{
    const Entry entry(*this);
    Timer1.setInSight(inSight, refreshHz);
}

Surface &GameWindow::canvas()
{
    const double ratio = frontEnd_.pixelRatio();
    // A new surface loses the old drawing, so the caller must draw the field again.
    if (!surface_ || surfaceRatio_ != ratio) {
        surface_.emplace(kPlayAreaWidth, kPlayAreaHeight, font_, ratio);
        surfaceRatio_ = ratio;
    }
    return *surface_;
}

void GameWindow::runDueTicks()
{
    const std::int64_t due = Timer1.takeDueTicks();
    if (due == 0)
        return;
    const Surface &surface = canvas();
    // Starts at 1 because the last tick is the drawn one: with six due, five run undrawn and
    // Timer1Timer() draws the sixth.
    for (std::int64_t i = 1; i < due; ++i)
        game_.tickUndrawn(surface.Width(), surface.Height());
    Timer1Timer();
}

void GameWindow::present()
{
    const Surface &surface = canvas();
    const std::vector<PixelBox> changes = shown_.takeChanges(surface);
    if (!changes.empty())
        frontEnd_.showPicture(surface.image(), changes);
}

// The game's state is not reset here, so Button4Click() afterwards plays on from the same score.
void GameWindow::Button1Click()
{
    const Entry entry(*this);
    Timer1.setEnabled(false);
    drawBlankField(canvas());
    random_.Randomize();
    drawn_ = Drawn::BlankField;
    framedSince_ = false;
    present();
    setPlayState(PlayState::Stopped);
}

void GameWindow::Button2Click()
{
    const Entry entry(*this);
    Surface &surface = canvas();
    drawFrame(surface);
    // drawn_ keeps its value, since the frame lies over the earlier drawing and drawAnew() must
    // repeat both.
    framedSince_ = true;
    game_.reset(surface.Width(), surface.Height());
    // The first frame's score, ready before play so that frame costs no more
    // than the rest; assistive technology hears of the new score at once.
    surface.prepareText(std::to_string(game_.state().S));
    setPlayState(PlayState::Playing);
    announceScore();
    Timer1.setEnabled(true);
    present();
}

void GameWindow::Button3Click()
{
    const Entry entry(*this);
    Timer1.setEnabled(false);
    if (playState_ == PlayState::Playing) // a stopped game stays stopped
        setPlayState(PlayState::Paused);
}

void GameWindow::Button4Click()
{
    const Entry entry(*this);
    Timer1.setEnabled(true);
    setPlayState(PlayState::Playing);
}

// These handlers change the game without drawing; the next drawn tick shows the result.
void GameWindow::Button5Click() { game_.thickenSideWalls(); }
void GameWindow::Button6Click() { game_.thinSideWalls(); }
void GameWindow::Button7Click() { game_.thickenTopAndBottomWalls(); }
void GameWindow::Button8Click() { game_.thinTopAndBottomWalls(); }
void GameWindow::Arrow1Click() { game_.movePaddleLeft(); }
void GameWindow::Arrow2Click() { game_.movePaddleDown(); }
void GameWindow::Arrow3Click() { game_.movePaddleRight(); }
void GameWindow::Arrow4Click() { game_.movePaddleUp(); }

void GameWindow::Button2KeyDown(int key)
{
    switch (key) {
    case VirtualKey::kEscape:
        frontEnd_.endProcess(0);
        break;
    case VirtualKey::kA:
        game_.movePaddleLeft();
        break;
    case VirtualKey::kD:
        game_.movePaddleRight();
        break;
    case VirtualKey::kS:
        game_.movePaddleDown();
        break;
    case VirtualKey::kW:
        game_.movePaddleUp();
        break;
    default:
        break;
    }
}

void GameWindow::Timer1Timer()
{
    const Entry entry(*this);
    drawn_ = Drawn::Tick;
    // State and random source are copied before the tick changes them, so that drawAnew() can
    // repeat this very tick.
    tickFrom_ = game_.state();
    tickRandom_ = random_;
    framedSince_ = false;
    game_.tick(canvas());
    present();
    announceScore();
}

void GameWindow::drawAnew()
{
    Surface &surface = canvas();
    if (drawn_ == Drawn::BlankField) {
        drawBlankField(surface);
    } else if (drawn_ == Drawn::Tick) {
        RandomSource random = tickRandom_; // the game's own draws go on untouched
        Game replay(random);
        // The replay works on copies, so redrawing moves neither the ball nor the score of the
        // real game.
        replay.state() = tickFrom_;
        replay.tick(surface);
    }
    if (framedSince_)
        drawFrame(surface);
    present();
}

void GameWindow::setPlayState(PlayState state)
{
    // Re/Start during play stops here, so the description is not reported as changed.
    if (state == playState_)
        return;
    playState_ = state;
    announcer_.describedAnew();
}

void GameWindow::announceScore() { announcer_.scoreIs(game_.state().S); }

std::string GameWindow::describePlayArea()
{
    // In PlayState's order, as its value is the index.
    static const char *const kStateNames[] = {"stopped", "playing", "paused"};
    // Telling the announcer the score may change when it next needs a wake, which the entry's end
    // takes up.
    const Entry entry(*this);
    const std::int32_t score = game_.state().S;
    announcer_.scoreTold(score);
    return "Score: " + std::to_string(score) + ", " + kStateNames[static_cast<int>(playState_)];
}
