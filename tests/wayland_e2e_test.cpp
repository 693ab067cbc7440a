// The real paddleball on Wayland alone: a real compositor, weston, shows it,
// and the game sees no X server. Weston runs as a window of an Xvfb of this
// test's own, which gives it a keyboard (headless weston has none): keys
// typed there through xdotool reach the game through weston, and what weston
// shows is read back from screenshots of that X server. Each paused frame
// must be the rules' frame for that tick in every pixel of the play area,
// whatever buffers the compositor handed back to the game meanwhile.
#include "every_control.h"
#include "headless.h"
#include "platform_frame_match.h"
#include "play_area.h"
#include "x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

int pixelsChanged(const QImage &a, const QImage &b)
{
    int changed = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

// Where the play area stands on the screen, once the game has drawn on it:
// the top-left pixel of a run of black exactly as wide as the play area, the
// top edge of the field's frame, whose left edge runs down the play area's
// height. Nothing else on weston's desktop draws that; a ball crossing the
// frame hides it until it moves on.
std::optional<QPoint> findPlayArea(const QImage &screen, int scale)
{
    const int width = 360 * scale, height = 300 * scale;
    for (int y = 0; y + height <= screen.height(); ++y)
        for (int x = 0; x + width <= screen.width(); ++x) {
            if (screen.pixel(x, y) != kBlackPixel || (x > 0 && screen.pixel(x - 1, y) == kBlackPixel))
                continue;
            int run = 0;
            while (x + run < screen.width() && screen.pixel(x + run, y) == kBlackPixel)
                ++run;
            bool leftEdge = run == width;
            for (int down = 0; down < height && leftEdge; ++down)
                leftEdge = screen.pixel(x, y + down) == kBlackPixel;
            if (leftEdge)
                return QPoint(x, y);
            x += run;
        }
    return std::nullopt;
}

// Where each thread of a process waits, by the kernel's word for it.
QString threadWaits(qint64 pid)
{
    QStringList waits;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile wchan(tasks + QLatin1Char('/') + task + QStringLiteral("/wchan")), comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (wchan.open(QIODevice::ReadOnly) && comm.open(QIODevice::ReadOnly))
            waits << QString::fromLatin1(comm.readAll().trimmed() + ": " + wchan.readAll());
    }
    return waits.join(QStringLiteral(", "));
}

// Each thread's stack, where a debugger is at hand to read them: a wait
// channel tells a blocked thread from an idle one, a stack tells on what.
QString threadStacks(qint64 pid)
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty())
        return QStringLiteral("(no gdb to read the stacks)");
    QProcess debugger;
    debugger.setProcessChannelMode(QProcess::MergedChannels);
    debugger.start(gdb, {QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-ex"),
                         QStringLiteral("thread apply all bt")});
    if (!debugger.waitForFinished(120000)) {
        debugger.kill();
        debugger.waitForFinished();
    }
    return QString::fromLocal8Bit(debugger.readAll());
}

} // namespace

class WaylandEndToEndTest : public QObject
{
    Q_OBJECT

    // The compositor and the game on it, at one output scale.
    struct Desktop
    {
        XSession x;
        QTemporaryDir configDir;
        QProcess weston;
        QProcess game;
        QString socket;

        ~Desktop()
        {
            for (QProcess *process : {&game, &weston})
                if (process->state() != QProcess::NotRunning) {
                    process->kill();
                    process->waitForFinished(5000);
                }
        }
    };

    // The CPU renderer, as in a machine without a GPU: weston 10 names it
    // by an option of its own, later releases by --renderer.
    static QString pixmanOption()
    {
        QProcess help;
        help.setProcessChannelMode(QProcess::MergedChannels);
        help.start(QStringLiteral("weston"), {QStringLiteral("--help")});
        help.waitForFinished(10000);
        return help.readAll().contains("--renderer") ? QStringLiteral("--renderer=pixman") : QStringLiteral("--use-pixman");
    }

