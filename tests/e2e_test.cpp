// The real paddleball in a real X server: clicks and keys through xdotool,
// screenshots through xwd, read back as pixels. Each test starts its own Xvfb
// and its own game, and ends both.
#include "game.h"
#include "headless.h"
#include "surface.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Where the window's client area and its play area stand on the screen.
constexpr QPoint kClient(342, 162);
constexpr QPoint kPlayArea = kClient + QPoint(16, 24);
constexpr QSize kPlaySize(360, 300);

// The centres of the controls, in client coordinates.
const QPoint kStop(425, 40), kRestart(425, 100), kPause(425, 160), kResume(425, 220);
const QPoint kArrowLeft(105, 395), kArrowDown(145, 395), kArrowRight(185, 395), kArrowUp(145, 355);
const QPoint kSideThicker(275, 355), kSideThinner(275, 395), kTopBottomThicker(315, 355);

constexpr QRgb kBlackPixel = 0xFF000000;
constexpr QRgb kWhitePixel = 0xFFFFFFFF;

class XSession
{
public:
    // Starts Xvfb on a display it picks itself and reports once it is ready.
    bool start(QString *error)
    {
        server_.setProgram(QStringLiteral("Xvfb"));
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        server_.start();
        if (!server_.waitForStarted(5000)) {
            *error = QStringLiteral("Xvfb did not start: ") + server_.errorString();
            return false;
        }
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (!number.contains('\n')) {
            *error = QStringLiteral("Xvfb reported no display: ") + QString::fromLocal8Bit(server_.readAllStandardError());
            return false;
        }
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        return true;
    }

    ~XSession()
    {
        if (game_.state() != QProcess::NotRunning) {
            game_.kill();
            game_.waitForFinished(3000);
        }
        server_.terminate();
        if (!server_.waitForFinished(3000))
            server_.kill();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
        return env;
    }

    // Runs a helper such as xdotool against this display; returns its output.
    std::optional<QByteArray> run(const QString &program, const QStringList &arguments, int timeoutMs = 10000) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(program, arguments);
        if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            process.kill();
            process.waitForFinished(1000);
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }

    bool startGame()
    {
        game_.setProcessEnvironment(environment());
        game_.setProgram(QStringLiteral(PADDLEBALL_PATH));
        game_.start();
        if (!game_.waitForStarted(5000))
            return false;
        // Mapped and visible: the window exists on the screen.
        if (!run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                             QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                             QStringLiteral("^Form1$")}))
            return false;
        // Painted: the buttons show, so the window takes clicks.
        for (int i = 0; i < 50; ++i) {
            const QImage shot = screen();
            if (!shot.isNull() && shot.pixel(kClient + kStop) != kBlackPixel
                && shot.pixel(kClient + QPoint(5, 5)) != kBlackPixel)
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QProcess &game() { return game_; }

    bool click(QPoint client)
    {
        const QPoint at = kClient + client;
        const bool ok = run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                                        QStringLiteral("click"), QStringLiteral("1")})
                            .has_value();
        QTest::qWait(60); // let the game handle it
        return ok;
    }

    bool key(const QString &name)
    {
        const bool ok = run(QStringLiteral("xdotool"), {QStringLiteral("key"), name}).has_value();
        QTest::qWait(60);
        return ok;
    }

    QImage screen() const
    {
        const auto png = run(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                    QStringLiteral("xwd -root -silent | convert xwd:- png:-")});
        return png ? QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
    }

    QImage playArea() const { return screen().copy(QRect(kPlayArea, kPlaySize)); }

    // The play area once it has stopped changing: after a pause or a stop.
    QImage steadyPlayArea() const
    {
        QImage last = playArea();
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(100);
            QImage now = playArea();
            if (now == last)
                return now;
            last = now;
        }
        return QImage();
    }

private:
    QProcess server_;
    QProcess game_;
    QString display_;
    QTemporaryDir runtimeDir_;
};

