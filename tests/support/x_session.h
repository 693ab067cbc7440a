#pragma once

// An X server of a test's own, Xvfb on a display it picks itself, with one
// program of the game's kind on it, and the helpers that drive and read it:
// xdotool for clicks and keys, xwd and ImageMagick for screenshots.
#include "play_area.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <optional>

// Where the game's window puts its client area and its play area on the screen.
constexpr QPoint kClient(342, 162);
constexpr QPoint kPlayArea = kClient + QPoint(16, 24);
constexpr QSize kPlaySize(360, 300);

// Waits, within a minute, until a shot shows what `shows` looks for: the
// sign that the program has taken the input sent before and drawn it.
inline bool awaitShown(const std::function<QImage()> &shoot, const std::function<bool(const QImage &)> &shows)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        const QImage shot = shoot();
        if (!shot.isNull() && shows(shot))
            return true;
        QTest::qWait(20);
    }
    return false;
}

// Waits, within a minute, until two shots 100 ms apart are the same, and
// returns the last: a paused game, a window drawn and left alone. The
// picture before the last input may be steady too: wait first for a sign
// that the input was taken.
inline QImage awaitSteady(const std::function<QImage()> &shoot)
{
    QImage last = shoot();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        QTest::qWait(100);
        QImage now = shoot();
        if (!now.isNull() && now == last)
            return now;
        last = std::move(now);
    }
    return QImage();
}

// Whether the program ends within `timeoutMs`. It may have ended already,
// while the key that ends it was being sent: waitForFinished() then fails.
inline bool hasEnded(QProcess &program, int timeoutMs)
{
    return program.state() == QProcess::NotRunning || program.waitForFinished(timeoutMs);
}

class XSession
{
public:
    // Device pixels per logical pixel of the game (QT_SCALE_FACTOR); set before start().
    void setScale(int scale) { scale_ = scale; }
    // Bits per pixel of the screen; set before start().
    void setDepth(int depth) { depth_ = depth; }
    // Changes the environment that the game and the helpers start with.
    void adjustEnvironment(std::function<void(QProcessEnvironment &)> adjust) { adjust_ = std::move(adjust); }
    // Where the window's client area stands on the screen, if not where the
    // Qt build's does (a window whose frame the program draws itself).
    void setClientOrigin(QPoint origin) { client_ = origin; }
    QPoint clientOrigin() const { return client_; }

    // Starts Xvfb on a display it picks itself and reports once it is ready.
    // It never starts over as a server does when its last client leaves: a
    // desktop's other clients keep it from that, and here a helper such as
    // xdotool, leaving just as a program connects, would reset it under the
    // program's first window.
    bool start(QString *error)
    {
        server_.setProgram(QStringLiteral("Xvfb"));
        server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"),
                              QStringLiteral("%1x%2x%3").arg(1024 * scale_).arg(768 * scale_).arg(depth_), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp"), QStringLiteral("-noreset")});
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
        if (scale_ != 1)
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale_));
        if (adjust_)
            adjust_(env);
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

    // Starts the program and waits until its window is on the screen and painted.
    bool startGame(const QString &program, const QStringList &arguments = {})
    {
        game_.setProcessEnvironment(environment());
        game_.setProgram(program);
        game_.setArguments(arguments);
        game_.start();
        if (!game_.waitForStarted(5000))
            return false;
        // Mapped and visible: the window exists on the screen. A loaded
        // machine may take many seconds to start a program under Wine.
        if (!run(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--name"), QStringLiteral("^Form1$")},
                 120000))
            return false;
        // Painted: the buttons show, so the window takes clicks.
        return awaitShown([this] { return screen(); },
                          [this](const QImage &shot) { return shot.pixel((client_ + QPoint(5, 5)) * scale_) != 0xFF000000; });
    }

    QProcess &game() { return game_; }

    // Ends the X server, as when a display closes under a running program.
    void stopServer()
    {
        server_.kill();
        server_.waitForFinished(3000);
    }

    // Clicks at a point of the client area, or types a key; returns once
    // it is sent and, for a click, xdotool has rested `restMs` after it
    // (its own default). What the game makes of it shows later: wait for a sign.
    bool click(QPoint client, int restMs = 100) const
    {
        const QPoint at = (client_ + client) * scale_;
        return run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()),
                                               QString::number(at.y()), QStringLiteral("click"),
                                               QStringLiteral("--delay"), QString::number(restMs), QStringLiteral("1")})
            .has_value();
    }

    bool key(const QString &name) const
    {
        return run(QStringLiteral("xdotool"), {QStringLiteral("key"), name}).has_value();
    }

    QImage screen() const
    {
        const auto png = run(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                    QStringLiteral("xwd -root -silent | convert xwd:- png:-")});
        return png ? QImage::fromData(*png, "PNG").convertToFormat(QImage::Format_RGB32) : QImage();
    }

    // The play area in device pixels.
    QImage playArea() const
    {
        return screen().copy(QRect((client_ + kPlayArea - kClient) * scale_, kPlaySize * scale_));
    }

    // The play area once it has stopped changing: after a pause or a stop.
    QImage steadyPlayArea() const
    {
        return awaitSteady([this] { return playArea(); });
    }

    // Waits, within a minute, until the game has taken in every input sent
    // before: on a loaded machine it may still be working through a storm
    // of them when the last is sent. The sign: its window is taken off the
    // screen and put back, which leaves it black until the game paints it
    // whole, and it does that once it comes to the window's return, after
    // every input before it. Nothing else paints the window's background.
    bool awaitInputTaken() const
    {
        const auto window = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                            QStringLiteral("^Form1$")});
        if (!window)
            return false;
        const QString id = QString::fromLatin1(window->trimmed().split('\n').value(0));
        const QPoint background = (client_ + QPoint(5, 5)) * scale_;
        const auto backgroundIs = [&](bool black) {
            return awaitShown([this] { return screen(); },
                              [&](const QImage &shot) { return (shot.pixel(background) == kBlackPixel) == black; });
        };
        return run(QStringLiteral("xdotool"), {QStringLiteral("windowunmap"), QStringLiteral("--sync"), id})
            && backgroundIs(true)
            && run(QStringLiteral("xdotool"), {QStringLiteral("windowmap"), QStringLiteral("--sync"), id})
            && backgroundIs(false);
    }

    // Waits, within a minute, for a frame of play in the play area: the
    // paddle at `paddle` and a ball beside it. It is a sign that the game
    // has taken the clicks and keys sent before and run a tick after them if
    // the picture before them was no such frame: pass a paused frame that
    // was one as `unlike`.
    bool awaitPlay(QPoint paddle, const QImage &unlike = QImage()) const
    {
        return awaitShown([this] { return playArea(); }, [&](const QImage &area) {
            return area != unlike && findPaddle(area) == paddle && ballPixels(area, paddle) >= 20;
        });
    }

    // Waits, within a minute, for the blank field that Stop leaves.
    bool awaitBlankField() const
    {
        return awaitShown([this] { return playArea(); }, [](const QImage &area) {
            return area.pixel(1, 1) == kBlackPixel && area.pixel(area.width() / 2, area.height() / 2) != kBlackPixel
                && !findPaddle(area);
        });
    }

private:
    QProcess server_;
    QProcess game_;
    QString display_;
    int scale_ = 1;
    int depth_ = 24;
    QPoint client_ = kClient;
    std::function<void(QProcessEnvironment &)> adjust_;
    QTemporaryDir runtimeDir_;
};
