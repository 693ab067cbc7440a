// The running game against the floor program, side by side in one run, each
// in an Xvfb of its own: delivered tick rate, CPU time during play, start-up
// time, peak memory, and the first tick's cost against a typical tick's.
#include "frame_replay.h"
#include "headless.h"
#include "proc_status.h"
#include "unit1.h"
#include "x_session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPlayMs = 5000;
constexpr int kRestMs = 2000;
constexpr int kStartups = 15;
constexpr int kFirstTickLaunches = 7;
const char *const kFirstTickOption = "--first-tick";
constexpr int kPlaySessions = 3;
constexpr int kCpuTurns = 4; // per program and pair of sessions
constexpr int kCpuTurnMs = 1500;
const QPoint kStop(425, 40), kRestart(425, 100), kPause(425, 160), kResume(425, 220);

struct Figures
{
    double startupMs = 0;
    double cpuSecondsInPlay = 0;
    double peakKiB = 0;
    double ticksPerSecond = 0;       // the game only
    double ticksPerSecondLoaded = 0; // the game only, both cores busy
    double wakeUpsPlaying = 0;       // per second, as the rest
    double wakeUpsHidden = 0;
    double wakeUpsPaused = 0;
    double wakeUpsStopped = 0;
    double wakeUpsIdle = 0;
};

// Exec to the window mapped, as the X server tells it: its MapNotify on the
// root window, which no polling can make late.
double measureStartup(const QString &program)
{
    XSession x;
    QString error;
    if (!x.start(&error))
        qFatal("%s", qPrintable(error));
    const QByteArray display = x.environment().value(QStringLiteral("DISPLAY")).toLocal8Bit();
    xcb_connection_t *const server = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(server))
        qFatal("no connection to %s", display.constData());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(server)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    free(xcb_request_check(server, xcb_change_window_attributes_checked(server, root, XCB_CW_EVENT_MASK, &mask)));
    QElapsedTimer clock;
    clock.start();
    x.game().setProcessEnvironment(x.environment());
    x.game().start(program, QStringList());
    if (!x.game().waitForStarted(5000))
        qFatal("could not start %s", qPrintable(program));
    double shownMs = -1;
    while (shownMs < 0) {
        xcb_generic_event_t *const event = xcb_wait_for_event(server);
        if (!event)
            qFatal("the X server of %s went away (exit %d): %s", qPrintable(program), x.game().exitCode(),
                   x.game().readAllStandardError().constData());
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
            shownMs = double(clock.nsecsElapsed()) / 1e6;
        free(event);
    }
    xcb_disconnect(server);
    return shownMs;
}

// A session of one program in its own X server, with the clock of the bench.
class Session
{
public:
    explicit Session(const QString &program)
    {
        QString error;
        if (!x_.start(&error) || !x_.startGame(program))
            qFatal("could not start %s: %s", qPrintable(program), qPrintable(error));
        pid_ = x_.game().processId();
        clock_.start();
        QTest::qWait(500); // start-up work that runs once the loop does
    }

    qint64 pid() const { return pid_; }
    XSession &x() { return x_; }

    // Clicks a control; returns the bench's clock once the click is sent.
    double click(QPoint at)
    {
        if (!x_.click(at))
            qFatal("xdotool could not click");
        return double(clock_.nsecsElapsed()) / 1e6;
    }
    void window(const char *action)
    {
        if (!x_.run(QStringLiteral("sh"), {QStringLiteral("-c"),
                                           QStringLiteral("xdotool search --name '^Form1$' %1").arg(QLatin1String(action))}))
            qFatal("xdotool could not %s the window", action);
    }
    // Wake-ups per second over the next `ms` milliseconds.
    double wakeUpsPerSecond(int ms)
    {
        const double before = contextSwitches(pid_);
        QTest::qWait(ms);
        return (contextSwitches(pid_) - before) * 1000 / ms;
    }
    struct Play
    {
        double wakeUpsPerSecond, ticksPerSecond; // ticks: the game only, else 0
    };
    // A game played for `ms` milliseconds from Re/Start to Pause; its ticks are
    // counted from the paused picture.
    Play play(int ms, bool countTicks)
    {
        const double wakesBefore = contextSwitches(pid_);
        const double started = click(kRestart);
        QTest::qWait(ms);
        Play play{(contextSwitches(pid_) - wakesBefore) * 1000 / ms, 0};
        const double paused = click(kPause);
        if (countTicks) {
            const std::optional<ReplayedFrame> shown = findFrameFromLaunch(x_.steadyPlayArea());
            if (!shown)
                qFatal("the paused picture is no frame of the game");
            play.ticksPerSecond = shown->tick / ((paused - started) / 1000);
        }
        return play;
    }

private:
    XSession x_;
    qint64 pid_ = 0;
    QElapsedTimer clock_;
};

