// The Windows build's paddleball.exe under Wine, in a prefix and an X server
// of this test's own: its window read through the Win32 API by a probe under
// the same Wine, clicks and keys through xdotool, and its frames read back
// from screenshots and compared with the frames the Linux build's rules draw.
#include "every_control.h"
#include "frame_replay.h"
#include "headless.h"
#include "play_area.h"
#include "score_glyphs.h"
#include "wine_prefix.h"
#include "x_session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <random>

namespace {

// What the probe printed, by its first word: "control 102 ..." under "control".
QMultiMap<QString, QStringList> probeLines(const QByteArray &output)
{
    QMultiMap<QString, QStringList> lines;
    static const QRegularExpression field(QStringLiteral("\"[^\"]*\"|\\S+"));
    for (const QString &line : QString::fromUtf8(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList fields;
        for (auto match = field.globalMatch(line.trimmed()); match.hasNext();) {
            QString value = match.next().captured();
            if (value.startsWith(QLatin1Char('"')))
                value = value.mid(1, value.size() - 2);
            fields << value;
        }
        if (!fields.isEmpty())
            lines.insert(fields.takeFirst(), fields);
    }
    return lines;
}
} // namespace

class WindowsEndToEndTest : public QObject
{
    Q_OBJECT

    XSession x;
    WinePrefix prefix;
    // Where the client area stands on the screen: inside the frame that Wine
    // draws, as the Win32 API tells.
    QPoint client;

