// The real paddleball in a real X server: clicks and keys through xdotool,
// screenshots through xwd, read back as pixels. Each test starts its own Xvfb
// and its own game, and ends both.
#include "every_control.h"
#include "headless.h"
#include "frame_replay.h"
#include "platform_frame_match.h"
#include "play_area.h"
#include "x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <random>

#include <csignal>
#include <sys/types.h>

namespace {

// Plays the first game after launch in `session` and pauses it four
// times, at different moments of play. Each paused frame must be the
// rules' frame at `scale` in every pixel, the score's too, of a later
// tick than the pause before; `check` looks further at each.
void pauseFourTimes(XSession &session, int scale, const std::function<void(const QImage &)> &check = {})
{
    QProcessEnvironment env = session.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("QT_SCALE_FACTOR")); // the replay draws at `scale` itself
    QVERIFY(session.click(kRestart));
    QImage paused = session.playArea();
    int lastTick = 0;
    for (int pause = 0; pause < 4; ++pause) {
        QVERIFY(awaitShown([&session] { return session.playArea(); },
                           [&paused](const QImage &area) { return showsPlay(area) && area != paused; }));
        QTest::qWait(50 + 150 * pause); // pauses at different moments of play
        QVERIFY(session.click(kPause));
        paused = session.steadyPlayArea();
        QCOMPARE(paused.size(), kPlaySize * scale);
        verifyLaterFrameInEveryPixel(env, paused, scale, pause, lastTick, QStringLiteral("paddleball-x11"));
        if (!QTest::currentTestFailed() && check)
            check(paused);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(session.click(kResume));
    }
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<XSession> x;

private slots:
    // Qt Test calls init and cleanup around each test function and each of its data rows, so no
    // focus, keyboard layout or game carries over. The server has to run before the game can open
    // a window on it.
    void init()
    {
        x = std::make_unique<XSession>();
        QString error;
        QVERIFY2(x->start(&error), qPrintable(error));
        QVERIFY2(x->startGame(QStringLiteral(PADDLEBALL_PATH)), "the game's window did not appear");
    }
    void cleanup() { x.reset(); }

    void playAreaShowsTheWindowBackgroundBeforeAnyAction()
    {
        const QImage screen = x->screen();
        const QRgb background = screen.pixel(kClient + QPoint(5, 5));
        // The background must differ from the blank field's two colours; otherwise a field drawn
        // too early could pass for an untouched background.
        QVERIFY(background != kWhitePixel && background != kBlackPixel);
        const QImage area = screen.copy(QRect(kPlayArea, kPlaySize));
        for (int y = 0; y < area.height(); ++y)
            for (int x0 = 0; x0 < area.width(); ++x0)
                QCOMPARE(area.pixel(x0, y), background);
    }

    void stopShowsTheBlankField()
    {
        QVERIFY(x->click(kStop));
        QVERIFY(x->awaitBlankField());
        const QImage area = x->steadyPlayArea();
        // A null picture measures 0 x 0, so this comparison also ends the test before pixels are
        // read from a picture that was not obtained.
        QCOMPARE(area.size(), kPlaySize);
        for (int y = 0; y < 300; ++y)
            for (int x0 = 0; x0 < 360; ++x0) {
                // Three pixels on each side: columns 0 to 2 and 357 to 359, rows 0 to 2 and 297 to
                // 299.
                const bool frame = x0 < 3 || x0 >= 357 || y < 3 || y >= 297;
                QCOMPARE(area.pixel(x0, y), frame ? kBlackPixel : kWhitePixel);
            }
    }

    void restartAndPauseShowTheFrameThatTheRulesPredict()
    {
        pauseFourTimes(*x, 1, [](const QImage &paused) {
            const std::optional<ReplayedFrame> shown = findFrameFromLaunch(paused);
            QVERIFY(shown);
            // The ball's innermost ring and the paddle share the frame's colour.
            QCOMPARE(paused.pixel(shown->before.PX + 20, shown->before.PY + 20), paused.pixel(151, 121));
            QCOMPARE(findPaddle(paused), std::optional<QPoint>(QPoint(150, 120)));
        });
    }