// One session of play: memory, wake-ups at rest, in play and out of sight,
// and, for the game, delivered ticks.
void measurePlay(const QString &program, bool isGame, Figures &figures)
{
    constexpr double share = 1.0 / kPlaySessions;
    Session session(program);
    figures.wakeUpsIdle += session.wakeUpsPerSecond(kRestMs) * share;
    const Session::Play play = session.play(kPlayMs, isGame);
    figures.wakeUpsPlaying += play.wakeUpsPerSecond * share;
    figures.ticksPerSecond += play.ticksPerSecond * share;
    figures.peakKiB = std::max(figures.peakKiB, statusValue(QString::number(session.pid()), "VmHWM"));
    figures.wakeUpsPaused += session.wakeUpsPerSecond(kRestMs) * share;
    session.click(kResume);
    session.window("windowunmap --sync");
    QTest::qWait(100);
    figures.wakeUpsHidden += session.wakeUpsPerSecond(kRestMs) * share;
    session.window("windowmap --sync");
    session.click(kStop);
    QTest::qWait(100);
    figures.wakeUpsStopped += session.wakeUpsPerSecond(kRestMs) * share;
}

// CPU time per 5 s of play. The two programs, each in a session of its own,
// take turns at short stretches of play, so that both meet the machine in the
// same state; fresh pairs of sessions even out how each process happens to
// lie on the machine, which moves its cost by a sixth on a virtual machine.
std::pair<double, double> cpuSecondsInPlay(const QString &game, const QString &floor)
{
    double seconds[2] = {0, 0};
    for (int pair = 0; pair < kPlaySessions; ++pair) {
        Session sessions[2] = {Session(game), Session(floor)};
        for (int turn = 0; turn < 2 * kCpuTurns; ++turn) {
            Session &session = sessions[turn % 2];
            session.click(turn < 2 ? kRestart : kResume);
            QTest::qWait(100); // play only: the click and the button's own repaints are past
            const double before = cpuSeconds(session.pid());
            QTest::qWait(kCpuTurnMs);
            seconds[turn % 2] += cpuSeconds(session.pid()) - before;
            session.click(kPause);
        }
    }
    const double share = double(kPlayMs) / (kPlaySessions * kCpuTurns * kCpuTurnMs);
    return {seconds[0] * share, seconds[1] * share};
}