    // Starts weston, at `scale` device pixels to the logical one, filling the
    // X server's screen, and waits for its socket.
    static bool startWeston(Desktop &desktop, int scale, QString *error)
    {
        desktop.x.setScale(scale);
        if (!desktop.x.start(error))
            return false;
        QProcessEnvironment env = desktop.x.environment();
        env.remove(QStringLiteral("QT_SCALE_FACTOR")); // the compositor scales here, not the toolkit
        desktop.socket = QStringLiteral("paddleball-test-%1").arg(QCoreApplication::applicationPid());
        // Keys do not repeat: on a loaded machine the game may take a key's
        // release later than the toolkit's repeat delay, and a repeated Tab
        // would take the focus elsewhere.
        const QString config = desktop.configDir.filePath(QStringLiteral("weston.ini"));
        QFile ini(config);
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[keyboard]\nrepeat-rate=0\n") < 0) {
            *error = QStringLiteral("no weston.ini");
            return false;
        }
        ini.close();
        desktop.weston.setProcessEnvironment(env);
        desktop.weston.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        desktop.weston.setStandardOutputFile(QProcess::nullDevice());
        desktop.weston.start(QStringLiteral("weston"),
                             {QStringLiteral("--backend=x11-backend.so"), pixmanOption(),
                              QStringLiteral("--width=1024"), QStringLiteral("--height=768"),
                              QStringLiteral("--scale=%1").arg(scale),
                              QStringLiteral("--shell=desktop-shell.so"), QStringLiteral("--idle-time=0"),
                              QStringLiteral("--config=") + config, QStringLiteral("--socket=") + desktop.socket});
        if (!desktop.weston.waitForStarted(5000)) {
            *error = QStringLiteral("weston did not start: ") + desktop.weston.errorString();
            return false;
        }
        const QString socketPath = env.value(QStringLiteral("XDG_RUNTIME_DIR")) + QLatin1Char('/') + desktop.socket;
        for (int i = 0; i < 1200 && !QFileInfo::exists(socketPath); ++i) // within a minute
            if (desktop.weston.waitForFinished(50)) {
                *error = QStringLiteral("weston ended at start");
                return false;
            }
        if (!QFileInfo::exists(socketPath)) {
            *error = QStringLiteral("weston made no socket");
            return false;
        }
        // The pointer out of the way, over weston's panel; the keys go to
        // weston's window, which lies under it.
        return desktop.x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"),
                                                         QStringLiteral("0")})
            .has_value();
    }

    // The environment of a program with Wayland as its only desktop.
    static QProcessEnvironment waylandOnly(const Desktop &desktop)
    {
        QProcessEnvironment env = desktop.x.environment();
        for (const char *name : {"DISPLAY", "QT_SCALE_FACTOR", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), desktop.socket);
        return env;
    }

    static void key(Desktop &desktop, const char *name)
    {
        QVERIFY(desktop.x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(name)}));
    }

    // Starts the game, with its output passed on unless told, and waits
    // until weston shows its window drawn: it then has the keys.
    static void startGame(Desktop &desktop, int scale,
                          QProcess::ProcessChannelMode channels = QProcess::ForwardedChannels)
    {
        const auto screen = [&] { return desktop.x.screen(); };
        const QImage empty = awaitSteady(screen); // weston's desktop, drawn
        QVERIFY(!empty.isNull());
        desktop.game.setProcessEnvironment(waylandOnly(desktop));
        desktop.game.setProcessChannelMode(channels);
        desktop.game.start(QStringLiteral(PADDLEBALL_PATH));
        QVERIFY(desktop.game.waitForStarted(5000));
        QImage shown;
        QVERIFY2(awaitShown(screen,
                            [&](const QImage &shot) {
                                const bool drawn = shot == shown && pixelsChanged(shot, empty) > 150'000 * scale * scale;
                                shown = shot;
                                return drawn;
                            }),
                 "the game's window did not show");
    }

    // Plays the first game after launch and pauses it `pauses` times, each
    // time a while after play has resumed; each paused frame must be a frame
    // of that game in every pixel, of a later tick than the pause before.
    // The keys: Re/Start has the focus at start; Tab and Shift+Tab go
    // between Pause and Resume.
    static void playAndPause(Desktop &desktop, int scale, int pauses)
    {
        const auto screen = [&] { return desktop.x.screen(); };
        startGame(desktop, scale);
        if (QTest::currentTestFailed())
            return;
        const auto key = [&](const char *name) { WaylandEndToEndTest::key(desktop, name); };
        key("space"); // Re/Start, which has the focus
        std::optional<QPoint> field;
        QImage last;
        const bool started = awaitShown(screen, [&](const QImage &shot) {
            last = shot;
            return (field = findPlayArea(shot, scale)).has_value();
        });
        if (!started)
            last.save(QDir::temp().filePath(QStringLiteral("paddleball-wayland-%1-start.png").arg(scale)));
        QVERIFY2(started, "no play area after Space: the screen is saved in the temporary folder");
        const auto playArea = [&] { return desktop.x.screen().copy(QRect(*field, kPlaySize * scale)); };
        key("Tab"); // to Pause
        QImage paused = playArea();
        int lastTick = 0;
        for (int pause = 0; pause < pauses; ++pause) {
            QVERIFY(awaitShown(playArea, [&paused](const QImage &area) { return showsPlay(area) && area != paused; }));
            QTest::qWait(50 + 150 * pause); // pauses at different moments of play
            key("space");
            paused = awaitSteady(playArea);
            QVERIFY(!paused.isNull());
            QProcessEnvironment env = waylandOnly(desktop);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
            verifyLaterFrameInEveryPixel(env, paused, scale, pause, lastTick, QStringLiteral("paddleball-wayland"));
            if (QTest::currentTestFailed())
                return;
            if (pause + 1 == pauses)
                break; // Pause, which has just taken Space, has the focus for Esc
            key("Tab"); // to Resume
            key("space");
            key("shift+Tab"); // back to Pause
        }
        key("Escape");
        const bool ended = hasEnded(desktop.game, 60000);
        if (!ended) { // what the game shows, the focus too, and where its threads wait
            desktop.x.screen().save(QDir::temp().filePath(QStringLiteral("paddleball-wayland-%1-esc.png").arg(scale)));
            qInfo().noquote() << "the game's threads after Esc:\n" << threadStacks(desktop.game.processId());
        }
        QVERIFY2(ended, qPrintable(QStringLiteral("the game did not end after Esc; the screen is saved in the "
                                                  "temporary folder; its threads wait in: ")
                                       + threadWaits(desktop.game.processId())));
        QCOMPARE(desktop.game.exitCode(), 0);
    }

