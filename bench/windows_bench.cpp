// The Windows program under Wine beside a floor Win32 program (a plain
// window with the same controls that fills its play area every 3 ms), each
// in turn in the same Wine prefix and X server of this bench's own: ticks
// delivered, wake-ups and CPU time in play, start-up to the window shown,
// and the size of the program. Wine is not Windows: these are Wine's figures.
#include "frame_replay.h"
#include "headless.h"
#include "play_area.h"
#include "proc_status.h"
#include "wine_prefix.h"
#include "x_session.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <stdexcept>

namespace {
constexpr int kPlayMs = 5000;
constexpr int kStartups = 7;

// Ends the bench with the word why; unwinding on the way ends the Wine
// prefix's server and the X server, as their owners go.
[[noreturn]] void fail(const QString &why) { throw std::runtime_error(why.toStdString()); }

struct Figures
{
    double startupMs = 0, ticksPerSecond = 0, wakeUpsPlaying = 0, cpuMsInPlay = 0, wakeUpsPaused = 0;
};

class WineBench
{
public:
    WineBench()
    {
        QString error;
        if (!x_.start(&error) || !prefix_.create(x_.environment(), &error))
            fail(error);
        x_.adjustEnvironment([this](QProcessEnvironment &env) { prefix_.addTo(env); });
        // A server that stays between launches, as on a desktop where other
        // programs keep it up.
        server_.setProcessEnvironment(x_.environment());
        server_.start(QStringLiteral("wineserver"), {QStringLiteral("-p")});
        server_.waitForFinished(10000);
    }

    // From the launch to the window on the screen.
    double startupMs(const QString &exe)
    {
        QElapsedTimer clock;
        clock.start();
        if (!x_.startGame(QStringLiteral("wine"), {exe}))
            fail(QStringLiteral("no window from ") + exe);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        end();
        return ms;
    }

    // Five seconds of play from Re/Start to Pause, then a rest.
    void play(const QString &exe, bool isGame, Figures &figures)
    {
        if (!x_.startGame(QStringLiteral("wine"), {exe}))
            fail(QStringLiteral("no window from ") + exe);
        if (isGame) // the floor's window has the same style, so its client area stands alike
            x_.setClientOrigin(clientOrigin());
        QTest::qWait(500);
        const qint64 pid = x_.game().processId();
        QElapsedTimer clock;
        clock.start();
        const double wakesBefore = contextSwitches(pid), cpuBefore = cpuSeconds(pid);
        x_.click(kRestart);
        const double started = double(clock.nsecsElapsed()) / 1e6;
        QTest::qWait(kPlayMs);
        figures.wakeUpsPlaying = (contextSwitches(pid) - wakesBefore) * 1000 / kPlayMs;
        figures.cpuMsInPlay = (cpuSeconds(pid) - cpuBefore) * 1000;
        x_.click(kPause);
        const double paused = double(clock.nsecsElapsed()) / 1e6;
        if (isGame) {
            const std::optional<ReplayedFrame> shown = findFrameFromLaunch(x_.steadyPlayArea());
            if (!shown)
                fail(QStringLiteral("the paused picture is no frame of the game"));
            figures.ticksPerSecond = shown->tick / ((paused - started) / 1000);
        }
        // Past the gap of a spoken score that may still wait, then at rest.
        QTest::qWait(2500);
        const double restBefore = contextSwitches(pid);
        QTest::qWait(2000);
        figures.wakeUpsPaused = (contextSwitches(pid) - restBefore) / 2;
        end();
    }

private:
    // Where Wine put the window's client area: the game's own, as read
    // through the Win32 API.
    QPoint clientOrigin()
    {
        const auto out = x_.run(QStringLiteral("wine"), {QStringLiteral(PROBE_PATH)}, 30000);
        for (const QByteArray &line : out.value_or(QByteArray()).split('\n'))
            if (line.startsWith("client ")) {
                const QList<QByteArray> fields = line.split(' ');
                return QPoint(fields.value(1).toInt(), fields.value(2).toInt());
            }
        fail(QStringLiteral("the probe found no window"));
    }
    void end()
    {
        x_.game().kill();
        x_.game().waitForFinished(5000);
        QTest::qWait(300);
    }

    XSession x_;
    WinePrefix prefix_;
    QProcess server_;
};
} // namespace

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only drives; the programs have the X server
    QGuiApplication app(argc, argv);
    const QString game = QStringLiteral(WINDOWS_PADDLEBALL_PATH), floor = QStringLiteral(WINDOWS_FLOOR_PATH);
    Figures gameFigures, floorFigures;
    std::vector<double> gameStartups, floorStartups;
    try {
        WineBench bench;
        bench.play(game, true, gameFigures);
        bench.play(floor, false, floorFigures);
        for (int i = 0; i < kStartups; ++i) {
            gameStartups.push_back(bench.startupMs(game));
            floorStartups.push_back(bench.startupMs(floor));
        }
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "windows_bench: %s\n", failure.what());
        return 1;
    }
    gameFigures.startupMs = median(gameStartups);
    floorFigures.startupMs = median(floorStartups);

    const auto row = [](const char *what, double gameValue, double floorValue, const char *target, bool met) {
        std::printf("| %-34s | %10.1f | %10.1f | %6.2fx | %-10s | %-4s |\n", what, gameValue, floorValue,
                    floorValue > 0 ? gameValue / floorValue : 0.0, target, !*target ? "" : met ? "met" : "MISS");
    };
    // Wine is not Windows: the table names the Wine that it ran under.
    const QByteArray heading = "figure (Windows build, " + qgetenv("PADDLEBALL_WINE_VERSION") + ")";
    std::printf("| %-34s | %10s | %10s | %7s | %-10s | %-4s |\n", heading.constData(), "paddleball", "floor",
                "ratio", "target", "");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", "------------------------------------", "------------", "------------",
                "---------", "------------", "------");
    const double asked = 1000.0 / 3;
    row("ticks/s delivered (floor: asked)", gameFigures.ticksPerSecond, asked, ">= 0.995x",
        gameFigures.ticksPerSecond >= 0.995 * asked);
    // Every call that Wine passes to its server is a round trip, and so a
    // context switch, of the calling thread: in play these count Wine's
    // round trips far more than the program's own wake-ups.
    row("context switches/s playing", gameFigures.wakeUpsPlaying, floorFigures.wakeUpsPlaying, "", true);
    row("context switches/s paused", gameFigures.wakeUpsPaused, floorFigures.wakeUpsPaused, "<= 1",
        gameFigures.wakeUpsPaused <= 1);
    row("CPU ms in 5 s of play", gameFigures.cpuMsInPlay, floorFigures.cpuMsInPlay, "", true);
    row("start-up ms, launch to window shown", gameFigures.startupMs, floorFigures.startupMs, "", true);
    row("program size KiB", QFileInfo(game).size() / 1024.0, QFileInfo(floor).size() / 1024.0, "", true);
    return 0;
}