    void arrowsMoveThePaddleOncePlayResumes()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->awaitPlay(QPoint(150, 120)));
        QVERIFY(x->click(kPause));
        const QImage paused = x->steadyPlayArea();
        for (const QPoint arrow : {kArrowLeft, kArrowLeft, kArrowUp, kArrowUp, kArrowDown, kArrowRight})
            QVERIFY(x->click(arrow));
        QVERIFY(x->awaitInputTaken()); // and drawn, had it drawn them at once
        QCOMPARE(x->playArea(), paused); // commands show only at the next tick
        QVERIFY(x->click(kResume));
        QVERIFY(x->awaitPlay(QPoint(135, 105)));
        QVERIFY(x->click(kPause));
        QCOMPARE(findPaddle(x->steadyPlayArea()), std::optional<QPoint>(QPoint(135, 105)));
    }

    // The keys add up while the game is paused: d, d and a make one step right, 150 + 15 = 165; s,
    // W and shift+s make one step down, 120 + 15 = 135. The capital W and the shifted s must count
    // like the plain letters.
    void keysMoveThePaddleWhileAPlayButtonHasTheFocus()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->click(kPause)); // the focus is on Pause now
        for (const char *key : {"d", "d", "s", "W", "a", "shift+s"})
            QVERIFY(x->key(QString::fromLatin1(key)));
        QVERIFY(x->click(kResume));
        QVERIFY(x->awaitPlay(QPoint(165, 135)));
        QVERIFY(x->click(kPause));
        QCOMPARE(findPaddle(x->steadyPlayArea()), std::optional<QPoint>(QPoint(165, 135)));

        // With the focus on Stop the keys do nothing.
        QVERIFY(x->click(kStop));
        QVERIFY(x->awaitBlankField()); // else the frame paused before is taken for play
        // Had this key counted, the paddle would stand at 120 after Resume instead of 135. Stop
        // blanks the picture but keeps the paddle's place, so the old position is the one to wait
        // for.
        QVERIFY(x->key(QStringLiteral("w")));
        QVERIFY(x->click(kResume));
        QVERIFY(x->awaitPlay(QPoint(165, 135)));
        QVERIFY(x->click(kPause));
        QCOMPARE(findPaddle(x->steadyPlayArea()), std::optional<QPoint>(QPoint(165, 135)));
    }

    // Each arrow, each key and each wall button, one press at a time, by
    // where the paddle and the walls then show.
    void everyControlMovesThePaddleOrTheWallsAsTheRulesSay()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->awaitPlay(QPoint(150, 120)));
        QVERIFY(x->click(kPause)); // the focus is on Pause, which takes the keys
        verifyEveryControlByItsEffect(*x);
    }

    void keysWorkByTheirPlaceOnARussianLayout()
    {
        // The layout has to be in force before the keys are sent, since only then do the Cyrillic
        // names below belong to the keys of W and A. Two steps up give 120 - 30 = 90, one step
        // left 150 - 15 = 135.
        QVERIFY(x->run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("ru")}).has_value());
        QVERIFY(x->click(kRestart));
        QVERIFY(x->click(kPause));
        // The Cyrillic letters on the W and A keys.
        for (const char *key : {"Cyrillic_tse", "Cyrillic_tse", "Cyrillic_ef"})
            QVERIFY(x->key(QString::fromLatin1(key)));
        QVERIFY(x->click(kResume));
        QVERIFY(x->awaitPlay(QPoint(135, 90)));
        QVERIFY(x->click(kPause));
        QCOMPARE(findPaddle(x->steadyPlayArea()), std::optional<QPoint>(QPoint(135, 90)));
    }

    // Each click changes a wall by two pixels. Five clicks thicker and one thinner leave four
    // steps, 8 pixels, at the sides; three clicks leave 6 pixels at the top and bottom.
    void wallButtonsNarrowTheField()
    {
        QVERIFY(x->click(kRestart));
        for (int i = 0; i < 5; ++i)
            QVERIFY(x->click(kSideThicker));
        QVERIFY(x->click(kSideThinner));
        for (int i = 0; i < 3; ++i)
            QVERIFY(x->click(kTopBottomThicker));
        // Walls show with the next tick.
        QVERIFY(awaitShown([this] { return x->playArea(); }, [](const QImage &area) {
            // These are the innermost pixels of the four walls: columns 7 and 352, rows 5 and 294.
            // The field's own frame is only three pixels wide, so they turn black only once the
            // walls have their full thickness.
            return area.pixel(7, 150) == kBlackPixel && area.pixel(352, 150) == kBlackPixel
                && area.pixel(180, 5) == kBlackPixel && area.pixel(180, 294) == kBlackPixel;
        }));
        QVERIFY(x->click(kPause));
        const QImage area = x->steadyPlayArea();
        // Side walls 8 wide, top and bottom walls 6 high, all black.
        for (int y = 0; y < 300; ++y)
            for (int x0 = 0; x0 < 360; ++x0)
                if (x0 < 8 || x0 >= 352 || y < 6 || y >= 294)
                    QCOMPARE(area.pixel(x0, y), kBlackPixel);
        // Just inside a wall the field is white: the ball turns 4 pixels off it.
        for (int y = 10; y < 290; ++y)
            QCOMPARE(area.pixel(9, y), kWhitePixel);
        // Column 8 is the first one past the left wall, so a wall one pixel too thick fails here.
        QCOMPARE(area.pixel(8, 150), kWhitePixel);
    }

    void survivesRandomClicksAndKeysAtFullSpeed()
    {
        const QStringList actions = randomClicksAndKeys(20261216, kClient);
        QVERIFY(x->run(QStringLiteral("xdotool"), actions, 120000).has_value());
        // The tool can finish before the game has worked through its queue. Without this wait the
        // check below could find the game running merely because the input had not reached it yet.
        QVERIFY2(x->awaitInputTaken(), "the game did not take in the storm");
        QCOMPARE(x->game().state(), QProcess::Running);

        // A new game still plays normally: it shows before Pause is clicked.
        QVERIFY(x->click(kRestart));
        QVERIFY2(awaitShown([this] { return x->playArea(); },
                            [](const QImage &area) {
                                // An empty optional compares unequal to a point, so a picture
                                // without a paddle simply keeps the wait going. The paddle's
                                // position is also handed to the count of ball pixels.
                                return findPaddle(area) == QPoint(150, 120) && ballPixels(area, QPoint(150, 120)) >= 20;
                            }),
                 "no paddle and ball in the new game");
        QVERIFY(x->click(kPause));
        const QImage area = x->steadyPlayArea();
        QCOMPARE(findPaddle(area), std::optional<QPoint>(QPoint(150, 120)));
        QCOMPARE(area.pixel(1, 1), kBlackPixel);
        // Column 4 lies just past the three-pixel frame at the edge. White here shows that side
        // walls thickened by the random clicks did not carry over into the new game.
        QCOMPARE(area.pixel(4, 150), kWhitePixel);

        QVERIFY(x->key(QStringLiteral("Escape")));
        QVERIFY(hasEnded(x->game(), 5000));
        QCOMPARE(x->game().exitCode(), 0);
        // Nothing may have been written to standard error during the whole run, the random input
        // included.
        QCOMPARE(QString::fromLocal8Bit(x->game().readAllStandardError()), QString());
    }

    // At twice the scale, rings and text are drawn at the screen's own
    // pixels, not scaled up from logical ones: the rules' frames at scale 2.
    void pausedFramesAtTwiceTheScaleAreTheRulesFramesInEveryPixel()
    {
        XSession scaled;
        scaled.setScale(2);
        QString error;
        QVERIFY2(scaled.start(&error), qPrintable(error));
        QVERIFY2(scaled.startGame(QStringLiteral(PADDLEBALL_PATH)), "the game's window did not appear");
        pauseFourTimes(scaled, 2);
    }

    void framesReachAScreenOfSixteenBitColour()
    {
        // The window's store then holds pixels unlike the game's, so frames
        // take the general repaint rather than the direct copy.
        XSession sixteenBit;
        sixteenBit.setDepth(16);
        QString error;
        QVERIFY2(sixteenBit.start(&error), qPrintable(error));
        QVERIFY2(sixteenBit.startGame(QStringLiteral(PADDLEBALL_PATH)), "the game's window did not appear");
        // Taken before Stop, while the play area still shows the window's background. Read later,
        // it would already be the field's colour and the comparison below would be pointless.
        const QRgb background = sixteenBit.playArea().pixel(180, 150);
        QVERIFY(sixteenBit.click(kStop));
        QVERIFY(sixteenBit.awaitBlankField());
        const QImage field = sixteenBit.steadyPlayArea();
        QCOMPARE(field.size(), kPlaySize);
        // The blank field: a black frame round one other colour, not the
        // window's background (how white reads back at 16 bits varies).
        for (const QPoint p : {QPoint(0, 0), QPoint(2, 150), QPoint(359, 299)})
            QCOMPARE(field.pixel(p), kBlackPixel);
        const QRgb inside = field.pixel(180, 150);
        QVERIFY(inside != background && inside != kBlackPixel);
        // The first pixels inside the frame: column 3 beside the left edge, and column 356 with
        // row 296 in the bottom right corner. Both must match the colour read at the middle.
        for (const QPoint p : {QPoint(3, 150), QPoint(356, 296)})
            QCOMPARE(field.pixel(p), inside);
        QVERIFY(sixteenBit.click(kRestart));
        QVERIFY(sixteenBit.awaitPlay(QPoint(150, 120)));
        QVERIFY(sixteenBit.click(kPause));
        QCOMPARE(findPaddle(sixteenBit.steadyPlayArea()), std::optional<QPoint>(QPoint(150, 120)));
    }

    void aKeyboardAloneStartsSteersPausesAndQuits()
    {
        // No click: the window gets the keyboard as a window manager gives it.
        QVERIFY(x->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                   QStringLiteral("^Form1$"), QStringLiteral("windowfocus"),
                                                   QStringLiteral("--sync")}));
        // Space presses the button that has the focus when the window first gets the keyboard, and
        // w then moves the paddle one step up, from 120 to 105.
        for (const char *key : {"space", "w"}) // Re/Start, up
            QVERIFY(x->key(QString::fromLatin1(key)));
        QVERIFY2(x->awaitPlay(QPoint(150, 105)), "no game was started from the keyboard");
        for (const char *key : {"Tab", "space"}) // on to Pause, Pause
            QVERIFY(x->key(QString::fromLatin1(key)));
        const QImage area = x->steadyPlayArea();
        // The later checks need a real picture, and a null one here means that Tab and space did
        // not bring play to a halt.
        QVERIFY2(!area.isNull(), "the game did not pause");
        QCOMPARE(findPaddle(area), std::optional<QPoint>(QPoint(150, 105)));
        QVERIFY2(ballPixels(area, QPoint(150, 105)) >= 20, "no ball: no game was started from the keyboard");
        QVERIFY(x->key(QStringLiteral("Escape")));
        QVERIFY(hasEnded(x->game(), 5000));
        QCOMPARE(x->game().exitCode(), 0);
    }

    void theDesktopRecognisesTheWindow()
    {
        const auto window = x->run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                               QStringLiteral("^Form1$")});
        QVERIFY(window);
        const QString id = QString::fromLatin1(window->trimmed().split('\n').value(0));
        const auto wmClass = x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("WM_CLASS")});
        QVERIFY(wmClass);
        // The class is what the .desktop entry says the window will carry.
        QFile entry(QStringLiteral(PADDLEBALL_SOURCE_DIR "/packaging/org.paddleball.paddleball.desktop"));
        QVERIFY(entry.open(QIODevice::ReadOnly));
        QString startupClass;
        for (const QByteArray &line : entry.readAll().split('\n'))
            if (line.startsWith("StartupWMClass="))
                startupClass = QString::fromUtf8(line.mid(15));
        QVERIFY(!startupClass.isEmpty());
        QVERIFY2(wmClass->trimmed().endsWith(QStringLiteral(", \"%1\"").arg(startupClass).toUtf8()), wmClass->constData());
        // An icon of the game's own, set once its first frame has shown:
        // without one set, Qt sets none.
        std::optional<QByteArray> icon;
        const auto iconSet = [&] {
            icon = x->run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("-notype"),
                                                    QStringLiteral("32c"), QStringLiteral("_NET_WM_ICON")});
            return icon && icon->startsWith("_NET_WM_ICON = ");
        };
        QElapsedTimer waited;
        waited.start();
        while (!iconSet() && waited.elapsed() < 60000)
            QTest::qWait(20);
        QVERIFY(icon);
        QVERIFY2(icon->startsWith("_NET_WM_ICON = ") && icon->count(',') > 256, icon->left(200).constData());
    }

    // The first three columns are values of environment variables, where an empty one means that
    // the variable is absent. The last is a part of the message that must name the cause.
    void withoutAPlatformTheProgramSaysWhyInOneLine_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("said");
        QTest::newRow("a display without an X server") << ":987" << "" << "" << "cannot open the display ':987'";
        // Without the Wayland plugin (qt6-wayland) here, or without a compositor where it is installed.
        QTest::newRow("Wayland only") << "" << "wayland-none" << "" << "Wayland";
        QTest::newRow("an unknown platform") << "" << "" << "nosuch" << "no platform 'nosuch'";
    }
    void withoutAPlatformTheProgramSaysWhyInOneLine()
    {
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, platform);
        QFETCH(QString, said);
        QTemporaryDir workDir; // where a core file would land
        QProcess program;
        QProcessEnvironment env = x->environment();
        // An empty value removes the variable, so that the session's own display cannot leak in
        // and let the program start after all. The first entry spells out std::pair because the
        // list's type is deduced from it; the others follow.
        for (const auto &[name, value] : {std::pair{"DISPLAY", display}, {"WAYLAND_DISPLAY", wayland}, {"QT_QPA_PLATFORM", platform}})
            value.isEmpty() ? env.remove(QString::fromLatin1(name)) : env.insert(QString::fromLatin1(name), value);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(workDir.path());
        program.start(QStringLiteral(PADDLEBALL_PATH), QStringList());
        QVERIFY(program.waitForFinished(10000));
        // Qt by itself aborts when no platform plugin can be loaded, which QProcess would report
        // as a crash. The program has to end with an ordinary exit status instead.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no signal, no abort
        QCOMPARE(program.exitCode(), 1);
        const QString message = QString::fromLocal8Bit(program.readAllStandardError());
        QCOMPARE(message.count(QLatin1Char('\n')), 1);
        QVERIFY2(message.startsWith(QLatin1String("paddleball: ")) && message.contains(said), qPrintable(message));
        // Leaving out the first letter catches the word with a capital or a small r. Qt's own
        // message for this failure suggests reinstalling the application, and that advice must not
        // reach the user.
        QVERIFY2(!message.contains(QLatin1String("einstall")), qPrintable(message));
        QVERIFY(QDir(workDir.path()).entryList(QDir::Files).isEmpty());
        // For an unknown name the message must also list what can be chosen, and xcb stands for
        // that list here.
        if (platform == QLatin1String("nosuch"))
            QVERIFY2(message.contains(QLatin1String("xcb")), qPrintable(message)); // the platforms that exist
    }

    void losingTheDisplayDuringPlayEndsWithOneLine()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->awaitPlay(QPoint(150, 120)));
        // The game must be seen playing before the server goes, so that the loss hits a running
        // game and not its start.
        x->stopServer();
        QVERIFY(x->game().waitForFinished(10000));
        QCOMPARE(x->game().exitStatus(), QProcess::NormalExit);
        QCOMPARE(x->game().exitCode(), 1);
        const QString message = QString::fromLocal8Bit(x->game().readAllStandardError());
        // The whole of standard error is compared, newline included, so an additional line from a
        // library fails the test as well.
        QCOMPARE(message, QStringLiteral("paddleball: the connection to the display was lost; the game has ended\n"));
    }

    void terminationSignalsEndTheGameAtOnceAndQuietly_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminationSignalsEndTheGameAtOnceAndQuietly()
    {
        QFETCH(int, signal);
        QVERIFY(x->click(kRestart));
        QVERIFY(x->awaitPlay(QPoint(150, 120)));
        // Goes straight to the game's process, not through the X server; 0 means that the signal
        // was sent.
        QCOMPARE(::kill(pid_t(x->game().processId()), signal), 0);
        QVERIFY(x->game().waitForFinished(5000));
        // A signal left to its default action would kill the process, and QProcess would report
        // CrashExit. A normal exit with status 0 shows that the game handles the signal itself.
        QCOMPARE(x->game().exitStatus(), QProcess::NormalExit);
        QCOMPARE(x->game().exitCode(), 0);
        QCOMPARE(QString::fromLocal8Bit(x->game().readAllStandardError()), QString());
    }

    void startsQuietlyInAnyLocale_data()
    {
        // Locale variables set, or removed where the value is empty.
        QTest::addColumn<QStringList>("variables");
        // LC_ALL outranks LC_CTYPE, and both outrank LANG. Rows about LANG therefore clear the
        // other two, or a value inherited from the machine running the test would decide instead.
        QTest::newRow("LANG=C") << QStringList{"LC_ALL=", "LC_CTYPE=", "LANG=C"};
        QTest::newRow("LC_ALL=POSIX over a UTF-8 LANG") << QStringList{"LC_ALL=POSIX", "LANG=C.UTF-8"};
        QTest::newRow("no locale variable at all") << QStringList{"LC_ALL=", "LC_CTYPE=", "LANG=", "LANGUAGE="};
        QTest::newRow("a UTF-8 locale of the user's own") << QStringList{"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"};
        QTest::newRow("a locale that is not installed") << QStringList{"LC_ALL=", "LC_CTYPE=", "LANG=xx_YY"};
    }
    void startsQuietlyInAnyLocale()
    {
        QFETCH(QStringList, variables);
        XSession session;
        // The adjustment is registered before the session starts, so that the game is launched
        // with these variables already in place.
        session.adjustEnvironment([&](QProcessEnvironment &env) {
            for (const QString &variable : variables) {
                // Cuts at the first equals sign only: "LC_ALL=" gives the name LC_ALL and an empty
                // value, which removes the variable, while a value may itself contain an equals
                // sign.
                const QString name = variable.section(QLatin1Char('='), 0, 0), value = variable.section(QLatin1Char('='), 1);
                if (value.isEmpty())
                    env.remove(name);
                else
                    env.insert(name, value);
            }
        });
        QString error;
        QVERIFY2(session.start(&error), qPrintable(error));
        QVERIFY2(session.startGame(QStringLiteral(PADDLEBALL_PATH)), "the game's window did not appear");
        QVERIFY(session.click(kRestart));
        QVERIFY(session.awaitPlay(QPoint(150, 120)));
        QVERIFY(session.click(kPause));
        QCOMPARE(findPaddle(session.steadyPlayArea()), std::optional<QPoint>(QPoint(150, 120)));
        QVERIFY(session.key(QStringLiteral("Escape")));
        QVERIFY(hasEnded(session.game(), 5000));
        QCOMPARE(session.game().exitCode(), 0);
        // Qt 6 writes a warning to standard error when the locale's encoding is not UTF-8, so the
        // rows with C and POSIX would show it here.
        QCOMPARE(QString::fromLocal8Bit(session.game().readAllStandardError()), QString());
    }

    // Sends Escape right after Re/Start without waiting for a frame, so the game has to end
    // properly even if play has barely begun.
    void escapeEndsTheGameWithStatusZero()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->key(QStringLiteral("Escape")));
        // It may have ended already, while the key was being sent.
        QVERIFY(hasEnded(x->game(), 5000));
        QCOMPARE(x->game().exitStatus(), QProcess::NormalExit);
        QCOMPARE(x->game().exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    // Comes before the application object, because QGuiApplication picks its platform plugin while
    // it is being constructed.
    prepareHeadlessQt(); // this process only replays frames; the game has the X server
    QGuiApplication app(argc, argv);
    EndToEndTest test;
    // qExec returns the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_test.moc"