// The top-left corner of the 60 x 60 paddle: a square with an unbroken black
// outline, filled with one colour. Nothing but the walls and the score is
// drawn over the paddle, so its outline shows whole.
std::optional<QPoint> findPaddle(const QImage &area)
{
    const auto isOutline = [&](int x0, int y0) {
        for (int i = 0; i < 60; ++i)
            if (area.pixel(x0 + i, y0) != kBlackPixel || area.pixel(x0 + i, y0 + 59) != kBlackPixel
                || area.pixel(x0, y0 + i) != kBlackPixel || area.pixel(x0 + 59, y0 + i) != kBlackPixel)
                return false;
        const QRgb fill = area.pixel(x0 + 1, y0 + 1);
        return fill != kBlackPixel && area.pixel(x0 + 58, y0 + 58) == fill && area.pixel(x0 + 58, y0 + 1) == fill;
    };
    for (int y = 0; y + 60 <= area.height(); ++y)
        for (int x = 0; x + 60 <= area.width(); ++x)
            if (isOutline(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

} // namespace

class EndToEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<XSession> x;

private slots:
    void init()
    {
        x = std::make_unique<XSession>();
        QString error;
        QVERIFY2(x->start(&error), qPrintable(error));
        QVERIFY2(x->startGame(), "the game's window did not appear");
    }
    void cleanup() { x.reset(); }

    void playAreaShowsTheWindowBackgroundBeforeAnyAction()
    {
        const QImage screen = x->screen();
        const QRgb background = screen.pixel(kClient + QPoint(5, 5));
        QVERIFY(background != kWhitePixel && background != kBlackPixel);
        const QImage area = screen.copy(QRect(kPlayArea, kPlaySize));
        for (int y = 0; y < area.height(); ++y)
            for (int x0 = 0; x0 < area.width(); ++x0)
                QCOMPARE(area.pixel(x0, y), background);
    }

    void stopShowsTheBlankField()
    {
        QVERIFY(x->click(kStop));
        const QImage area = x->steadyPlayArea();
        QCOMPARE(area.size(), kPlaySize);
        for (int y = 0; y < 300; ++y)
            for (int x0 = 0; x0 < 360; ++x0) {
                const bool frame = x0 < 3 || x0 >= 357 || y < 3 || y >= 297;
                QCOMPARE(area.pixel(x0, y), frame ? kBlackPixel : kWhitePixel);
            }
    }

    void restartAndPauseShowTheFrameThatTheRulesPredict()
    {
        QVERIFY(x->click(kRestart));
        QTest::qWait(300);
        QVERIFY(x->click(kPause));
        const QImage shot = x->steadyPlayArea();
        QVERIFY(!shot.isNull());

        // Replay the game from launch: the first Re/Start always starts alike.
        RandomSource random;
        Game game(random);
        Surface canvas(360, 300);
        game.reset(360, 300);
        QCOMPARE(game.state().PX, 197);
        const QRect scoreCell(150 + 27, 120 + 25, 80, 30); // fonts may differ from this process's
        std::optional<GameState> shown;
        for (int tick = 1; tick <= 20000 && !shown; ++tick) {
            const GameState before = game.state();
            game.tick(canvas);
            if (canvas.image().pixel(151, 121) != shot.pixel(151, 121))
                continue; // the paddle's colour is new on every tick
            bool same = true;
            for (int y = 0; y < 300 && same; ++y)
                for (int x0 = 0; x0 < 360 && same; ++x0)
                    same = scoreCell.contains(x0, y) || canvas.image().pixel(x0, y) == shot.pixel(x0, y);
            if (same)
                shown = before;
        }
        QVERIFY2(shown.has_value(), "the paused picture is no frame of the game");
        // The ball's innermost ring and the paddle share the frame's colour.
        QCOMPARE(shot.pixel(shown->PX + 20, shown->PY + 20), shot.pixel(151, 121));
        QCOMPARE(findPaddle(shot), std::optional<QPoint>(QPoint(150, 120)));
    }

    void arrowsMoveThePaddleOncePlayResumes()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->click(kPause));
        const QImage paused = x->steadyPlayArea();
        for (const QPoint arrow : {kArrowLeft, kArrowLeft, kArrowUp, kArrowUp, kArrowDown, kArrowRight})
            QVERIFY(x->click(arrow));
        QCOMPARE(x->playArea(), paused); // commands show only at the next tick
        QVERIFY(x->click(kResume));
        QTest::qWait(200); // a few ticks draw the changes
        QVERIFY(x->click(kPause));
        QCOMPARE(findPaddle(x->steadyPlayArea()), std::optional<QPoint>(QPoint(135, 105)));
    }

    void keysMoveThePaddleWhileAPlayButtonHasTheFocus()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->click(kPause)); // the focus is on Pause now
        for (const char *key : {"d", "d", "s", "W", "a", "shift+s"})
            QVERIFY(x->key(QString::fromLatin1(key)));
        QVERIFY(x->click(kResume));
        QTest::qWait(200); // a few ticks draw the changes
        QVERIFY(x->click(kPause));
        QCOMPARE(findPaddle(x->steadyPlayArea()), std::optional<QPoint>(QPoint(165, 135)));

        // With the focus on Stop the keys do nothing.
        QVERIFY(x->click(kStop));
        QVERIFY(x->key(QStringLiteral("w")));
        QVERIFY(x->click(kResume));
        QTest::qWait(200); // a few ticks draw the changes
        QVERIFY(x->click(kPause));
        QCOMPARE(findPaddle(x->steadyPlayArea()), std::optional<QPoint>(QPoint(165, 135)));
    }

    void wallButtonsNarrowTheField()
    {
        QVERIFY(x->click(kRestart));
        for (int i = 0; i < 5; ++i)
            QVERIFY(x->click(kSideThicker));
        QVERIFY(x->click(kSideThinner));
        for (int i = 0; i < 3; ++i)
            QVERIFY(x->click(kTopBottomThicker));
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
        QCOMPARE(area.pixel(8, 150), kWhitePixel);
    }

    void escapeEndsTheGameWithStatusZero()
    {
        QVERIFY(x->click(kRestart));
        QVERIFY(x->key(QStringLiteral("Escape")));
        // It may have ended already, while the key was being sent.
        QVERIFY(x->game().state() == QProcess::NotRunning || x->game().waitForFinished(5000));
        QCOMPARE(x->game().exitStatus(), QProcess::NormalExit);
        QCOMPARE(x->game().exitCode(), 0);
    }
};

int main(int argc, char **argv)
{
    prepareHeadlessQt(); // this process only replays frames; the game has the X server
    QGuiApplication app(argc, argv);
    EndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "e2e_test.moc"
