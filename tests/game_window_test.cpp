// The window's behaviour without a toolkit, through a front end that records
// what it is asked: the handlers, the 3 ms schedule and its catch-up, the
// wakes, what the screen is sent and what assistive technology hears.
#include "fixed_font.h"
#include "game_window.h"
#include "perfect_play.h"
#include "recording_front_end.h"
#include "virtual_key.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

using namespace std::chrono_literals;
using Control = GameWindow::Control;
using Time = FrontEnd::Time;

// The first game after launch, played perfectly in the tests' font.
struct TestPlay : PerfectPlay
{
    explicit TestPlay(double scale = 1) : PerfectPlay(testFont(), scale) {}
};

// A window shown on a 60 Hz screen.
class Window : public ::testing::Test
{
protected:
    RecordingFrontEnd frontEnd;
    GameWindow window{frontEnd, testFont()};
    const GameState &state() const { return window.game().state(); }
    Time start = frontEnd.clock;

    void SetUp() override { window.setInSight(true, 60); }
    // Moves game time on, with every wake delivered on time.
    void play(std::chrono::nanoseconds span) { frontEnd.runFor(window, span); }
    // Moves the clock alone, as a platform whose wakes are all late.
    void advance(std::chrono::nanoseconds span) { frontEnd.clock += span; }
    const PixelImage &surface() { return window.canvas().image(); }
};

TEST_F(Window, ThePlayAreaHasNoPictureUntilFirstDrawn)
{
    window.beforePaint();
    window.click(Control::Arrow1);
    window.click(Control::Button5);
    EXPECT_FALSE(window.hasSurface());
    EXPECT_EQ(frontEnd.pictures, 0);
    EXPECT_FALSE(frontEnd.wakeAsked) << "nothing runs before play";
}

TEST_F(Window, StopAfterLaunchShowsTheBlankFieldAndKeepsTheGame)
{
    window.click(Control::Button1);
    EXPECT_FALSE(window.timer().enabled());
    EXPECT_EQ(state(), GameState{});
    ASSERT_EQ(frontEnd.screen.width(), 360);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 360; ++x) {
            const bool frame = x < 3 || x >= 357 || y < 3 || y >= 297;
            ASSERT_EQ(frontEnd.screen.pixel(x, y), toPixel(frame ? kBlack : kWhite)) << x << ", " << y;
        }
}

TEST_F(Window, ReStartResetsTheGameAndShowsTheBlankFieldUntilTheFirstTick)
{
    window.click(Control::Button2);
    EXPECT_EQ(state(), (GameState{197, 177, 1, 1, 0, 0, 0, 150, 120, 210, 180}));
    EXPECT_TRUE(window.timer().enabled());
    Surface blank(360, 300, testFont());
    blank.pen() = {kBlack, 5};
    blank.Rectangle(0, 0, 360, 300);
    EXPECT_EQ(frontEnd.screen, blank.image());
    window.game().state().S = 9;
    window.click(Control::Button2);
    EXPECT_EQ(state().S, 0);
    EXPECT_EQ(state().RECTX, 150);
}

TEST_F(Window, PauseAndResumeSwitchTheTimerAndPauseKeepsTheLastFrame)
{
    window.click(Control::Button2);
    play(100ms);
    window.click(Control::Button3);
    EXPECT_FALSE(window.timer().enabled());
    const GameState paused = state();
    EXPECT_EQ(frontEnd.screen, TestPlay().ticks(33).canvas.image());
    play(1s);
    window.beforePaint();
    EXPECT_EQ(state(), paused);
    window.click(Control::Button4);
    EXPECT_TRUE(window.timer().enabled());
    play(3ms);
    EXPECT_EQ(state(), TestPlay().ticks(34).game.state());
}