    QByteArray probe(const QStringList &arguments = {})
    {
        const auto output = x.run(QStringLiteral("wine"), QStringList{QStringLiteral(PROBE_PATH)} + arguments, 30000);
        return output.value_or(QByteArray());
    }
    // The box that GDI inks for `text` in the default GUI font at 96 dpi, as
    // the probe draws it in this test's prefix.
    std::optional<QRect> gdiTextInk(const QString &text)
    {
        const QStringList ink = probeLines(probe({QStringLiteral("text"), text})).value(QStringLiteral("ink"));
        if (ink.size() != 4)
            return std::nullopt;
        return QRect(ink[0].toInt(), ink[1].toInt(), ink[2].toInt(), ink[3].toInt());
    }
    // Waits, within two minutes, until the game has taken in every input sent
    // before: Wine hands a storm of them to the game at its own pace, long
    // after xdotool has sent the last. The sign is a press on Stop dragged off
    // it, which no click makes: Stop then holds the mouse but shows no longer
    // pushed. Released off the button, the press clicks nothing.
    bool awaitInputTaken()
    {
        const QPoint stop = x.clientOrigin() + kStop, off = stop - QPoint(0, 30);
        if (!x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(stop.x()), QString::number(stop.y()),
                                               QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                               QString::number(off.x()), QString::number(off.y())}))
            return false;
        QElapsedTimer waited;
        waited.start();
        bool taken = false;
        while (!taken && waited.elapsed() < 120000)
            taken = probeLines(probe()).value(QStringLiteral("capture")) == QStringList{"101", "0"};
        return x.run(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")}) && taken;
    }
    // Waits, within a minute, until the control `id` has the focus: Wine may
    // hand the game keys sent before only after the probe has looked.
    bool awaitFocus(const QString &id)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000)
            if (probeLines(probe()).value(QStringLiteral("focus")) == QStringList{id})
                return true;
        return false;
    }
    // Ends the game, and waits (within a minute) until its window has left
    // the screen: the next test waits for a window of that name to show, and
    // must not take the old one, which the X server may not have taken down
    // yet, for its own.
    void endGame()
    {
        if (x.game().state() != QProcess::NotRunning) {
            x.game().kill();
            x.game().waitForFinished(5000);
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000
               && x.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                    QStringLiteral("--name"), QStringLiteral("^Form1$")}))
            QTest::qWait(20);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(x.start(&error), qPrintable(error));
        QVERIFY2(prefix.create(x.environment(), &error), qPrintable(error));
        x.adjustEnvironment([this](QProcessEnvironment &env) { prefix.addTo(env); });
        init();
        const QStringList origin = probeLines(probe()).value(QStringLiteral("client"));
        QCOMPARE(origin.size(), 4);
        client = QPoint(origin[0].toInt(), origin[1].toInt());
        x.setClientOrigin(client);
        cleanup();
    }
    void init()
    {
        QVERIFY2(x.startGame(QStringLiteral("wine"), {QStringLiteral(WINDOWS_PADDLEBALL_PATH)}),
                 "the game's window did not appear");
    }
    void cleanup() { endGame(); }

    void theWindowAndItsControlsStandInTheirPlaces()
    {
        const auto lines = probeLines(probe());
        QCOMPARE(lines.value(QStringLiteral("window")).mid(0, 2), (QStringList{"342", "162"}));
        QCOMPARE(lines.value(QStringLiteral("client")).mid(2), (QStringList{"477", "435"}));
        // Wine's frame: its borders and caption, as Windows' would be.
        QVERIFY(client.x() > 342 && client.x() < 342 + 10 && client.y() > 162 + 15 && client.y() < 162 + 40);
        // id, class, left, top, width, height, tab stop, visible, caption
        const QList<QStringList> expected = {
            {"100", "TImage", "16", "24", "360", "300", "1", "1", "Play area"},
            {"101", "Button", "390", "20", "70", "40", "1", "1", "Stop"},
            {"102", "Button", "390", "80", "70", "40", "1", "1", "Re/Start"},
            {"103", "Button", "390", "140", "70", "40", "1", "1", "Pause"},
            {"104", "Button", "390", "200", "70", "40", "1", "1", "Resume"},
            {"105", "TArrow", "90", "380", "30", "30", "0", "1", "Move paddle left (A)"},
            {"106", "TArrow", "130", "380", "30", "30", "0", "1", "Move paddle down (S)"},
            {"107", "TArrow", "170", "380", "30", "30", "0", "1", "Move paddle right (D)"},
            {"108", "TArrow", "130", "340", "30", "30", "0", "1", "Move paddle up (W)"},
            {"109", "Button", "260", "340", "30", "30", "1", "1", "+"},
            {"110", "Button", "260", "380", "30", "30", "1", "1", "-"},
            {"111", "Button", "300", "340", "30", "30", "1", "1", "+"},
            {"112", "Button", "300", "380", "30", "30", "1", "1", "-"},
        };
        QList<QStringList> controls = lines.values(QStringLiteral("control"));
        std::reverse(controls.begin(), controls.end()); // QMultiMap keeps the last inserted first
        QVERIFY(controls.size() >= expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(controls[i].mid(0, 9), expected[i]);
        QCOMPARE(lines.value(QStringLiteral("focus")), QStringList{"102"}); // Re/Start, keyboard first
    }

    void playAreaShowsTheWindowBackgroundBeforeAnyAction()
    {
        const QImage screen = x.screen();
        const QRgb background = screen.pixel(client + QPoint(5, 5));
        QVERIFY(background != kWhitePixel && background != kBlackPixel);
        const QImage area = x.playArea();
        for (int y = 0; y < area.height(); ++y)
            for (int x0 = 0; x0 < area.width(); ++x0)
                QCOMPARE(area.pixel(x0, y), background);
    }

    // Each paused frame, at several moments of play, is pixel for pixel the
    // Linux build's frame, but for the score's glyphs, which Windows' font
    // draws: they are held to GDI's text as the probe draws it.
    void restartAndPauseShowTheFrameThatTheRulesPredict()
    {
        QVERIFY(x.click(kRestart));
        int lastTick = 0;
        QImage shot;
        for (int pause = 0; pause < 4; ++pause) {
            QVERIFY(x.awaitPlay(QPoint(150, 120), shot));
            QTest::qWait(100 + 150 * pause); // play on for 30 ticks at least
            QVERIFY(x.click(kPause));
            shot = x.steadyPlayArea();
            QVERIFY(!shot.isNull());
            const std::optional<ReplayedFrame> shown = findFrameFromLaunch(shot);
            QVERIFY2(shown.has_value(), "the paused picture is no frame of the game");
            QVERIFY(shown->tick > lastTick + 10);
            lastTick = shown->tick;
            QCOMPARE(findPaddle(shot), std::optional<QPoint>(QPoint(150, 120)));
            const std::optional<QRect> inkAtOne = gdiTextInk(QString::number(shown->after.S));
            QVERIFY2(inkAtOne, "the probe drew no text");
            verifyScoreGlyphs(shot, 1, *shown, *inkAtOne);
            if (QTest::currentTestFailed()) {
                shot.save(QDir::temp().filePath(QStringLiteral("paddleball-windows-1-%1.png").arg(pause)));
                return;
            }
            if (pause == 0) {
                // The score as a screen reader reads it, from the live
                // region's text: a new game's 0, told at once, or, once the
                // gap after it has passed, the score the pause left.
                const auto lines = probeLines(probe());
                QStringList notice;
                for (const QStringList &control : lines.values(QStringLiteral("control")))
                    if (control.value(0) == QLatin1String("113"))
                        notice = control;
                QCOMPARE(notice.value(1), QStringLiteral("Static"));
                const QString told = notice.value(8);
                QVERIFY2(told == QStringLiteral("Score: 0") || told == QStringLiteral("Score: %1").arg(shown->after.S),
                         qPrintable(told));
            }
            QVERIFY(x.click(kResume));
        }
    }

    void keysMoveThePaddleOnlyWhileAPlayButtonHasTheFocus()
    {
        QVERIFY(x.click(kRestart));
        QVERIFY(x.click(kPause)); // the focus is on Pause now
        // Shift, Ctrl and Alt are ignored: with Alt alone Windows sends the
        // key as a system key.
        for (const char *key : {"d", "d", "s", "W", "a", "shift+s", "alt+d", "ctrl+alt+a"})
            QVERIFY(x.key(QString::fromLatin1(key)));
        QVERIFY(x.click(kResume));
        QVERIFY(x.awaitPlay(QPoint(165, 135)));
        QVERIFY(x.click(kPause));
        QCOMPARE(findPaddle(x.steadyPlayArea()), std::optional<QPoint>(QPoint(165, 135)));

        // With the focus on Stop the keys do nothing.
        QVERIFY(x.click(kStop));
        QVERIFY(x.awaitBlankField()); // else the frame paused before is taken for play
        QVERIFY(x.key(QStringLiteral("w")));
        QVERIFY(x.click(kResume));
        QVERIFY(x.awaitPlay(QPoint(165, 135)));
        QVERIFY(x.click(kPause));
        QCOMPARE(findPaddle(x.steadyPlayArea()), std::optional<QPoint>(QPoint(165, 135)));

        // Tab reaches the play area, which takes the keys too.
        QVERIFY(x.click(kResume));
        QVERIFY(x.click(kPause)); // the focus on Pause; Shift+Tab three times: Re/Start, Stop, the play area
        for (int i = 0; i < 3; ++i)
            QVERIFY(x.key(QStringLiteral("shift+Tab")));
        QVERIFY2(awaitFocus(QStringLiteral("100")), "Shift+Tab did not reach the play area");
        QVERIFY(x.key(QStringLiteral("a")));
        QVERIFY(x.click(kResume));
        QVERIFY(x.awaitPlay(QPoint(150, 135)));
        QVERIFY(x.click(kPause));
        QCOMPARE(findPaddle(x.steadyPlayArea()), std::optional<QPoint>(QPoint(150, 135)));
    }

    // Each arrow, each key and each wall button, one press at a time, by
    // where the paddle and the walls then show.
    void everyControlMovesThePaddleOrTheWallsAsTheRulesSay()
    {
        QVERIFY(x.click(kRestart));
        QVERIFY(x.awaitPlay(QPoint(150, 120)));
        QVERIFY(x.click(kPause)); // the focus is on Pause, which takes the keys
        verifyEveryControlByItsEffect(x);
    }

    void escapeAndTheCloseBoxEndTheGameWithStatusZero()
    {
        QVERIFY(x.click(kRestart));
        QVERIFY(x.key(QStringLiteral("Escape")));
        QVERIFY(hasEnded(x.game(), 10000));
        QCOMPARE(x.game().exitCode(), 0);

        QVERIFY(x.startGame(QStringLiteral("wine"), {QStringLiteral(WINDOWS_PADDLEBALL_PATH)}));
        QVERIFY(x.click(kRestart));
        probe({QStringLiteral("close")});
        QVERIFY(hasEnded(x.game(), 10000));
        QCOMPARE(x.game().exitCode(), 0);
    }

    // At 192 dpi the window, its controls and the play area stand at twice
    // the device pixels, and the play area is drawn at that resolution: the
    // frame is the one the rules draw at scale 2, pixel for pixel, and the
    // score's glyphs are GDI's at 96 dpi at twice the size.
    void atTwiceTheDpiEverythingIsDrawnAtTwiceTheDevicePixels()
    {
        endGame();
        XSession sharp;
        sharp.setScale(2); // a screen large enough for the window at twice its size
        WinePrefix sharpPrefix;
        QString error;
        QVERIFY2(sharp.start(&error), qPrintable(error));
        QVERIFY2(sharpPrefix.create(sharp.environment(), &error), qPrintable(error));
        sharp.adjustEnvironment([&sharpPrefix](QProcessEnvironment &env) { sharpPrefix.addTo(env); });
        // Wine has read the screen's dpi from one of these keys or the other,
        // as its versions go: both say 192.
        for (const char *key : {"HKCU\\Control Panel\\Desktop",
                                "HKLM\\System\\CurrentControlSet\\Hardware Profiles\\Current\\Software\\Fonts"})
            QVERIFY(sharp.run(QStringLiteral("wine"), {QStringLiteral("reg"), QStringLiteral("add"), QString::fromLatin1(key),
                                                       QStringLiteral("/v"), QStringLiteral("LogPixels"),
                                                       QStringLiteral("/t"), QStringLiteral("REG_DWORD"),
                                                       QStringLiteral("/d"), QStringLiteral("192"), QStringLiteral("/f")},
                              60000));
        QVERIFY(sharp.run(QStringLiteral("wineserver"), {QStringLiteral("-k")}, 60000)); // read anew at the next start
        sharp.setClientOrigin({344, 183}); // about where it lands, in halves of screen pixels, for startGame
        QVERIFY(sharp.startGame(QStringLiteral("wine"), {QStringLiteral(WINDOWS_PADDLEBALL_PATH)}));
        const auto lines = probeLines(sharp.run(QStringLiteral("wine"), {QStringLiteral(PROBE_PATH)}, 30000).value_or(""));
        QCOMPARE(lines.value(QStringLiteral("window")).mid(0, 2), (QStringList{"684", "324"}));
        const QStringList clientArea = lines.value(QStringLiteral("client"));
        QCOMPARE(clientArea.mid(2), (QStringList{"954", "870"}));
        QList<QStringList> controls = lines.values(QStringLiteral("control"));
        std::reverse(controls.begin(), controls.end());
        QCOMPARE(controls.value(0).mid(0, 6), (QStringList{"100", "TImage", "32", "48", "720", "600"}));
        QCOMPARE(controls.value(1).mid(0, 6), (QStringList{"101", "Button", "780", "40", "140", "80"}));
        QCOMPARE(controls.value(12).mid(0, 6), (QStringList{"112", "Button", "600", "760", "60", "60"}));

        const QPoint origin(clientArea[0].toInt(), clientArea[1].toInt());
        const auto clickAt = [&](QPoint control) { // a control's centre, in pixels at 96 dpi
            const QPoint at = origin + control * 2;
            QVERIFY(sharp.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                                          QString::number(at.y()), QStringLiteral("click"),
                                                          QStringLiteral("1")}));
        };
        const auto playArea = [&] { return sharp.screen().copy(QRect(origin + QPoint(32, 48), QSize(720, 600))); };
        clickAt(kRestart);
        QVERIFY(awaitShown(playArea, showsPlay));
        clickAt(kPause);
        const QImage shot = awaitSteady(playArea);
        QVERIFY(!shot.isNull());
        const std::optional<ReplayedFrame> shown = findFrameFromLaunch(shot, 200000, 2);
        QVERIFY2(shown.has_value(), "the paused picture is no frame of the game at scale 2");
        const std::optional<QRect> inkAtOne = gdiTextInk(QString::number(shown->after.S));
        QVERIFY2(inkAtOne, "the probe drew no text");
        verifyScoreGlyphs(shot, 2, *shown, *inkAtOne);
        if (QTest::currentTestFailed())
            shot.save(QDir::temp().filePath(QStringLiteral("paddleball-windows-2.png")));
        QVERIFY(sharp.key(QStringLiteral("Escape")));
        QVERIFY(hasEnded(sharp.game(), 10000));
        QCOMPARE(sharp.game().exitCode(), 0);
        init(); // as the next test expects
    }

    void survivesRandomClicksAndKeysAtFullSpeed()
    {
        // A few milliseconds apart: Wine takes events in at its own pace, and
        // a backlog would still be arriving after the storm.
        const QStringList actions = randomClicksAndKeys(20261217, client, "0.003");
        QVERIFY(x.run(QStringLiteral("xdotool"), actions, 180000).has_value());
        QVERIFY2(awaitInputTaken(), "the game did not take in the storm");
        QCOMPARE(x.game().state(), QProcess::Running);

        // A new game still plays normally.
        QVERIFY(x.click(kRestart));
        QVERIFY2(x.awaitPlay(QPoint(150, 120)), "no paddle and ball in the new game");
        QVERIFY(x.click(kPause));
        QCOMPARE(findPaddle(x.steadyPlayArea()), std::optional<QPoint>(QPoint(150, 120)));
        QVERIFY(x.key(QStringLiteral("Escape")));
        QVERIFY(hasEnded(x.game(), 10000));
        QCOMPARE(x.game().exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only replays frames; the game has the X server
    QGuiApplication app(argc, argv);
    WindowsEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windows_e2e_test.moc"