// Delivered ticks while two busy processes keep both cores loaded.
double ticksUnderLoad(const QString &game)
{
    std::vector<std::unique_ptr<QProcess>> load;
    for (int i = 0; i < 2; ++i) {
        load.push_back(std::make_unique<QProcess>());
        // Bounded in time even if this bench dies on the way.
        load.back()->start(QStringLiteral("timeout"), {QStringLiteral("60"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                       QStringLiteral("while :; do :; done")});
        load.back()->waitForStarted();
    }
    double ticks = 0;
    {
        Session session(game);
        ticks = session.play(kPlayMs, true).ticksPerSecond;
    }
    for (auto &process : load) {
        process->terminate(); // timeout passes it on to the loop
        process->waitForFinished();
    }
    return ticks;
}

// The two programs take turns, so that both see the machine in the same state.
std::pair<Figures, Figures> measureSideBySide(const QString &game, const QString &floor)
{
    Figures gameFigures, floorFigures;
    std::vector<double> gameStartups, floorStartups;
    for (int i = 0; i < kStartups; ++i) {
        gameStartups.push_back(measureStartup(game));
        floorStartups.push_back(measureStartup(floor));
    }
    gameFigures.startupMs = median(gameStartups);
    floorFigures.startupMs = median(floorStartups);
    for (int i = 0; i < kPlaySessions; ++i) {
        measurePlay(game, true, gameFigures);
        measurePlay(floor, false, floorFigures);
    }
    std::tie(gameFigures.cpuSecondsInPlay, floorFigures.cpuSecondsInPlay) = cpuSecondsInPlay(game, floor);
    for (int i = 0; i < kPlaySessions; ++i)
        gameFigures.ticksPerSecondLoaded += ticksUnderLoad(game) / kPlaySessions;
    return {gameFigures, floorFigures};
}

// The real window's first tick, font and all, against the median of the next
// ones, each run as far from the one before as in play: one drawn tick a frame
// shown, as the ticks between are never drawn. Only the first window of a
// process meets its code cold, so this runs in a process of its own.
std::pair<double, double> firstAndTypicalTickUs()
{
    TForm1 window;
    window.show();
    QTest::qWait(50); // start-up work that runs once the loop does
    QElapsedTimer clock;
    window.Button2Click();
    window.Button3Click(); // paused, so that no tick runs but those measured, not even within their paint
    clock.start();
    window.Timer1Timer();
    const double first = double(clock.nsecsElapsed()) / 1000;
    const int frameMs = int(std::lround(1000 / window.screen()->refreshRate()));
    std::vector<double> rest;
    for (int i = 0; i < 100; ++i) {
        QTest::qWait(frameMs);
        clock.start();
        window.Timer1Timer();
        rest.push_back(double(clock.nsecsElapsed()) / 1000);
    }
    return {first, median(rest)};
}

// The median first and typical tick over fresh launches of this program: one
// first tick alone tells more of the machine's mood than of the game.
std::pair<double, double> firstAndTypicalTickUsOverLaunches()
{
    std::vector<double> firsts, typicals;
    for (int i = 0; i < kFirstTickLaunches; ++i) {
        QProcess launch;
        launch.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFirstTickOption)});
        if (!launch.waitForFinished(60000) || launch.exitCode() != 0)
            qFatal("the first tick's launch failed: %s", launch.readAllStandardError().constData());
        const QList<QByteArray> figures = launch.readAllStandardOutput().trimmed().split(' ');
        firsts.push_back(figures.value(0).toDouble());
        typicals.push_back(figures.value(1).toDouble());
    }
    return {median(firsts), median(typicals)};
}

} // namespace

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only drives; each program has its own X server
    QApplication app(argc, argv);
    if (!QGuiApplication::primaryScreen()) {
        std::fprintf(stderr, "play_bench: the toolkit has no screen to show the window on\n");
        return 1;
    }
    if (argc == 2 && std::strcmp(argv[1], kFirstTickOption) == 0) {
        const auto [first, typical] = firstAndTypicalTickUs();
        std::printf("%.3f %.3f\n", first, typical);
        return 0;
    }
    const auto [firstTick, typicalTick] = firstAndTypicalTickUsOverLaunches();
    const auto [game, floor] = measureSideBySide(QStringLiteral(PADDLEBALL_PATH), QStringLiteral(FLOOR_PATH));

    const auto row = [](const char *what, double gameValue, double floorValue, const char *target, bool met) {
        std::printf("| %-34s | %10.1f | %10.1f | %6.2fx | %-14s | %-4s |\n", what, gameValue, floorValue,
                    floorValue > 0 ? gameValue / floorValue : 0.0, target, met ? "met" : "MISS");
    };
    std::printf("| %-34s | %10s | %10s | %7s | %-14s | %-4s |\n", "figure", "paddleball", "floor", "ratio",
                "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", "------------------------------------", "------------", "------------",
                "---------", "----------------", "------");
    const double requested = 1000.0 / 3;
    row("ticks/s delivered (floor: asked)", game.ticksPerSecond, requested, ">= 0.995x",
        game.ticksPerSecond >= 0.995 * requested);
    row("ticks/s, both cores busy (asked)", game.ticksPerSecondLoaded, requested, ">= 0.99x",
        game.ticksPerSecondLoaded >= 0.99 * requested);
    row("wake-ups/s playing, all threads", game.wakeUpsPlaying, floor.wakeUpsPlaying, "<= 150",
        game.wakeUpsPlaying <= 150);
    row("wake-ups/s playing, window unmapped", game.wakeUpsHidden, floor.wakeUpsHidden, "<= 1",
        game.wakeUpsHidden <= 1);
    row("wake-ups/s paused", game.wakeUpsPaused, floor.wakeUpsPaused, "<= 1", game.wakeUpsPaused <= 1);
    row("wake-ups/s stopped", game.wakeUpsStopped, floor.wakeUpsStopped, "<= 1", game.wakeUpsStopped <= 1);
    row("wake-ups/s idle at launch", game.wakeUpsIdle, floor.wakeUpsIdle, "<= 1", game.wakeUpsIdle <= 1);
    row("CPU ms in 5 s of play", game.cpuSecondsInPlay * 1000, floor.cpuSecondsInPlay * 1000, "<= 0.2x",
        game.cpuSecondsInPlay <= 0.2 * floor.cpuSecondsInPlay);
    row("start-up ms, exec to window shown", game.startupMs, floor.startupMs, "<= 1.05x",
        game.startupMs <= 1.05 * floor.startupMs);
    row("peak resident memory KiB", game.peakKiB, floor.peakKiB, "<= 1.03x", game.peakKiB <= 1.03 * floor.peakKiB);
    row("first tick us (vs typical tick)", firstTick, typicalTick, "<= 3x", firstTick <= 3 * typicalTick);
    return 0;
}