TEST_F(Window, ResumeAfterLaunchPlaysFromTheZeroState)
{
    window.click(Control::Button4);
    play(3ms);
    EXPECT_EQ(state(), (GameState{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Window, ResumeAfterStopContinuesTheSameGame)
{
    window.click(Control::Button2);
    play(30ms);
    window.click(Control::Button1);
    EXPECT_FALSE(window.timer().enabled());
    const GameState stopped = state();
    window.click(Control::Button4);
    play(3ms);
    EXPECT_EQ(state().S, stopped.S);
    EXPECT_EQ(state().PX, stopped.PX + stopped.DX);
}

TEST_F(Window, StopReseedsWithTheUptime)
{
    static std::uint32_t uptime = 0;
    window.randomSource().setUptimeClock([] { return uptime; });
    // Where Re/Start puts the ball after a reseed with `seed`: the standard
    // generator's first two outputs scaled to 360 and 300.
    const auto placeAfter = [](std::uint32_t seed) {
        std::mt19937 generator(seed);
        const auto x = std::int32_t(std::uint64_t{generator()} * 360 >> 32);
        const auto y = std::int32_t(std::uint64_t{generator()} * 300 >> 32);
        return std::pair(x, y);
    };
    for (const std::uint32_t at : {5'000'000u, 5'000'004u}) {
        uptime = at;
        window.click(Control::Button1);
        window.click(Control::Button2);
        EXPECT_EQ(std::pair(state().PX, state().PY), placeAfter(at));
    }
    EXPECT_NE(placeAfter(5'000'000), placeAfter(5'000'004));
}

TEST_F(Window, EachControlAppliesItsCommandAndDrawsNothing)
{
    struct Case
    {
        Control control;
        GameState expected; // from walls at 10 and 20 and the paddle at (150, 120)
    };
    const Case cases[] = {
        {Control::Arrow1, {.DIFFX = 10, .DIFFY = 20, .RECTX = 135, .RECTY = 120, .RECTX2 = 195, .RECTY2 = 180}},
        {Control::Arrow2, {.DIFFX = 10, .DIFFY = 20, .RECTX = 150, .RECTY = 135, .RECTX2 = 210, .RECTY2 = 195}},
        {Control::Arrow3, {.DIFFX = 10, .DIFFY = 20, .RECTX = 165, .RECTY = 120, .RECTX2 = 225, .RECTY2 = 180}},
        {Control::Arrow4, {.DIFFX = 10, .DIFFY = 20, .RECTX = 150, .RECTY = 105, .RECTX2 = 210, .RECTY2 = 165}},
        {Control::Button5, {.DIFFX = 12, .DIFFY = 20, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {Control::Button6, {.DIFFX = 8, .DIFFY = 20, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {Control::Button7, {.DIFFX = 10, .DIFFY = 22, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
        {Control::Button8, {.DIFFX = 10, .DIFFY = 18, .RECTX = 150, .RECTY = 120, .RECTX2 = 210, .RECTY2 = 180}},
    };
    for (const Case &c : cases) {
        window.click(Control::Button2);
        play(30ms);
        window.click(Control::Button3);
        window.game().state().DIFFX = 10;
        window.game().state().DIFFY = 20;
        const int pictures = frontEnd.pictures;
        GameState expected = c.expected;
        const GameState &paused = state();
        expected.PX = paused.PX;
        expected.PY = paused.PY;
        expected.DX = paused.DX;
        expected.DY = paused.DY;
        expected.S = paused.S;
        window.click(c.control);
        EXPECT_EQ(state(), expected) << int(c.control);
        EXPECT_EQ(frontEnd.pictures, pictures) << "nothing shows until play resumes";
    }
}

TEST_F(Window, KeysActByVirtualKeyCode)
{
    struct Case
    {
        int key;
        int dx, dy;
        bool ends;
    };
    const Case cases[] = {
        {VirtualKey::kA, -15, 0, false}, {VirtualKey::kD, 15, 0, false}, {VirtualKey::kS, 0, 15, false},
        {VirtualKey::kW, 0, -15, false}, {'a', 0, 0, false},              {'Q', 0, 0, false},
        {37, 0, 0, false} /* the left cursor key */, {0, 0, 0, false},   {VirtualKey::kEscape, 0, 0, true},
    };
    for (const Case &c : cases) {
        window.click(Control::Button2);
        window.click(Control::Button3);
        const GameState before = state();
        window.keyDown(c.key);
        EXPECT_EQ(state().RECTX, before.RECTX + c.dx) << c.key;
        EXPECT_EQ(state().RECTY, before.RECTY + c.dy) << c.key;
        EXPECT_EQ(state().RECTX2 - state().RECTX, 60) << c.key;
        EXPECT_EQ(frontEnd.endedWith, c.ends ? std::optional(0) : std::nullopt) << c.key;
    }
}

TEST_F(Window, PlayRunsEveryTickDueOnTheClockHoweverLateItLooks)
{
    const std::pair<std::chrono::microseconds, int> cases[] = {
        {0us, 0}, {2999us, 0}, {3000us, 1}, {5900us, 1}, {6000us, 2}, {100'000us, 33}, {1'000'000us, 333}, {5'000'000us, 1666}};
    for (const bool wakesOnTime : {true, false})
        for (const auto &[span, ticks] : cases) {
            RecordingFrontEnd frontEnd;
            GameWindow window(frontEnd, testFont());
            window.setInSight(true, 60);
            window.click(Control::Button2);
            if (wakesOnTime)
                frontEnd.runFor(window, span);
            else
                frontEnd.clock += span;
            window.click(Control::Button3);
            TestPlay perfect;
            perfect.ticks(ticks);
            EXPECT_EQ(window.game().state(), perfect.game.state()) << span.count() << " us";
            if (ticks > 0) {
                EXPECT_EQ(window.canvas().image(), perfect.canvas.image()) << span.count() << " us";
                EXPECT_EQ(frontEnd.screen, perfect.canvas.image()) << span.count() << " us";
            }
            frontEnd.runFor(window, 1s); // paused: more time adds no tick
            window.beforePaint();
            EXPECT_EQ(window.game().state(), perfect.game.state());
        }
}

TEST_F(Window, APaintRunsOnlyTheTicksDue)
{
    window.click(Control::Button2);
    advance(3ms);
    window.beforePaint();
    const GameState afterOne = TestPlay().ticks(1).game.state();
    EXPECT_EQ(state(), afterOne);
    window.beforePaint(); // nothing due
    EXPECT_EQ(state(), afterOne);
}

// The ball meets the paddle's left face at once if the paddle moves left
// before the ticks due, and on the fourth tick if after them.
TEST_F(Window, ACommandAppliesBetweenTheTicksAroundIt)
{
    for (const bool byKey : {false, true}) {
        RecordingFrontEnd frontEnd;
        GameWindow window(frontEnd, testFont());
        window.setInSight(true, 60);
        window.click(Control::Button2);
        const auto ballBesideThePaddle = [](Game &game) {
            game.state().PX = 100;
            game.state().PY = 140;
        };
        ballBesideThePaddle(window.game());
        frontEnd.clock += 10ms; // ticks 1 to 3 are due, their wakes all late
        if (byKey)
            window.keyDown(VirtualKey::kA);
        else
            window.click(Control::Arrow1);
        frontEnd.runFor(window, 10ms); // ticks 4 to 6
        window.click(Control::Button3);
        TestPlay perfect;
        perfect.then(ballBesideThePaddle).ticks(3).then(&Game::movePaddleLeft).ticks(3);
        EXPECT_GT(perfect.game.state().S, 0);
        EXPECT_EQ(window.game().state(), perfect.game.state()) << byKey;
        EXPECT_EQ(frontEnd.screen, perfect.canvas.image()) << byKey;
    }
}

TEST_F(Window, EnablingTheRunningTimerKeepsItsPhase)
{
    for (const Control button : {Control::Button2, Control::Button4}) {
        RecordingFrontEnd frontEnd;
        GameWindow window(frontEnd, testFont());
        window.setInSight(true, 60);
        window.click(Control::Button2);
        frontEnd.runFor(window, 4500us); // tick 1 is due
        window.click(button);
        frontEnd.runFor(window, 4500us); // ticks 2 and 3, at 6 and 9 ms on the first click's phase
        window.click(Control::Button3);
        TestPlay perfect;
        perfect.ticks(1);
        if (button == Control::Button2)
            perfect.then([](Game &game) { game.reset(360, 300); });
        perfect.ticks(2);
        EXPECT_EQ(window.game().state(), perfect.game.state()) << int(button);
    }
}

TEST(FramePeriod, IsOneRefreshOfTheScreenOr60HzWhereNoneIsBelieved)
{
    const std::pair<double, std::int64_t> cases[] = {
        {60.0, 16'666'666}, {59.94, 16'683'350}, {144.0, 6'944'444}, {240.0, 4'166'666},
        {10.0, 100'000'000}, {1000.0, 1'000'000}, {0.0, 16'666'666}, {-144.0, 16'666'666},
        {9.99, 16'666'666}, {1000.5, 16'666'666}, {std::numeric_limits<double>::infinity(), 16'666'666},
        {std::numeric_limits<double>::quiet_NaN(), 16'666'666}};
    for (const auto &[hz, ns] : cases)
        EXPECT_EQ(framePeriodOf(hz).count(), ns) << hz << " Hz";
}

// In play the window wakes once a refresh, never before the time it asked
// for, and every wake shows a new frame: a wake that would find no tick due
// waits for the next one instead.
TEST_F(Window, InPlayEveryWakeComesOnceARefreshAndShowsANewFrame)
{
    for (const double hz : {60.0, 144.0, 240.0, 1000.0}) {
        RecordingFrontEnd frontEnd;
        GameWindow window(frontEnd, testFont());
        window.setInSight(true, hz);
        window.click(Control::Button2);
        int wakes = 0, stale = 0;
        const Time end = frontEnd.clock + 1s;
        while (frontEnd.wakeAsked && *frontEnd.wakeAsked <= end) {
            ASSERT_GE(*frontEnd.wakeAsked, frontEnd.clock) << "a wake asked for the past";
            const int pictures = frontEnd.pictures;
            frontEnd.runUntil(window, *frontEnd.wakeAsked);
            ++wakes;
            stale += frontEnd.pictures == pictures;
        }
        // At most one a refresh, and no faster than the ticks that show something new.
        const double expected = std::min(hz, 1000.0 / 3);
        EXPECT_NEAR(wakes, expected, expected * 0.02 + 2) << hz << " Hz";
        EXPECT_EQ(stale, 0) << hz << " Hz";
        EXPECT_EQ(window.game().state(), TestPlay().ticks(333).game.state()) << hz << " Hz";
    }
}

// A paint that runs the ticks due just before a frame's wake (the window
// exposed, say) leaves that wake nothing to show: the frame then comes with
// the next tick rather than a whole refresh later.
TEST_F(Window, AFrameWakeThatFindsNoTickDueShowsTheNextTick)
{
    window.click(Control::Button2);
    play(100ms);
    ASSERT_TRUE(frontEnd.wakeAsked);
    const Time frameAt = *frontEnd.wakeAsked;
    frontEnd.clock = frameAt - 100us;
    window.beforePaint(); // the ticks due, shown now
    const int pictures = frontEnd.pictures;
    const Time nextTick = start + ((frameAt - 100us - start) / 3ms + 1) * 3ms;
    play(nextTick - frontEnd.clock);
    EXPECT_EQ(frontEnd.pictures, pictures + 1) << "the frame waited for another refresh";
}

// A key or click shows with its own tick, not with the next frame: on a
// 10 Hz screen, whose frames come 100 ms apart, the wake falls exactly on
// the tick after the input, at every phase of the tick.
TEST(InputWake, AnInputsFrameIsShownAtItsOwnTick)
{
    const std::pair<std::chrono::microseconds, bool> cases[] = {
        {0us, false}, {1us, false}, {1500us, false}, {2999us, false}, {1500us, true}};
    for (const auto &[phase, byClick] : cases) {
        RecordingFrontEnd frontEnd;
        GameWindow window(frontEnd, testFont());
        window.setInSight(true, 10);
        window.click(Control::Button2);
        const Time start = frontEnd.clock;
        const auto keyAt = 30ms + phase;
        frontEnd.runUntil(window, start + keyAt);
        if (byClick)
            window.click(Control::Arrow4);
        else
            window.keyDown(VirtualKey::kW);
        const std::int64_t ticksBefore = keyAt / 3ms;
        const Time tick = start + (ticksBefore + 1) * 3ms;
        ASSERT_EQ(frontEnd.wakeAsked, tick) << phase.count() << " us";
        frontEnd.runUntil(window, tick);
        TestPlay perfect;
        perfect.ticks(ticksBefore).then(&Game::movePaddleUp).ticks(1);
        EXPECT_EQ(frontEnd.screen, perfect.canvas.image()) << phase.count() << " us";
        EXPECT_EQ(window.game().state(), perfect.game.state()) << phase.count() << " us";
    }
}

// A second input that comes after the first one's tick fell due, but before
// its wake, runs that tick itself and shows the first input; it is still
// shown at its own tick, the next.
TEST(InputWake, ASecondInputIsShownAtItsOwnTickWhenItRanTheFirstsTick)
{
    RecordingFrontEnd frontEnd;
    GameWindow window(frontEnd, testFont());
    window.setInSight(true, 10);
    window.click(Control::Button2);
    const Time start = frontEnd.clock;
    frontEnd.runUntil(window, start + 30'500us);
    window.keyDown(VirtualKey::kW); // its tick: 33 ms
    frontEnd.clock = start + 33'400us; // the wake for 33 ms is late
    window.keyDown(VirtualKey::kA); // runs tick 11 first, then moves left: its tick is 36 ms
    TestPlay perfect;
    perfect.ticks(10).then(&Game::movePaddleUp).ticks(1);
    EXPECT_EQ(frontEnd.screen, perfect.canvas.image());
    frontEnd.runUntil(window, start + 36ms);
    perfect.then(&Game::movePaddleLeft).ticks(1);
    EXPECT_EQ(frontEnd.screen, perfect.canvas.image());
    EXPECT_EQ(window.game().state(), perfect.game.state());
}

TEST_F(Window, OutOfSightOrAtRestNothingWakesAndShownAgainPlayHasGoneOn)
{
    window.click(Control::Button2);
    EXPECT_TRUE(frontEnd.wakeAsked);
    window.setInSight(false, 60);
    play(2100ms); // beyond the gap of a message that may wait
    EXPECT_FALSE(frontEnd.wakeAsked);
    advance(1h);
    window.setInSight(true, 60);
    EXPECT_TRUE(frontEnd.wakeAsked);
    window.beforePaint();
    const std::int64_t ticks = (2100ms + 1h) / 3ms;
    TestPlay perfect;
    perfect.ticks(ticks);
    EXPECT_EQ(state(), perfect.game.state());
    EXPECT_EQ(frontEnd.screen, perfect.canvas.image());

    for (const Control rest : {Control::Button3, Control::Button1}) {
        window.click(Control::Button4);
        play(100ms);
        window.click(rest);
        play(2100ms);
        EXPECT_FALSE(frontEnd.wakeAsked) << int(rest);
    }
}

// Moved to a screen of another ratio, the play area is drawn afresh at that
// ratio with the next frame, whole, and play goes on as it stood.
TEST_F(Window, APixelRatioChangeMakesTheSurfaceAnewAndTheNextFrameIsWhole)
{
    window.click(Control::Button2);
    std::int64_t ticks = 0;
    for (const double ratio : {2.0, 1.0, 1.5}) {
        play(30ms);
        window.beforePaint(); // a frame on the screen it leaves
        ticks += 10;
        frontEnd.ratio = ratio;
        play(3ms);
        ++ticks;
        window.beforePaint(); // the frame on the new screen
        TestPlay perfect(ratio);
        perfect.ticks(ticks);
        EXPECT_EQ(state(), perfect.game.state());
        EXPECT_EQ(window.canvas().image().width(), int(std::ceil(360 * ratio)));
        EXPECT_EQ(frontEnd.screen, perfect.canvas.image()) << ratio;
    }
}

// Paused, where no next frame comes, a new pixel ratio draws the picture
// anew at it before the next paint: the paused frame as its tick drew it
// (a command since then shows only with the next tick); the game and its
// random draws go on as they stood.
TEST_F(Window, APixelRatioChangeWhilePausedDrawsThePausedFrameAnewAtIt)
{
    window.click(Control::Button2);
    play(30ms);
    window.click(Control::Button3);
    window.click(Control::Arrow3);
    for (const double ratio : {2.0, 1.5, 1.0}) {
        frontEnd.ratio = ratio;
        const int pictures = frontEnd.pictures;
        window.beforePaint();
        EXPECT_EQ(frontEnd.pictures, pictures + 1) << ratio;
        EXPECT_EQ(frontEnd.screen, TestPlay(ratio).ticks(10).canvas.image()) << ratio;
        window.beforePaint(); // at the ratio it was drawn at: nothing to draw
        EXPECT_EQ(frontEnd.pictures, pictures + 1) << ratio;
    }
    window.click(Control::Button4);
    play(3ms);
    TestPlay perfect;
    perfect.ticks(10).then([](Game &game) { game.movePaddleRight(); }).ticks(1);
    EXPECT_EQ(state(), perfect.game.state());
    EXPECT_EQ(frontEnd.screen, perfect.canvas.image());

}

// The same for a picture that Re/Start's frame was drawn over, and for the
// blank field, each drawn anew as a window on a screen of that ratio drew it.
TEST_F(Window, APixelRatioChangeDrawsReStartsFrameAndTheBlankFieldAnewAtIt)
{
    const auto pausedOverReStart = [](GameWindow &played, RecordingFrontEnd &front) {
        played.click(Control::Button2);
        front.runFor(played, 30ms);
        played.click(Control::Button3);
        played.click(Control::Button2); // its frame over the paused one
        played.click(Control::Button3); // before a tick
    };
    pausedOverReStart(window, frontEnd);
    RecordingFrontEnd atTwo;
    atTwo.ratio = 2;
    GameWindow sharp{atTwo, testFont()};
    sharp.setInSight(true, 60);
    pausedOverReStart(sharp, atTwo);
    frontEnd.ratio = 2;
    window.beforePaint();
    EXPECT_EQ(frontEnd.screen, atTwo.screen);

    window.click(Control::Button1);
    sharp.click(Control::Button1);
    frontEnd.ratio = 1;
    window.beforePaint();
    frontEnd.ratio = 2;
    window.beforePaint();
    EXPECT_EQ(frontEnd.screen, atTwo.screen);
}

TEST_F(Window, ThePlayAreaTellsTheScoreAndTheStateOfPlay)
{
    EXPECT_EQ(window.describePlayArea(), "Score: 0, stopped");
    const auto tick = [this] { play(3ms); };
    const std::pair<std::function<void()>, const char *> steps[] = {
        {[this] { window.click(Control::Button2); }, "Score: 0, playing"},
        {[this, tick] { window.game().state().S = 12; tick(); }, "Score: 12, playing"},
        {[this] { window.click(Control::Button3); }, "Score: 12, paused"},
        {[this] { window.click(Control::Button4); }, "Score: 12, playing"},
        {[this] { window.click(Control::Button1); }, "Score: 12, stopped"},
        {[this] { window.click(Control::Button3); }, "Score: 12, stopped"}, // Pause leaves a stopped game stopped
        {[this] { window.click(Control::Button4); }, "Score: 12, playing"},
        {[this, tick] { window.game().state().S = std::numeric_limits<std::int32_t>::min(); tick(); },
         "Score: -2147483648, playing"},
        {[this] { window.click(Control::Button2); }, "Score: 0, playing"},
    };
    for (const auto &[command, said] : steps) {
        const int changes = frontEnd.descriptionChanges;
        const std::string before = window.describePlayArea();
        command();
        EXPECT_EQ(window.describePlayArea(), said);
        // Every change of the state of play is sent at once, for screen
        // readers to read anew; scores go at the pace of the announcements.
        const auto stateOf = [](const std::string &text) { return text.substr(text.find(',')); };
        if (stateOf(before) != stateOf(said)) {
            EXPECT_GT(frontEnd.descriptionChanges, changes) << said;
        }
    }
}

// The game is paused while the gaps run out, so that no hit of the ball
// changes the score meanwhile.
TEST_F(Window, NewScoresAreAnnouncedAtAPaceOneCanFollow)
{
    window.click(Control::Button2);
    EXPECT_EQ(frontEnd.announced, std::vector<std::string>{"Score: 0"}); // a new game is told at once
    // Scores that change within the gap wait for its end: none is told now,
    // and the one told then is the latest.
    for (const int score : {1, 2, 3}) {
        window.game().state().S = score;
        play(3ms);
    }
    window.click(Control::Button3);
    play(1990ms);
    EXPECT_EQ(frontEnd.announced.size(), 1u) << "not before the gap ends";
    play(10ms);
    EXPECT_EQ(frontEnd.announced, (std::vector<std::string>{"Score: 0", "Score: 3"}));
    play(5s);
    EXPECT_EQ(frontEnd.announced.size(), 2u) << "the score stands: nothing more";
    EXPECT_FALSE(frontEnd.wakeAsked);
}

// A screen reader reads the play area again on "where am I": each score told
// is first sent as the play area's description, also when nothing else of
// the description changed since the last one.
TEST_F(Window, EveryScoreToldIsFirstSentAsThePlayAreasDescription)
{
    std::vector<std::string> heard; // what a bridge reads, in order
    frontEnd.onDescriptionChanged = [&] { heard.push_back("described " + window.describePlayArea()); };
    window.click(Control::Button2);
    // The paddle far off the field, so that no hit changes the score.
    GameState &s = window.game().state();
    s.RECTX = s.RECTY = 5000;
    s.RECTX2 = s.RECTY2 = 5060;
    for (const int score : {5, 9}) {
        s.S = score;
        play(2100ms);
    }
    ASSERT_EQ(frontEnd.announced, (std::vector<std::string>{"Score: 0", "Score: 5", "Score: 9"}));
    ASSERT_EQ(frontEnd.descriptionsAtAnnounce.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const int changesBefore = frontEnd.descriptionsAtAnnounce[i];
        ASSERT_GT(changesBefore, 0);
        EXPECT_EQ(heard[std::size_t(changesBefore - 1)], "described " + frontEnd.announced[i] + ", playing")
            << "the description last sent before " << frontEnd.announced[i];
    }
}

// A bridge that reads the description while the change is being sent has
// told nobody yet: a new score waiting for its gap is still announced.
TEST_F(Window, ADescriptionReadForItsChangeDoesNotCountAsTold)
{
    frontEnd.onDescriptionChanged = [this] { window.describePlayArea(); };
    window.click(Control::Button2);
    window.game().state().S = 7;
    play(3ms);
    window.click(Control::Button3); // the state of play changes: "Score: 7, paused" is read
    play(2100ms);
    EXPECT_EQ(frontEnd.announced, (std::vector<std::string>{"Score: 0", "Score: 7"}));
}

TEST_F(Window, AScoreReadOnThePlayAreaCountsAsTold)
{
    window.click(Control::Button2);
    window.click(Control::Button3);
    play(2100ms); // the gap after "Score: 0" has passed
    window.click(Control::Button4);
    window.game().state().S = 4;
    EXPECT_EQ(window.describePlayArea(), "Score: 4, playing");
    play(3ms); // a frame shows the 4
    window.click(Control::Button3);
    play(5s);
    EXPECT_EQ(frontEnd.announced, std::vector<std::string>{"Score: 0"}); // the 4 was heard on asking
}

} // namespace
