// The running game against the floor program, side by side in one run, each
// in an Xvfb of its own: delivered tick rate, CPU time during play, start-up
// time, peak memory, and the first tick's cost against a typical tick's.
#include "frame_replay.h"
#include "headless.h"
#include "proc_status.h"
#include "play_timer.h"
#include "unit1.h"
#include "x_session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPlayMs = 5000;
constexpr int kStartups = 9;
constexpr int kPlaySessions = 2;
const QPoint kRestart(425, 100), kPause(425, 160);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// User plus system CPU time of a process, in seconds.
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

struct Figures
{
    double startupMs = 0;
    double cpuSecondsInPlay = 0;
    double peakKiB = 0;
    double ticksPerSecond = 0; // the game only
};

// Exec to the window mapped and viewable, polled as fast as xdotool answers.
double measureStartup(const QString &program)
{
    XSession x;
    QString error;
    if (!x.start(&error))
        qFatal("%s", qPrintable(error));
    QElapsedTimer clock;
    clock.start();
    x.game().setProcessEnvironment(x.environment());
    x.game().start(program, QStringList());
    while (clock.elapsed() < 20000) {
        const auto found = x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                             QStringLiteral("--name"), QStringLiteral("^Form1$")});
        if (found && !found->trimmed().isEmpty())
            return double(clock.nsecsElapsed()) / 1e6;
    }
    qFatal("no window from %s", qPrintable(program));
}

// One session of play: CPU time, peak memory and, for the game, delivered ticks.
void measurePlay(const QString &program, bool countTicks, Figures &figures)
{
    XSession x;
    QString error;
    if (!x.start(&error) || !x.startGame(program))
        qFatal("could not start %s: %s", qPrintable(program), qPrintable(error));
    const qint64 pid = x.game().processId();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = cpuSeconds(pid);
    const qint64 started = clock.elapsed();
    x.click(kRestart);
    QTest::qWait(kPlayMs - int(clock.elapsed() - started));
    const qint64 stopped = clock.elapsed();
    figures.cpuSecondsInPlay += (cpuSeconds(pid) - cpuBefore) / kPlaySessions;
    x.click(kPause);
    figures.peakKiB = std::max(figures.peakKiB, statusKiB(QString::number(pid), "VmHWM"));
    if (countTicks) {
        const std::optional<ReplayedFrame> shown = findFrameFromLaunch(x.steadyPlayArea());
        if (!shown)
            qFatal("the paused picture is no frame of the game");
        figures.ticksPerSecond += shown->tick / (double(stopped - started) / 1000) / kPlaySessions;
    }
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
    return {gameFigures, floorFigures};
}

// The real window's first tick, font and all, against the median of the next
// ones, each run as far from the one before as in play.
std::pair<double, double> firstAndTypicalTickUs()
{
    TForm1 window;
    window.show();
    QTest::qWait(50); // start-up work that runs once the loop does
    QElapsedTimer clock;
    window.Button2Click();
    clock.start();
    window.Timer1Timer();
    const double first = double(clock.nsecsElapsed()) / 1000;
    std::vector<double> rest;
    for (int i = 0; i < 500; ++i) {
        QTest::qWait(PlayTimer::kIntervalMs); // as far apart as in play
        clock.start();
        window.Timer1Timer();
        rest.push_back(double(clock.nsecsElapsed()) / 1000);
    }
    window.Button3Click();
    return {first, median(rest)};
}

} // namespace

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only drives; each program has its own X server
    QApplication app(argc, argv);
    const auto [firstTick, typicalTick] = firstAndTypicalTickUs();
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
    row("ticks/s delivered (floor: asked)", game.ticksPerSecond, requested, ">= 0.97x", game.ticksPerSecond >= 0.97 * requested);
    row("CPU ms in 5 s of play", game.cpuSecondsInPlay * 1000, floor.cpuSecondsInPlay * 1000, "<= 0.6x",
        game.cpuSecondsInPlay <= 0.6 * floor.cpuSecondsInPlay);
    row("start-up ms, exec to window shown", game.startupMs, floor.startupMs, "<= 1.15x",
        game.startupMs <= 1.15 * floor.startupMs);
    row("peak resident memory KiB", game.peakKiB, floor.peakKiB, "<= 1.05x", game.peakKiB <= 1.05 * floor.peakKiB);
    row("first tick us (vs typical tick)", firstTick, typicalTick, "<= 3x", firstTick <= 3 * typicalTick);
    return 0;
}