private slots:
    void everyPausedFrameIsTheRulesFrameInEveryPixel_data()
    {
        QTest::addColumn<int>("scale");
        QTest::newRow("output scale 1") << 1;
        QTest::newRow("output scale 2") << 2;
    }
    void everyPausedFrameIsTheRulesFrameInEveryPixel()
    {
        QFETCH(int, scale);
        Desktop desktop;
        QString error;
        QVERIFY2(startWeston(desktop, scale, &error), qPrintable(error));
        for (int game = 0; game < 2; ++game) {
            playAndPause(desktop, scale, 4);
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Each arrow, each key and each wall button, one press at a time, by
    // where the paddle and the walls then show: clicks reach the game
    // through weston as keys do.
    void everyControlMovesThePaddleOrTheWallsAsTheRulesSay()
    {
        Desktop desktop;
        QString error;
        QVERIFY2(startWeston(desktop, 1, &error), qPrintable(error));
        startGame(desktop, 1);
        if (QTest::currentTestFailed())
            return;
        key(desktop, "space"); // Re/Start, which has the focus
        std::optional<QPoint> field;
        QVERIFY(awaitShown([&] { return desktop.x.screen(); },
                           [&](const QImage &shot) { return (field = findPlayArea(shot, 1)).has_value(); }));
        desktop.x.setClientOrigin(*field - (kPlayArea - kClient)); // the helpers' clicks and shots go there
        QVERIFY(desktop.x.click(kPause)); // the focus is on Pause, which takes the keys
        verifyEveryControlByItsEffect(desktop.x);
    }

    // The compositor ends under the playing game, cleanly or killed: the
    // game ends with status 1 and says so in one line, once, however many
    // times the toolkit reports the broken connection (seen twice in some
    // runs). A few rounds each, since the double report came in some only.
    void losingTheCompositorDuringPlayEndsWithOneLine_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("compositor ended") << false;
        QTest::newRow("compositor killed") << true;
    }
    void losingTheCompositorDuringPlayEndsWithOneLine()
    {
        QFETCH(bool, killed);
        for (int round = 0; round < 3; ++round) {
            Desktop desktop;
            QString error;
            QVERIFY2(startWeston(desktop, 1, &error), qPrintable(error));
            startGame(desktop, 1, QProcess::SeparateChannels);
            if (QTest::currentTestFailed())
                return;
            key(desktop, "space"); // Re/Start
            QVERIFY(awaitShown([&] { return desktop.x.screen(); },
                               [](const QImage &shot) { return findPlayArea(shot, 1).has_value(); }));
            if (killed)
                desktop.weston.kill();
            else
                desktop.weston.terminate();
            QVERIFY(desktop.weston.waitForFinished(10000));
            QVERIFY2(desktop.game.waitForFinished(10000), "the game outlived its compositor");
            QCOMPARE(desktop.game.exitStatus(), QProcess::NormalExit);
            QCOMPARE(desktop.game.exitCode(), 1);
            QCOMPARE(QString::fromLocal8Bit(desktop.game.readAllStandardError()),
                     QStringLiteral("paddleball: the connection to the display was lost; the game has ended\n"));
        }
    }
};

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only replays frames; the game has the compositor
    QGuiApplication app(argc, argv);
    WaylandEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "wayland_e2e_test.moc"
